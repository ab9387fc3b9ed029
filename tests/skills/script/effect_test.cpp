// The effect statements on real pooled effect templates: placement, scale, show delay,
// attachment, lifetimes, the charge effect, hiding by side and the hit-effect statement.

#include <cmath>

#include <gtest/gtest.h>

#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/FxDuration.h"
#include "net/Network.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillCollider.h"
#include "skills/casting/SkillComponents.h"
#include "skills/script/EffectTriggers.h"

namespace {

using engine::Vec3;

constexpr const char* kFx = "Fireball_new01";  // a weapon projectile template with its hit collider

// Fixture that runs effect statements against a real pool. The caster's place and facing are
// chosen so that an offset along the effect's own forward shows up on the world's x axis, and two
// listeners record what the sub-skill reports.
class EffectTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        hud::FxDuration::Register();
        skills::RegisterSkillComponents();
        pool = host->AddComponent<battle::GamePool>();
        net::Network::SetOfflineMode(true);
        caster = MakeCharacter("100001");
        caster->ppData()->TeamID = 1;
        caster->transform().SetPosition(Vec3(5, 0, 5));
        caster->transform().SetEulerAngles(Vec3(0, 90, 0));  // facing +x
        // The anchor is a child of the caster, so it moves and turns with it. Its world position
        // is (5, 1, 5), and its forward is +x.
        anchor = engine::GameObject::Create("Anchor", &caster->transform());
        anchor->transform().SetLocalPosition(Vec3(0, 1, 0));
        caster->effectObjInPlayerAni = anchor;
        skills::ParseSkillTxt::Instance().RuneSkillDic["fxmain"] =
            skilltest::CodeSkill("fxmain", data::RuneSkillType::Ball, 1.0f);
    }
    // A running sub-skill of the script on the caster, with a start target.
    std::shared_ptr<skills::SubSkill_Fly> Run(const std::string& text, Vec3 startPos = Vec3(0),
                                              Vec3 startEuler = Vec3(0),
                                              const std::string& mainId = "fxmain") {
        // The target's start values and both listeners are set before StartLogic, so nothing
        // reported during the two frames is lost. A start position of zero, the default, makes the
        // effect use the caster's anchor instead.
        auto s = MakeSubSkill(text, "", mainId);
        s->GetSkillTarget()->startPos = startPos;
        s->GetSkillTarget()->startRotation = startEuler;
        s->Notify().add(core::FightMsg::SkillFinish,
                        core::Callback<bool>([this](const bool& byHit) { finishes.push_back(byHit); }));
        // Counts announcements, not effects: one effect can be announced more than once.
        s->Notify().add(core::FightMsg::CreateFx, core::Callback<engine::GameObject*>(
                                                      [this](engine::GameObject* const&) { ++announced; }));
        s->StartLogic(caster->OwnerID());
        Frames(1);  // the start delay of 0 ends
        Frames(1);  // the manager's first pass starts the statements
        return s;
    }
    static void ExpectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // A self area of the shape, registered under the id.
    void SelfArea(const std::string& id, int shape) {
        // CodeSkill supplies the parts that do not matter here. A second definition reuses them
        // but gets its own area rune with the wanted shape, and that one is registered under the
        // id.
        auto d = skilltest::CodeSkill(id, data::RuneSkillType::Area, 1.0f);
        auto area = std::make_shared<data::AreaRune>(2001, shape, 1, 0.0f, 1.0f, 1.0f);
        auto self = std::make_shared<skills::RuneSkillData>(
            id, d->ElementData(), d->BuffRuneData(), data::RuneSkillType::Area, data::FunctionType::Damage,
            skills::DamageType::Fixed, 1.0f, 1.0f, area,
            std::make_shared<data::AreaPerformanceRune>(1, 0.0f, 1), d->RuneFxData(), d->PropertyData(), 0);
        skills::ParseSkillTxt::Instance().RuneSkillDic[id] = self;
    }

    battle::GamePool* pool = nullptr;
    skilltest::Dummy* caster = nullptr;
    engine::GameObject* anchor = nullptr;
    std::vector<bool> finishes;
    int announced = 0;
};

// The offset 0|0|2 is taken in the anchor's space: at a yaw of 90 degrees, two forward is two
// along x, so (5, 1, 5) becomes (7, 1, 5). A start position other than zero replaces both the
// anchor and the offset.
TEST_F(EffectTest, StartEffectIsPlacedAtTheAnchorOrTheTargetsStartAndScaled) {
    auto s = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|2, 0, 0, 0, 2);");
    engine::GameObject* e = s->Fx();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(e->activeSelf());
    auto* collider = e->GetComponent<skills::SkillCollider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(collider->Root.Get(), nullptr);
    EXPECT_TRUE(collider->Root->activeSelf());
    ExpectNear(e->transform().position(), Vec3(7, 1, 5));  // two ahead of the anchor, which faces +x
    ExpectNear(e->transform().localScale(), Vec3(2));

    auto placed =
        Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|2, 0, 0, 0, 2);", Vec3(1, 2, 3));
    ExpectNear(placed->Fx()->transform().position(), Vec3(1, 2, 3));  // the offset is ignored

    // The sub-skill's own factor multiplies the statement's scale.
    auto grown =
        MakeSubSkill(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|0, 0, 0, 0, 2);", "", "fxmain");
    // The factor has to be set before the start, as the effect is scaled when it is created, which
    // is why Run is not used here. The statement's 2 times 1.5 gives 3.
    grown->FxScale = 1.5f;
    grown->StartLogic(caster->OwnerID());
    Frames(2);
    ASSERT_NE(grown->Fx(), nullptr);
    ExpectNear(grown->Fx()->transform().localScale(), Vec3(3));
}

// The show delay is 0.25 s. Nothing exists after 0.2 s, and the effect is there 0.1 s later. If
// the statement ends during the delay, the pending show must not take an effect from the pool.
TEST_F(EffectTest, ADelayedEffectShowsLaterAndNeverAfterItsStatementEnded) {
    auto s = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|0, 0, 0, 0.25, 1);");
    EXPECT_EQ(s->Fx(), nullptr);
    Seconds(0.2);
    EXPECT_EQ(s->Fx(), nullptr);
    Seconds(0.1);
    EXPECT_NE(s->Fx(), nullptr);

    // The first effect is still out, so the cut statement is measured against this count. Waiting
    // 0.5 s goes well past its delay.
    const size_t running = pool->RunningCount();
    auto cut = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|0, 0, 0, 0.25, 1);");
    cut->List()[0]->End();
    Seconds(0.5);
    EXPECT_EQ(cut->Fx(), nullptr);
    EXPECT_EQ(pool->RunningCount(), running);
}

// The lifetime of 3 s is not over after 2.9 s and the two frames of Run, but is over 0.2 s later.
// The finish carries false, because time ended it and not a hit.
TEST_F(EffectTest, ALifetimeAsksForTheFinishInTheFrameItIsUsedUp) {
    auto s = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|0, 0, 3, 0, 1);");
    Seconds(2.9);
    EXPECT_TRUE(finishes.empty());
    Seconds(0.2);
    ASSERT_FALSE(finishes.empty());
    EXPECT_FALSE(finishes.front());
}

// The shape number decides the attachment. A circle, shape 1, has no parent from the start, lies
// at a height of 0.2 and ignores the start yaw of 30. A rectangle, shape 5, stays on the anchor
// for 150 ms and is then left where it is.
TEST_F(EffectTest, SelfCircleIsDetachedAtOnceAndSelfRectangleFollowsFor150Ms) {
    SelfArea("circle", 1);
    auto circle = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|0, 1, 0, 0, 1);", Vec3(0),
                      Vec3(0, 30, 0), "circle");
    engine::GameObject* c = circle->Fx();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(c->transform().position().y, 0.2f);
    Frames(1);
    // A quaternion and its negative are the same rotation, so no rotation means w is 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::abs(c->transform().rotation().w), 1.0f, 1e-5f);  // no rotation, every frame

    SelfArea("rect", 5);
    auto rect = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx + ", 0|0|0, 1, 0, 0, 1);", Vec3(0),
                    Vec3(0), "rect");
    engine::GameObject* r = rect->Fx();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->transform().parent(), &anchor->transform());
    // The caster moves from x = 5 to 6 while the rectangle is attached, so the effect must be at 6
    // after 0.1 s. After 0.2 s it is free, and the move to 9 no longer reaches it.
    caster->transform().SetPosition(Vec3(6, 0, 5));
    Seconds(0.1);
    EXPECT_NEAR(r->transform().position().x, 6.0f, 1e-4f);  // still follows
    Seconds(0.1);
    EXPECT_EQ(r->transform().parent(), nullptr);
    caster->transform().SetPosition(Vec3(9, 0, 5));
    EXPECT_NEAR(r->transform().position().x, 6.0f, 1e-4f);  // stays where it was
}

// The start yaw is added to the caster's facing: 90 + 45 = 135 degrees. This statement reports
// CreateFx twice for its one effect, so a listener must bear a repeat.
TEST_F(EffectTest, CustomDirectionTurnsFromTheCastersFacingAndAnnouncesTwice) {
    auto s = Run(std::string("PlayStartFx_CustomDir(100, 0, , , , ") + kFx + ", 0|0|0, 0, 0, 0, 1);", Vec3(0),
                 Vec3(0, 45, 0));
    ASSERT_NE(s->Fx(), nullptr);
    EXPECT_EQ(announced, 2);
    EXPECT_NEAR(s->Fx()->transform().eulerAngles().y, 135.0f, 1e-3f);
}

// With a lifetime of 0 the effect has been taken and given back by the time Run returns, so the
// running count is unchanged. With 10 s it is still out, and ending the statement directly must
// give it back.
TEST_F(EffectTest, AttackPointEffectEndsItsSubSkillAndGoesBackWhenCutShort) {
    const size_t running = pool->RunningCount();
    auto s = Run(std::string("PlayFxAtAtkPos(100, 0, , , , ") + kFx + ", 0|0|1, 0, 0);");
    ASSERT_FALSE(finishes.empty());  // a lifetime of 0 ends it in the frame it starts
    EXPECT_EQ(pool->RunningCount(), running);

    finishes.clear();
    auto cut = Run(std::string("PlayFxAtAtkPos(100, 0, , , , ") + kFx + ", 0|0|1, 0, 10);");
    EXPECT_EQ(pool->RunningCount(), running + 1);
    cut->List()[0]->End();  // the sub-skill's finish came first
    EXPECT_EQ(pool->RunningCount(), running);
    // Ending the statement from outside gives the effect back but sends no finish of its own.
    EXPECT_TRUE(finishes.empty());
}

// The caster is on team 1, so a local player on team 1 sees the effect and one on team 2 does not.
// Hiding switches off the collider component's Root object, which is why that is checked and not
// the effect itself.
TEST_F(EffectTest, HideFxHidesAMineFromOtherSidesOnly) {
    auto* local = engine::GameObject::Create("Local")->AddComponent<characters::PlayerCtrl>();
    local->SetIsRobot(true);
    characters::PlayerCtrl::SetLocalPlayerInstance(local);
    for (int side : {1, 2}) {
        local->ppData()->TeamID = side;
        auto s = Run(std::string("PlayStartFx(100, 0, , , , ") + kFx +
                     ", 0|0|0, 0, 0, 0, 1);HideFx(100, 0, , , );");
        ASSERT_NE(s->Fx(), nullptr);
        const bool shown = s->Fx()->GetComponent<skills::SkillCollider>()->Root->activeSelf();
        EXPECT_EQ(shown, side == 1) << "local side " << side;
    }
    // The local player is a static instance, so it is cleared before the next test could find this
    // one's character.
    characters::PlayerCtrl::SetLocalPlayerInstance(nullptr);
}

TEST_F(EffectTest, TheChargeEffectGrowsWithThePressTimeUpToTheHerosMaximum) {
    engine::GameObject* go = engine::GameObject::Create("200001");
    auto* hero = go->AddComponent<characters::PlayerCtrl>();
    hero->SetOwnerID("200001");
    hero->SetIsRobot(true);
    hero->Init();
    hero->ppData()->BaseCtrl = hero;
    room->AddGamePlayer(hero);
    struct Case {
        float press;
        float scale;
    };
    // The middle cases fit 1 + 0.5 x (press - 0.35): 2.85 gives 1 + 0.5 x 2.5 = 2.25, and 5.35
    // gives 1 + 0.5 x 5 = 3.5. No press stays at 1 instead of falling below it, and 9 shows that
    // 3.5 is the maximum.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{2.85f, 2.25f}, Case{5.35f, 3.5f}, Case{9.0f, 3.5f}}) {
        hero->PressTime = c.press;
        auto s = MakeSubSkill(std::string("PlayFxByChargeAtk(100, 0, , , , ") + kFx + ");", "", "fxmain");
        s->StartLogic(hero->OwnerID());
        Frames(3);
        ASSERT_NE(s->Fx(), nullptr);
        EXPECT_NEAR(s->Fx()->transform().localScale().x, c.scale, 1e-4f) << "press " << c.press;
        EXPECT_GE(s->Fx()->transform().position().y, 0.6f);
    }
}

// Unlike the other effect statements, this one stays Ready after the start and runs only when a
// hit is reported. It then ends after its 0.5 s lifetime and leaves the manager, whose count
// drops.
TEST_F(EffectTest, TheHitEffectStatementHearsHitsAndLeavesAfterItsLifetime) {
    auto s = Run("PlayHitFx(100, 0, , , , x, 0|0|0, 0.5, 12, 0, 0, 0);");
    auto* trigger = s->List()[0].get();
    EXPECT_EQ(trigger->State(), skills::TriggerState::Ready);
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    auto* box = wall->AddComponent<engine::BoxCollider>();
    // Typed as the base class, so that the broadcast passes a Collider pointer and not a
    // BoxCollider pointer.
    engine::Collider* struck = box;
    s->Notify().broadcast(core::FightMsg::HitBroadcast, struck, Vec3(1, 0, 1));
    EXPECT_EQ(trigger->State(), skills::TriggerState::Running);
    EXPECT_FALSE(log->Contains("{0}"));
    const size_t before = manager->Count();
    Seconds(0.6);
    EXPECT_EQ(trigger->State(), skills::TriggerState::End);
    EXPECT_LT(manager->Count(), before);
    // Off the bus: another report changes nothing and fails nothing.
    s->Notify().broadcast(core::FightMsg::HitBroadcast, struck, Vec3(1, 0, 1));
    EXPECT_EQ(trigger->State(), skills::TriggerState::End);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

// A name with a slash, a backslash or a parent step is refused while the script is read. The
// statement's place in the list stays, holding null, so code that walks the list has to expect
// null entries.
TEST_F(EffectTest, EffectNamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"../x", "a/b", "a\\b"}) {
        auto s = Run(std::string("PlayStartFx(100, 0, , , , ") + name + ", 0|0|0, 0, 0, 0, 1);");
        EXPECT_EQ(s->List()[0], nullptr) << name;
        EXPECT_TRUE(log->Contains("not a plain name")) << name;
    }
}

}  // namespace
