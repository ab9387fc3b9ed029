#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

#include "engine/GameObject.h"

using namespace engine;

namespace {
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }
}  // namespace

class TransformTest : public testsupport::EngineTest {};

TEST_F(TransformTest, PositiveYawTurnsForwardTowardsRight) {
    Transform& t = GameObject::Create("T")->transform();
    t.SetEulerAngles(Vec3(0, 90, 0));
    EXPECT_TRUE(Near(t.forward(), Vec3(1, 0, 0)));
    EXPECT_TRUE(Near(t.right(), Vec3(0, 0, -1)));
    EXPECT_TRUE(Near(t.eulerAngles(), Vec3(0, 90, 0)));
}

TEST_F(TransformTest, EulerRoundTripsInEngineOrder) {
    Transform& t = GameObject::Create("T")->transform();
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 0}, {350, 10, 5}, {0, 0, 180}};
    for (const Vec3& e : cases) {
        t.SetEulerAngles(e);
        Quat back = QuatFromEuler(t.eulerAngles());
        EXPECT_NEAR(std::abs(glm::dot(back, t.rotation())), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, ParentingKeepsOrResetsWorldPlacement) {
    Transform& parent = GameObject::Create("P")->transform();
    parent.SetPosition(Vec3(10, 0, 0));
    parent.SetEulerAngles(Vec3(0, 90, 0));
    parent.SetLocalScale(Vec3(2));
    Transform& child = GameObject::Create("C")->transform();
    child.SetPosition(Vec3(10, 0, 5));
    child.SetParent(&parent, true);
    EXPECT_TRUE(Near(child.position(), Vec3(10, 0, 5)));
    EXPECT_TRUE(Near(child.lossyScale(), Vec3(1)));
    EXPECT_TRUE(Near(parent.TransformPoint(Vec3(0, 0, 1)), Vec3(12, 0, 0)));
    EXPECT_TRUE(Near(parent.InverseTransformPoint(Vec3(12, 0, 0)), Vec3(0, 0, 1)));

    Transform& other = GameObject::Create("O")->transform();
    other.SetLocalPosition(Vec3(0, 0, 1));
    other.SetParent(&parent, false);
    EXPECT_TRUE(Near(other.position(), Vec3(12, 0, 0)));
}

TEST_F(TransformTest, LookAtAndRotateAround) {
    Transform& t = GameObject::Create("T")->transform();
    t.LookAt(Vec3(-5, 0, 0));
    EXPECT_TRUE(Near(t.forward(), Vec3(-1, 0, 0)));
    t.SetPosition(Vec3(1, 0, 0));
    t.RotateAround(Vec3(0), Vec3(0, 1, 0), 90);
    EXPECT_TRUE(Near(t.position(), Vec3(0, 0, -1)));
}

TEST_F(TransformTest, SiblingOrderAndCycleRefused) {
    Transform& p = GameObject::Create("P")->transform();
    Transform& a = GameObject::Create("A", &p)->transform();
    Transform& b = GameObject::Create("B", &p)->transform();
    b.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    p.SetParent(&a);  // would make a cycle: ignored
    EXPECT_EQ(p.parent(), nullptr);
}
