// The battle camera: the ease from size 15, following once at or below 10.5, the tutorial's
// fast follow and its reset, shakes from the rune and numbered skill rows (delay, type,
// missing or zero values), timers that outlive the camera, the culling mask and the window
// viewport; and the small camera tools.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

#include "core/timers/TimerSystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RuneTables.h"
#include "data/tables/SkillInfoTables.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "hud/CameraTools.h"
#include "hud/FollowTarget.h"

namespace {

using hud::FollowTarget;
using hud::SkillShakeType;

// Shared scene for the camera tests below: a timer system and one orthographic camera with a
// FollowTarget. Tests that need a second or a replacement camera call MakeCamera again.
class CameraTest : public testsupport::EngineTest {
protected:
    // The timer system is made before the camera because delayed shakes and the tutorial reset go
    // through core::TimerSystem::Inst(), and several tests read its list directly.
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject::Create("Timers")->AddComponent<core::TimerSystem>();
        camera = MakeCamera();
    }
    // Both tables are reached through Instance() and tests push rows into them, so they are
    // cleared after each test. Otherwise a row such as 4242 could still be found by a later one.
    void TearDown() override {
        data::RefRuneSkillDataList::Instance().InitLogout();
        data::RefSkillInfoList::Instance().InitLogout();
        EngineTest::TearDown();
    }
    FollowTarget* MakeCamera() {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        // The yaw of 30 is the value the follow test expects to survive. The pitch of 55 is far
        // from the roughly 26.57 degrees that following computes, so a pitch left untouched would
        // be noticed.
        go->transform().SetEulerAngles(engine::Vec3(55.0f, 30.0f, 0.0f));
        auto* c = go->AddComponent<engine::Camera>();
        c->orthographic = true;
        auto* follow = go->AddComponent<FollowTarget>();
        // The shake moves this child node rather than the camera itself. Its local position is
        // then added to the followed position, which keeps shaking and following apart.
        follow->shake_T = engine::GameObject::Create("Shake", &go->transform());
        return follow;
    }
    static engine::GameObject* ShakeNode(FollowTarget* f) { return f->shake_T.Get(); }
    FollowTarget* camera = nullptr;
};

TEST_F(CameraTest, SizeEasesFromFifteenAndFollowingStartsAtTenAndAHalf) {
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    hero->transform().SetPosition(engine::Vec3(10.0f, 0.0f, 20.0f));
    FollowTarget::SetTarget(&hero->transform());
    EXPECT_EQ(FollowTarget::Target(), &hero->transform());
    // Taken before the first frame, so each step below can tell whether the camera has moved at
    // all since the start.
    const engine::Vec3 before = camera->transform().position();
    // 15 -> 10 by 0.05 of the rest per frame: 10 + 5 x 0.95^n after n frames.
    struct Step {
        int frame;
        float size;
        bool following;
    };
    // Frames 44 and 45 sit on either side of the 10.5 threshold: 10 + 5 x 0.95^44 is 10.5236 and
    // the camera still waits, 10 + 5 x 0.95^45 is 10.4974 and it follows.
    const Step steps[] = {
        {1, 14.75f, false}, {2, 14.5125f, false}, {44, 10.5236f, false}, {45, 10.4974f, true}};
    int done = 0;
    for (const Step& s : steps) {
        // The frame numbers in the table are totals, so only the difference is run: 1, 1, 42 and
        // then 1 frame.
        Frames(s.frame - done);
        done = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_NEAR(camera->cam()->orthographicSize, s.size, 1e-3f);
        EXPECT_EQ(camera->transform().position() != before, s.following);
    }
    // The first following frame covers 0.1 of the way from the start point.
    EXPECT_NEAR(camera->lerpTargetPos.x, 1.0f, 1e-4f);
    // The followed point starts at the origin, so a tenth of the way to (10, 0, 20) is (1, 0, 2).
    // This holds only on the very first following frame, which is why the table has to end at 45.
    EXPECT_NEAR(camera->lerpTargetPos.z, 2.0f, 1e-4f);
    // Yaw kept, pitch from height over distance, exactly `distance` along the view line.
    const engine::Vec3 euler = camera->transform().eulerAngles();
    EXPECT_NEAR(euler.y, 30.0f, 1e-3f);
    // Height 5 over distance 10 gives atan2(5, 10), about 26.57 degrees.
    EXPECT_NEAR(euler.x, std::atan2(5.0f, 10.0f) * 180.0f / 3.14159265f, 1e-3f);
    // The shake node is at rest here. An offset on it would be added to the position and change
    // this length.
    EXPECT_NEAR(glm::length(camera->transform().position() - camera->lerpTargetPos), 10.0f, 1e-4f);

    // After 200 more frames both eases have less than the tolerance left: the size is about 10 + 5
    // x 0.95^245.
    Frames(200);
    EXPECT_NEAR(camera->lerpTargetPos.x, 10.0f, 1e-3f);
    EXPECT_NEAR(camera->cam()->orthographicSize, 10.0f, 1e-3f);
}

TEST_F(CameraTest, ShakeNodeOffsetIsAddedAndNoTargetOnlyEasesTheSize) {
    // Sixty frames bring the size to about 10.23, already below 10.5. Once a target is set further
    // down, a single frame is therefore enough to place the camera.
    Frames(60);
    const engine::Vec3 still = camera->transform().position();
    EXPECT_NEAR(camera->cam()->orthographicSize, 10.0f + 5.0f * std::pow(0.95f, 60.0f), 1e-3f);
    EXPECT_EQ(camera->transform().position(), still);

    engine::GameObject* hero = engine::GameObject::Create("Hero");
    FollowTarget::SetTarget(&hero->transform());
    Frames(1);
    const engine::Vec3 plain = camera->transform().position();
    ShakeNode(camera)->transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 0.0f));
    // With a speed of 0 the followed point cannot ease on between the two position readings, so
    // the difference between them is the shake offset alone.
    camera->FollowLerpSpeed = 0.0f;  // the followed point holds still
    ShakeNode(camera)->transform().SetLocalPosition(engine::Vec3(0.3f, 0.0f, 0.0f));
    Frames(1);
    // The node's local offset is added along the world axes. Turned by the camera's yaw of 30
    // degrees, 0.3 would give only about 0.26 on x and miss the tolerance.
    EXPECT_NEAR(camera->transform().position().x, plain.x + 0.3f, 1e-4f);
}

// At guide level 1 setting a target raises the follow speed to 1, which covers the whole way in
// one frame, and a timer brings it back to 0.1.
TEST_F(CameraTest, TutorialFollowsAtOnceForTwoSecondsAndTheResetDiesWithTheCamera) {
    data::GameDataManager::SetGuideLevel(1);
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    FollowTarget::SetTarget(&hero->transform());
    EXPECT_FLOAT_EQ(camera->FollowLerpSpeed, 1.0f);
    // The two waits, 1.9 and then 0.2 seconds, bracket the two-second reset: still fast at 1.9,
    // back to normal by 2.1.
    Seconds(1.9);
    EXPECT_FLOAT_EQ(camera->FollowLerpSpeed, 1.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(camera->FollowLerpSpeed, 0.1f);

    // A last request before the scene goes: the reset ends with its camera.
    FollowTarget::SetTarget(&hero->transform());
    engine::Destroy(&camera->gameObject());
    Frames(1);
    EXPECT_EQ(FollowTarget::instance, nullptr);
    // Longer than the two seconds of the reset requested just before the camera went, so a timer
    // still holding on to that camera would have come due by now.
    Seconds(2.5);
    EXPECT_TRUE(core::TimerSystem::Inst()->list().empty());

    // The level has to change before the next SetTarget, because the speed is chosen in that call.
    // The bare camera is expected at 0.1 straight away.
    data::GameDataManager::SetGuideLevel(10);
    FollowTarget::SetTarget(&hero->transform());  // no camera in the scene: a bare one is made
    // An assertion that stops the test, since the lines after it read through the instance.
    ASSERT_NE(FollowTarget::instance, nullptr);
    EXPECT_EQ(FollowTarget::Target(), &hero->transform());
    EXPECT_FLOAT_EQ(FollowTarget::instance->FollowLerpSpeed, 0.1f);
}

// Each row gives distinct delays, times and powers per moment, so a wrong column shows.
struct ShakeCase {
    const char* name;
    SkillShakeType type;
    // Delay and time are in seconds, while the timer's life is a whole number of milliseconds. The
    // fraction is cut off, not rounded: 0.0015 s is 1.5 ms and must give 1.
    float delay, time, power;  // written into the row's columns of that moment
    int timerMs;               // -1: no timer (at once or nothing)
    bool shakesAtOnce;
    // Read only when shakesAtOnce is false, so rows that shake at once leave it false without
    // claiming anything.
    bool shakesAfterDelay;
};

// Deriving from CameraTest gives the parameterised cases the same camera and timers, and the
// clearing of the rune table between rows.
class RuneShakeTest : public CameraTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(RuneShakeTest, RowDecidesDelayStrengthAndWhetherItShakes) {
    const ShakeCase& c = GetParam();
    auto row = std::make_shared<data::RefRuneSkillData>();
    // The row carries a numeric id while the request below passes the text "4242", so the lookup
    // has to match the two.
    row->Id = 4242;
    // The other moments carry values that would shake, so a wrong column shows.
    row->CastShakeTime = row->FireShakeTime = row->HitShakeTime = 0.9f;
    row->CastShakePower = row->FireShakePower = row->HitShakePower = 0.9f;
    // The three arrays are indexed by the enum's number, so their order must stay Cast, Fire, Hit
    // like SkillShakeType. Reordering one side alone would write the values into another moment's
    // columns.
    float* delay[] = {&row->CastShakeDelay, &row->FireShakeDelay, &row->HitShakeDelay};
    float* time[] = {&row->CastShakeTime, &row->FireShakeTime, &row->HitShakeTime};
    float* power[] = {&row->CastShakePower, &row->FireShakePower, &row->HitShakePower};
    const int k = static_cast<int>(c.type);
    *delay[k] = c.delay;
    *time[k] = c.time;
    *power[k] = c.power;
    data::RefRuneSkillDataList::Instance().refList.push_back(row);
    Frames(1);

    FollowTarget::AtkShake(std::string("4242"), c.type);
    // Checked before any frame runs, so a row without a positive delay has to start its tween
    // inside the call itself.
    EXPECT_EQ(camera->shakeTweener.IsActive(), c.shakesAtOnce);
    if (c.shakesAtOnce) {
        EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), c.time);
    }
    const auto& timers = core::TimerSystem::Inst()->list();
    // ZeroPower has a delay of 0.1 and still expects no timer: a row that cannot shake is turned
    // away before its delay is looked at.
    if (c.timerMs < 0) {
        EXPECT_TRUE(timers.empty());
    } else {
        // The size is asserted first because front() on an empty list is undefined.
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers.front()->lifeTime, c.timerMs);
    }
    if (!c.shakesAtOnce) {
        // The extra 0.05 s lets the timer fire but is shorter than the shakes, so the tween is
        // still running when checked. For a delay of 0.25 and a time of 0.2 the check comes at
        // about 0.30, and the shake ends near 0.45.
        Seconds(c.delay + 0.05);
        EXPECT_EQ(camera->shakeTweener.IsActive(), c.shakesAfterDelay);
        if (c.shakesAfterDelay) {
            EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), c.time);
        }
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, RuneShakeTest,
    ::testing::Values(
        ShakeCase{"CastDelayedOneAndAHalfMs", SkillShakeType::Cast, 0.0015f, 0.3f, 0.2f, 1, false, true},
        ShakeCase{"FireAtOnce", SkillShakeType::Fire, 0.0f, 0.4f, 0.2f, -1, true, false},
        ShakeCase{"HitAfterQuarterSecond", SkillShakeType::Hit, 0.25f, 0.2f, 0.1f, 250, false, true},
        ShakeCase{"ZeroTime", SkillShakeType::Hit, 0.0f, 0.0f, 0.5f, -1, false, false},
        ShakeCase{"ZeroPower", SkillShakeType::Cast, 0.1f, 0.5f, 0.0f, -1, false, false},
        ShakeCase{"NegativeDelayIsAtOnce", SkillShakeType::Fire, -1.0f, 0.3f, 0.3f, -1, true, false}),
    [](const ::testing::TestParamInfo<ShakeCase>& p) { return std::string(p.param.name); });

// Integer ids are looked up in the skill info table, string ids in the rune table. The distinct
// durations 0.6 and 0.7 show which columns started the current shake.
TEST_F(CameraTest, NumberedSkillShakesFromItsInfoRowAndUnknownIdsDoNothing) {
    data::RefSkillInfo info;
    info.skillId = 6002;
    info.StartShakeTime = 0.6f;
    info.StartShakePower = 0.3f;
    info.FireShakeTime = 0.7f;
    info.FireShakePower = 0.3f;
    data::RefSkillInfoList::Instance().refList.push_back(info);
    Frames(1);

    // The Cast moment reads the Start columns of this table, which has no columns named after the
    // cast here.
    FollowTarget::AtkShake(6002, SkillShakeType::Cast);
    EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), 0.6f);
    FollowTarget::AtkShake(6002, SkillShakeType::Fire);
    EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), 0.7f);
    FollowTarget::AtkShake(6002, SkillShakeType::Hit);  // no hit values: the fire shake goes on
    EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), 0.7f);
    FollowTarget::AtkShake(6002, static_cast<SkillShakeType>(7));
    FollowTarget::AtkShake(1234, SkillShakeType::Cast);
    FollowTarget::AtkShake(std::string("9999"), SkillShakeType::Cast);
    // The duration is still that of the fire shake, so neither the undefined enum value 7 nor the
    // two unknown ids replaced the running tween.
    EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), 0.7f);
    EXPECT_TRUE(core::TimerSystem::Inst()->list().empty());
}

TEST_F(CameraTest, ANewShakeReplacesTheRunningOneAndTheNodeEndsAtItsOrigin) {
    Frames(1);
    camera->ShakeCamera(0.5f, 2.0f);
    // A copy of the handle is kept because shakeTweener is about to refer to the new shake.
    // Without it there would be no way to see that the old tween was ended and not left pulling on
    // the same node.
    engine::Tween first = camera->shakeTweener;
    Frames(5);
    camera->ShakeCamera_BeAtk();
    EXPECT_FALSE(first.IsActive());
    EXPECT_FLOAT_EQ(camera->shakeTweener.Duration(), 0.5f);
    Frames(3);
    EXPECT_NE(ShakeNode(camera)->transform().localPosition(), engine::Vec3(0.0f));
    Seconds(0.6);
    EXPECT_FALSE(camera->shakeTweener.IsActive());
    // The comparison is exact on purpose. Whatever offset stayed on the node would be added to the
    // camera position in later frames and shift the view for good.
    EXPECT_EQ(ShakeNode(camera)->transform().localPosition(), engine::Vec3(0.0f));
}

TEST_F(CameraTest, DelayedShakeAfterTheCameraIsGoneShakesNoOtherCamera) {
    auto row = std::make_shared<data::RefRuneSkillData>();
    row->Id = 77;
    row->HitShakeDelay = 0.1f;
    row->HitShakeTime = 0.5f;
    row->HitShakePower = 0.5f;
    data::RefRuneSkillDataList::Instance().refList.push_back(row);
    Frames(1);
    FollowTarget::AtkShake(std::string("77"), SkillShakeType::Hit);
    // The camera goes while its 0.1 s timer is still pending, and a new one takes its place before
    // that time is up. A timer that looked for the current camera when it fired would shake the
    // wrong one.
    engine::Destroy(&camera->gameObject());
    Frames(1);
    FollowTarget* next = MakeCamera();
    Seconds(0.3);
    EXPECT_FALSE(next->shakeTweener.IsActive());
    EXPECT_TRUE(core::TimerSystem::Inst()->list().empty());
    // With no camera at all a request is dropped.
    engine::Destroy(&next->gameObject());
    Frames(1);
    // The same row would normally set a timer of 100 ms, so the empty list shows the request ended
    // before one was made.
    FollowTarget::AtkShake(std::string("77"), SkillShakeType::Hit);
    EXPECT_TRUE(core::TimerSystem::Inst()->list().empty());
}

TEST_F(CameraTest, HideMaskTakesTheRespawnLayersOutAndPutsThemBack) {
    camera->respawnMask = (1 << 12) | (1 << 17);
    camera->HideMask(true);
    // The mask starts at -1, with every bit set, so hiding leaves everything but bits 12 and 17.
    EXPECT_EQ(camera->cam()->cullingMask, ~((1 << 12) | (1 << 17)));
    camera->HideMask(false);
    EXPECT_EQ(camera->cam()->cullingMask, -1);
}

TEST_F(CameraTest, WindowViewportIsCentredByTheScreenShape) {
    struct Screen {
        int w, h;
        float width, height;
    };
    // The first screen, 9:16, is the reference shape. A taller one shrinks the height: 2000/1000
    // over 1920/1080 is 1.125, giving about 0.688. A wider one shrinks the width: 0.5625 over
    // 1.7778 is 0.3164, giving about 0.259.
    for (const Screen s : {Screen{1080, 1920, 0.818f, 0.774f}, Screen{1000, 2000, 0.818f, 0.774f / 1.125f},
                           Screen{1920, 1080, 0.818f * 0.31640625f, 0.774f}}) {
        SCOPED_TRACE(s.w);
        // The resolution and IsWindowShow are both set before the new camera's first frame, after
        // which the rectangle is read.
        engine::Screen::SetResolution(s.w, s.h);
        FollowTarget* c = MakeCamera();
        c->IsWindowShow = true;
        Frames(1);
        EXPECT_NEAR(c->cam()->rect.width, s.width, 1e-5f);
        EXPECT_NEAR(c->cam()->rect.height, s.height, 1e-5f);
        // Whatever the shape, the space left over is split evenly: a width of 0.818 leaves 0.182,
        // so x is 0.091.
        EXPECT_NEAR(c->cam()->rect.x, (1.0f - s.width) / 2.0f, 1e-5f);
        EXPECT_NEAR(c->cam()->rect.y, (1.0f - s.height) / 2.0f, 1e-5f);
        engine::Destroy(&c->gameObject());
    }
}

// ---- the small camera tools

class CameraToolsTest : public testsupport::EngineTest {};

// The limit is tested before a step is taken, so the last step may pass it: from 3.2 the distance
// drops to 2.7, below 3, and only then stops.
TEST_F(CameraToolsTest, PinchZoomStepsByHalfWithinThreeAndEighteenAndAHalf) {
    engine::GameObject* model = engine::GameObject::Create("Model");
    engine::GameObject* viewer = engine::GameObject::Create("Viewer");
    auto* touch = viewer->AddComponent<hud::MyTouchControl>();
    touch->target = model;
    engine::InputSystem& input = engine::Input::System();
    // Spread from 3.2: one step to 2.7, then none.
    touch->distance = 3.2f;
    input.BeginTouch(0, engine::Vec2(400, 400));
    input.BeginTouch(1, engine::Vec2(500, 400));
    // The fingers land 100 apart and get one frame before they move, so there is an earlier spread
    // to compare with.
    Frames(1);
    float spread = 100.0f;
    const float spreading[] = {2.7f, 2.7f, 2.7f};
    for (float expected : spreading) {
        // A step is 0.5 however far the fingers travel: 40 units per frame here and 5 in the pinch
        // below give the same change.
        spread += 40.0f;
        input.MoveTouch(1, engine::Vec2(400 + spread, 400));
        Frames(1);
        EXPECT_FLOAT_EQ(touch->distance, expected);
    }
    // Pinch from 10: up by 0.5 a step to 18.5, then it stays.
    touch->distance = 10.0f;
    // Seventeen steps lead from 10 to 18.5, and the last three must change nothing. The spread
    // falls from 220 to 120, so the fingers never cross.
    for (int i = 0; i < 20; ++i) {
        spread -= 5.0f;
        input.MoveTouch(1, engine::Vec2(400 + spread, 400));
        Frames(1);
        EXPECT_FLOAT_EQ(touch->distance, std::min(10.0f + 0.5f * static_cast<float>(i + 1), 18.5f));
    }
    // The viewer sits `distance` from the model along its orbit.
    EXPECT_NEAR(glm::length(viewer->transform().position() - model->transform().position()), 18.5f, 1e-4f);
}

// The angle is folded before it is clamped to -20 to 80. Clamping first would turn 400 into 80
// instead of 40.
TEST_F(CameraToolsTest, OrbitPitchIsClampedAndTheFollowerKeepsItsOffset) {
    engine::GameObject* model = engine::GameObject::Create("Model");
    engine::GameObject* viewer = engine::GameObject::Create("Viewer");
    auto* touch = viewer->AddComponent<hud::MyTouchControl>();
    touch->target = model;
    Frames(1);
    touch->y = 400.0f;  // folded by a turn to 40, inside the limits
    Frames(1);
    EXPECT_FLOAT_EQ(touch->y, 40.0f);
    touch->y = 200.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(touch->y, 80.0f);
    touch->y = -30.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(touch->y, -20.0f);

    engine::GameObject* follower = engine::GameObject::Create("Follower");
    follower->transform().SetPosition(engine::Vec3(1.0f, 5.0f, -3.0f));
    auto* follow = follower->AddComponent<hud::MyCameraFollow>();
    follow->target_T = model;
    // The follower takes its offset, (1, 5, -3), on this frame while the model is still at the
    // origin. Moving the model earlier would build that move into the offset, and the expected
    // (11, 5, 7) would no longer hold.
    Frames(1);
    model->transform().SetPosition(engine::Vec3(10.0f, 0.0f, 10.0f));
    Frames(1);
    EXPECT_EQ(follower->transform().position(), engine::Vec3(11.0f, 5.0f, 7.0f));
}

TEST_F(CameraToolsTest, LookAtCameraFacesThePointOfTheChosenAxis) {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    // The turn makes the camera's axes differ from the world's, so a component that used world
    // axes would face the wrong way.
    camGo->transform().SetEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));  // forward +x, right -z
    struct Case {
        hud::LookAtAxis axis;
        engine::Vec3 point;
    };
    const engine::Transform& c = camGo->transform();
    for (const Case& k :
         {Case{hud::LookAtAxis::X, c.right()}, Case{hud::LookAtAxis::Z, -c.forward()},
          Case{hud::LookAtAxis::Z_against, c.forward()}, Case{hud::LookAtAxis::X_against, -c.right()}}) {
        engine::GameObject* fx = engine::GameObject::Create("Fx");
        // Kept inactive until lookAxis is set, because the component turns as soon as it becomes
        // active. No frame runs between activation and the check below.
        fx->SetActive(false);
        fx->AddComponent<hud::AutoLookAtCamara>()->lookAxis = k.axis;
        fx->SetActive(true);
        // The effect object sits at the origin, so the direction to the chosen point is the point
        // itself and can be compared with forward directly.
        const engine::Vec3 f = fx->transform().forward();
        EXPECT_NEAR(glm::dot(f, glm::normalize(k.point)), 1.0f, 1e-4f) << static_cast<int>(k.axis);
    }
}

}  // namespace
