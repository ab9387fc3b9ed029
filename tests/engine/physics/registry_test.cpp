// The physics components as scenes and templates describe them: names, fields, defaults
// and the errors a bad field gives.

#include "PhysicsFixture.h"
#include "engine/SceneBuilder.h"
#include "engine/nav/NavMeshSurface.h"

#include <gtest/gtest.h>

namespace {

using engine::Json;
using engine::Vec3;

// Each test hands a JSON text to Build, which turns it into a live object in the fixture's world,
// then reads the values back through the component getters. One test uses well-formed fields; the
// other uses bad ones and also looks in the fixture's log for the errors. No frame is stepped in
// between, so what is checked is the state straight after building.
class RegistryTest : public testsupport::PhysicsTest {
protected:
    engine::GameObject* Build(const char* text) {
        return engine::SceneBuilder::BuildOne(Json::parse(text), nullptr, "test");
    }
};

TEST_F(RegistryTest, EveryComponentReadsItsFields) {
    // Each type name occurs once on this single object, so every GetComponent below has one
    // described component to find.
    auto* go = Build(R"({"name": "Thing", "layer": "Player", "components": [
        {"type": "SphereCollider", "center": [0, 1, 0], "radius": 1.3, "isTrigger": true},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 3], "enabled": false},
        {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2},
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 1.2, "height": 2.5,
         "stepOffset": 0.2, "skinWidth": 0.05, "slopeLimit": 30},
        {"type": "Rigidbody", "mass": 2, "drag": 0.5, "useGravity": false, "isKinematic": true},
        {"type": "NavMeshSurface", "agentRadius": 0.6, "layerMask": ["Default", "Wall"], "buildOnStart": false},
        {"type": "NavRegion", "regionId": 7, "heightTolerance": 0.25, "followHeight": false}]})");
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and must not run
    // on null.
    ASSERT_NE(go, nullptr);
    auto* sphere = go->GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius(), 1.3f);
    EXPECT_EQ(sphere->center(), Vec3(0, 1, 0));
    EXPECT_TRUE(sphere->isTrigger());
    // A trigger still counts as being in the world; only the disabled box below stays out.
    EXPECT_TRUE(sphere->IsInWorld());
    auto* box = go->GetComponent<engine::BoxCollider>();
    EXPECT_EQ(box->size(), Vec3(2, 1, 3));
    EXPECT_FALSE(box->enabled());
    // A disabled collider has its fields read, as the size above shows, but is not placed in the
    // world.
    EXPECT_FALSE(box->IsInWorld());
    auto* capsule = go->GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_FLOAT_EQ(capsule->height(), 3.0f);
    auto* mover = go->GetComponent<engine::CharacterController>();
    EXPECT_FLOAT_EQ(mover->radius(), 1.2f);
    EXPECT_FLOAT_EQ(mover->height(), 2.5f);
    EXPECT_FLOAT_EQ(mover->stepOffset(), 0.2f);
    EXPECT_FLOAT_EQ(mover->skinWidth(), 0.05f);
    EXPECT_FLOAT_EQ(mover->slopeLimit(), 30.0f);
    auto* body = go->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(body->mass(), 2.0f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    auto* surface = go->GetComponent<engine::NavMeshSurface>();
    EXPECT_FLOAT_EQ(surface->settings.agentRadius, 0.6f);
    // Layer names become bits: Default is layer 0 and Wall layer 10, so the mask is 1 + 1024 =
    // 1025. Renumbering either layer breaks this line.
    EXPECT_EQ(surface->layerMask, (1 << 0) | (1 << 10));
    EXPECT_FALSE(surface->buildOnStart);
    auto* region = go->GetComponent<engine::NavRegion>();
    EXPECT_EQ(region->Id(), 7);
    EXPECT_FALSE(region->followHeight);
    // Wrapped in std::string so that the text is compared, which must match the "type" written in
    // the JSON.
    EXPECT_EQ(std::string(sphere->TypeName()), "SphereCollider");
    EXPECT_EQ(std::string(mover->TypeName()), "CharacterController");
}

TEST_F(RegistryTest, BadFieldsKeepTheDefaultAndSaySo) {
    auto* go = Build(R"({"name": "Bad", "components": [
        {"type": "SphereCollider", "radius": "big"},
        {"type": "NavMeshSurface", "layerMask": ["NoSuchLayer"]}]})");
    ASSERT_NE(go, nullptr);
    // A string where a number belongs leaves the radius at 0.5, and the component is still added.
    EXPECT_FLOAT_EQ(go->GetComponent<engine::SphereCollider>()->radius(), 0.5f);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "'radius'"));
    // This error comes from the second component, so the bad radius in the first did not stop the
    // build.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "names a layer that does not exist"));
    // The list's only name is unknown, so no layer bit is set.
    EXPECT_EQ(go->GetComponent<engine::NavMeshSurface>()->layerMask, 0);
}

}  // namespace
