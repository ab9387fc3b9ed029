// Dynamic bodies step one after another in their creation order, whatever order they were
// registered in, and the list they step in follows every body that comes, goes, switches
// off or turns kinematic between steps. Two bodies flying at each other show the order: the
// first to step closes the gap, the second finds it closed and stays.

#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Vec3;

class BodyOrderTest : public testsupport::PhysicsTest {
protected:
    // A ball without gravity at `x` flying along x at `speed` (one unit a step at +-60).
    engine::Rigidbody* Ball(const std::string& name, float x, float speed) {
        auto* ball = Sphere(name, Vec3(x, 5.0f, 0.0f), 0.5f);
        auto* body = ball->gameObject().AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity(Vec3(speed, 0.0f, 0.0f));
        return body;
    }
    static float X(const engine::Rigidbody* body) { return body->transform().position().x; }
    static void Restart(engine::Rigidbody* body, float x, float speed) {
        body->transform().SetPosition(Vec3(x, 5.0f, 0.0f));
        body->SetVelocity(Vec3(speed, 0.0f, 0.0f));
    }
};

TEST_F(BodyOrderTest, BodiesStepInCreationOrderAsTheyComeAndGo) {
    engine::Rigidbody* a = Ball("A", -1.0f, 60.0f);
    engine::Rigidbody* b = Ball("B", 1.0f, -60.0f);
    Step();
    // A steps first: it flies up to B (less the skin), and B is held where it was.
    EXPECT_NEAR(X(a), -0.005f, 1e-4f);
    EXPECT_FLOAT_EQ(X(b), 1.0f);

    // Registered again after B, A still steps first.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Restart(a, -1.0f, 60.0f);
    Restart(b, 1.0f, -60.0f);
    Step();
    EXPECT_NEAR(X(a), -0.005f, 1e-4f);
    EXPECT_FLOAT_EQ(X(b), 1.0f);

    // Switched off (its ball left standing out of the way), A is not stepped.
    a->SetEnabled(false);
    Restart(a, 20.0f, 60.0f);
    Restart(b, 1.0f, -60.0f);
    Step();
    EXPECT_FLOAT_EQ(X(a), 20.0f);
    EXPECT_FLOAT_EQ(X(b), 0.0f);

    // A body that comes between steps steps at the next one, after the older B.
    engine::Rigidbody* c = Ball("C", -3.0f, 60.0f);
    Restart(b, -1.0f, -60.0f);
    Step();
    EXPECT_NEAR(X(b), -1.995f, 1e-4f);
    EXPECT_FLOAT_EQ(X(c), -3.0f);

    // Kinematic, B is moved by nobody: C flies on into B's old place.
    b->SetIsKinematic(true);
    Restart(b, 5.0f, 0.0f);
    Restart(c, -3.0f, 60.0f);
    Step();
    EXPECT_FLOAT_EQ(X(b), 5.0f);
    EXPECT_FLOAT_EQ(X(c), -2.0f);

    // B gone for good; A back on steps again, before C.
    engine::Destroy(&b->gameObject());
    a->SetEnabled(true);
    Restart(a, -1.0f, -60.0f);
    Restart(c, -3.0f, 60.0f);
    Step();
    EXPECT_NEAR(X(a), -1.995f, 1e-4f);
    EXPECT_FLOAT_EQ(X(c), -3.0f);
}

}  // namespace
