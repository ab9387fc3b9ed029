// The AI's mover on a small floor with a layer-10 wall across its middle: paths around the
// wall, the walk when there is no path, and sidestepping characters in the way.

#include <gtest/gtest.h>

#include <cmath>

#include "AiFixture.h"
#include "ai/AIMoveComponent.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"

namespace {

using characters::PlayerCtrl;

// Drives a robot's mover by hand and checks the route, the callback and the run animation it
// produces. SetUp builds a floor and a wall, bakes them into a nav mesh and puts the robot beside
// the wall. Each test then starts a Move and alternates Frames with OnUpdate, so time passes
// between the mover's steps. Results are read from the robot's position, from the mover's own
// state and from the speed value on the body's animator.
class MoveTest : public aitest::AiTest {
protected:
    // The floor's top lies at y = 0 (centre -0.5, height 1). The wall fills z from -6 to 6 on a
    // floor that reaches from -10 to 10, which leaves a gap of 4 units at each end for a path to
    // go through.
    void SetUp() override {
        AiTest::SetUp();
        auto* ground = engine::GameObject::Create("Ground");
        auto* floor = engine::GameObject::Create("Floor");
        floor->transform().SetParent(&ground->transform());
        floor->transform().SetPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(20.0f, 1.0f, 20.0f));
        auto* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(engine::Layer::Wall);
        wall->transform().SetParent(&ground->transform());
        wall->transform().SetPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(1.0f, 2.0f, 12.0f));
        auto* surface = ground->AddComponent<engine::NavMeshSurface>();
        // The mesh is built explicitly on the next line, so it exists before a test asks for its
        // first path and a failed build stops the setup.
        surface->buildOnStart = false;
        ASSERT_TRUE(surface->BuildNavMesh());
        robot = Robot("999999999");
        robot->transform().SetPosition(engine::Vec3(-4.0f, 0.0f, 0.0f));
        local->transform().SetPosition(engine::Vec3(0.0f, 0.0f, 9.0f));
    }
    ai::AIMoveComponent& Mover() { return *robot->AiMoveComponent(); }
    // Returns -1 when the body or its animator is missing, so that case cannot pass for standing
    // (0) or running (2).
    float Speed() const {
        engine::GameObject* body = robot->characterAni.Get();
        auto* ani = body ? body->GetComponent<engine::Animator>() : nullptr;
        return ani ? ani->GetFloat(characters::CharacterBaseCtrl::Float_speed) : -1.0f;
    }
    PlayerCtrl* robot = nullptr;
};

// The straight line from x = -4 to x = 4 crosses the wall, so a path with only a start and an end
// corner would be wrong.
TEST_F(MoveTest, APathAroundTheWallIsWalkedAndItsCallbackComesOnceAtTheEnd) {
    int finished = 0;
    const engine::Vec3 goal(4.0f, 0.0f, 0.0f);
    Mover().Move(goal, 0.0f, [&] { ++finished; });
    ASSERT_GT(Mover().Path().corners.size(), 2u) << "the wall is in the way";
    // The limit of 600 steps makes a mover that never arrives fail the test instead of hanging it.
    for (int i = 0; i < 60 * 10 && finished == 0; ++i) {
        Frames(1);
        Mover().OnUpdate();
    }
    EXPECT_EQ(finished, 1);
    engine::Vec3 d = robot->transform().position() - goal;
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.5f);
    EXPECT_FALSE(Mover().HasNextPoint());
    EXPECT_FLOAT_EQ(Speed(), 0.0f);
    Frames(10);
    Mover().OnUpdate();
    EXPECT_EQ(finished, 1);
    // A new move replaces the old one without calling its callback; Stop abandons it.
    int second = 0;
    // The two callbacks add different amounts, so a wrong total tells which one ran: 1 for the
    // replaced move, 10 for the stopped one.
    Mover().Move(engine::Vec3(-4.0f, 0.0f, 3.0f), 0.5f, [&] { ++second; });
    Mover().Move(engine::Vec3(-4.0f, 0.0f, -3.0f), 0.5f, [&] { second += 10; });
    Mover().Stop();
    for (int i = 0; i < 60; ++i) Mover().OnUpdate();
    EXPECT_EQ(second, 0);
}

TEST_F(MoveTest, WithoutAPathTheRobotWalksStraightAtWalkingSpeed) {
    // Five units above the floor: beyond the reach a path may start from.
    robot->transform().SetPosition(engine::Vec3(-8.0f, 5.5f, -8.0f));
    int finished = 0;
    // The goal is 16 units away, yet the callback is due with the next step: without a path it
    // does not wait for arrival.
    Mover().Move(engine::Vec3(-8.0f, 5.5f, 8.0f), 0.0f, [&] { ++finished; });
    EXPECT_TRUE(Mover().Path().corners.empty());
    EXPECT_EQ(finished, 0) << "the callback comes with the next frame's step";
    const float z0 = robot->transform().position().z;
    const float t0 = engine::Time::time();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        Mover().OnUpdate();
    }
    EXPECT_EQ(finished, 1);
    const float walked = robot->transform().position().z - z0;
    // The expected distance comes from elapsed game time, not from the number of frames. The
    // bounds leave room for a slow start but catch a fixed step per frame: half a unit over 30
    // frames would be 15 units.
    const float expected = (engine::Time::time() - t0) * robot->MoveSpeed();
    EXPECT_GT(walked, 0.5f * expected);
    EXPECT_LT(walked, 1.2f * expected) << "not half a unit a frame";
}

// The character in front stands 1.5 units ahead on the robot's way, while the other is parked at z
// = 30, so that the left side is free for the first sidestep.
TEST_F(MoveTest, ACharacterInFrontIsSidesteppedLeftThenRightAtMostEveryHalfSecond) {
    PlayerCtrl* front = Robot("999999998");
    PlayerCtrl* side = Robot("999999997");
    for (PlayerCtrl* h : {front, side}) h->TestAI = true;
    robot->transform().SetPosition(engine::Vec3(-8.0f, 0.0f, -6.0f));
    side->transform().SetPosition(engine::Vec3(-8.0f, 0.0f, 30.0f));
    front->transform().SetPosition(engine::Vec3(-8.0f, 0.0f, -4.5f));
    Mover().Move(engine::Vec3(-8.0f, 0.0f, 6.0f), 0.0f, nullptr);
    // Face the way: a few steps along the path, then the first look ahead.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        Mover().OnUpdate();
    }
    EXPECT_FALSE(Mover().Avoiding()) << "no look ahead before half a second";
    // At 60 frames a second the first 20 steps take 0.33 s, short of the half second, and these 20
    // more reach 0.67 s.
    for (int i = 0; i < 20 && !Mover().Avoiding(); ++i) {
        Frames(1);
        Mover().OnUpdate();
    }
    ASSERT_TRUE(Mover().Avoiding());
    // Kept from the moment of the first sidestep, because the body may turn afterwards and both
    // directions have to be judged against the same axis.
    const engine::Vec3 right = robot->characterAni.Get()->transform().right();
    // This is the dot product with the body's right: -1 is exactly left, and for a unit direction
    // a value below -0.9 is within about 26 degrees of it.
    EXPECT_LT(Mover().MoveDir().x * right.x + Mover().MoveDir().z * right.z, -0.9f) << "to the left";
    // The left blocked too: to the right.
    const engine::Vec3 at = robot->transform().position();
    side->transform().SetPosition(at - right * 1.2f);
    // Both characters are put back beside the moving robot after each step, otherwise it would
    // walk clear of them before the next look ahead.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        Mover().OnUpdate();
        front->transform().SetPosition(robot->transform().position() +
                                       robot->characterAni.Get()->transform().forward() * 1.2f);
        side->transform().SetPosition(robot->transform().position() - right * 1.2f);
    }
    EXPECT_GT(Mover().MoveDir().x * right.x + Mover().MoveDir().z * right.z, 0.9f) << "to the right";
}

TEST_F(MoveTest, TheBodyRunsEveryFrameOfAWalkWhateverElseStoppedItOrReplacedItsAnimator) {
    // The goal lies straight along z on the robot's own side of the wall, far enough away that the
    // walk is still going on during the few steps below.
    Mover().Move(engine::Vec3(-4.0f, 0.0f, 8.0f), 0.0f, nullptr);
    auto step = [&] {
        Frames(1);
        Mover().OnUpdate();
    };
    step();
    ASSERT_FLOAT_EQ(Speed(), 2.0f);
    engine::GameObject* body = robot->characterAni.Get();
    ASSERT_NE(body, nullptr);
    // Something else stops the run animation mid-walk: the next step runs it again.
    body->GetComponent<engine::Animator>()->SetFloat(characters::CharacterBaseCtrl::Float_speed, 0.0f);
    step();
    EXPECT_FLOAT_EQ(Speed(), 2.0f);
    // The animator is replaced, first while the old one only waits for its destruction.
    engine::Animator* old = body->GetComponent<engine::Animator>();
    engine::Destroy(old);
    auto* fresh = body->AddComponent<engine::Animator>();
    // No frame passes before this update, so the old animator still hangs on the body and the
    // mover has to pick the new one over it.
    Mover().OnUpdate();
    EXPECT_FLOAT_EQ(fresh->GetFloat(characters::CharacterBaseCtrl::Float_speed), 2.0f);
    // Set back to 0 so that the 2 read below proves a new write and is not left over from the step
    // before.
    fresh->SetFloat(characters::CharacterBaseCtrl::Float_speed, 0.0f);
    step();
    EXPECT_EQ(body->GetComponent<engine::Animator>(), fresh);
    EXPECT_FLOAT_EQ(fresh->GetFloat(characters::CharacterBaseCtrl::Float_speed), 2.0f);
    // A new body with its own animator.
    auto* other = engine::GameObject::Create("OtherBody");
    other->transform().SetParent(&robot->transform());
    auto* otherAni = other->AddComponent<engine::Animator>();
    // From here the mover has to follow characterAni to the new body; holding on to the earlier
    // animator would leave this one at rest.
    robot->characterAni = other;
    step();
    EXPECT_FLOAT_EQ(otherAni->GetFloat(characters::CharacterBaseCtrl::Float_speed), 2.0f);
}

}  // namespace
