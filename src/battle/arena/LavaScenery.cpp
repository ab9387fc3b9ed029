/*
 * Throws heroes off a lava tile while it rises. Enter and stay contacts both lead to Push, which
 * asks Ground for the tile's state and adds the force from ExplosionForce to the hero's body.
 */
#include "battle/arena/LavaScenery.h"

#include <glm/glm.hpp>

#include "battle/ScenePath.h"
#include "battle/arena/LavaArena.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace battle {

// ---- LavaCap

void LavaCap::ApplyFields(const engine::FieldReader& fields) {
    groundObject = FieldObject(*this, fields, "Ground");
}

LavaGround* LavaCap::Ground() const {
    // A named object settles the answer even when it carries no LavaGround: the result is then
    // null and the parents are not searched.
    if (engine::GameObject* go = groundObject.Get()) return go->GetComponent<LavaGround>();
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (LavaGround* g = t->gameObject().GetComponent<LavaGround>()) return g;
    return nullptr;
}

engine::Vec3 LavaCap::ExplosionForce(const engine::Vec3& centre, const engine::Vec3& at) {
    const engine::Vec3 from = centre - engine::Vec3(0.0f, kUpwardsModifier, 0.0f);
    const engine::Vec3 d = at - from;
    const float distance = glm::length(at - centre);
    const float len = glm::length(d);
    // With the centre at the origin and a body at (0, 0, 3), d is (0, 5, 3) and the strength 300 *
    // (1 - 3/5) = 120, giving about (0, 103, 62). A body exactly at the centre gets the full 300
    // straight up.
    if (distance >= kRadius || len <= 0.0f) return engine::Vec3(0.0f);
    return d / len * (kForce * (1.0f - distance / kRadius));
}

void LavaCap::OnCollisionEnter(const engine::Collision& collision) {
    Push(collision);
}
void LavaCap::OnCollisionStay(const engine::Collision& collision) {
    Push(collision);
}

void LavaCap::Push(const engine::Collision& collision) {
    const LavaGround* ground = Ground();
    // The state is read on each contact, so a hero already standing on the tile is pushed once it
    // turns to Up.
    if (!ground || ground->State != LavaState::Up) return;
    engine::GameObject* other = collision.gameObject();
    if (!other || other->tag() != "Player" || !other->GetComponent<characters::PlayerCtrl>()) return;
    engine::Rigidbody* body = collision.rigidbody();
    if (!body) body = other->GetComponent<engine::Rigidbody>();
    if (!body) return;  // a hero moved by its mover alone has no body to push
    body->AddForce(ExplosionForce(transform().position(), other->transform().position()));
}

void RegisterSceneryComponents() {
    engine::ComponentRegistry::Register<LavaCap>(LavaCap::kTypeName);
    engine::ComponentRegistry::Register<CombineMesh>(CombineMesh::kTypeName);
}

}  // namespace battle
