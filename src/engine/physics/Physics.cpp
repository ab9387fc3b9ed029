/*
 * Static front for the one PhysicsWorld that PhysicsWorld::Get() returns: each call looks the
 * world up afresh and hands its arguments on, so no state lives here. Rays and sphere casts end in
 * the world's Cast, which rejects bad input, syncs moved transforms if stale, gathers candidates
 * from the broad phase and sweeps each exactly. Linecast alone does work of its own, turning two
 * points into a direction and a length.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

#include <glm/glm.hpp>

namespace engine {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QTI triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QTI triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                        float maxDistance, int layerMask, QTI triggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, out, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask, QTI triggers) {
    Vec3 d = end - start;
    float len = glm::length(d);
    // Coinciding points give no direction to cast along, so the answer is no hit, even inside a
    // collider.
    if (len <= 0.0f) return false;
    // The direction goes in unnormalized, since Cast divides by its length; len is what ends the
    // ray at the end point. From (0,0,0) to (3,0,4) it runs along (0.6,0,0.8) for 5 units.
    return PhysicsWorld::Get().Raycast(start, d, nullptr, len, layerMask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask, QTI triggers) {
    Vec3 d = end - start;
    float len = glm::length(d);
    if (len <= 0.0f) return false;
    // A miss leaves hit as the caller had it.
    return PhysicsWorld::Get().Raycast(start, d, &hit, len, layerMask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QTI triggers, CastStartInside startInside) {
    // A negative or non-finite radius is swept as 0, like a ray.
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers,
                                          startInside);
}

int Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                           std::vector<RaycastHit>& out, float maxDistance, int layerMask, QTI triggers,
                           CastStartInside startInside) {
    return PhysicsWorld::Get().SphereCastAll(origin, radius, direction, out, maxDistance, layerMask, triggers,
                                             startInside);
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                           QTI triggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, out, layerMask, triggers);
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QTI triggers) {
    return PhysicsWorld::Get().CheckSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layerA, layerB);
}

Vec3 Physics::gravity() {
    return PhysicsWorld::Get().gravity;
}
void Physics::SetGravity(const Vec3& value) {
    // A sleeping body does not wake for this while something still holds it up.
    PhysicsWorld::Get().gravity = value;
}
bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    PhysicsWorld::Get().queriesHitTriggers = value;
}
void Physics::SyncTransforms() {
    PhysicsWorld::Get().SyncTransforms();
}

}  // namespace engine
