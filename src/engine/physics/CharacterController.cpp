#include "engine/physics/CharacterController.h"

#include "engine/GameObject.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {
constexpr int kSlideIterations = 4;
constexpr size_t kMaxHitsDelivered = 256;  // bounds a handler that keeps moving the mover
constexpr float kNearMargin = 0.01f;       // the first gather's region beyond the move's reach, units

geom::DVec3 D(const Vec3& v) {
    return geom::DVec3(v);
}
Vec3 F(const geom::DVec3& v) {
    return Vec3(v);
}
}  // namespace

void CharacterController::SetCenter(const Vec3& value) {
    localCenter = value;
    moveMeasured = false;
    ShapeChanged();
}

void CharacterController::SetRadius(float value) {
    capsuleRadius = std::isfinite(value) && value > 0.001f ? value : 0.001f;
    moveMeasured = false;
    ShapeChanged();
}

void CharacterController::SetHeight(float value) {
    capsuleHeight = std::isfinite(value) && value > 0.0f ? value : 0.0f;
    moveMeasured = false;
    ShapeChanged();
}

CharacterController::Measures CharacterController::MeasuresAt(const Vec3& scale) const {
    Measures m;
    m.offset = D(localCenter * scale);
    m.radius = double(capsuleRadius) * std::max(std::abs(scale.x), std::abs(scale.z));
    m.half = std::max(0.0, double(capsuleHeight) * std::abs(scale.y) * 0.5 - m.radius);
    return m;
}

geom::Probe CharacterController::ProbeAt(const geom::DVec3& position, const Vec3& scale) const {
    const Measures m = MeasuresAt(scale);
    geom::DVec3 c = position + m.offset;
    return geom::Probe{c - geom::DVec3(0, m.half, 0), c + geom::DVec3(0, m.half, 0), m.radius};
}

__attribute__((always_inline)) inline void CharacterController::MeasureForMove() {
    // Kept while the capsule's values stand (their setters say when not) and the scale is the
    // one measured at, to the bit.
    if (moveMeasured && SameScaleBits(moveScale, measuredScale)) return;
    moveMeasured = true;
    measuredScale = moveScale;
    // The same steps as ProbeAt(position, moveScale), less the position.
    moveOffset = D(localCenter * moveScale);
    moveRadius = double(capsuleRadius) * std::max(std::abs(moveScale.x), std::abs(moveScale.z));
    moveHalf = std::max(0.0, double(capsuleHeight) * std::abs(moveScale.y) * 0.5 - moveRadius);
}

namespace {
// The values a capsule's measures follow from, as bits.
void MeasuredFrom(float (&out)[8], const Vec3& center, float radius, float height, const Vec3& scale) {
    const float v[8] = {center.x, center.y, center.z, radius, height, scale.x, scale.y, scale.z};
    std::memcpy(out, v, sizeof v);
}
}  // namespace

geom::Shape CharacterController::ShapeAt(const Mat4& localToWorld) const {
    // The capsule never turns with the object, so only the matrix's position is used; the
    // scale comes with its signs from the transform chain.
    return ShapeAtOrigin(Vec3(localToWorld[3]));
}

geom::Shape CharacterController::ShapeAtOrigin(const Vec3& origin) const {
    const Vec3 scale = transform().lossyScale();
    geom::Probe p = ProbeAt(D(origin), scale);
    shapeMeasures = MeasuresAt(scale);
    MeasuredFrom(shapeFrom, localCenter, capsuleRadius, capsuleHeight, scale);
    shapeKnown = true;
    return geom::Shape::Capsule(p.p0, p.p1, p.radius);
}

void CharacterController::MoveShape(geom::Shape& shape, const Mat4& localToWorld) const {
    MoveShapeTo(shape, Vec3(localToWorld[3]));
}

void CharacterController::MoveShapeTo(geom::Shape& shape, const Vec3& origin) const {
    MoveShapeTo(shape, origin, transform().lossyScale());
}

void CharacterController::MoveShapeTo(geom::Shape& shape, const Vec3& origin, const Vec3& worldScale) const {
    float now[8];
    MeasuredFrom(now, localCenter, capsuleRadius, capsuleHeight, worldScale);
    uint32_t a[8], b[8], diff = 0;
    std::memcpy(a, now, sizeof a);
    std::memcpy(b, shapeFrom, sizeof b);
    for (int i = 0; i < 8; ++i) diff |= a[i] ^ b[i];
    if (!shapeKnown || diff != 0) {
        shape = ShapeAtOrigin(origin);
        return;
    }
    // ProbeAt and Shape::Capsule with the kept measures.
    const Measures& m = shapeMeasures;
    const geom::DVec3 c = D(origin) + m.offset;
    shape.kind = geom::ShapeKind::Capsule;
    shape.a = c - geom::DVec3(0, m.half, 0);
    shape.b = c + geom::DVec3(0, m.half, 0);
    shape.center = (shape.a + shape.b) * 0.5;
    shape.radius = std::max(0.0, m.radius);
}

bool CharacterController::IsEmpty() const {
    return IsEmptyAt(transform().lossyScale());
}

bool CharacterController::IsEmptyAt(const Vec3& scale) const {
    return !(double(capsuleRadius) * std::max(std::abs(scale.x), std::abs(scale.z)) > kEmptyRadius);
}

__attribute__((always_inline)) inline geom::DVec3 CharacterController::Depenetrate(PhysicsWorld& physics,
                                                                                   geom::DVec3 position) {
    for (int round = 0; round < 4; ++round) {
        const auto& overlaps = gatherOncePerMove ? physics.OverlapNearSolids(*this, nearSolids, nearBelow,
                                                                             nearAbove, ProbeAt(position))
                                                 : physics.OverlapSolids(*this, ProbeAt(position));
        if (overlaps.empty()) break;
        const auto& o = overlaps.front();
        position += o.separation.normal * (-o.separation.gap + double(skin));
    }
    return position;
}

bool CharacterController::Sweep(PhysicsWorld& physics, const geom::Probe& probe, const geom::DVec3& dir,
                                double distance, geom::SweepResult& result, Collider*& hit) {
    if (gatherOncePerMove)
        return physics.SweepNearSolids(*this, nearSolids, nearReach, probe, dir, distance, result, hit);
    return physics.SweepAgainstSolids(*this, probe, dir, distance, result, hit);
}

template <bool verticalPass>
[[gnu::always_inline]] inline geom::DVec3 CharacterController::SlideInLine(PhysicsWorld& physics,
                                                                         geom::DVec3 position,
                                                                         geom::DVec3 motion, double floorY,
                                                                         geom::DVec3* lastNormal) {
    if (lastNormal) *lastNormal = geom::DVec3(0.0);
    const geom::DVec3 original = motion;
    geom::DVec3 previousNormal(0.0);
    bool hadPrevious = false;
    for (int iter = 0; iter < kSlideIterations; ++iter) {
        double dist;
        geom::DVec3 dir;
        // Straight up or down (a pass's motion is (0, y, 0)) the length is |y| to the bit: the
        // root of a square that does not overflow gives back its number's magnitude (one so
        // small that the square loses bits is below 1e-9 either way), and the direction is
        // y's sign with the zeros as they are (a zero over a positive length keeps its sign).
        // No root and no division on the way to the sweep.
        if (verticalPass && measuresUprightAtOnce && motion.x == 0.0 && motion.z == 0.0 &&
            std::abs(motion.y) <= 0x1p500) {
            dist = std::abs(motion.y);
            if (dist < 1e-9) break;
            dir = geom::DVec3(motion.x, motion.y < 0.0 ? -1.0 : 1.0, motion.z);
        } else {
            dist = glm::length(motion);
            if (dist < 1e-9) break;
            dir = motion / dist;
        }
        const geom::Probe probe = ProbeAt(position);
        // Going up or across, the solids around usually lie clear of the whole sweep (the floor
        // below it): a look at their boxes instead of the sweep.
        if (gatherOncePerMove && motion.y >= 0.0 &&
            PhysicsWorld::NearSolidsClear(nearSolids, probe, dir, dist + skin)) {
            position += motion;
            break;
        }
        geom::SweepResult r;
        Collider* hit = nullptr;
        if (!Sweep(physics, probe, dir, dist + skin, r, hit)) {
            position += motion;
            break;
        }
        double advance = std::clamp(r.distance - double(skin), 0.0, dist);
        position += dir * advance;
        geom::DVec3 n = r.normal;
        if (lastNormal) *lastNormal = n;
        if (n.y > floorY)
            lastFlags = CollisionFlags(lastFlags | CollisionBelow);
        else if (n.y < -floorY)
            lastFlags = CollisionFlags(lastFlags | CollisionAbove);
        else if (!verticalPass || std::abs(n.y) < floorY)
            lastFlags = CollisionFlags(lastFlags | CollisionSides);
        // A hit is kept for DeliverHits only where some component of the object has a
        // handler: otherwise it drops them all unheard (and none comes while the move runs).
        bool known = !gameObject().hearsControllerHits();
        for (size_t i = 0; i < hits.size() && !known; ++i)
            known = hits[i].collider == hit && hitColliders[i].Get() == hit;
        if (!known && hits.size() < kMaxHitsDelivered) {
            // Only for an object that hears its hits: kept out of the slide's own lines.
            [&]() __attribute__((cold, noinline)) {
                ControllerColliderHit h;
                h.controller = this;
                h.collider = hit;
                h.point = F(r.point);
                h.normal = F(n);
                h.moveDirection = F(dir);
                h.moveLength = static_cast<float>(advance);
                hits.push_back(h);
                hitColliders.push_back(Ref<Collider>(hit));
            }();
        }
        // Up and down passes stop at what they meet: sliding them along a ledge's rounded
        // contact would push the mover off the step it is climbing.
        if constexpr (verticalPass) break;
        geom::DVec3 rest = dir * (dist - advance);
        // Against a wall or an edge the slide stays level: climbing only happens by stepping.
        geom::DVec3 slideNormal = n;
        if (n.y <= floorY) {
            geom::DVec3 flat(n.x, 0.0, n.z);
            double len = glm::length(flat);
            slideNormal = len > 1e-9 ? flat / len : n;
        }
        rest -= slideNormal * glm::dot(rest, slideNormal);
        if (hadPrevious && glm::dot(rest, previousNormal) < 0.0) {
            // In a crease between two surfaces only the line along both is free.
            geom::DVec3 crease = glm::cross(previousNormal, slideNormal);
            double len = glm::length(crease);
            rest = len > 1e-9 ? crease / len * glm::dot(rest, crease / len) : geom::DVec3(0.0);
        }
        if (glm::dot(rest, original) <= 1e-12) break;
        previousNormal = slideNormal;
        hadPrevious = true;
        motion = rest;
    }
    return position;
}

template <bool verticalPass>
geom::DVec3 CharacterController::Slide(PhysicsWorld& physics, geom::DVec3 position, geom::DVec3 motion, double floorY,
                                       geom::DVec3* lastNormal) {
    return SlideInLine<verticalPass>(physics, position, motion, floorY, lastNormal);
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
    if (!IsInWorld() || !isActiveAndEnabled()) return CollisionNone;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        [this]() __attribute__((cold, noinline)) {
            Debug::LogError("CharacterController.Move of '" + gameObject().name() +
                            "' was given a motion that is not a number");
        }();
        return CollisionNone;
    }
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.SyncIfStale();
    if (!delivering) {
        hits.clear();
        hitColliders.clear();
    }
    if (hits.capacity() == 0) {
        // Room for a busy move up front, so that later moves allocate nothing.
        [this]() __attribute__((cold, noinline)) {
            hits.reserve(16);
            hitColliders.reserve(16);
            nearSolids.items.reserve(64);
            nearSolids.still.reserve(128);
            nearSolids.stillSeen.reserve(128);
        }();
    }
    lastFlags = CollisionNone;

    const geom::DVec3 start = D(transform().position());
    moveScale = transform().lossyScale();
    MeasureForMove();
    if (!(moveRadius > kEmptyRadius)) {  // IsEmptyAt(moveScale): the same product
        // Nothing to collide with: straight to where it was told, touching nothing.
        float dt = Time::deltaTime();
        lastVelocity = dt > 0.0f ? motion / dt : Vec3(0.0f);
        transform().SetPosition(F(start + D(motion)));
        physics.Refresh(*this);
        return lastFlags;
    }
    const geom::DVec3 m = D(motion);
    const geom::DVec3 horizontal(m.x, 0.0, m.z);
    const double up = std::max(m.y, 0.0);
    const double down = std::max(-m.y, 0.0);
    // Every sweep of this move stays within nearReach of where it starts (up by the step and
    // back down, across): a test outside the region gathered gathers again that far around it.
    nearSolids.Reset();
    const double across = glm::length(horizontal);
    nearReach = float(2.0 * (up + double(step)) + down + across + double(skin)) + 0.05f;
    // The move's first test gathers them: no pass goes higher than the step and the motion's
    // rise above where the move starts, nor lower than its fall, nor farther across than the
    // motion goes (a slide across may climb or go down a slope as far as it goes across),
    // and each sweeps the skin farther. Any other region gives the same answers (a test
    // outside it gathers again, with nearReach); this one holds fewer solids.
    const float side = float(across + double(skin)) + kNearMargin;
    nearBelow = glm::vec3(side, float(down + across + double(skin)) + kNearMargin, side);
    nearAbove = glm::vec3(side, float(up + double(step) + across + double(skin)) + kNearMargin, side);
    const bool stepping = step > 0.0f && across > 1e-9;
    // A step whose start overlaps nothing and whose passes up and across meet nothing (a
    // walker on open ground) learns all three at once; Depenetrate and the first two slides
    // would end where these do, touching nothing.
    const geom::DVec3 lift(0.0, up + double(step), 0.0);
    bool startClear = false;
    geom::DVec3 raisedAt(0.0);
    // Slide measures the lift as glm::length(lift), which is lift.y itself (> 0 when stepping;
    // the root of a square that neither overflows nor underflows), and goes along (0, 1, 0).
    if (stepping && gatherOncePerMove && clearsStepStartAtOnce && !(lift.y < 1e-9)) {
        raisedAt = start + lift;
        startClear = physics.StepStartClear(*this, nearSolids, nearBelow, nearAbove, ProbeAt(start),
                                            lift.y + double(skin), ProbeAt(raisedAt), horizontal / across,
                                            across + double(skin));
    }
    geom::DVec3 pos = startClear ? start : Depenetrate(physics, start);

    // Up by the step height (and any upward motion), across, then back down: a ledge lower
    // than the step is climbed, and the mover comes back to the floor it walked on. The step
    // counts only when it lands on walkable ground; riding up a ledge's edge on the rounded
    // end of the capsule is refused, and the move is redone without the lift.
    if (!(slopeDegrees == slopeCosFor)) {  // the same cosine as last time, without asking again
        slopeCosFor = slopeDegrees;
        slopeCos = std::cos(glm::radians(double(slopeDegrees)));
    }
    const double floorY = slopeCos;
    const CollisionFlags flagsBefore = lastFlags;
    const size_t hitsBefore = hits.size();
    bool done = false;
    if (stepping) {
        geom::DVec3 p = pos;
        p = startClear ? raisedAt : Slide<true>(physics, p, lift, floorY);
        double raised = std::max(0.0, (p.y - pos.y) - up);
        if (startClear)
            p += horizontal;
        else
            p = Slide<false>(physics, p, horizontal, floorY);
        geom::DVec3 ground(0.0);
        p = SlideInLine<true>(physics, p, geom::DVec3(0.0, -(raised + down), 0.0), floorY, &ground);
        bool landedOnFloor = ground.y > floorY;
        bool landedNowhere = ground == geom::DVec3(0.0);
        if ((landedOnFloor || landedNowhere) && p.y - pos.y <= up + double(step) + 1e-6) {
            pos = p;
            done = true;
        } else {
            lastFlags = flagsBefore;
            hits.resize(hitsBefore);
            hitColliders.resize(hitsBefore);
        }
    }
    if (!done) {
        if (up > 0.0) pos = Slide<true>(physics, pos, geom::DVec3(0.0, up, 0.0), floorY);
        if (across > 1e-9) pos = Slide<false>(physics, pos, horizontal, floorY);
        if (down > 0.0) pos = Slide<true>(physics, pos, geom::DVec3(0.0, -down, 0.0), floorY);
    }

    float dt = Time::deltaTime();
    lastVelocity = dt > 0.0f ? F((pos - start) / double(dt)) : Vec3(0.0f);
    nearSolids.Reset();  // the shapes it points at may move from here on
    transform().SetPosition(F(pos));
    physics.Refresh(*this);
    if (!delivering && !gameObject().hearsControllerHits()) {
        // DeliverHits' first answer, in line: no component of the object has a handler.
        hits.clear();
        hitColliders.clear();
    } else {
        DeliverHits();
    }
    return lastFlags;
}

void CharacterController::DeliverHits() {
    if (delivering) return;  // a Move from inside a hit handler: the outer loop delivers
    if (!gameObject().hearsControllerHits()) {
        // No component of the object has a handler: nothing would run.
        hits.clear();
        hitColliders.clear();
        return;
    }
    delivering = true;
    Ref<CharacterController> self(this);
    for (size_t i = 0; i < hits.size() && i < kMaxHitsDelivered; ++i) {
        ControllerColliderHit h = hits[i];
        h.collider = hitColliders[i].Get();
        if (!h.collider) continue;
        GameObject& go = gameObject();
        auto& list = go.components();
        for (size_t k = 0; k < list.size(); ++k) {
            Component* c = list[k].get();
            // One without a handler of its own would run the empty default.
            if (!c || !c->hearsControllerHits() || c->IsDestroyRequested() || !c->enabled()) continue;
            CallGuarded(go.name(), "OnControllerColliderHit", [&] { c->OnControllerColliderHit(h); });
            if (!self.Get()) return;            // destroyed by the handler: touch nothing of it
            if (!hitColliders[i].Get()) break;  // the collider hit is gone: no more reports of it
        }
    }
    hits.clear();
    hitColliders.clear();
    delivering = false;
}

void CharacterController::ApplyFields(const FieldReader& f) {
    Collider::ApplyFields(f);
    localCenter = f.Vector3("center", localCenter);
    moveMeasured = false;
    SetRadius(f.Float("radius", capsuleRadius));
    SetHeight(f.Float("height", capsuleHeight));
    SetStepOffset(f.Float("stepOffset", step));
    SetSkinWidth(f.Float("skinWidth", skin));
    SetSlopeLimit(f.Float("slopeLimit", slopeDegrees));
}

}  // namespace engine
