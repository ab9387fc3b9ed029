// Statements that move the caster: the jump's clock and hit-proof layer, stopping short of
// obstacles, the return jump and the blinks.

#include <gtest/gtest.h>

#include "core/util/LayerManager.h"
#include "skills/script/MotionFixture.h"
#include "skills/script/SkillTriggerJump.h"

namespace {

using engine::Vec3;
using skilltest::Dummy;

// Runs jump and blink statements on characters frame by frame. Started builds and starts a
// sub-skill for a caster id, Frames moves the clock, and Finishes gives the finish flags recorded
// for that sub-skill. The tests then compare the caster's position and layer with what the
// script's direction, distance and time ask for.
class JumpTest : public skilltest::MotionTest {
protected:
    // Frames until the sub-skill's first finish, counting the frame that built it.
    int FramesToFinish(const skills::SubSkillBase& s, int limit) {
        // The frame that built the sub-skill counts as the first, so a finish seen before any
        // further frame gives 1. A result of 0 means that none came within the limit.
        if (!Finishes(s).empty()) return 1;
        for (int i = 2; i <= limit; ++i) {
            Frames(1);
            if (!Finishes(s).empty()) return i;
        }
        return 0;
    }
};

TEST_F(JumpTest, AJumpOfPointFourSecondsEndsAroundFrameTwentyFourHitProofUntilThen) {
    Dummy* caster = Character("10001");
    // The last three arguments are direction, distance and duration: along +z, 5 units, 0.4
    // seconds. At 60 frames a second that is 24 frames.
    auto s = Started("Jump(100, 0, , , , 0|0|1, 5, 0.4);", "10001");
    EXPECT_EQ(caster->gameObject().layer(), core::LayerManager::LAYER_ACTIVESKIN);
    Frames(10);
    EXPECT_EQ(caster->gameObject().layer(), core::LayerManager::LAYER_ACTIVESKIN);
    EXPECT_GT(caster->transform().position().z, 1.0f);
    EXPECT_LT(caster->transform().position().z, 4.0f);
    // Eleven frames have passed by now, one in the start and ten after it. The helper counts its
    // starting frame as 1 again, so one is taken off: a finish 13 frames later makes it return 14,
    // and 11 + 14 - 1 is 24.
    const int frames = 11 + FramesToFinish(*s, 40) - 1;
    EXPECT_NEAR(frames, 24, 1);
    EXPECT_EQ(caster->gameObject().layer(), core::LayerManager::LAYER_PLAYER);
    EXPECT_NEAR(glm::distance(caster->transform().position(), Vec3(0, 0, 5)), 0.0f, 1e-3f);
}

TEST_F(JumpTest, AJumpLandsShortOfAnObstacleByWholeStepsOfPointFour) {
    struct Case {
        float wallNear, wallFar;  // the wall's z extent across the jump line
        float landing;
    };
    // The jump aims at z 5 and backs off in steps of 0.4 until it is clear. A wall from 5.3 needs
    // one step, to 4.6. With a wall from 4.95, standing at 4.6 leaves a gap of 0.35, which is
    // still too close, so a second step gives 4.2.
    const Case cases[] = {{5.3f, 5.5f, 4.6f}, {4.95f, 5.05f, 4.2f}};
    int n = 0;
    for (const Case& k : cases) {
        const std::string id = "1000" + std::to_string(++n);
        // Each case has its own caster id and its own lane 10 units further along x, so the
        // casters do not stand in each other's way.
        Dummy* caster = Character(id, Vec3(10.0f * n, 0.5f, 0));
        engine::GameObject* wall =
            Wall(Vec3(10.0f * n, 0, (k.wallNear + k.wallFar) / 2), Vec3(4, 2, k.wallFar - k.wallNear));
        auto s = Started("Jump(100, 0, , , , 0|0|1, 5, 0.4);", id);
        Frames(30);
        EXPECT_NEAR(caster->transform().position().z, k.landing, 1e-3f) << k.wallNear;
        EXPECT_NEAR(caster->transform().position().y, 0.5f, 1e-3f);
        engine::Destroy(wall);
        // Lets a frame pass so that the destroyed wall is gone before the next case.
        Frames(1);
    }
}

TEST_F(JumpTest, AJumpWithoutAHorizontalStepOverAnObstacleLandsWhereTheCasterStands) {
    Dummy* caster = Character("10001", Vec3(0, 0, 0));
    Wall(Vec3(0, 0, 0), Vec3(1.0f));
    auto* jump = new skills::SkillTrigger_Jump();
    // Takes ownership at once; the trigger is parsed by hand here and is not given to the manager.
    std::shared_ptr<skills::SkillTriggerBase> keep(jump);
    auto s = Started("", "10001");
    // A direction of 0|1|0 has no horizontal part, so backing off could not leave the wall around
    // the origin however many steps it took. The landing point must fall back to the caster's
    // position.
    jump->ParseParam(*s, {"100", "0", "", "", "", "0|1|0", "5", "0.4"}, 0);
    EXPECT_EQ(jump->GetFlashPoint(), Vec3(0.0f));
    (void)caster;
}

TEST_F(JumpTest, AJumpWhoseSubSkillEndsEarlyStopsWhereItIs) {
    Dummy* caster = Character("10001");
    auto s = Started("Jump(100, 0, , , , 0|0|1, 6, 0.6);", "10001");
    Frames(10);
    // The jump is planned for 36 frames and is stopped after 11. The 40 frames that follow would
    // be enough to complete it if it were still running.
    s->SkillFinish(false);
    const Vec3 stopped = caster->transform().position();
    Frames(40);
    EXPECT_EQ(caster->transform().position(), stopped);
    EXPECT_LT(stopped.z, 5.0f);
    EXPECT_EQ(caster->gameObject().layer(), core::LayerManager::LAYER_PLAYER);
}

TEST_F(JumpTest, TheReturnJumpRunsOnlyWhenToldAndLandsWhereTheSubSkillBegan) {
    Dummy* caster = Character("10001", Vec3(2, 0, 2));
    auto s = Started("JumpToBegin(103, , , , ,);", "10001");
    auto* back = dynamic_cast<skills::SkillTrigger_JumpToBegin*>(s->List()[0].get());
    ASSERT_NE(back, nullptr);
    // The script gives no duration, so this is the default; 0.5 seconds is 30 frames, and the wait
    // below runs one more.
    EXPECT_FLOAT_EQ(back->TotalTime(), 0.5f);
    caster->transform().SetPosition({6, 1, 9});
    Frames(60);
    EXPECT_TRUE(Finishes(*s).empty());
    s->Notify().broadcast(core::FightMsg::Jump);
    Frames(31);
    EXPECT_EQ(Finishes(*s), std::vector<bool>{false});
    // x and z come from where the sub-skill began, (2, 0, 2), while the height stays the 1 that
    // the caster has now.
    EXPECT_NEAR(glm::distance(caster->transform().position(), Vec3(2, 1, 2)), 0.0f, 1e-3f);
}

TEST_F(JumpTest, BlinksMoveAtOnceAndOnlyTheOwnerBlinksAlongItsFacing) {
    Dummy* remote = Character("10001");
    auto a = Started("Flash(100, 0, , , , 4);", "10001");
    EXPECT_EQ(remote->transform().position(), Vec3(0.0f));
    // The blink is skipped for a character that is not the owner, but the trigger still ends and
    // does not linger.
    EXPECT_EQ(a->List()[0]->State(), skills::TriggerState::End);

    Dummy* owned = Owned("10002");
    // A yaw of 90 degrees turns forward from +z to +x, so a blink of 4 ends at (4, 0, 0).
    owned->transform().SetEulerAngles({0, 90, 0});
    Started("Flash(100, 0, , , , 4);", "10002");
    EXPECT_NEAR(glm::distance(owned->transform().position(), Vec3(4, 0, 0)), 0.0f, 1e-4f);

    // Put together by hand because startPos has to be set before StartLogic. The recorder is also
    // entered in perfs so that Finishes can find it.
    auto to = MakeSubSkill("FlashToPosition(100, 0, , , , 5);");
    to->GetSkillTarget()->startPos = Vec3(-3, 7, 2);
    to->SetSkillPerf(std::make_unique<skilltest::RecordingPerf>(*to));
    perfs[to.get()] = static_cast<skilltest::RecordingPerf*>(to->SkillPerf());
    to->StartLogic("10001");
    Frames(1);
    // The caster keeps its own height, so the 7 in the start position is not used. Unlike Flash,
    // this form also moves a character that is not the owner.
    EXPECT_EQ(remote->transform().position(), Vec3(-3, 0, 2));
    EXPECT_EQ(Finishes(*to), std::vector<bool>{false});
}

}  // namespace
