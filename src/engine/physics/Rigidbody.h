#pragma once
// A minimal physics body, enough for thrown pickups and for marking moving colliders.
// A dynamic body (not kinematic) moves by its velocity each physics step, falls under
// Physics gravity when useGravity is set, collides as its first solid collider (a box as
// the sphere inside it), slides on what it hits and comes to rest on the floor. A kinematic
// body is moved by its transform only; either kind makes the colliders on its object and
// below it a moving body, which is what trigger contacts need.

#include "engine/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    const Vec3& velocity() const { return linearVelocity; }
    void SetVelocity(const Vec3& value);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    float mass() const { return bodyMass; }
    void SetMass(float value) { bodyMass = value > 1e-4f ? value : 1e-4f; }
    float drag() const { return linearDrag; }
    void SetDrag(float value) { linearDrag = value < 0.0f ? 0.0f : value; }
    bool useGravity() const { return gravity; }
    void SetUseGravity(bool value) { gravity = value; }
    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);

    bool IsSleeping() const { return sleeping; }
    void WakeUp() { sleeping = false; }
    bool IsGrounded() const { return grounded; }  // touched a floor in the last step

    uint64_t creationOrder() const { return serial; }

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Rigidbody"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    Vec3 linearVelocity{0.0f};  // units/s, world space
    Vec3 pendingForce{0.0f};    // Force/Acceleration accumulated until the next step, as acceleration
    float bodyMass = 1.0f;      // > 0
    float linearDrag = 0.0f;    // 1/s
    bool gravity = true;
    bool kinematic = false;
    bool sleeping = false;
    bool grounded = false;
    uint64_t serial = 0;
    PhysicsWorld* world = nullptr;  // registered while active and enabled
};

}  // namespace engine
