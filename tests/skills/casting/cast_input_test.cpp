// The local hero's cast input on the move stick, touches injected through the engine's input
// in a seeded lava match at 60 frames a second, the camera turned 45 degrees: what each touch
// sends (a table), the charge request once per touch, the releases that cast nothing and
// stop the charge, the rebinding that keeps one cast per touch, and a held touch at a robot
// whose weapon skill flies, hits and hurts it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud/StickFixture.h"
#include "core/events/FightMsg.h"
#include "engine/render/Animator.h"
#include "engine/Time.h"
#include "skills/casting/SkillMain.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/ParseSkillTxt.h"

namespace {

using sticktest::StickMatchTest;

constexpr const char* kFollowBall = "1003400100000000";  // a seeker ball: it follows the nearest enemy

float YawDelta(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::abs(d);
}

class CastInputTest : public StickMatchTest {
protected:
    void SetUp() override {
        StickMatchTest::SetUp();
        RunToGo();
        Hero().moveSpeed = 0.0f;  // it turns on the stick but stays on its tile
        // The skill component tells true when the move skill goes; the input tells false.
        Hero().Notify()->add(core::FightMsg::UseMoveSkill, core::Callback<bool>([this](const bool& b) {
                                 if (!b) moveSkillRefused.push_back(b);
                             }));
    }
    // Ready to cast: cooldowns over, first steps, no cast under way, nothing recorded.
    void Ready() {
        for (const auto& s : Hero().SkillComponent()->Skills()) {
            s->SetNextSkillTime(0.0f);
            if (auto* e = dynamic_cast<skills::SkillEntity*>(s.get())) e->SetSkillStep(0);
        }
        Hero().isAttack = false;
        Hero().canMoveButRotate = false;
        SetCameraYaw(45.0f);
        spy->casts.clear();
        spy->charges = 0;
        moveSkillRefused.clear();
    }
    float ModelYaw() { return Hero().characterAni->transform().eulerAngles().y; }
    int SkillNum() {
        return Hero().characterAni->GetComponent<engine::Animator>()->GetInteger(
            characters::CharacterBaseCtrl::Integer_skill);
    }
    // Press, drag out of the dead zone and steer right: three frames.
    void DragRight() {
        To({0.2f, 0.0f});
        To({0.8f, 0.0f});
        To({1.0f, 0.0f});
    }
    int RunningCharge() {
        int n = 0;
        for (const auto& s : Hero().SkillComponent()->RunningList())
            if (s && s->MainSkillId().find("_charge") != std::string::npos) ++n;
        return n;
    }
    std::vector<bool> moveSkillRefused;
};

TEST_F(CastInputTest, EachTouchSendsWhatItShould) {
    enum class Touch { FlickAt029, TapAt031, HoldStill1s, DragRightHold10s, FlickMoveSkillCooling, StepTwo };
    struct Case {
        const char* name;
        Touch touch;
        int skill;    // index in the component's Skills; -1: nothing sent
        int charges;  // RPC_UseChargeSkill sent by the touch
        float press;  // the cast's press time
        float yaw;    // the cast's yaw; < 0: the hero's facing before the touch
        int step;
    };
    const Case cases[] = {
        {"a flick released at 0.29 s casts the move skill", Touch::FlickAt029, 1, 0, 0.0f, 135.0f, 1},
        {"a tap released at 0.31 s casts nothing", Touch::TapAt031, -1, 0, 0.0f, 0.0f, 0},
        {"a still hold of 1 s casts the weapon where the hero faces", Touch::HoldStill1s, 0, 1, 0.65f, -1.0f,
         1},
        {"a hold of 10 s steering right caps the charge", Touch::DragRightHold10s, 0, 1, 5.0f, 135.0f, 1},
        {"a flick while the move skill cools casts nothing", Touch::FlickMoveSkillCooling, -1, 0, 0.0f, 0.0f,
         0},
        {"a skill waiting at its first step sends step 2", Touch::StepTwo, 0, 1, 0.65f, -1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ready();
        const float facing = ModelYaw();
        Down();
        switch (c.touch) {
            case Touch::FlickAt029:
                DragRight();
                Frames(13);  // released on frame 17, 0.283 s after the press
                break;
            case Touch::TapAt031:
                Frames(18);  // released on frame 19, 0.317 s after the press
                break;
            case Touch::HoldStill1s:
                Frames(59);
                break;
            case Touch::DragRightHold10s:
                DragRight();
                Seconds(10.0);
                EXPECT_NEAR(Hero().PressTime, 5.35f, 1e-4f);
                break;
            case Touch::FlickMoveSkillCooling:
                Skill(1)->SetNextSkillTime(engine::Time::time() + 100.0f);
                DragRight();
                break;
            case Touch::StepTwo:
                Skill(0)->SetSkillStep(1);
                Frames(59);
                break;
        }
        Up();
        Frames(2);  // the hero turns for a frame, then the cast goes
        EXPECT_EQ(spy->charges, c.charges);
        if (c.skill < 0) {
            EXPECT_TRUE(spy->casts.empty());
            EXPECT_EQ(SkillNum(), 0);
            EXPECT_FLOAT_EQ(Hero().PressTime, Hero().InitPressTime);
        } else {
            ASSERT_EQ(spy->casts.size(), 1u);
            const sticktest::CastSpy::Cast& cast = spy->casts[0];
            EXPECT_EQ(cast.skill, Skill(static_cast<size_t>(c.skill))->RuneSkillId());
            EXPECT_NEAR(cast.press, c.press, 0.03f);
            EXPECT_LT(YawDelta(cast.yaw, c.yaw < 0.0f ? facing : c.yaw), 0.05f);
            EXPECT_EQ(cast.step, c.step);
            EXPECT_EQ(cast.target, "0");
            EXPECT_FLOAT_EQ(Hero().PressTime, Hero().InitPressTime);
        }
        EXPECT_EQ(moveSkillRefused,
                  c.touch == Touch::FlickMoveSkillCooling ? std::vector<bool>{false} : std::vector<bool>{});
        Seconds(3.0);  // the cast plays out
    }
}

TEST_F(CastInputTest, ReleasesThatCastNothingStopTheChargeTheirTouchStarted) {
    struct Case {
        const char* name;
        bool overCancelArea;  // else the weapon skill is cooling at release
    };
    for (const Case c :
         {Case{"released over the cancel area", true}, Case{"the weapon cooling at release", false}}) {
        SCOPED_TRACE(c.name);
        Ready();
        Down();
        Seconds(1.0);
        ASSERT_EQ(spy->charges, 1);
        ASSERT_GT(RunningCharge(), 0) << "the charge shows while held";
        if (c.overCancelArea) {
            const engine::Vec3 area = Hud().skillCancel_T->transform().position();
            In().MoveTouch(0, engine::Vec2(area.x, area.y - 100.0f));
            Frames(2);
            ASSERT_TRUE(Hud().inSkillCancel);
        } else {
            Skill(0)->SetNextSkillTime(engine::Time::time() + 100.0f);
        }
        Up();
        Frames(2);
        EXPECT_TRUE(spy->casts.empty());
        EXPECT_FALSE(Hud().inSkillCancel);
        EXPECT_FALSE(Hud().skillCancel_T->activeSelf());
        EXPECT_EQ(RunningCharge(), 0);
        // The cancel keeps the press time until the next touch starts; the cooling skill resets it.
        if (!c.overCancelArea) {
            EXPECT_FLOAT_EQ(Hero().PressTime, Hero().InitPressTime);
        }
    }
}

TEST_F(CastInputTest, RebindingTheSkillsKeepsOneChargeAndOneCastPerTouch) {
    // The battle start binds once; the mech suit binds its skills again without Init.
    Hud().InitSkillButtonByRune(Hero().SkillComponent()->ActiveSkills());
    Hud().InitSkillButtonByRune(Hero().SkillComponent()->ActiveSkills());
    Frames(1);
    Ready();
    Down();
    Seconds(1.0);
    Up();
    Frames(2);
    EXPECT_EQ(spy->charges, 1);
    EXPECT_EQ(spy->casts.size(), 1u);
}

TEST_F(CastInputTest, AFollowBallAimsAtTheNearestEnemyWithinItsDistance) {
    Hero().SyncTestSkill({kFollowBall, Skill(1)->RuneSkillId()});
    ASSERT_EQ(Skill(0)->RuneSkillId(), kFollowBall);
    characters::PlayerCtrl* near = nullptr;
    for (characters::PlayerCtrl* h : Heroes()) {
        if (h == &Hero()) continue;
        const float dx = near ? 200.0f : 5.0f;
        h->transform().SetPosition(Hero().transform().position() + engine::Vec3(dx, 0.0f, 0.0f));
        if (!near) near = h;
    }
    Ready();
    Down();
    Seconds(1.0);
    Up();
    Frames(2);
    ASSERT_EQ(spy->casts.size(), 1u);
    EXPECT_EQ(spy->casts[0].target, near->OwnerID());
}

TEST_F(CastInputTest, AHoldAtARobotChargesThenTheWeaponSkillFliesHitsAndHurts) {
    characters::PlayerCtrl* robot = nullptr;
    for (characters::PlayerCtrl* h : Heroes()) {
        if (h == &Hero()) continue;
        if (!robot) {
            robot = h;
            // Four units ahead of the hero: straight up the stick, seen through the camera.
            const engine::Quat aim = engine::QuatFromEuler(engine::Vec3(0.0f, 45.0f, 0.0f));
            h->transform().SetPosition(Hero().transform().position() + aim * engine::Vec3(0.0f, 0.0f, 4.0f));
        } else {
            h->transform().SetPosition(Hero().transform().position() + engine::Vec3(300.0f, 0.0f, 0.0f));
        }
    }
    Ready();
    const int before = robot->health;
    Down();
    To({0.0f, 0.2f});
    To({0.0f, 0.8f});
    To({0.0f, 1.0f});
    Seconds(1.5);
    EXPECT_EQ(spy->charges, 1);
    EXPECT_GT(RunningCharge(), 0) << "the charge shows";
    Up();
    Frames(2);
    ASSERT_EQ(spy->casts.size(), 1u);
    EXPECT_EQ(spy->casts[0].skill, Skill(0)->RuneSkillId());
    EXPECT_NEAR(spy->casts[0].press, 1.2f, 0.05f);
    Seconds(3.0);
    EXPECT_LT(robot->health, before) << "the weapon skill flew, hit and did damage";
}

}  // namespace
