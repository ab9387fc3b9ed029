// Tweens driven by the engine's simulated clock: eases, values half-way and at the end,
// loops, callbacks, kills, sequences, and tweens whose target dies.

#include "support/EngineFixture.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/SceneBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

// Each test builds tweens on a fresh object, steps the engine by frames or seconds, and checks the
// values that the tweens wrote to their targets. Nothing moves between the calls that advance the
// clock, so every check reads the state left by the last tick. Mid-tween checks mostly use the
// Linear ease, so that half the time means half the way. Further tests cover the ease functions by
// themselves and a frame-by-frame comparison of two ways to advance the same tween.
class Tweening : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The panel test builds a UiTweenAnimation from JSON by its type name, which needs the UI
        // types registered first.
        RegisterUiComponents();
        go = GameObject::Create("Target");
    }
    Transform& T() { return go->transform(); }
    // Not owned by the fixture. Two tests destroy it, and T() must not be used once the object is
    // gone.
    GameObject* go = nullptr;
};

// Slack for values read in mid-tween, where summed frame times round. Goals are often compared
// with EXPECT_EQ instead, because a finished tween has to land on them exactly.
constexpr float kTol = 1e-3f;

TEST(Eases, EndsAndMiddles) {
    struct Case {
        Ease ease;
        float half;
    };
    // The halves follow from the curves: OutCubic gives 1 - 0.5^3 = 0.875, OutExpo 1 - 2^-5 =
    // 0.96875 and OutSine sin(45 degrees). OutBack passes its goal on the way, and InBack is its
    // mirror, 1 - 1.0876975 = -0.0876975, so results may leave 0..1 although the input is clamped.
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},  {Ease::OutCubic, 0.875f},    {Ease::OutQuart, 0.9375f},
        {Ease::OutExpo, 0.96875f}, {Ease::OutBack, 1.0876975f}, {Ease::OutSine, 0.70710678f},
        {Ease::InOutSine, 0.5f},  {Ease::InBack, -0.0876975f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f) << static_cast<int>(c.ease);
        EXPECT_FLOAT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f) << static_cast<int>(c.ease);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 1e-5f) << static_cast<int>(c.ease);
        // Outside 0..1 the curve holds its ends.
        EXPECT_FLOAT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
        // Matters most for the Back curves, whose formula would run far off if the input were not
        // held at the ends.
        EXPECT_FLOAT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
    }
    Ease parsed;
    ASSERT_TRUE(EaseByName("OutExpo", parsed));
    EXPECT_EQ(parsed, Ease::OutExpo);
    // An unknown name is reported by the return value, so callers must check it before they use
    // the ease.
    EXPECT_FALSE(EaseByName("Bouncy", parsed));
}

TEST(Eases, SmoothDampArrivesWithoutPassingTheTarget) {
    // The velocity is carried from call to call through the reference, so it has to live outside
    // the loop. Starting it at zero on every step would lose the motion built up so far.
    float v = 0.0f, x = 0.0f;
    float prev = x;
    for (int i = 0; i < 60; ++i) {
        x = SmoothDamp(x, 1.0f, v, 0.1f, 1.0f / 60.0f);
        // Together these two checks demand a steady approach: never beyond the target and never a
        // step back. Sixty steps make one second, ten times the smoothing time of 0.1, which
        // leaves ample time to arrive.
        EXPECT_LE(x, 1.0f);
        EXPECT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
}

TEST_F(Tweening, MoveIsHalfWayAtHalfTimeAndExactAtTheEnd) {
    int completes = 0;
    Tween t = Tweens::Move(T(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Seconds(0.5);
    EXPECT_NEAR(T().position().x, 5.0f, kTol);
    EXPECT_TRUE(t.IsPlaying());
    Seconds(0.5);
    // Exact equality, unlike the half-way check: the last write has to be the goal itself and not
    // a sum that rounds near it.
    EXPECT_EQ(T().position(), Vec3(10, 0, 0));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    // A second past the end shows that a finished tween does not complete again.
    Seconds(1);
    EXPECT_EQ(completes, 1);
}

TEST_F(Tweening, TheDefaultEaseIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    Tweens::LocalMoveY(T(), 8.0f, 1.0f);
    Seconds(0.5);
    EXPECT_NEAR(T().localPosition().y, 6.0f, 0.02f);  // 0.75 of the way
}

TEST_F(Tweening, EachKindOfTweenReachesItsGoal) {
    auto* img = GameObject::Create("Img")->AddComponent<Image>();
    auto* group = GameObject::Create("Group")->AddComponent<CanvasGroup>();
    auto material = std::make_shared<Material>("Lava");
    float value = 2.0f;
    // The fill tween runs from 1 down to 0, so its start is set here, before the first tick can
    // read it.
    img->SetFillAmount(1.0f);

    Tweens::Scale(T(), 3.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Tint(*img, Color(0, 0, 0, 1), 1.0f).SetEase(Ease::Linear);
    Tweens::FillAmount(*img, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Fade(*group, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Fade(material, 0.2f, 1.0f).SetEase(Ease::Linear);
    // The getter and setter hold references to a local, which must outlive the tween. It does,
    // since the tween ends within the test.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_NEAR(T().localScale().x, 2.0f, kTol);
    EXPECT_NEAR(img->color().r, 0.5f, kTol);
    EXPECT_NEAR(img->fillAmount(), 0.5f, kTol);
    EXPECT_NEAR(group->alpha(), 0.5f, kTol);
    // From an alpha of 1 to 0.2, half the way is 0.6.
    EXPECT_NEAR(material->color().a, 0.6f, kTol);
    EXPECT_NEAR(value, 3.0f, kTol);
    Seconds(0.5);
    EXPECT_EQ(T().localScale(), Vec3(3.0f));
    EXPECT_EQ(img->color(), Color(0, 0, 0, 1));
    EXPECT_EQ(img->fillAmount(), 0.0f);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(material->color().a, 0.2f);
    EXPECT_EQ(value, 4.0f);
}

TEST_F(Tweening, StartValueIsTakenWhenTheDelayEnds) {
    Tween t = Tweens::MoveX(T(), 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    EXPECT_EQ(T().position().x, 0.0f);
    T().SetPosition(Vec3(4, 0, 0));  // moved by something else before the tween starts
    // The first 0.25 s uses up the delay, and the other 0.5 s is half the tween. From the new
    // start of 4 that gives 4 + 6 / 2 = 7; a start taken at creation would give 5.
    Seconds(0.25 + 0.5);
    EXPECT_NEAR(T().position().x, 7.0f, kTol);
    // The delay does not count as elapsed time: 0.75 s have passed, but the play head stands at
    // 0.5.
    EXPECT_NEAR(t.Elapsed(), 0.5f, kTol);
}

TEST_F(Tweening, LoopsRestartGoBackOrAddUp) {
    struct Case {
        LoopType type;
        float atOneAndHalf;
        float atEnd;
    };
    // At 1.5 s each tween is half-way through its second loop. Restart runs 0 to 10 again and
    // stands at 5, Yoyo comes back from 10 and also stands at 5, and Incremental runs on from 10
    // to 20 and stands at 15.
    const Case cases[] = {{LoopType::Restart, 5.0f, 10.0f}, {LoopType::Yoyo, 5.0f, 0.0f},
                          {LoopType::Incremental, 15.0f, 20.0f}};
    for (const Case& c : cases) {
        // The tween takes its start from the transform, so the position left by the previous case
        // must be cleared or every expected value would shift.
        go->transform().SetPosition(Vec3(0));
        int steps = 0;
        Tweens::MoveX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        Seconds(1.5);
        EXPECT_NEAR(T().position().x, c.atOneAndHalf, kTol) << static_cast<int>(c.type);
        Seconds(0.5);
        EXPECT_NEAR(T().position().x, c.atEnd, kTol) << static_cast<int>(c.type);
        // The last loop's end counts as a step too, so two loops give two calls.
        EXPECT_EQ(steps, 2);
    }
    Tween forever = Tweens::Scale(T(), 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Seconds(10);
    EXPECT_TRUE(forever.IsPlaying());
    // An endless tween has no total length and answers -1, which callers must not use as a time.
    EXPECT_EQ(forever.Duration(), -1.0f);
}

TEST_F(Tweening, CallbacksComeInOrder) {
    std::vector<std::string> seen;
    Tweens::MoveX(T(), 1.0f, 0.05f)
        .OnStart([&] { seen.push_back("start"); })
        .OnUpdate([&] { seen.push_back("update"); })
        .OnStepComplete([&] { seen.push_back("step"); })
        .OnComplete([&] { seen.push_back("complete"); })
        .OnKill([&] { seen.push_back("kill"); });
    Frames(5);
    // At 1/60 s a frame, 0.05 s is three frames, hence three updates. The third is followed by the
    // step, the completion and the kill in that order, and the two frames left over add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "update", "update", "update", "step", "complete", "kill"}));
}

TEST_F(Tweening, KillWithoutCompletingLeavesTheValue) {
    bool completed = false, killed = false;
    Tween t = Tweens::MoveX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnKill([&] {
        killed = true;
    });
    Seconds(0.5);
    t.Kill();
    EXPECT_NEAR(T().position().x, 5.0f, kTol);
    EXPECT_FALSE(completed);
    // OnKill runs for an early kill as well, so cleanup placed there happens whether or not the
    // tween completes.
    EXPECT_TRUE(killed);
    EXPECT_FALSE(t.IsActive());
    Seconds(1);
    EXPECT_NEAR(T().position().x, 5.0f, kTol);
    t.Kill(true);  // a gone tween ignores every call
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, KillWithCompletingJumpsToTheEnd) {
    int completes = 0;
    Tween t = Tweens::MoveX(T(), 10.0f, 1.0f).SetLoops(3).OnComplete([&] { ++completes; });
    Seconds(0.2);
    // Only 0.2 s of three one-second loops have played. Complete() skips the rest, writes the goal
    // at once without a tick, and calls OnComplete once for the whole tween.
    t.Complete();
    EXPECT_EQ(T().position().x, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, TweensCanBeKilledByTargetAndFromTheirOwnCallbacks) {
    GameObject* other = GameObject::Create("Other");
    Tweens::MoveX(T(), 10.0f, 1.0f);
    Tweens::Scale(T(), 2.0f, 1.0f);
    Tween keep = Tweens::MoveX(other->transform(), 10.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(&T()));
    // The return value is the number of tweens killed: the move and the scale on this transform,
    // but not the one on the other object.
    EXPECT_EQ(Tweens::Kill(&T()), 2);
    EXPECT_FALSE(Tweens::IsTweening(&T()));
    EXPECT_TRUE(keep.IsActive());

    int updates = 0;
    // Declared before it is assigned because the callback captures it by reference. The callback
    // first runs in a later tick, when the handle is already set.
    Tween self;
    self = Tweens::MoveY(T(), 5.0f, 1.0f).OnUpdate([&] {
        if (++updates == 3) self.Kill();
    });
    Frames(10);
    // The kill comes from inside the tween's own update, in the middle of a pass, and takes effect
    // at once: the seven frames left make no further call.
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(Tweening, ATweenDiesSilentlyWithItsTarget) {
    bool called = false;
    Tween t = Tweens::MoveX(T(), 10.0f, 1.0f).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
    Seconds(0.2);
    Destroy(go);
    EXPECT_TRUE(t.IsActive());  // the object still answers until the frame's end
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    Seconds(2);
    // Unlike Kill(), the loss of the target runs neither OnComplete nor OnKill, so code must not
    // rely on OnKill to notice it.
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, LinkedFloatTweensDieWithTheLink) {
    float v = 0.0f;
    // A tween made from a getter and a setter has no target whose death could end it. The link
    // supplies one; without it the setter would go on being called.
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetLink(go);
    Seconds(0.5);
    DestroyImmediate(go);
    float frozen = v;
    Seconds(1);
    EXPECT_EQ(v, frozen);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, GameTimeTweensStopAtTimeScaleZeroAndRealTimeOnesGoOn) {
    GameObject* b = GameObject::Create("B");
    Tweens::MoveX(T(), 10.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::MoveX(b->transform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Seconds(0.5);
    EXPECT_EQ(T().position().x, 0.0f);
    EXPECT_NEAR(b->transform().position().x, 5.0f, kTol);
    Time::SetTimeScale(2.0f);
    Seconds(0.25);
    // At double speed, 0.25 s of real time is 0.5 s of game time, which is half of this tween. The
    // first half second at scale zero added nothing.
    EXPECT_NEAR(T().position().x, 5.0f, kTol);
}

TEST_F(Tweening, PhysicsStepTweensAdvanceByFixedSteps) {
    Tween t = Tweens::MoveX(T(), 6.0f, 0.1f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Fixed);
    Frames(3);  // three fixed steps of 1/60 s
    // The tween lasts six steps of 1/60 s, so three steps bring it half-way, to 3 of 6.
    EXPECT_NEAR(T().position().x, 3.0f, kTol);
    Frames(3);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, RotationsTakeTheShortWayOrRunThroughWholeTurns) {
    // Five whole turns in 6 s: 300 degrees a second.
    Tweens::LocalRotate(T(), Vec3(0, 0, 1800), 6.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    std::vector<float> samples;
    for (int i = 0; i < 4; ++i) {
        Seconds(0.5);
        samples.push_back(T().localEulerAngles().z);
    }
    EXPECT_NEAR(samples[0], 150.0f, 0.05f);
    EXPECT_NEAR(samples[1], 300.0f, 0.05f);
    EXPECT_NEAR(samples[2], 90.0f, 0.05f);   // 450
    EXPECT_NEAR(samples[3], 240.0f, 0.05f);  // 600
    Seconds(4.0);
    // The end angle is a whole number of turns and may be read just above 0 or just below 360.
    // Adding 0.01 before the remainder brings both to the same side: 359.995 becomes 0.005, within
    // the tolerance.
    EXPECT_NEAR(std::fmod(T().localEulerAngles().z + 0.01f, 360.0f), 0.01f, 0.05f);

    GameObject* b = GameObject::Create("B");
    Tweens::LocalRotate(b->transform(), Vec3(0, 270, 0), 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    // Fast treats 270 as -90, so half-way is -45, read back as 315. The long way round would read
    // 135.
    Seconds(0.5);
    EXPECT_NEAR(b->transform().localEulerAngles().y, 315.0f, 0.05f);  // -45: the short way round
}

TEST_F(Tweening, JumpPeaksAtItsHeightAndLands) {
    Tweens::Jump(T(), Vec3(4, 0, 0), 0.75f, 1, 0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    EXPECT_NEAR(T().position().y, 0.75f, kTol);
    EXPECT_NEAR(T().position().x, 2.0f, kTol);
    Seconds(0.25);
    EXPECT_EQ(T().position(), Vec3(4, 0, 0));

    GameObject* b = GameObject::Create("B");
    Tweens::Jump(b->transform(), Vec3(0), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    // Two hops share the second, half a second each, so at 0.5 s the first has just landed. Start
    // and goal are both at zero, which leaves the hop as the only source of height.
    EXPECT_NEAR(b->transform().position().y, 0.0f, kTol);  // between the two hops
}

TEST_F(Tweening, ShakeStaysWithinItsStrengthFadesAndReturnsHome) {
    T().SetLocalPosition(Vec3(1, 2, 3));
    const Vec3 home(1, 2, 3);
    std::vector<float> offsets;
    Tweens::ShakePosition(T(), 0.5f, 0.1f, 30, 45.0f).OnUpdate([&] { offsets.push_back(glm::length(T().localPosition() - home)); });
    Seconds(0.5);
    ASSERT_GE(offsets.size(), 20u);
    float peak = *std::max_element(offsets.begin(), offsets.end());
    EXPECT_GT(peak, 0.02f);
    // The strength bounds each axis separately, so the offset's length can reach 0.1 * sqrt(3),
    // about 0.173, when all three are at their limit.
    EXPECT_LE(peak, 0.1f * std::sqrt(3.0f) + 1e-4f);
    // Fading out: the last quarter moves less than the first.
    float early = *std::max_element(offsets.begin(), offsets.begin() + offsets.size() / 4);
    float late = *std::max_element(offsets.end() - offsets.size() / 4, offsets.end());
    EXPECT_LT(late, early);
    // Exact, so that repeated shakes cannot make an object drift from its place.
    EXPECT_EQ(T().localPosition(), home);
}

TEST_F(Tweening, SequencesAppendJoinInsertAndCall) {
    std::vector<std::string> order;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { order.push_back("moved"); }));
    // Join starts together with the last appended tween, here at 0, and does not move the end,
    // because 0.5 s is shorter than the move. The next append therefore starts at 1.0.
    s.Join(Tweens::Scale(T(), 2.0f, 0.5f).SetEase(Ease::Linear));
    s.AppendInterval(0.5f);
    s.AppendCallback([&] { order.push_back("called"); });
    s.Append(Tweens::MoveY(T(), 4.0f, 1.0f).SetEase(Ease::Linear));
    // Insert takes a time counted from the start of the sequence, so this runs from 0.25 to 0.5
    // beside the first move. The whole sequence is 1 + 0.5 + 1 = 2.5 s long.
    s.Insert(0.25f, Tweens::MoveZ(T(), 1.0f, 0.25f).SetEase(Ease::Linear));
    s.OnComplete([&] { order.push_back("done"); });
    EXPECT_FALSE(Tweens::IsTweening(&T()));  // nested tweens belong to the sequence

    Seconds(0.5);
    EXPECT_NEAR(T().position().x, 5.0f, kTol);
    EXPECT_NEAR(T().localScale().x, 2.0f, kTol);
    EXPECT_NEAR(T().position().z, 1.0f, kTol);
    Seconds(1.0);  // 1.5: the interval
    EXPECT_EQ(T().position().x, 10.0f);
    EXPECT_EQ(T().position().y, 0.0f);
    Seconds(0.5);  // 2.0: half of the last move
    EXPECT_NEAR(T().position().y, 2.0f, kTol);
    Seconds(1.0);
    EXPECT_EQ(T().position().y, 4.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"moved", "called", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweening, AChainKilledMidwayStopsWhereItIs) {
    // A button press animation: scale 0.8, then 1.2, then 1, each step after the last.
    Sequence chain = Tweens::NewSequence();
    chain.Append(Tweens::Scale(T(), 0.8f, 0.05f)).Append(Tweens::Scale(T(), 1.2f, 0.05f)).Append(Tweens::Scale(T(), 1.0f, 0.1f));
    Frames(4);  // inside the second step
    float mid = T().localScale().x;
    // Each short step takes three frames, so the fourth frame is a third into the second step.
    // OutQuad makes that 5/9 of the way from 0.8 to 1.2, about 1.02.
    EXPECT_GT(mid, 0.8f);
    EXPECT_LT(mid, 1.2f);
    chain.Kill();
    Frames(20);
    EXPECT_EQ(T().localScale().x, mid);

    // This chain starts from the value the killed one left. It still ends at 1, because the goals
    // are absolute and each step starts where the last one stopped.
    Sequence again = Tweens::NewSequence();
    again.Append(Tweens::Scale(T(), 0.8f, 0.05f)).Append(Tweens::Scale(T(), 1.2f, 0.05f)).Append(Tweens::Scale(T(), 1.0f, 0.1f));
    Seconds(0.5);
    EXPECT_EQ(T().localScale(), Vec3(1.0f));
}

TEST_F(Tweening, LoopingSequencesRewindTheirTweens) {
    Sequence s = Tweens::NewSequence();
    int calls = 0;
    s.Append(Tweens::MoveX(T(), 2.0f, 0.5f).SetEase(Ease::Linear));
    s.AppendCallback([&] { ++calls; });
    s.Append(Tweens::MoveX(T(), 4.0f, 0.5f).SetEase(Ease::Linear));
    s.SetLoops(3);
    Seconds(1.25);  // a quarter into the second loop
    // A loop lasts 1 s, so 1.25 s is half-way through the first move of the second loop. That move
    // runs from 0 to 2 again, although the loop before it ended at 4.
    EXPECT_NEAR(T().position().x, 1.0f, kTol);
    Seconds(1.75);
    EXPECT_EQ(T().position().x, 4.0f);
    EXPECT_EQ(calls, 3);
}

TEST_F(Tweening, ASequenceDiesWithATargetOfItsTweens) {
    GameObject* coin = GameObject::Create("Coin");
    bool credited = false;
    Sequence fly = Tweens::NewSequence();
    fly.Append(Tweens::Move(coin->transform(), Vec3(0, 10, 0), 1.0f));
    fly.AppendCallback([&] { credited = true; });
    Seconds(0.5);
    Destroy(coin);
    Seconds(1);
    // The callback was due at 1 s, after the move. The coin's death at 0.5 s ends the whole
    // sequence and not just the tween that moved it, so later steps never run.
    EXPECT_FALSE(credited);
    EXPECT_FALSE(fly.IsActive());
}

TEST_F(Tweening, SequencesRefuseTweensTheyCannotTake) {
    Tween running = Tweens::MoveX(T(), 1.0f, 1.0f);
    Frames(1);
    Sequence s = Tweens::NewSequence();
    // Gives the sequence a length of its own, so that it is still running when the second append
    // is tried a frame later.
    s.AppendInterval(1.0f);
    s.Append(running);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "only take a new tween"));
    EXPECT_TRUE(running.IsActive());  // left running on its own
    Frames(1);
    s.Append(Tweens::MoveY(T(), 1.0f, 1.0f));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "once it has started"));
}

TEST_F(Tweening, DelayedCallsUseRealTimeByDefault) {
    int calls = 0;
    Tweens::DelayedCall(0.5f, [&] { ++calls; });
    // Stops the game clock, so only real time can bring the call about.
    Time::SetTimeScale(0.0f);
    Seconds(0.4);
    EXPECT_EQ(calls, 0);
    Seconds(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweening, RestartGoesBackToTheStart) {
    Tween t = Tweens::MoveX(T(), 10.0f, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5);
    t.Restart();
    // Checked without a tick in between: Restart() itself writes the start value back.
    EXPECT_EQ(T().position().x, 0.0f);
    Seconds(0.25);
    EXPECT_NEAR(T().position().x, 2.5f, kTol);
    t.Pause();
    Seconds(1);
    EXPECT_NEAR(T().position().x, 2.5f, kTol);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Seconds(0.75);
    EXPECT_EQ(T().position().x, 10.0f);
}

TEST_F(Tweening, HandlesFromAnEarlierEngineAreInactive) {
    Tween t = Tweens::MoveX(T(), 1.0f, 10.0f);
    engine.reset();
    engine = std::make_unique<Engine>();
    // The fixture's object was made under the earlier engine, so the new tween needs one of its
    // own.
    GameObject* fresh = GameObject::Create("Fresh");
    Tween other = Tweens::MoveX(fresh->transform(), 1.0f, 10.0f);
    EXPECT_FALSE(t.IsActive());
    // A call through the stale handle must do nothing. In particular it must not reach the new
    // engine's tween, even if that one holds the same place the old one had.
    t.Kill();
    EXPECT_TRUE(other.IsActive());
}

TEST_F(Tweening, PanelAnimationsOpenCloseAndShareOneEndCallback) {
    Json d = Json::parse(R"({"name": "Panel", "components": [{"type": "UiTweenAnimation",
        "open": {"scale": {"from": [0.5, 0.5, 1], "to": [1, 1, 1]}, "fade": {"from": 0, "to": 1},
                 "duration": 0.5, "ease": "Linear"},
        "close": {"duration": 0.25, "ease": "Linear"}}]})");
    GameObject* panel = SceneBuilder::BuildOne(d, nullptr, "test");
    auto* anim = panel->GetComponent<UiTweenAnimation>();
    ASSERT_NE(anim, nullptr);
    int ends = 0;
    anim->SetEndCallback([&] { ++ends; });
    anim->PlayOpen();
    // PlayOpen writes the starting scale at once, so the panel does not show a frame at full size
    // before the first tick.
    EXPECT_EQ(panel->transform().localScale(), Vec3(0.5f, 0.5f, 1));
    Seconds(0.25);
    EXPECT_NEAR(panel->transform().localScale().x, 0.75f, kTol);
    // The JSON names no CanvasGroup, so the animation has to supply one for its fade; this read
    // depends on it.
    EXPECT_NEAR(panel->GetComponent<CanvasGroup>()->alpha(), 0.5f, kTol);
    Seconds(0.25);
    EXPECT_EQ(ends, 1);
    // Closing runs the opening backwards by default, in its own time.
    anim->PlayClose();
    // The closing part gives only a duration and an ease. Its 0.25 s take the scale from 1 back to
    // 0.5 and the fade from 1 to 0.
    Seconds(0.25);
    EXPECT_NEAR(panel->transform().localScale().x, 0.5f, kTol);
    EXPECT_NEAR(panel->GetComponent<CanvasGroup>()->alpha(), 0.0f, kTol);
    EXPECT_EQ(ends, 2);
    // Paused games still animate their panels.
    Time::SetTimeScale(0.0f);
    anim->PlayOpen();
    Seconds(0.5);
    EXPECT_EQ(ends, 3);
}

}  // namespace

// A plain tween's frame takes a short path (ease and one value write); a tween with a
// per-update callback goes the general way. Both must give the same value, bit for bit,
// and end on the same frame, whatever the loops, ease, delay and uneven frame times; the
// scale factory's own setter must also write what a getter/setter pair would.
TEST_F(Tweening, ThePlainFramePathMatchesTheGeneralOne) {
    struct Config {
        int loops;
        LoopType type;
        Ease ease;
        float delay;
        float duration;
    };
    std::vector<Config> configs;
    const float durations[] = {0.25f, 1.0f / 3.0f, 0.53f};
    int k = 0;
    // Gives 3 * 3 * 4 * 2 = 72 configs, with the delay changing fastest and the durations taken in
    // turn. A failure's index can be read back: 29 = 24 + 0 + 4 + 1 is three loops, Restart,
    // InOutSine and a delay of 0.1, and 29 % 3 = 2 picks 0.53 s.
    for (int loops : {1, 3, -1})
        for (LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental})
            for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::OutBack})
                for (float delay : {0.0f, 0.1f}) configs.push_back({loops, type, ease, delay, durations[k++ % 3]});

    struct Pair {
        GameObject* fast;
        GameObject* general;
        Tween fastTween, generalTween;
    };
    std::vector<Pair> pairs;
    for (const Config& c : configs) {
        Pair p{GameObject::Create("Fast"), GameObject::Create("General"), {}, {}};
        // The setter and getter copy this pointer. Capturing the pair by reference would leave
        // them pointing at a loop variable that is gone before the first tick.
        Transform* g = &p.general->transform();
        p.fastTween = Tweens::Scale(p.fast->transform(), Vec3(2.0f, 0.5f, 3.0f), c.duration);
        p.generalTween = Tweens::To([g] { return g->localScale(); }, [g](Vec3 v) { g->SetLocalScale(v); },
                                    Vec3(2.0f, 0.5f, 3.0f), c.duration);
        for (Tween* t : {&p.fastTween, &p.generalTween})
            t->SetLoops(c.loops, c.type).SetEase(c.ease).SetDelay(c.delay);
        // The empty callback does no work; its presence is what sends this tween the general way.
        // Without it the test could compare the short path with itself.
        p.generalTween.OnUpdate([] {});
        pairs.push_back(p);
    }
    // A fixed seed makes the frame times the same on every run, so a failure can be repeated.
    uint32_t seed = 7;
    auto next = [&seed] {
        // Unsigned arithmetic wraps, which the generator relies on. Dropping the low 8 bits leaves
        // 24, and dividing by 2^24 gives a value from 0 up to but not including 1; the first one
        // is about 0.239.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int frame = 0; frame < 600; ++frame) {
        // Steady frames first, whose sums land a rounding error away from the loops' ends;
        // then uneven ones, some of them empty, some long enough to cross a whole loop.
        const double r = next();
        // After frame 200, about one frame in twenty is empty and one in twenty lasts 0.3 s,
        // longer than the 0.25 s loops; the others take a second draw and stay under 0.05 s. The
        // longest finite config, 0.1 + 3 * 0.53 = 1.69 s, ends within the steady frames, so the
        // endless ones meet the uneven times.
        E().Tick(frame < 200 ? 1.0 / 60.0 : r < 0.05 ? 0.0 : r < 0.1 ? 0.3 : 0.05 * next());
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Vec3 a = pairs[i].fast->transform().localScale();
            const Vec3 b = pairs[i].general->transform().localScale();
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
                << "config " << i << " frame " << frame << ": " << a.x << " vs " << b.x;
            // Checked every frame, so a tween that ends one frame early or late on either path
            // fails here even if its values agree.
            ASSERT_EQ(pairs[i].fastTween.IsActive(), pairs[i].generalTween.IsActive()) << "config " << i;
            ASSERT_EQ(pairs[i].fastTween.CompletedLoops(), pairs[i].generalTween.CompletedLoops())
                << "config " << i << " frame " << frame;
        }
    }
}
