#pragma once
// Colliders: a shape on an object, solid or a trigger. A collider takes part in physics
// while it is enabled and its object is active; switching it off forgets its contacts
// without reporting an exit, and switching it on again while it overlaps reports a new
// enter. The object's layer and tag are read live, so changing them takes effect at once.
// Shapes follow the object's transform (position, rotation and scale).

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsTypes.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);

    // World-space box around the shape.
    Bounds bounds() const;
    // The point of the shape closest to `position` (the position itself when inside).
    Vec3 ClosestPoint(const Vec3& position) const;
    Vec3 ClosestPointOnBounds(const Vec3& position) const;
    // A ray against this collider alone (it need not be enabled).
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const;

    // The body this collider moves with: a Rigidbody on its object or the nearest parent.
    Rigidbody* attachedRigidbody() const;
    GameObject& rootObject() const;

    // Order of creation among colliders; ties in query results go to the older collider.
    uint64_t creationOrder() const { return serial; }
    // Taking part in physics now (enabled, active, registered).
    bool IsInWorld() const { return proxy >= 0; }

    // The shape placed in the world from the current transform.
    geom::Shape WorldShape() const { return ShapeAt(transform().localToWorldMatrix()); }
    // The shape placed by a given local-to-world matrix of its object.
    virtual geom::Shape ShapeAt(const Mat4& localToWorld) const = 0;
    // Moves `shape`, which ShapeAt gave for a matrix with the same first three columns as
    // `localToWorld` (only the position differs) and this collider's size as it is now, to
    // `localToWorld`: the same numbers as ShapeAt(localToWorld), without working out again
    // what depends on the axes alone.
    virtual void MoveShape(geom::Shape& shape, const Mat4& localToWorld) const;

    void ApplyFields(const FieldReader& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after a change of centre, size or radius.
    void ShapeChanged();

    // Moves on every change of any collider's trigger flag, so that what is kept of the flags
    // (the world's sweep, its kept still lists) knows when to read them again.
    static inline uint64_t triggerStamp = 0;

private:
    friend class PhysicsWorld;

    bool trigger = false;
    uint64_t serial = 0;
    int proxy = -1;                 // slot in the world while registered, owned by PhysicsWorld
    PhysicsWorld* world = nullptr;  // the world it is registered with
};

class SphereCollider : public Collider {
public:
    const Vec3& center() const { return localCenter; }
    void SetCenter(const Vec3& value);
    float radius() const { return localRadius; }
    void SetRadius(float value);

    geom::Shape ShapeAt(const Mat4& localToWorld) const override;
    void MoveShape(geom::Shape& shape, const Mat4& localToWorld) const override;
    // The sphere's centre in the world for its object's matrix (what ShapeAt puts there).
    geom::DVec3 CenterAt(const Mat4& localToWorld) const {
        return geom::DVec3(Vec3(localToWorld * Vec4(localCenter, 1.0f)));
    }
    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "SphereCollider"; }

private:
    Vec3 localCenter{0.0f};    // in the object's local space
    float localRadius = 0.5f;  // local units, >= 0; scaled by the largest axis of the object's scale
};

class BoxCollider : public Collider {
public:
    const Vec3& center() const { return localCenter; }
    void SetCenter(const Vec3& value);
    const Vec3& size() const { return localSize; }
    void SetSize(const Vec3& value);

    geom::Shape ShapeAt(const Mat4& localToWorld) const override;
    void MoveShape(geom::Shape& shape, const Mat4& localToWorld) const override;
    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "BoxCollider"; }

private:
    Vec3 localCenter{0.0f};
    Vec3 localSize{1.0f};  // full size along the object's local axes, each >= 0
};

class CapsuleCollider : public Collider {
public:
    const Vec3& center() const { return localCenter; }
    void SetCenter(const Vec3& value);
    float radius() const { return localRadius; }
    void SetRadius(float value);
    float height() const { return localHeight; }
    void SetHeight(float value);
    int direction() const { return axis; }
    void SetDirection(int value);

    geom::Shape ShapeAt(const Mat4& localToWorld) const override;
    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "CapsuleCollider"; }

private:
    Vec3 localCenter{0.0f};
    float localRadius = 0.5f;
    float localHeight = 2.0f;  // end to end, caps included; below 2 x radius it is a sphere
    int axis = 1;              // 0 = local x, 1 = local y, 2 = local z
};

}  // namespace engine
