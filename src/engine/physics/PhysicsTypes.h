#pragma once
// Value types shared by the physics queries and callbacks: hits, bounds, contacts and the
// flags a character mover reports. Raw pointers in these records are valid within the call
// that produced them; keep a Ref<Collider> to hold on to a collider across frames.

#include "engine/Bounds.h"
#include "engine/Transform.h"

#include <cstdint>

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers
// (true by default, as the phone engine does).
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// What a sphere cast makes of colliders the sphere already overlaps where it starts. Skip,
// the phone engine's way and the default, leaves them out (as rays do); the overlap queries
// are for what is inside. Hit reports each of them at distance 0.
enum class CastStartInside : uint8_t { Skip, Hit };

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};       // where the ray or swept shape first touches the collider
    Vec3 normal{0.0f};      // surface normal there, pointing back towards the caster
    float distance = 0.0f;  // along the cast direction; 0 for a start overlap (CastStartInside::Hit)

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// What a character mover touched during its last Move.
enum CollisionFlags : uint8_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4
};

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;  // the solid collider that stopped the mover
    Vec3 point{0.0f};
    Vec3 normal{0.0f};         // surface normal, pointing towards the mover
    Vec3 moveDirection{0.0f};  // unit direction of the sweep that hit
    float moveLength = 0.0f;   // how far that sweep went before it hit

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// A touch between two solid colliders, seen from one side: `collider` is the other one.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the receiver's own collider
    Vec3 point{0.0f};                  // a point of contact on the other collider
    Vec3 normal{0.0f};                 // from the other collider towards the receiver
    Vec3 relativeVelocity{0.0f};       // receiver's velocity minus the other's, units/s
    float separation = 0.0f;           // gap between the surfaces (<= 0 when they overlap)

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
