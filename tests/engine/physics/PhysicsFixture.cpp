/*
 * Sets up the physics tests and places their shapes. PhysicsTest registers the physics components
 * on a fresh engine, and its shape helpers all go through Object before adding a collider or
 * controller. LavaArenaTest builds on that by loading the arena template and collecting its tiles.
 */
#include "PhysicsFixture.h"

#include "engine/SceneBuilder.h"
#include "engine/physics/Physics.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

namespace testsupport {

void ContactLog::OnTriggerEnter(engine::Collider& other) {
    // Written before the throw, so the log still shows the contact whose handler failed.
    lines.push_back("enter:" + other.gameObject().name());
    if (throwOnEnter) throw std::runtime_error("handler failed");
}

void ContactLog::OnTriggerStay(engine::Collider& other) {
    lines.push_back("stay:" + other.gameObject().name());
    // Grows by one with each stay line, but Take empties only lines, so these times add up over
    // the whole test.
    stayStepTimes.push_back(engine::Time::deltaTime());
}

void PhysicsTest::SetUp() {
    EngineTest::SetUp();
    engine::RegisterPhysicsComponents();
}

// Place and layer are set before the callers add a component, so a collider is never attached at
// the origin or on the wrong layer.
engine::GameObject* PhysicsTest::Object(const std::string& name, const engine::Vec3& position, int layer) {
    auto* go = engine::GameObject::Create(name);
    go->transform().SetPosition(position);
    go->SetLayer(layer);
    return go;
}

engine::BoxCollider* PhysicsTest::Box(const std::string& name, const engine::Vec3& position,
                                      const engine::Vec3& size, int layer, bool trigger) {
    auto* box = Object(name, position, layer)->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    // No frame runs between adding the box and this call, so no step sees it with default
    // settings.
    box->SetIsTrigger(trigger);
    return box;
}

engine::SphereCollider* PhysicsTest::Sphere(const std::string& name, const engine::Vec3& position,
                                            float radius, int layer, bool trigger) {
    auto* s = Object(name, position, layer)->AddComponent<engine::SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(trigger);
    return s;
}

engine::CapsuleCollider* PhysicsTest::Capsule(const std::string& name, const engine::Vec3& position,
                                              float radius, float height, int layer, bool trigger) {
    auto* c = Object(name, position, layer)->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    c->SetIsTrigger(trigger);
    return c;
}

engine::CharacterController* PhysicsTest::Mover(const std::string& name, const engine::Vec3& feet,
                                                int layer) {
    auto* m = Object(name, feet, layer)->AddComponent<engine::CharacterController>();
    // Raises the centre by 1 so that the position means the feet: with feet at y = 0, a capsule 2
    // units high reaches from 0 to 2.
    m->SetCenter(engine::Vec3(0.0f, 1.0f, 0.0f));
    return m;
}

void PhysicsTest::ExpectPlacedWhereItStands(engine::Collider& c, const char* when) {
    SCOPED_TRACE(when);
    // Without the sync, the world could still hold the place from before the latest move.
    engine::Physics::SyncTransforms();
    const engine::geom::Shape* placed = World().PlacedShape(c);
    ASSERT_NE(placed, nullptr);
    const engine::geom::Shape now = c.WorldShape();
    // Compared without tolerance, and only the centre: size and rotation are not checked.
    EXPECT_EQ(placed->center.x, now.center.x);
    EXPECT_EQ(placed->center.y, now.center.y);
    EXPECT_EQ(placed->center.z, now.center.z);
}

void LavaArenaTest::SetUp() {
    PhysicsTest::SetUp();
    arena = engine::SceneBuilder::Instantiate("scenes/LavaArena");
    // A fatal failure in SetUp keeps the test body from running, so tests can use arena without a
    // null check.
    ASSERT_NE(arena, nullptr);
    engine::Transform* tiles = arena->transform().Find("Tiles");
    ASSERT_NE(tiles, nullptr);
    tile.clear();
    // Child order gives the index that Top and SetTileHeight take, and neither checks its range.
    for (int i = 0; i < tiles->childCount(); ++i) tile.push_back(tiles->GetChild(i));
    Frames(1);  // the surface builds the navigation mesh when it starts
}

}  // namespace testsupport
