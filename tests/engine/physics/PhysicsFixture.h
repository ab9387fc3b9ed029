#pragma once
// A fresh engine with the physics components registered, and helpers that place simple
// shapes, plus a component that records the contacts its object receives.

#include "engine/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace testsupport {

// Records "enter:Other", "stay:Other", "exit:Other", "center:Other", ... per contact.
class ContactLog : public engine::Component {
public:
    std::vector<std::string> lines;
    std::vector<float> stayStepTimes;  // Time::deltaTime seen in each stay
    bool throwOnEnter = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override {
        lines.push_back("exit:" + other.gameObject().name());
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        lines.push_back("center:" + c.gameObject()->name());
    }
    void OnCollisionStay(const engine::Collision& c) override {
        lines.push_back("cstay:" + c.gameObject()->name());
    }
    void OnCollisionExit(const engine::Collision& c) override {
        lines.push_back("cexit:" + c.gameObject()->name());
    }
    void OnControllerColliderHit(const engine::ControllerColliderHit& h) override {
        lines.push_back("hit:" + h.gameObject()->name());
    }
    // Lines since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override;

    engine::GameObject* Object(const std::string& name, const engine::Vec3& position, int layer = 0);
    engine::BoxCollider* Box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                             int layer = 0, bool trigger = false);
    engine::SphereCollider* Sphere(const std::string& name, const engine::Vec3& position, float radius,
                                   int layer = 0, bool trigger = false);
    engine::CapsuleCollider* Capsule(const std::string& name, const engine::Vec3& position, float radius,
                                     float height, int layer = 0, bool trigger = false);
    // A character: mover with its capsule from the object's position up to 2 units.
    engine::CharacterController* Mover(const std::string& name, const engine::Vec3& feet, int layer = 12);
    // Runs exactly one physics step (and a frame around it).
    void Step() { Frames(1); }

    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Get(); }
    // After a sync, the world holds the collider's centre where its transforms put it now, to the bit.
    void ExpectPlacedWhereItStands(engine::Collider& c, const char* when);
};

// The lava arena template on a physics fixture, its tiles in scene order, after the frame in
// which its surface builds the navigation mesh.
class LavaArenaTest : public PhysicsTest {
protected:
    void SetUp() override;
    // The middle of tile i's floor top.
    engine::Vec3 Top(int i) const {
        const engine::Vec3 p = tile[i]->position();
        return engine::Vec3(p.x, -1.0f, p.z);
    }
    void SetTileHeight(int i, float y) {
        const engine::Vec3 p = tile[i]->position();
        tile[i]->SetPosition(engine::Vec3(p.x, y, p.z));
    }

    engine::GameObject* arena = nullptr;
    std::vector<engine::Transform*> tile;
};

}  // namespace testsupport
