/*
 * Turns the local size, centre and axis of sphere, box and capsule colliders into world shapes,
 * and keeps the physics world told of them. Enabling a collider adds it to the world; disabling or
 * destroying it takes it out. Setters store a cleaned value and then call ShapeChanged, which has
 * the world refresh the collider. ShapeAt measures a whole shape from a matrix, while MoveShape
 * may update just its position. Bounds, closest points and single-collider raycasts are worked out
 * from WorldShape in doubles and handed back as floats.
 */
#include "engine/physics/Collider.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Raised before it is read, so the first collider gets serial 1.
uint64_t nextColliderSerial = 0;

geom::DVec3 D(const Vec3& v) {
    return geom::DVec3(v);
}
Vec3 F(const geom::DVec3& v) {
    return Vec3(v);
}

float Largest(const Vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// The world length of each local axis: the object's scale as seen from the world.
Vec3 AxisLengths(const Mat4& m) {
    // Column lengths lose the sign of a mirrored scale: (-2, 1, 1) gives (2, 1, 1).
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// A point of the object's local space placed in the world.
geom::DVec3 PlacedPoint(const Mat4& m, const Vec3& local) {
    // The 1 in w brings in the matrix's translation. The product is worked out in floats and
    // widened afterwards.
    return D(Vec3(m * Vec4(local, 1.0f)));
}
}  // namespace

// ---- value types

GameObject* RaycastHit::gameObject() const {
    // A hit without a collider gives null here, as in the accessors below. The rigidbody ones also
    // give null when no body is found up the hierarchy.
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
GameObject* ControllerColliderHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* ControllerColliderHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody* ControllerColliderHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
GameObject* Collision::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody* Collision::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

// ---- collider

Collider::Collider() : serial(++nextColliderSerial) {}

Collider::~Collider() {
    if (world) world->Remove(*this);
}

// Setting the same value again returns early, so triggerStamp counts real changes alone and the
// world is not refreshed for nothing.
void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    ++triggerStamp;
    ShapeChanged();
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    if (world) world->Remove(*this);
}

void Collider::MoveShape(geom::Shape& shape, const Mat4& m) const {
    shape = ShapeAt(m);
}

// Outside a world there is nothing to refresh, so setters may run before the collider is enabled.
void Collider::ShapeChanged() {
    if (world) world->Refresh(*this);
}

Bounds Collider::bounds() const {
    geom::Shape s = WorldShape();
    Vec3 lo = F(s.AabbMin()), hi = F(s.AabbMax());
    // Centre and half size: corners (1, 0, 0) and (3, 2, 2) give (2, 1, 1) and (1, 1, 1).
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Vec3 Collider::ClosestPoint(const Vec3& position) const {
    return F(WorldShape().ClosestPoint(D(position)));
}

Vec3 Collider::ClosestPointOnBounds(const Vec3& position) const {
    return bounds().ClosestPoint(position);
}

bool Collider::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance) const {
    double len = glm::length(D(direction));
    // Written as negations so that NaN fails too; a zero direction would otherwise be divided by
    // its length below.
    if (!(len > 1e-12) || !(maxDistance >= 0.0f)) return false;
    geom::DVec3 dir = D(direction) / len;
    // Equal ends and no radius make the probe a point, so the sweep is a ray.
    geom::Probe probe{D(origin), D(origin), 0.0};
    geom::SweepResult r = geom::Sweep(probe, dir, maxDistance, WorldShape());
    // A ray starting inside the collider counts as a miss, and `hit` stays untouched on every
    // false return.
    if (!r.hit || r.startsInside) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.point = F(r.point);
    hit.normal = F(r.normal);
    hit.distance = static_cast<float>(r.distance);
    return true;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so the nearest body wins. One already asked to be
    // destroyed is passed over and the search goes on upwards.
    for (const GameObject* go = &gameObject(); go; go = go->ParentObject())
        for (const auto& c : go->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && !body->IsDestroyRequested())
                return body;
    return nullptr;
}

GameObject& Collider::rootObject() const {
    return transform().root().gameObject();
}

void Collider::ApplyFields(const FieldReader& f) {
    if (f.Has("isTrigger")) SetIsTrigger(f.Bool("isTrigger"));
    if (f.Has("enabled")) SetEnabled(f.Bool("enabled", true));
}

// ---- sphere

void SphereCollider::SetCenter(const Vec3& value) {
    localCenter = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    localRadius = std::isfinite(value) && value > 0.0f ? value : 0.0f;
    ShapeChanged();
}

geom::Shape SphereCollider::ShapeAt(const Mat4& m) const {
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
    // 3, 2) becomes 1.5.
    return geom::Shape::Sphere(CenterAt(m), double(localRadius) * Largest(AxisLengths(m)));
}

// Needs a shape that ShapeAt already filled for the same radius and axis lengths, since the radius
// is left as it is.
void SphereCollider::MoveShape(geom::Shape& shape, const Mat4& m) const {
    // The radius follows from the axes alone.
    const geom::DVec3 c = CenterAt(m);
    shape.center = c;
    shape.a = c;
    shape.b = c;
}

void SphereCollider::ApplyFields(const FieldReader& f) {
    Collider::ApplyFields(f);
    localCenter = f.Vector3("center", localCenter);
    // Comes after the centre is stored, so SetRadius's refresh covers both values.
    SetRadius(f.Float("radius", localRadius));
}

// ---- box

void BoxCollider::SetCenter(const Vec3& value) {
    localCenter = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& value) {
    localSize = glm::max(value, Vec3(0.0f));
    ShapeChanged();
}

geom::Shape BoxCollider::ShapeAt(const Mat4& m) const {
    // One matrix walk gives the centre, the orientation and the scale together.
    const Vec3 scale = AxisLengths(m);
    // An axis scaled to nearly nothing keeps its identity column, as normalizing it would divide
    // by zero.
    geom::DMat3 axes(1.0);
    for (int i = 0; i < 3; ++i)
        if (scale[i] > 1e-12f) axes[i] = glm::normalize(D(Vec3(m[i])));
    geom::DVec3 half = D(glm::abs(localSize * scale) * 0.5f);
    return geom::Shape::Box(PlacedPoint(m, localCenter), axes, half);
}

void BoxCollider::MoveShape(geom::Shape& shape, const Mat4& m) const {
    // Orientation and half sizes follow from the axes and the size alone.
    shape.center = shape.a = shape.b = PlacedPoint(m, localCenter);
}

void BoxCollider::ApplyFields(const FieldReader& f) {
    Collider::ApplyFields(f);
    localCenter = f.Vector3("center", localCenter);
    SetSize(f.Vector3("size", localSize));
}

// ---- capsule

void CapsuleCollider::SetCenter(const Vec3& value) {
    localCenter = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    localRadius = std::isfinite(value) && value > 0.0f ? value : 0.0f;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    localHeight = std::isfinite(value) && value > 0.0f ? value : 0.0f;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // ShapeAt indexes the scale and the matrix columns with this, so it must stay within 0 to 2.
    axis = std::clamp(value, 0, 2);
    ShapeChanged();
}

geom::Shape CapsuleCollider::ShapeAt(const Mat4& m) const {
    Vec3 scale = AxisLengths(m);
    float along = scale[axis];
    // The two other axes, wrapped round: for axis 1 they are 2 and 0.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    double r = double(localRadius) * across;
    // Half the distance between the cap centres. Height 2 and radius 0.5 at scale 1 give 0.5, so
    // the ends lie 2 apart tip to tip; a height below the diameter gives 0, a sphere.
    double half = std::max(0.0, double(localHeight) * along * 0.5 - r);
    geom::DVec3 column = D(Vec3(m[axis]));
    double len = glm::length(column);
    geom::DVec3 dir = len > 1e-12 ? column / len : geom::DVec3(0, 1, 0);
    geom::DVec3 c = D(Vec3(m * Vec4(localCenter, 1.0f)));
    return geom::Shape::Capsule(c - dir * half, c + dir * half, r);
}

void CapsuleCollider::ApplyFields(const FieldReader& f) {
    Collider::ApplyFields(f);
    localCenter = f.Vector3("center", localCenter);
    localRadius = f.Float("radius", localRadius);
    localHeight = f.Float("height", localHeight);
    SetDirection(f.Int("direction", axis));
}

}  // namespace engine
