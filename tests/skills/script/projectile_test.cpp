// Projectile statements inside a started sub-skill, stepped at 1/60 s: when each flight
// finishes its sub-skill and where it leaves the effect and the caster.

#include <cmath>

#include <gtest/gtest.h>

#include "skills/script/MotionFixture.h"
#include "skills/script/SkillTriggerFly.h"

namespace {

using engine::Vec3;
using skilltest::Dummy;

// Adds one helper to the motion fixture. Tests that use it follow the same pattern: start a
// sub-skill from script text, hand it an effect when its flight needs one, then step until the
// sub-skill reports a finish.
class ProjectileTest : public skilltest::MotionTest {
protected:
    // Frames until the sub-skill's first finish (1-based), at most `limit`; 0 for none.
    int FramesToFinish(const skills::SubSkillBase& s, int limit) {
        // Steps one frame and then looks, so the count is relative to this call: frames the test
        // ran earlier are not in it. A sub-skill that had already finished before the call gives
        // 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!Finishes(s).empty()) return i;
        }
        return 0;
    }
};

TEST_F(ProjectileTest, AStraightFlightFinishesItsSubSkillNotByHitAroundFrameSixty) {
    Character("10001");
    auto s = Started("PlayFly(103, , , , , 1,12,12, , , );", "10001");
    engine::GameObject* fx = GiveFx(*s);
    // Speed 12 at 1/60 s is 0.2 units a frame, so 12 units take 60 frames. The one-frame tolerance
    // leaves room for rounding in the summed steps.
    EXPECT_NEAR(FramesToFinish(*s, 80), 60, 1);
    EXPECT_EQ(Finishes(*s), std::vector<bool>{false});
    // The position is the one recorded at the finish, because the live object has been reset by
    // then, as the check on `fx` shows. The 0.25 allows for one step of 0.2.
    EXPECT_NEAR(FxAtFinish(*s).z, 12.0f, 0.25f);
    EXPECT_EQ(fx->transform().position(), Vec3(0.0f));  // given back to the pool
}

TEST_F(ProjectileTest, AFlightWithoutAPathOrWithoutNumbersEndsOnItsFirstFrame) {
    Character("10001");
    // Types 6 and outside 1..9 build no path; "7," has no numbers: the wave's Init fails,
    // its fields stay 0 and it reports its distance 0.
    for (const char* line : {"PlayFly(103, , , , , 6,12,12, , , );", "PlayFly(103, , , , , 12,12,12, , , );",
                             "PlayFly(103, , , , , 0,12,12);", "PlayFly(103, , , , , 7,);"}) {
        // Each line gets a fresh sub-skill and its own effect, so an ending seen here cannot be
        // left over from the line before.
        auto s = Started(line, "10001");
        GiveFx(*s);
        EXPECT_EQ(FramesToFinish(*s, 3), 1) << line;
        EXPECT_EQ(Finishes(*s), std::vector<bool>{false}) << line;
    }
    // Looks at the whole log after the loop, so it proves that at least one of the lines reported
    // the error, not which one.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "参数配置错误"));
}

TEST_F(ProjectileTest, TheFlightWaitsForTheEffectAndAResetGivesBackItsDistance) {
    Character("10001");
    auto s = Started("PlayFly(103, , , , , 1,12,2, , , );", "10001");
    // No effect has been handed over yet, so these frames must not use up any of the flight: the
    // trigger stays Ready.
    Frames(5);
    auto* fly = TriggerAt<skills::SkillTrigger_Fly>(*s, 0);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->State(), skills::TriggerState::Ready);
    GiveFx(*s);
    Frames(6);  // 1.2 of 2 units
    s->Notify().broadcast(core::FightMsg::RefreshFlyDis);
    EXPECT_FLOAT_EQ(fly->Path()->Param().Distance, 2.0f);
    // Counted from the reset: the full 2 units at 0.2 a frame need 10 frames. Without the restored
    // distance, the 0.8 units left would be done in 4.
    EXPECT_NEAR(FramesToFinish(*s, 20), 10, 1);
}

TEST_F(ProjectileTest, AHomingFlightWithoutItsTargetFliesAlongTheCastersFacing) {
    Dummy* caster = Character("10001");
    // A yaw of 90 degrees turns the facing from +z to +x, which is why the end is checked at x
    // near 1 and z near 0.
    caster->transform().SetEulerAngles({0, 90, 0});
    auto s = Started("PlayFly(103, , , , , 3,6,1, , , );", "10001");
    // No character with this id is created, so the lookup finds nobody. It is set before the
    // effect arrives, while the flight is still waiting.
    s->GetSkillTarget()->targetId = "99999";
    engine::GameObject* fx = GiveFx(*s);
    // Speed 6 is 0.1 units a frame, so the distance of 1 takes 10 frames.
    EXPECT_NEAR(FramesToFinish(*s, 20), 10, 1);
    (void)fx;
    EXPECT_NEAR(FxAtFinish(*s).x, 1.0f, 0.15f);
    EXPECT_NEAR(FxAtFinish(*s).z, 0.0f, 1e-3f);
}

TEST_F(ProjectileTest, TrailDroppingFlightStartsNineCopiesOverTenUnitsTheFirstOnFrameThree) {
    Character("10001");
    auto s = Started("BuffFly(103, , , , , 30,10);", "10001");
    auto next = MakeSubSkill("");  // the copies run this text
    s->SetNextSkill({next});
    GiveFx(*s);
    auto* fly = TriggerAt<skills::SkillTrigger_BuffFly>(*s, 0);
    ASSERT_NE(fly, nullptr);
    std::vector<int> dropFrames;
    int finished = 0;
    // Comparing the drop count before and after each single frame dates the drops. A frame that
    // dropped several copies would be listed once, so the total is checked through Drops()
    // instead. At speed 30 a frame covers 0.5 units, and 10 units take 20 frames.
    for (int f = 1; f <= 25 && !finished; ++f) {
        const int before = fly->Drops();
        Frames(1);
        if (fly->Drops() > before) dropFrames.push_back(f);
        if (!Finishes(*s).empty()) finished = f;
    }
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(dropFrames.empty());
    EXPECT_EQ(dropFrames.front(), 3);
    EXPECT_EQ(fly->Drops(), 9);
    EXPECT_NEAR(finished, 20, 1);
}

TEST_F(ProjectileTest, BoomerangTakesThirtyFourFramesOutAndThirtyFourBackToTheMovedCaster) {
    Dummy* caster = Character("10001");
    auto s = Started("GoBackCurveDart(103, 0, , , , 7, -20, 8, 1);", "10001");
    engine::GameObject* fx = GiveFx(*s, Vec3(0, 1, 0));
    auto* dart = TriggerAt<skills::SkillTrigger_GoBackCurveDart>(*s, 0);
    ASSERT_NE(dart, nullptr);
    int turned = 0;
    // Stops on the first frame that is no longer outbound, so the next checks see the effect
    // exactly at its turning point, 8 units out.
    for (int f = 1; f <= 40 && !turned; ++f) {
        Frames(1);
        if (!dart->Outbound()) turned = f;
    }
    EXPECT_EQ(turned, 34);
    EXPECT_NEAR(fx->transform().position().z, 8.0f, 1e-3f);
    // Moved only after the turn. An end at (3, 0, 2) shows that the return leg heads for where the
    // caster is now, not for where the throw began, and that it drops from the effect's starting
    // height of 1 to the caster's 0.
    caster->transform().SetPosition({3, 0, 2});
    // Counts from the turn, so the whole trip is 34 + 34 = 68 frames.
    EXPECT_EQ(FramesToFinish(*s, 40), 34);
    EXPECT_NEAR(glm::distance(FxAtFinish(*s), Vec3(3, 0, 2)), 0.0f, 1e-3f);
}

TEST_F(ProjectileTest, DashCarriesTheCasterOutInThirtyFourFramesAndBackWhenTheEndIsBlocked) {
    for (bool blocked : {false, true}) {
        Dummy* caster = Character(blocked ? "10002" : "10001");
        // The wall stands on the dash's end point, 8 units ahead. The caster still travels out and
        // then returns to its start, which doubles the 34 frames to 68.
        if (blocked) Wall(Vec3(0, 0, 8), Vec3(2, 2, 2));
        auto s = Started("DoubleFxFlyCurve(100, 0, , , , 1001_1_Trail, 1|0|0, 1001_2_Trail, -1|0|0, 8);",
                         caster->OwnerID());
        auto* dash = TriggerAt<skills::SkillTrigger_DoubleFxFlyCurve>(*s, 0);
        ASSERT_NE(dash, nullptr);
        // Started by its time condition: its first step ran in the frame that built it.
        const int frames = FramesToFinish(*s, 80) + 1;
        EXPECT_EQ(dash->HasObstacle(), blocked);
        EXPECT_EQ(frames, blocked ? 68 : 34) << blocked;
        const Vec3 end = blocked ? Vec3(0.0f) : Vec3(0, 0, 8);
        EXPECT_NEAR(glm::distance(caster->transform().position(), end), 0.0f, 1e-3f) << blocked;
        // Both trails went back to the pool, once each.
        EXPECT_EQ(pool->ParkedCount("1001_1_Trail"), 1u);
        EXPECT_EQ(pool->ParkedCount("1001_2_Trail"), 1u);
        EXPECT_EQ(dash->Fx1(), nullptr);
        // The second pass needs an empty scene: the first caster is destroyed, its entry in the
        // services is dropped, and one frame is run before the next caster is made.
        engine::Destroy(&caster->gameObject());
        services.characters.clear();
        Frames(1);
    }
}

TEST_F(ProjectileTest, DashWithAnEffectThePoolLacksRunsWithTheOther) {
    Dummy* caster = Character("10001");
    auto s = Started("DoubleFxFlyCurve(100, 0, , , , NoSuchTrail, 1|0|0, 1001_2_Trail, -1|0|0, 8);", "10001");
    // The same 34 frames as with both trails, counted with the same extra first step: the missing
    // effect changes neither the timing nor the path of the caster.
    EXPECT_EQ(FramesToFinish(*s, 40) + 1, 34);
    EXPECT_NEAR(caster->transform().position().z, 8.0f, 1e-3f);
    EXPECT_EQ(pool->ParkedCount("1001_2_Trail"), 1u);
}

TEST_F(ProjectileTest, DartReturnLegEndsWithinRootTwoOfItsThrowerWhateverItsDistance) {
    Dummy* caster = Character("10001");
    // At 0.2 units a frame, a distance of 99999 would need about 500,000 frames, so a finish
    // within 120 can come only from closeness to the thrower.
    auto s = Started("PlayDarkBackFly(103, , , , , 3, 12, 99999);", "10001");
    engine::GameObject* fx = GiveFx(*s, Vec3(0, 0, 10));
    caster->transform().SetPosition({1, 0, 0});
    const int frames = FramesToFinish(*s, 120);
    ASSERT_GT(frames, 0);
    (void)fx;
    const Vec3 gap = caster->transform().position() - FxAtFinish(*s);
    EXPECT_LT(glm::dot(gap, gap), 2.0f);
    // The frame before, the gap was still at least root two, and one step shortens it by at most
    // 0.2. The squared gap therefore stays above about 1.47; the bound works out at about 1.38,
    // which leaves some slack.
    EXPECT_GT(glm::dot(gap, gap),
              2.0f - 2.0f * 0.2f * std::sqrt(2.0f) - 0.05f);  // within one step of the bound
    EXPECT_EQ(Finishes(*s), std::vector<bool>{false});
}

TEST_F(ProjectileTest, DartReturnOfAnUnknownTypeEndsOnItsFirstFrame) {
    Character("10001");
    auto s = Started("PlayDarkBackFly(103, , , , , 2, 12, 99999);", "10001");
    GiveFx(*s, Vec3(0, 0, 10));
    EXPECT_EQ(FramesToFinish(*s, 3), 1);
}

TEST_F(ProjectileTest, TargetFollowingCurveWithoutItsTargetEndsAndRaisesNothing) {
    Character("10001");
    auto s = Started("PlayCurveFollow(103, , , , , 6,12,12);", "10001");
    s->GetSkillTarget()->targetId = "404";
    GiveFx(*s);
    Frames(3);
    auto* fly = TriggerAt<skills::SkillTrigger_CurveFollow>(*s, 0);
    ASSERT_NE(fly, nullptr);
    // Unlike the homing PlayFly, which falls back to the facing, this trigger ends itself while
    // the sub-skill gets no finish at all. That is why the test runs a fixed 3 frames instead of
    // waiting for one.
    EXPECT_EQ(fly->State(), skills::TriggerState::End);
    EXPECT_TRUE(Finishes(*s).empty());
}

TEST_F(ProjectileTest, TargetFollowingCurveBendsToTheSideItWasFiredTo) {
    Dummy* caster = Character("10001");
    caster->transform().SetEulerAngles({0, 10, 0});
    Character("10002", Vec3(0, 0, 10));
    for (float yaw : {345.0f, 35.0f}) {  // 25 degrees left, then right, of the facing
        // Assembled by hand rather than with Started, because the start rotation and target must
        // be in place before StartLogic runs.
        auto sub = MakeSubSkill("PlayCurveFollow(103, , , , , 6,12,12);");
        sub->GetSkillTarget()->startRotation = Vec3(0, yaw, 0);
        sub->GetSkillTarget()->targetId = "10002";
        sub->SetSkillPerf(std::make_unique<skilltest::RecordingPerf>(*sub));
        sub->StartLogic("10001");
        Frames(1);
        auto* fly = TriggerAt<skills::SkillTrigger_CurveFollow>(*sub, 0);
        ASSERT_NE(fly, nullptr);
        // The angle is the signed turn from the facing of 10 degrees, wrapped to the short way
        // round: 345 - 10 = 335 becomes -25, and 35 - 10 stays 25. Without the wrap, the left shot
        // would count as a wide turn to the right.
        EXPECT_NEAR(fly->Angle(), yaw > 180.0f ? -25.0f : 25.0f, 1e-3f);
    }
}

}  // namespace
