/*
 * Holds a body's velocity, its gathered acceleration and its sleep flag, and registers the body
 * with PhysicsWorld while the component is enabled. Callers change its motion through SetVelocity
 * and AddForce, which drop non-finite input and wake the body; the world, a friend class, can
 * reach the private fields directly.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/Serialization.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

namespace {
// Goes up with each construction and is not reused, so a smaller serial means an earlier body.
uint64_t nextBodySerial = 0;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Rigidbody::Rigidbody() : serial(++nextBodySerial) {}

Rigidbody::~Rigidbody() {
    if (world) world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world) world->RemoveBody(*this);
}

void Rigidbody::SetVelocity(const Vec3& value) {
    if (!Finite(value)) return;
    linearVelocity = value;
    sleeping = false;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) return;
    switch (mode) {
        case ForceMode::Force:
            // Dividing by mass gives an acceleration: a force of 10 on mass 2 adds 5. SetMass
            // keeps the mass at 1e-4 or more.
            pendingForce += force / bodyMass;
            break;
        case ForceMode::Acceleration:
            pendingForce += force;
            break;
        case ForceMode::Impulse:
            linearVelocity += force / bodyMass;
            break;
        case ForceMode::VelocityChange:
            linearVelocity += force;
            break;
    }
    sleeping = false;
}

void Rigidbody::SetIsKinematic(bool value) {
    if (kinematic == value) return;
    kinematic = value;
    sleeping = false;
    // Whether the colliders below it count as dynamic changes.
    if (world) world->BodiesChanged(*this);
}

void Rigidbody::ApplyFields(const FieldReader& f) {
    SetMass(f.Float("mass", bodyMass));
    SetDrag(f.Float("drag", linearDrag));
    gravity = f.Bool("useGravity", gravity);
    kinematic = f.Bool("isKinematic", kinematic);
    if (f.Has("velocity")) SetVelocity(f.Vector3("velocity"));
    if (f.Has("enabled")) SetEnabled(f.Bool("enabled", true));
}

}  // namespace engine
