#pragma once
// The capsule character mover. Move(delta) sweeps the capsule through the solid colliders
// whose layers collide with the mover's layer and slides along what it hits; it climbs
// steps up to `stepOffset` and keeps `skinWidth` between itself and the surfaces it rests
// on. Gravity is the caller's: Move goes exactly where it is told unless something is in
// the way. The mover keeps no position of its own: setting the transform's position is a
// teleport, and the next Move starts from there.
//
// The capsule stands upright along world y and ignores the object's rotation, but follows
// its world scale s as the phone engine does: radius x max(|s.x|, |s.z|), height x |s.y|,
// centred at position + center x s. A character grows with its level, so its hits (trigger
// contacts with its own capsule) reach as far as its body. Scaled to zero (a character that
// died) the capsule is empty: it touches nothing, blocks nothing and Move goes exactly where
// it is told. The step offset and skin width are world units and do not scale.
// It is a solid collider itself: other movers and bodies are blocked by it, and it counts
// as a body for trigger contacts. Hits of a Move are reported through
// OnControllerColliderHit to the mover's object once the Move has finished.

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace engine {

class CharacterController : public Collider {
public:
    // Moves by `motion` (world units) and returns what the capsule touched on the way.
    // A mover that is switched off does not move.
    CollisionFlags Move(const Vec3& motion);

    bool isGrounded() const { return (lastFlags & CollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return lastFlags; }
    Vec3 velocity() const { return lastVelocity; }  // of the last Move, units/s

    // The capsule's own values, before the object's scale.
    const Vec3& center() const { return localCenter; }
    void SetCenter(const Vec3& value);
    float radius() const { return capsuleRadius; }
    void SetRadius(float value);
    float height() const { return capsuleHeight; }
    void SetHeight(float value);
    float stepOffset() const { return step; }
    void SetStepOffset(float value) { step = value < 0.0f ? 0.0f : value; }
    float skinWidth() const { return skin; }
    void SetSkinWidth(float value) { skin = value < 0.0001f ? 0.0001f : value; }
    float slopeLimit() const { return slopeDegrees; }
    void SetSlopeLimit(float degrees) { slopeDegrees = degrees; }

    geom::Shape ShapeAt(const Mat4& localToWorld) const override;
    // ShapeAt's numbers for a new position, from the measures the last ShapeAt worked out
    // while the capsule's values and the object's world scale are the ones it used (to the bit).
    void MoveShape(geom::Shape& shape, const Mat4& localToWorld) const override;
    // MoveShape for a matrix whose last column is (origin, 1): the capsule reads no other.
    void MoveShapeTo(geom::Shape& shape, const Vec3& origin) const;
    // The same, told the object's world scale (transform().lossyScale(), read by the caller).
    void MoveShapeTo(geom::Shape& shape, const Vec3& origin, const Vec3& worldScale) const;
    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "CharacterController"; }

    // Whether the object's scale leaves the capsule without volume (it takes no part then).
    bool IsEmpty() const;
    // IsEmpty at the world scale `scale`.
    bool IsEmptyAt(const Vec3& scale) const;
    // MoveShapeTo and IsEmptyAt at once from the measures the moves keep, when they are of the
    // capsule's values as they stand and of `worldScale` to the bit (a mover refreshed after its
    // move, at the scale it moved at): the same numbers, without comparing all that ShapeAt
    // measured from; `box` gets the shape's bounds as floats (Shape::AabbMin and AabbMax, each
    // number made a float). False when they are not (nothing is written then).
    [[gnu::always_inline]] bool MoveShapeByMoveMeasures(geom::Shape& shape, Aabb& box, const Vec3& origin,
                                                        const Vec3& worldScale, bool& empty) const {
        if (!moveMeasured || !SameScaleBits(worldScale, measuredScale)) return false;
        // ProbeAt and Shape::Capsule with those measures, as MoveShapeTo works them out.
        const geom::DVec3 c = geom::DVec3(origin) + moveOffset;
        shape.kind = geom::ShapeKind::Capsule;
        shape.a = c - geom::DVec3(0, moveHalf, 0);
        shape.b = c + geom::DVec3(0, moveHalf, 0);
        shape.center = (shape.a + shape.b) * 0.5;
        shape.radius = std::max(0.0, moveRadius);
        // glm::min(a, b) - radius and glm::max(a, b) + radius, from the ends as they stand here.
        // Across, a's and b's numbers are c's less and plus a zero: equal, or both not a number,
        // so that min and max keep the first, a's. moveHalf is never below zero nor a NaN (its
        // max with 0 says so), but y is picked as min and max pick it all the same.
        const double r = shape.radius;
        const double lowY = shape.b.y < shape.a.y ? shape.b.y : shape.a.y;
        const double highY = shape.a.y < shape.b.y ? shape.b.y : shape.a.y;
        box.min = Vec3(float(shape.a.x - r), float(lowY - r), float(shape.a.z - r));
        box.max = Vec3(float(shape.a.x + r), float(highY + r), float(shape.a.z + r));
        empty = !(moveRadius > kEmptyRadius);  // IsEmptyAt's product, kept as moveRadius
        return true;
    }
    // Whether two scales are the same to the bit: x and y as one word, z as another.
    [[gnu::always_inline]] static bool SameScaleBits(const Vec3& a, const Vec3& b) {
        static_assert(sizeof(Vec3) == 12);
        uint64_t a01, b01;
        uint32_t a2, b2;
        std::memcpy(&a01, &a.x, sizeof a01);
        std::memcpy(&b01, &b.x, sizeof b01);
        std::memcpy(&a2, &a.z, sizeof a2);
        std::memcpy(&b2, &b.z, sizeof b2);
        return ((a01 ^ b01) | (a2 ^ b2)) == 0;
    }
    // A scaled radius at or below this has no volume, units.
    static constexpr double kEmptyRadius = 1e-6;

    // A move gathers the solids around it once and tests its slides against those; off, every
    // slide asks the whole world again. Both give the same results: tests compare them.
    static inline bool gatherOncePerMove = true;
    // A step on open ground asks once whether its start overlaps nothing and its passes up and
    // across meet nothing; off, it asks those three one by one. Both give the same results:
    // tests compare them.
    static inline bool clearsStepStartAtOnce = true;
    // An up or down pass takes its length and direction from its motion's y alone; off, it
    // works them out as any slide does (a root and a division). Both give the same results:
    // tests compare them.
    static inline bool measuresUprightAtOnce = true;

private:
    // The capsule at a scale, less its position: centre from the feet, half its core's length
    // and its radius, units.
    struct Measures {
        geom::DVec3 offset{0.0};
        double half = 0.0;
        double radius = 0.0;
    };
    Measures MeasuresAt(const Vec3& scale) const;
    // The capsule at `scale` with its feet reference at `position`.
    geom::Probe ProbeAt(const geom::DVec3& position, const Vec3& scale) const;
    // ShapeAt for a matrix whose last column is (origin, 1).
    geom::Shape ShapeAtOrigin(const Vec3& origin) const;
    // At the scale of the Move in progress, from the capsule's measures worked out when it started.
    geom::Probe ProbeAt(const geom::DVec3& position) const {
        const geom::DVec3 c = position + moveOffset;
        return geom::Probe{c - geom::DVec3(0, moveHalf, 0), c + geom::DVec3(0, moveHalf, 0), moveRadius};
    }
    void MeasureForMove();  // sets moveOffset, moveHalf and moveRadius from moveScale (kept while alike)
    geom::DVec3 Depenetrate(PhysicsWorld& physics, geom::DVec3 position);
    // Sweeps and slides (an up or down pass stops at what it meets); `lastNormal` (may be
    // null) gets the normal of the last surface hit, zero when nothing was hit. `floorY` is
    // the slope limit's cosine.
    template <bool verticalPass>
    [[gnu::noinline]] geom::DVec3 Slide(PhysicsWorld& physics, geom::DVec3 position, geom::DVec3 motion,
                                        double floorY, geom::DVec3* lastNormal = nullptr);
    // Slide's steps, for the one pass nearly every move takes (a walker's step back down to its
    // floor) to run in line in Move.
    template <bool verticalPass>
    [[gnu::always_inline]] inline geom::DVec3 SlideInLine(PhysicsWorld& physics, geom::DVec3 position,
                                                          geom::DVec3 motion, double floorY,
                                                          geom::DVec3* lastNormal);
    bool Sweep(PhysicsWorld& physics, const geom::Probe& probe, const geom::DVec3& dir, double distance,
               geom::SweepResult& result, Collider*& hit);
    void DeliverHits();

    Vec3 localCenter{0.0f};      // capsule centre relative to the object's position
    float capsuleRadius = 0.5f;  // units, > 0
    float capsuleHeight = 2.0f;  // end to end, >= 2 x radius
    float step = 0.3f;           // tallest ledge climbed without jumping, units
    float skin = 0.02f;          // gap kept to surfaces, units
    float slopeDegrees = 45.0f;  // surfaces flatter than this count as ground

    Vec3 moveScale{1.0f};  // the object's world scale, read when a Move starts
    // The capsule at that scale, as ProbeAt(position, scale) works it out: centre from the
    // feet, half its core's length and its radius, units.
    geom::DVec3 moveOffset{0.0};
    double moveHalf = 0.0;
    double moveRadius = 0.0;
    Vec3 measuredScale{0.0f};   // the scale they were worked out at
    bool moveMeasured = false;  // they are of the capsule's values as they stand

    // What the last ShapeAt measured, and the values it measured from (centre, radius,
    // height, world scale), for MoveShape.
    mutable Measures shapeMeasures;
    mutable float shapeFrom[8] = {};
    mutable bool shapeKnown = false;

    CollisionFlags lastFlags = CollisionNone;
    Vec3 lastVelocity{0.0f};
    std::vector<ControllerColliderHit> hits;  // of the Move in progress, reused
    std::vector<Ref<Collider>> hitColliders;  // the same hits' colliders, checked before delivery
    bool delivering = false;
    float slopeCosFor = std::numeric_limits<float>::quiet_NaN();  // slopeDegrees that slopeCos is of
    double slopeCos = 0.0;                                        // the slope limit's cosine
    float nearReach = 0.0f;  // how far the move in progress may go, units
    // How far the move in progress may go below and above where it starts along each axis
    // (as the least and greatest faces of its box), for its first gather.
    glm::vec3 nearBelow{0.0f}, nearAbove{0.0f};
    // Of the move in progress; last, beside the values above, so that what a move reads of
    // the mover and of its solids' first lines lies together.
    PhysicsWorld::NearSolids nearSolids;
};

}  // namespace engine
