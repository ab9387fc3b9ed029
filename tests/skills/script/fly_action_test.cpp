// Flight paths stepped at 1/60 s: when each kind ends, where it puts the effect, and what a
// missing argument, speed 0, distance 0 and Reset do.

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "core/util/Errors.h"
#include "core/util/RandomTool.h"
#include "engine/Random.h"
#include "engine/GameObject.h"
#include "skills/SkillsFixture.h"
#include "skills/script/FlyAction.h"

namespace {

using engine::Vec3;

// Calls the path once a frame, inside the engine's update, and records what it reported.
class PathDriver : public engine::Component {
public:
    // Empty until Drive sets it; frames run before that record nothing.
    std::function<float()> step;
    // One entry for each driven frame, so index i belongs to frame i + 1.
    std::vector<float> reported;

protected:
    void Update() override {
        if (step) reported.push_back(step());
    }
};

class FlyActionTest : public skilltest::SkillTest {
protected:
    // The base set-up goes first, because the host that receives the driver comes from the
    // fixture.
    void SetUp() override {
        SkillTest::SetUp();
        fx = engine::GameObject::Create("fx");
        driver = host->AddComponent<PathDriver>();
    }
    // The path is captured by reference and must outlive the frames it is driven for. Nothing
    // stops the calls once the path reports its end, so a test can also check what later frames
    // do.
    void Drive(skills::FlyActionBase& path) {
        driver->step = [this, &path] { return path.FlyUpdate(*fx); };
    }
    // The first frame (1-based) on which the path reported 0 or less; 0 for none.
    int EndFrame() const {
        for (size_t i = 0; i < driver->reported.size(); ++i)
            if (driver->reported[i] <= 0.0f) return static_cast<int>(i) + 1;
        return 0;
    }
    Vec3 Pos() const { return fx->transform().position(); }

    engine::GameObject* fx = nullptr;
    PathDriver* driver = nullptr;
};

TEST_F(FlyActionTest, StraightTwelveAtTwelveEndsAroundTheSixtiethFrameTwelveUnitsOut) {
    skills::FlyActionStraight path;
    path.Init({"12", "12"});
    Drive(path);
    Frames(62);
    // 12 units at 12 a second take 1 s, which is 60 frames. Summing 60 float steps can land just
    // short of 12 or just past it, hence the tolerance of one frame.
    EXPECT_NEAR(EndFrame(), 60, 1);
    EXPECT_NEAR(path.MoveDisDelta(), 0.2f, 1e-5f);
    // Still flying after the end (the trigger stops it): about 62 steps of 0.2.
    EXPECT_NEAR(Pos().z, 62 * 0.2f, 1e-3f);
}

TEST_F(FlyActionTest, ZeroOrNegativeDistanceEndsOnTheFirstFrameOfTimedPaths) {
    for (const char* dis : {"0", "-3"}) {
        skills::FlyActionStraight straight;
        straight.Init({"5", dis});
        skills::FlyAction_Follow follow;
        follow.Init({"5", dis});
        // A second object, so that the two paths do not move the same one.
        engine::GameObject* other = engine::GameObject::Create("other");
        EXPECT_LE(straight.FlyUpdate(*fx), 0.0f) << dis;
        EXPECT_LE(follow.FlyUpdate(*other), 0.0f) << dis;
    }
}

TEST_F(FlyActionTest, CurveAtTwelveReachesItsEndOnFrameFiftyAndStopsUnmovedOnFiftyOne) {
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    anchor->transform().SetPosition({1, 3, 2});
    skills::FlyActionCurve path(anchor, Vec3(0, 0, 1));
    path.Init({"12", "12"});
    Drive(path);
    Frames(25);
    // Half way: the side bend is at its widest, 3.5 x (12 / 12) to the right of the line.
    EXPECT_NEAR(Pos().x, 1 + 3.5f, 1e-3f);
    // The height is 0.8 although the anchor stands at 3: the path does not take its height from
    // the anchor.
    EXPECT_NEAR(Pos().y, 0.8f, 1e-4f);
    // The anchor's 2 plus half of the 12 units.
    EXPECT_NEAR(Pos().z, 8.0f, 1e-3f);
    Frames(25);
    // Each frame adds 2 to the progress, so frame 50 reaches exactly 100. That frame still reports
    // more than 0; only the following call reports the end.
    EXPECT_FLOAT_EQ(path.Progress(), 100.0f);
    EXPECT_NEAR(glm::distance(Pos(), Vec3(1, 0.8f, 14)), 0.0f, 1e-3f);
    EXPECT_EQ(EndFrame(), 0);
    // Moved away by hand, so that a position written by the ending call would show.
    fx->transform().SetPosition({9, 9, 9});
    Frames(1);
    EXPECT_EQ(EndFrame(), 51);
    EXPECT_EQ(Pos(), Vec3(9, 9, 9));
}

TEST_F(FlyActionTest, SteppedPathsIgnoreTheFrameTime) {
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    skills::FlyAction_Curve2 path(anchor, Vec3(0, 0, 1));
    path.Init({"12", "12"});
    Drive(path);
    // Frames four times as long as usual. A path that scaled its step by the frame time would be
    // through after about 13 of them instead of 50.
    E().RunFrames(50, 1.0 / 15.0);
    EXPECT_EQ(EndFrame(), 0);
    E().RunFrames(1, 1.0 / 15.0);
    EXPECT_EQ(EndFrame(), 51);
}

TEST_F(FlyActionTest, SpeedZeroNeverAdvancesAndDistanceZeroEndsSteppedPaths) {
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    {
        skills::FlyActionCurve still(anchor, Vec3(0, 0, 1));
        still.Init({"0", "12"});
        skills::FlyAction_SLine wave(anchor);
        wave.Init({"0", "12"});
        // Far more calls than either path needs at speed 12, where the curve ends on call 51 and
        // the wave on call 121.
        for (int i = 0; i < 500; ++i) {
            ASSERT_GT(still.FlyUpdate(*fx), 0.0f);
            ASSERT_GT(wave.FlyUpdate(*fx), 0.0f);
        }
        EXPECT_EQ(still.Progress(), 0.0f);
    }
    skills::FlyActionCurve curve(anchor, Vec3(0, 0, 1));
    curve.Init({"12", "0"});
    skills::FlyAction_SLine wave(anchor);
    wave.Init({"12", "0"});
    skills::FlyAction_CurveFollow follow(anchor, Vec3(0, 0, 1));
    follow.Init({"12", "0"});
    follow.SetTarget(nullptr, 10.0f, Vec3(0.0f));
    EXPECT_LE(curve.FlyUpdate(*fx), 0.0f);
    EXPECT_LE(wave.FlyUpdate(*fx), 0.0f);
    EXPECT_LE(follow.FlyUpdate(*fx), 0.0f);
}

TEST_F(FlyActionTest, ResetRestoresTheDistanceOnlySoACurveGoesOnWhereItWas) {
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    skills::FlyActionCurve curve(anchor, Vec3(0, 0, 1));
    curve.Init({"12", "12"});
    for (int i = 0; i < 25; ++i) curve.FlyUpdate(*fx);
    curve.Reset();
    // 25 calls at 2 each. Reset leaves the progress alone, so the next call would go on from the
    // middle of the curve.
    EXPECT_FLOAT_EQ(curve.Progress(), 50.0f);
    EXPECT_FLOAT_EQ(curve.Param().Distance, 12.0f);

    skills::FlyActionStraight straight;
    straight.Init({"12", "12"});
    Drive(straight);
    Frames(30);
    // The straight path uses Distance as the length still to fly: 30 steps of 0.2 have taken 6
    // from the 12. This countdown is what Reset undoes.
    EXPECT_NEAR(straight.Param().Distance, 6.0f, 1e-3f);
    straight.Reset();
    EXPECT_FLOAT_EQ(straight.Param().Distance, 12.0f);
}

TEST_F(FlyActionTest, HomingClimbsToItsTargetAndStopsWithinATenthWithoutUsingItsDistance) {
    skilltest::Dummy* target = MakeCharacter("12345");
    target->transform().SetPosition({0, 1, 3});
    skills::FlyAction_Follow path;
    path.Init({"6", "100"});
    path.SetTarget(target);
    Drive(path);
    // The target is sqrt(1 + 9), about 3.16 units away, and a frame covers 6 / 60 = 0.1, so the
    // effect arrives after about 32 frames.
    Frames(40);
    const int end = EndFrame();
    // Stops the test here on failure, since end is used for indexing below and a 0 would wrap
    // around as size_t.
    ASSERT_GT(end, 0);
    EXPECT_LT(glm::distance(Pos(), target->transform().position()), 0.1f + 1e-4f);
    // end counts from 1, so end - 2 is the frame before the last. More than 90 of the 100 units
    // were still left there, which shows that arriving ended the flight and not the distance
    // running out.
    EXPECT_GT(driver->reported[static_cast<size_t>(end) - 2], 90.0f);
    EXPECT_EQ(driver->reported[static_cast<size_t>(end) - 1], 0.0f);
}

TEST_F(FlyActionTest, HomingOnADeadTargetFliesStraightAlongItsFacing) {
    skilltest::Dummy* target = MakeCharacter("12345");
    // Placed to the side, so that any homing would show in x.
    target->transform().SetPosition({5, 0, 0});
    target->SetHasDead(true);
    skills::FlyAction_Follow path;
    path.Init({"6", "100"});
    path.SetTarget(target);
    Drive(path);
    Frames(10);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-5f);
    // Ten steps of 0.1 along the effect's own forward axis.
    EXPECT_NEAR(Pos().z, 1.0f, 1e-4f);
}

TEST_F(FlyActionTest, OrbitSweepsHalfATurnAtFiftyDegreesASecondWideningByPointEight) {
    skilltest::Dummy* caster = MakeCharacter("12345");
    caster->transform().SetPosition({2, 0, 2});
    skills::FlyAction_Around path(caster);
    // The second argument counts quarter turns: 2 gives 180 degrees here, and the 1 in the next
    // test gives 90.
    path.Init({"1", "2"});
    EXPECT_FLOAT_EQ(path.Param().Speed, 50.0f);
    EXPECT_FLOAT_EQ(path.Param().Distance, 180.0f);
    Drive(path);
    Frames(1);
    // First frame: 0.8 out at -60 degrees (forward turned toward the left), then turned by
    // the frame's 50/60 degrees.
    const Vec3 first = Pos() - caster->transform().position();
    EXPECT_NEAR(glm::length(first), 0.8f, 1e-4f);
    // atan2(x, z) measures from forward toward the right, so the left side is negative: -60 + 0.83
    // is about -59.17 degrees.
    EXPECT_NEAR(std::atan2(first.x, first.z) * 180.0f / 3.14159265f, -60.0f + 50.0f / 60.0f, 1e-2f);
    Frames(220);
    const int end = EndFrame();
    // 180 degrees at 50 per second: 3.6 s, 216 frames.
    EXPECT_NEAR(end, 216, 1);
    // The radius grows by 0.8 a second and does not stop with the sweep: all 221 frames count,
    // including those after the end, giving about 3.75.
    EXPECT_NEAR(path.Radius(), 0.8f + 0.8f * 221.0f / 60.0f, 1e-3f);
}

TEST_F(FlyActionTest, OrbitGoesOnAroundADeadCasterUntilItsSweepEnds) {
    skilltest::Dummy* caster = MakeCharacter("12345");
    skills::FlyAction_Around path(caster);
    path.Init({"1", "1"});
    Drive(path);
    Frames(30);
    caster->SetHasDead(true);
    const Vec3 before = Pos();
    Frames(80);
    EXPECT_NE(Pos(), before);
    // 90 degrees at 50 / 60 a frame take 108 frames. The 30 + 80 frames run here go just past
    // that, and the caster's death at frame 30 neither shortens nor lengthens the sweep.
    EXPECT_NEAR(EndFrame(), 108, 1);
}

TEST_F(FlyActionTest, WaveCrossesItsLineTwiceAndEndsAfterSevenHundredTwentyDegrees) {
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    skills::FlyAction_SLine path(anchor);
    path.Init({"12", "12"});  // 6 degrees a frame: 120 frames
    Drive(path);
    Frames(30);  // 180 degrees: back on the line, 3 units along
    EXPECT_NEAR(Pos().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Pos().z, 3.0f, 1e-3f);
    Frames(15);  // 270 degrees: 3 units to the side
    EXPECT_NEAR(std::fabs(Pos().x), 3.0f, 1e-3f);
    // At 270 degrees the sine is -1, so the effect is on the side opposite to the sign of
    // RandomDir. The test compares the two because it does not fix the side beforehand.
    EXPECT_EQ(Pos().x<0.0f, path.RandomDir()> 0);
    Frames(76);
    // 30 + 15 + 76 frames. As with the curve, the frame that completes the path still reports more
    // than 0 and the next one reports the end.
    EXPECT_EQ(EndFrame(), 121);
}

TEST_F(FlyActionTest, TargetFollowingCurveChasesTheLastPlaceOfADeadTarget) {
    skilltest::Dummy* target = MakeCharacter("12345");
    target->transform().SetPosition({0, 0, 6});
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    skills::FlyAction_CurveFollow path(anchor, Vec3(0, 0, 1));
    path.Init({"12", "12"});
    path.SetTarget(target, -20.0f, Vec3(0, 3, 0));
    Drive(path);
    Frames(10);
    EXPECT_LT(Pos().x, 0.0f);  // fired to the left: bends to the left
    target->SetHasDead(true);
    // Moved only after its death: a path that still read the target's position would head for (50,
    // 50) and miss the gap check below.
    target->transform().SetPosition({50, 0, 50});
    Frames(60);
    const int end = EndFrame();
    ASSERT_GT(end, 0);
    Vec3 gap = Vec3(0, 0.8f, 6) - Pos();
    // Only the distance on the ground is compared.
    gap.y = 0.0f;
    EXPECT_LT(glm::length(gap), 0.4f);
}

TEST_F(FlyActionTest, TargetFollowingCurveWithSpeedZeroWaitsForItsTargetToComeClose) {
    skilltest::Dummy* target = MakeCharacter("12345");
    target->transform().SetPosition({0, 0, 6});
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    skills::FlyAction_CurveFollow path(anchor, Vec3(0, 0, 1));
    path.Init({"0", "12"});
    path.SetTarget(target, 10.0f, Vec3(0, 0, 0));
    Drive(path);
    Frames(20);
    EXPECT_EQ(EndFrame(), 0);
    // With speed 0 the effect is held at its start, at height 0.8.
    EXPECT_NEAR(glm::length(Pos() - Vec3(0, 0.8f, 0)), 0.0f, 1e-4f);
    // About 0.32 from the effect on the ground. The target's approach alone ends the path on the
    // next frame, without the effect having advanced.
    target->transform().SetPosition({0.3f, 0, 0.1f});
    Frames(1);
    EXPECT_EQ(EndFrame(), 21);
}

TEST_F(FlyActionTest, CurveAngleBendsToTheChosenSide) {
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    for (const char* side : {"1", "0"}) {
        skills::FlyAction_CurveAngle path(anchor, Vec3(0, 0, 1));
        path.Init({"12", "12", "90", "2", side});
        // Called directly, without Drive: the path moves a fixed step per call, so 50 calls reach
        // its end with no engine frame run.
        for (int i = 0; i < 50; ++i) path.FlyUpdate(*fx);
        // sin(90 degrees) at the end: the full width, + for left.
        EXPECT_NEAR(fx->transform().position().x, std::string(side) == "1" ? 2.0f : -2.0f, 1e-3f) << side;
    }
}

TEST_F(FlyActionTest, ReflectionBoundIsInclusiveAndTheCorridorGoesWithThePath) {
    skilltest::Dummy* caster = MakeCharacter("12345");
    engine::GameObject* corridor = nullptr;
    {
        skills::FlyAction_ReflectFly path(caster);
        path.Init({"10", "4"});
        // The walls stand 2 units to each side. That does not come from the 4 above, which is the
        // corridor's length: the next test passes 10 and has its walls at 2 as well.
        EXPECT_TRUE(path.Reflect(Vec3(2.0f, 0, 1)));
        EXPECT_TRUE(path.Reflect(Vec3(-2.0f, 0, 1)));
        EXPECT_FALSE(path.Reflect(Vec3(1.999f, 0, 1)));
        EXPECT_TRUE(path.IsLeft(Vec3(-0.1f, 0, 0)));
        // Kept outside the block, so that the corridor can still be asked about after the path is
        // gone.
        corridor = path.Corridor();
        ASSERT_NE(corridor, nullptr);
    }
    // Dropped before the corridor's end (by a hit): the frame object still goes.
    EXPECT_TRUE(corridor->IsDestroyRequested());
}

TEST_F(FlyActionTest, ReflectingFlightBouncesOffBothWallsAndEndsAtTheCorridorsLength) {
    skilltest::Dummy* caster = MakeCharacter("12345");
    // Scripted draws: the engine generator from a fixed seed, so the angle and side repeat.
    engine::Random::InitState(7);
    // Both generators are set before the path exists, so its draws start from a known state.
    core::RandomTool::ResetSeed();
    skills::FlyAction_ReflectFly path(caster);
    path.Init({"12", "10"});
    const Vec3 startDir = path.Dir();
    EXPECT_NEAR(startDir.y, 0.0f, 1e-6f);
    // fabs folds left onto right, so the angle from forward lies between 30 and 60 degrees
    // whichever side was drawn.
    const float startAngle = std::atan2(std::fabs(startDir.x), startDir.z) * 180.0f / 3.14159265f;
    EXPECT_GE(startAngle, 30.0f - 1e-3f);
    EXPECT_LE(startAngle, 60.0f + 1e-3f);
    Drive(path);
    int flips = 0;
    float lastSign = startDir.x;
    // The cap is ample: at 60 degrees a step of 0.2 gains 0.1 forward, so 10 units take about 100
    // frames.
    for (int i = 0; i < 200 && EndFrame() == 0; ++i) {
        Frames(1);
        EXPECT_LT(std::fabs(Pos().x), 2.0f + 0.2f + 1e-3f);  // never more than one step past a wall
        // A negative product means that x has changed sign since the last counted bounce.
        if (path.Dir().x * lastSign < 0.0f) {
            ++flips;
            lastSign = path.Dir().x;
        }
    }
    // The first wall is 2 units away and the second 4 more, so two bounces need 6 units sideways
    // within 10 forward, an angle above about 31 degrees. Another seed could draw less.
    EXPECT_GE(flips, 2);
    ASSERT_GT(EndFrame(), 0);
    EXPECT_GE(Pos().z, 10.0f);
    // Reaching the end already gives up the corridor, while the path itself is still alive.
    EXPECT_EQ(path.Corridor(), nullptr);
}

TEST_F(FlyActionTest, AMissingNumberFailsInitAndLeavesTheLaterFieldsZero) {
    skills::FlyActionStraight straight;
    EXPECT_THROW(straight.Init({"12"}), skills::ScriptError);
    // Arguments are stored in order as they are read, so the speed is in place before the missing
    // distance throws.
    EXPECT_FLOAT_EQ(straight.Param().Speed, 12.0f);
    EXPECT_FLOAT_EQ(straight.Param().Distance, 0.0f);
    skills::FlyActionStraight blank;
    // An argument that is present but blank is a different error from one that is absent.
    EXPECT_THROW(blank.Init({" ", "3"}), core::FormatError);
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    skills::FlyAction_CurveAngle angle(anchor, Vec3(0, 0, 1));
    // Four of the five arguments; the side is the one left out.
    EXPECT_THROW(angle.Init({"12", "12", "30", "2"}), skills::ScriptError);
    skills::FlyAction_Around orbit(nullptr);
    EXPECT_THROW(orbit.Init({}), skills::ScriptError);
    EXPECT_FLOAT_EQ(orbit.FlyUpdate(*fx), 0.0f);  // no caster, nothing set: ends at once
}

}  // namespace
