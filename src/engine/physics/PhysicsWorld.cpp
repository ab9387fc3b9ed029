#include "engine/physics/PhysicsWorld.h"

#include "engine/GameObject.h"
#include "engine/Guard.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DownTwins.h"
#include "engine/physics/Lanes.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/matrix_transform.hpp>

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <type_traits>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace engine {

namespace {
// A hot loop's append: the growth (taken on first use only, once the buffers have their room)
// is kept out of the loop's cache lines; the growth policy is the vector's own.
template <class V, class T>
[[gnu::cold]] [[gnu::noinline]] void PushGrowing(V& v, const T& x) {
    v.push_back(x);
}
template <class V, class T>
inline void PushRoomy(V& v, const T& x) {
    if (v.size() == v.capacity()) [[unlikely]]
        PushGrowing(v, x);
    else
        v.push_back(x);
}
// Grows to `n` (never shrinks): the same as resize(n) then. The few elements a step adds are
// appended in line, where resize is a call that fills through memset.
template <class V>
inline void GrowTo(V& v, size_t n) {
    while (v.size() < n) PushRoomy(v, typename V::value_type{});
}
// Shrinks to `n` (never grows): the same as resize(n) then. For elements with nothing to
// destroy it drops them one by one in line, where resize and erase are calls with room for
// growing or moving that a cut never needs.
template <class V>
inline void CutTo(V& v, size_t n) {
    if constexpr (std::is_trivially_destructible_v<typename V::value_type>) {
        while (v.size() > n) v.pop_back();
    } else {
        v.erase(v.begin() + ptrdiff_t(n), v.end());
    }
}
constexpr float kContactOffset = 0.01f;  // solid surfaces this close count as touching, units
constexpr double kMaxCastDistance = 1.0e6;
constexpr double kBodySkin = 0.005;      // gap a body keeps to what it rests on, units
constexpr double kGroundFriction = 6.0;  // horizontal damping of a body on the floor, 1/s
constexpr double kSleepSpeed = 0.05;     // a grounded body slower than this comes to rest, units/s
constexpr double kFloorNormalY = 0.7;    // normals steeper than about 45 degrees are walls
// A mover's sweeps and overlap tests in one move stay within this of the first one's box, units.
constexpr float kNearGrow = 0.5f;
constexpr size_t kBufferRoom = 256;  // candidates of one query, to begin with
// A mover keeps the still colliders within this of its move's region for its later moves, units:
// across, and up and down (a fall covers more height than a walk covers ground, and a taller
// region costs the grid no more cells).
constexpr float kStillReach = 1.5f;
constexpr float kStillReachY = 12.0f;
constexpr float kStillReachBehind = 0.5f;  // of the 2 x kStillReach across, on the side it came from

geom::DVec3 D(const Vec3& v) {
    return geom::DVec3(v);
}
Vec3 F(const geom::DVec3& v) {
    return Vec3(v);
}
// F of a vector just written by the shape tests, read a number at a time: they write its
// numbers in runs of their own (two and one, or one by one), and a read of two that straddles
// two of those runs waits for them to land where one inside a single run takes its value on
// the way. The same floats as F.
[[gnu::always_inline]] inline Vec3 FAsWritten(const geom::DVec3& v) {
#if defined(__SSE2__)
    const __m128 none = _mm_setzero_ps();
    return Vec3(_mm_cvtss_f32(_mm_cvtsd_ss(none, _mm_load_sd(&v.x))),
                _mm_cvtss_f32(_mm_cvtsd_ss(none, _mm_load_sd(&v.y))),
                _mm_cvtss_f32(_mm_cvtsd_ss(none, _mm_load_sd(&v.z))));
#else
    return F(v);
#endif
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Translation * rotation * scale, built directly: the same numbers as multiplying the three
// matrices out (every product there is by 0 or 1), for a fraction of the work.
Mat4 LocalMatrix(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const Vec3& s = t.localScale();
    Mat4 m;
    m[0] = glm::vec4(r[0] * s.x, 0.0f);
    m[1] = glm::vec4(r[1] * s.y, 0.0f);
    m[2] = glm::vec4(r[2] * s.z, 0.0f);
    m[3] = glm::vec4(t.localPosition(), 1.0f);
    return m;
}

// Whether `inner` lies inside `outer`.
bool Contains(const Aabb& outer, const Aabb& inner) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

[[gnu::noinline]] Aabb BoxOfBox(const geom::Shape& s) {
    return Aabb{F(s.AabbMin()), F(s.AabbMax())};
}

inline Aabb BoxOf(const geom::Shape& s) {
    // A sphere's or capsule's bounds as Shape::AabbMin and AabbMax work them out, in line.
    if (s.kind != geom::ShapeKind::Box)
        return Aabb{F(glm::min(s.a, s.b) - geom::DVec3(s.radius)),
                    F(glm::max(s.a, s.b) + geom::DVec3(s.radius))};
    return BoxOfBox(s);
}

// Lanes of numbers worked out together, each as the same operation alone would.
using namespace lanes;

// A child's world place under a parent that only moved (its axes as before), the parent's
// last column `last` written to its matrix m: MoveBySync's product, the four lanes side by
// side with the same sums in each, as SyncProxy works it out.
// Its first part, the parent's first three columns times the child's position, stands while
// both do; the second adds the parent's last column.
[[gnu::always_inline]] inline F4 OffsetUnder(const Mat4& m, const Vec3& lp) {
    return Load4(&m[0].x) * lp.x + Load4(&m[1].x) * lp.y + Load4(&m[2].x) * lp.z;
}
[[gnu::always_inline]] inline Vec4 OffsetPlus(const F4& offset, const Vec4& last) {
    const F4 sum = offset + F4{last.x, last.y, last.z, last.w} * 1.0f;
    Vec4 next;
    std::memcpy(static_cast<void*>(&next), &sum, sizeof next);
    return next;
}
[[gnu::always_inline]] inline Vec4 PlacedUnder(Mat4& m, const Vec4& last, const Vec3& lp) {
    const Vec4 next = OffsetPlus(OffsetUnder(m, lp), last);
    m[3] = last;
    return next;
}

// Whether a lane of either is not a number.
[[gnu::always_inline]] inline bool AnyNaNOfTwo(const F4& v, const F4& w) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_cmpunord_ps(reinterpret_cast<const __m128&>(v), reinterpret_cast<const __m128&>(w))) != 0;
#else
    for (int i = 0; i < 4; ++i)
        if (!(v[i] == v[i]) || !(w[i] == w[i])) return true;
    return false;
#endif
}
// What Aabb::Inflated(by) subtracts from each lane of the two runs (x - -by is x + by, to the
// bit): `by` in every lane, its sign bit turned where the lane is a max.
[[gnu::always_inline]] inline F4 LowGrowth(float by) {
    const F4 all = F4{} + by;
    return F4(U4(all) ^ U4{0u, 0u, 0u, 0x80000000u});
}
[[gnu::always_inline]] inline F4 HighGrowth(float by) {
    const F4 all = F4{} + by;
    return F4(U4(all) ^ U4{0u, 0x80000000u, 0x80000000u, 0x80000000u});
}

// Contains(outer, inner) for `inner` as its two runs: a max lane's test is its min lane's with
// both sides negated (-a >= -b is a <= b, not a number failing both ways).
[[gnu::always_inline]] inline bool ContainsRuns(const Aabb& outer, const F4& innerLow, const F4& innerHigh) {
    F4 low, high;
    LoadBox(&outer, low, high);
    const U4 lowSigns{0u, 0u, 0u, 0x80000000u}, highSigns{0u, 0x80000000u, 0x80000000u, 0x80000000u};
    const auto in = (F4(U4(innerLow) ^ lowSigns) >= F4(U4(low) ^ lowSigns)) &
                    (F4(U4(innerHigh) ^ highSigns) >= F4(U4(high) ^ highSigns));
    uint64_t bits[2];
    std::memcpy(bits, &in, sizeof bits);
    return (bits[0] & bits[1]) == ~uint64_t(0);
}

// The search box of a collider whose sweep box (its box B grown by g, the largest contact
// offset) is S is B grown by c + g with c <= g: no larger than S grown by g once more, but for
// rounding. Each of the three sums (B - g, c + g, B - (c + g)) is off by at most 2^-24 of its
// size, so a region less g and a 2^-20 part of its largest size on that axis plus g + 1 more on
// every side holds S only if the region holds the search box, with room to spare (worked out
// in doubles, rounded to floats by at most a 2^-24 part more), however large or small the
// numbers. A region that does not hold a number, or too large, comes out holding nothing.
// Its max side is kept negated (see SweepBoxInside).
void SweepRoomIn(const Aabb& region, float grow, float (&in)[6]) {
    for (int k = 0; k < 3; ++k) {
        const double lo = region.min[k], hi = region.max[k];
        const double size = std::max(std::abs(lo), std::abs(hi));
        const double room = double(grow) + (size + double(grow) + 1.0) * 0x1p-20;
        const bool holds = lo <= hi && size + room <= double(std::numeric_limits<float>::max());
        in[k] = holds ? static_cast<float>(lo + room) : std::numeric_limits<float>::quiet_NaN();
        in[3 + k] = holds ? static_cast<float>(room - hi) : std::numeric_limits<float>::quiet_NaN();
    }
}
// Whether a sweep box (six floats in Aabb's order) lies inside the region SweepRoomIn made:
// each lane of its two runs, a max lane negated, no less than the region's.
// The same for the box as its two runs.
[[gnu::always_inline]] inline bool SweepRunsInside(const float (&in)[6], F4 low, F4 high) {
    F4 inLow, inHigh;
    LoadBox(in, inLow, inHigh);
    low = F4(U4(low) ^ U4{0u, 0u, 0u, 0x80000000u});
    high = F4(U4(high) ^ U4{0u, 0x80000000u, 0x80000000u, 0x80000000u});
    return AllFourHold((low >= inLow) & (high >= inHigh));
}
[[gnu::always_inline]] inline bool SweepBoxInside(const float (&in)[6], const void* sweepBox) {
    F4 low, high;
    LoadBox(sweepBox, low, high);
    return SweepRunsInside(in, low, high);
}

template <class V>
[[gnu::always_inline]] inline bool SameBits(const V& a, const V& b) {
    // memcmp(...) == 0 without the call, eight bytes at a time.
    static_assert(sizeof(V) == 12 || sizeof(V) == 16);
    const char* x = reinterpret_cast<const char*>(&a);
    const char* y = reinterpret_cast<const char*>(&b);
    uint64_t x0, y0;
    std::memcpy(&x0, x, 8);
    std::memcpy(&y0, y, 8);
    if constexpr (sizeof(V) == 16) {
        uint64_t x1, y1;
        std::memcpy(&x1, x + 8, 8);
        std::memcpy(&y1, y + 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    } else {
        uint32_t x1, y1;
        std::memcpy(&x1, x + 8, 4);
        std::memcpy(&y1, y + 8, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
}

// Whether a chain level's rotation and scale are the recorded ones, as numbers and to the bit.
[[gnu::always_inline]] inline bool SameAxes(const Quat& rotation, const Vec3& scale, const Transform& t) {
    // The bits first: they mostly decide, in a few instructions. Numbers with the same bits
    // are equal unless one is NaN (a NaN equals nothing), so that is what is left to ask,
    // seven lanes at once (x == x is false for NaN alone).
    if (!SameBits(rotation, t.localRotation()) || !SameBits(scale, t.localScale())) return false;
    const F4 r = Load4(&rotation.x), k = F4{scale.x, scale.y, scale.z, 0.0f};
    return AllFourHold((r == r) & (k == k));
}

// (p, 1), its four lanes put together in registers: a Vec4 built field by field on the stack
// and read back whole waits for its narrower stores to land.
[[gnu::always_inline]] inline Vec4 LastColumn(const Vec3& p) {
    const F4 v = F4(U4(Three(&p.x)) | U4{0u, 0u, 0u, 0x3f800000u});
    Vec4 out;
    std::memcpy(static_cast<void*>(&out), &v, sizeof out);
    return out;
}

// Whether v * 0 gives the same four numbers as w * 0 (lanes::SameTimesZero).
bool SameTimesZero(const Vec4& v, const Vec4& w) {
    return lanes::SameTimesZero(Load4(&v.x), Load4(&w.x));
}

// Transform::localToWorldMatrix() as far as a mover reads it (its capsule stands upright and
// takes its scale from the chain): the last column to the bit, the others the identity's.
// With a finite position and rotation the object's own matrix (translation, rotation and
// scale multiplied out) ends in (position + 0, 1): the products that lead there add only
// zeros to the position, and adding 0 is what turns a -0 into 0 there.
// Whether the object's own matrix ends in (p + 0, 1), as below.
bool OriginIsPosition(const Vec3& p, const Quat& q) {
    constexpr float kBig = 1e18f;  // rotation parts up to this keep the rotation matrix finite
    // Side by side: |q| < kBig in each lane, and p's numbers finite (x - x is 0 for finite x
    // alone), as the lanes one at a time would tell.
    const F4 a = Load4(&q.x), v = F4{p.x, p.y, p.z, 0.0f};
    const F4 magnitude = (F4)((U4)a & (U4{} + 0x7fffffffu));
    return AllFourHold((magnitude < kBig) & (v - v == 0.0f));
}

Mat4 OriginMatrix(const Transform& t) {
    const Vec3& p = t.localPosition();
    const Quat& q = t.localRotation();
    if (!OriginIsPosition(p, q)) return t.localToWorldMatrix();
    Mat4 m(1.0f);
    const Vec4 local(p + Vec3(0.0f), 1.0f);
    if (!t.parent()) {
        m[3] = local;
        return m;
    }
    const Mat4 up = t.parent()->localToWorldMatrix();
    m[3] = up[0] * local[0] + up[1] * local[1] + up[2] * local[2] + up[3] * local[3];
    return m;
}

[[gnu::always_inline]] inline Aabb SweptBox(const geom::Probe& p, const geom::DVec3& dir, double dist) {
    geom::DVec3 lo = glm::min(p.p0, p.p1), hi = glm::max(p.p0, p.p1);
    geom::DVec3 d = dir * dist;
    geom::DVec3 lo2 = glm::min(lo, lo + d), hi2 = glm::max(hi, hi + d);
    geom::DVec3 r(p.radius + 1e-3);
    return Aabb{F(lo2 - r), F(hi2 + r)};
}
// SweptBox for a sweep straight up or down (dir's x and z zeros of either sign), less the
// steps that change nothing: there the motion's x and z (0 * dist) are zeros or not numbers,
// and neither takes lo + it below lo nor hi + it above hi (glm::min and max keep the first of
// two that compare equal or not at all), so lo2 and hi2 keep the probe's own x and z.
[[gnu::always_inline]] inline Aabb SweptBoxOf(const geom::Probe& p, const geom::DVec3& dir, double dist) {
    if (!(dir.x == 0.0 && dir.z == 0.0)) return SweptBox(p, dir, dist);
#if defined(__SSE2__)
    // x and z two lanes at a time, with the same operations: glm::min(a, b) is b < a ? b : a,
    // as minpd(b, a) gives it (and max alike). Not x and y: the caller has most often just
    // written the probe a number at a time, and a read of two neighbours over two such writes
    // would wait for them to land.
    const __m128d a = _mm_set_pd(p.p0.z, p.p0.x), b = _mm_set_pd(p.p1.z, p.p1.x);
    const __m128d lo = _mm_min_pd(b, a), hi = _mm_max_pd(b, a);
    const double d = dir.y * dist;
    double loY = glm::min(p.p0.y, p.p1.y), hiY = glm::max(p.p0.y, p.p1.y);
    loY = glm::min(loY, loY + d);
    hiY = glm::max(hiY, hiY + d);
    const double r = p.radius + 1e-3;
    const __m128d rr = _mm_set1_pd(r);
    const __m128 low = _mm_cvtpd_ps(_mm_sub_pd(lo, rr)), high = _mm_cvtpd_ps(_mm_add_pd(hi, rr));  // x, z
    const __m128 ys = _mm_cvtpd_ps(_mm_set_pd(hiY + r, loY - r));  // min.y, max.y
    // Put together in registers, written as one run of four and one of two (a read of the
    // box just after narrower writes would wait for them).
    const __m128 zx = _mm_unpacklo_ps(_mm_shuffle_ps(low, low, 1), high);  // min.z, max.x
    const __m128 first = _mm_movelh_ps(_mm_unpacklo_ps(low, ys), zx);      // min.x, min.y, min.z, max.x
    const __m128 last =
        _mm_unpacklo_ps(_mm_shuffle_ps(ys, ys, 1), _mm_shuffle_ps(high, high, 1));  // max.y, max.z
    Aabb box;
    static_assert(sizeof(Aabb) == 6 * sizeof(float) && offsetof(Aabb, max) == 3 * sizeof(float));
    char* at = reinterpret_cast<char*>(&box.min.x);
    std::memcpy(at, &first, 4 * sizeof(float));
    std::memcpy(at + 4 * sizeof(float), &last, 2 * sizeof(float));
    return box;
#else
    geom::DVec3 lo = glm::min(p.p0, p.p1), hi = glm::max(p.p0, p.p1);
    const double d = dir.y * dist;
    lo.y = glm::min(lo.y, lo.y + d);
    hi.y = glm::max(hi.y, hi.y + d);
    const geom::DVec3 r(p.radius + 1e-3);
    return Aabb{F(lo - r), F(hi + r)};
#endif
}

// Calls `hook` on every enabled component of `self`'s object. A handler may destroy
// either side on the spot: then the remaining components are not called. Handles are only
// looked at again when some object went during the call.
template <class Hook>
void SendToComponents(Collider& self, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
                      uint8_t kind, const char* name, Hook&& hook) {
    GameObject& go = self.gameObject();
    if (!(go.contactHookKinds() & kind)) return;
    Ref<GameObject> alive(&go);
    const std::string where = go.name();
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c || c->IsDestroyRequested() || !c->enabled()) continue;
        const uint64_t gone = ObjectRegistry::GoneCount();
        CallGuarded(where, name, [&] { hook(*c); });
        if (gone != ObjectRegistry::GoneCount() && (!alive.Get() || !selfRef.Get() || !otherRef.Get()))
            return;
    }
}
}  // namespace

PhysicsWorld::PhysicsWorld() {
    // The per-frame buffers start with room for a crowded corner of an arena, so that the
    // first seconds of a match do not grow them one query at a time.
    candidates.reserve(kBufferRoom);
    stillCandidates.reserve(kBufferRoom);
    castHits.reserve(kBufferRoom);
    overlapScratch.reserve(kBufferRoom);
    prevFound.reserve(kBufferRoom);
    pairPool.reserve(kBufferRoom);
    placeMarks.reserve(kBufferRoom);
    freePairs.reserve(kBufferRoom);
    exitedPairs.reserve(kBufferRoom);
    pairOrder.reserve(kBufferRoom);
    pairOrderBefore.reserve(kBufferRoom);
    exitAt.reserve(kBufferRoom);
    newPairs.reserve(kBufferRoom);
    events.reserve(kBufferRoom);
    heardEvents.reserve(kBufferRoom);
    heardEventAt.reserve(kBufferRoom);
    heardNext.reserve(kBufferRoom);
    heardPairs.reserve(kBufferRoom);
    droppedInDelivery.reserve(16);
    lane.reserve(kBufferRoom);
    changedSlots.Reserve(kBufferRoom);
    laneJoins.reserve(kBufferRoom);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine deletes objects first; anything left unregisters here so no collider
    // points at a dead world.
    for (int slot : active)
        if (Collider* c = slots[slot].collider) {
            c->world = nullptr;
            c->proxy = -1;
            c->gameObject().physicsProxy = -1;
        }
    for (Rigidbody* b : bodies) b->world = nullptr;
    for (const LaneEntry& e : lane) e.t->StopWatching();
    for (const RootEntry& e : roots) e.t->StopWatching();
}

// ---- registration

void PhysicsWorld::Add(Collider& c) {
    if (c.world) return;
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    Proxy& p = slots[slot];
    p = Proxy{};
    p.collider = &c;
    p.serial = c.serial;
    p.activeIndex = static_cast<int>(active.size());
    GameObject& go = c.gameObject();
    p.nextOnObject = go.physicsProxy;
    go.physicsProxy = slot;
    p.sphere = dynamic_cast<const SphereCollider*>(&c);
    if (auto* mover = dynamic_cast<CharacterController*>(&c)) {
        p.isMover = true;
        movers.push_back(mover);
        BodiesChanged(*mover);
        syncedFrame = -1;  // colliders below it now move with it
    }
    active.push_back(slot);
    attachedDirty = true;
    c.world = this;
    c.proxy = slot;
    c.transform().AddCollidersBelow(1);
    UpdateProxy(slot);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world != this || c.proxy < 0) return;
    ++removals;
    ++stillEpoch;
    int slot = c.proxy;
    DropPairsOf(c.serial);
    broad.Remove(slot);
    Proxy& p = slots[slot];
    int idx = p.activeIndex;
    int last = active.back();
    active[idx] = last;
    slots[last].activeIndex = idx;
    active.pop_back();
    attachedDirty = true;
    GameObject& go = c.gameObject();
    go.transform().AddCollidersBelow(-1);
    for (int* link = &go.physicsProxy; *link >= 0; link = &slots[*link].nextOnObject)
        if (*link == slot) {
            *link = p.nextOnObject;
            break;
        }
    if (p.isMover) {
        std::erase(movers, static_cast<CharacterController*>(&c));
        BodiesChanged(c);
        syncedFrame = -1;
    }
    ListMovingSolid(slot, false);
    LeaveLane(slot);
    LeaveRoots(slot);
    p = Proxy{};
    freeSlots.push_back(slot);
    c.world = nullptr;
    c.proxy = -1;
}

void PhysicsWorld::Refresh(Collider& c) {
    if (c.world == this && c.proxy >= 0) UpdateProxy(c.proxy);
}

void PhysicsWorld::BodiesChanged(const Component& carrier) {
    carriersDirty = true;
    ++carrierVersion;
    for (LaneEntry& e : lane) DisarmLane(e);  // armed at the carrierVersion before
    for (RootEntry& e : roots) DisarmRoot(e);
    // Only the colliders at and below the carrier can have changed what they move with.
    carrier.transform().NoteMoved();
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.world) return;
    body.world = this;
    bodies.push_back(&body);
    bodyOrderStale = true;
    BodiesChanged(body);
    syncedFrame = -1;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.world != this) return;
    body.world = nullptr;
    std::erase(bodies, &body);
    bodyOrderStale = true;
    BodiesChanged(body);
    syncedFrame = -1;
}

const Component* PhysicsWorld::FindAttachment(const Collider& collider, bool& dynamic) {
    dynamic = false;
    if (carriersDirty) {
        carriers.clear();
        // A body wins over a mover on the same object: it is listed first and the listing
        // order breaks ties (a stable sort would take a buffer every time).
        for (Rigidbody* b : bodies) carriers.push_back({&b->gameObject(), b, b, carriers.size()});
        for (CharacterController* m : movers)
            carriers.push_back({&m->gameObject(), m, nullptr, carriers.size()});
        std::sort(carriers.begin(), carriers.end(), [](const Carrier& a, const Carrier& b) {
            return a.object != b.object ? a.object < b.object : a.listed < b.listed;
        });
        carriersDirty = false;
    }
    if (carriers.empty()) return nullptr;
    for (const GameObject* go = &collider.gameObject(); go; go = go->ParentObject()) {
        auto it = std::lower_bound(carriers.begin(), carriers.end(), go,
                                   [](const Carrier& c, const GameObject* o) { return c.object < o; });
        if (it == carriers.end() || it->object != go) continue;
        dynamic = it->body ? !it->body->isKinematic() : true;
        return it->attachment;
    }
    return nullptr;
}

void PhysicsWorld::UpdateProxy(int slot) {
    Proxy& p = slots[slot];
    const Transform& t = p.collider->transform();
    if (!p.isMover || !syncShortcuts) return UpdateProxy(slot, t.localToWorldMatrix());
    if (p.carrierVersion == carrierVersion && p.chain.size() == 1 && p.chain[0].t == &t && !t.parent()) {
        // A mover on a root object, as it refreshes after each move: what UpdateProxy does,
        // knowing that the chain runs through the same transform (so that what it moves with
        // is not looked up again).
        Proxy::Link& l = p.chain[0];
        // Read into locals, which the steps below read (the link's floats just stored would be
        // read back one at a time from wider stores), and stored as bytes, a field at a time:
        // floats copied, never worked on, the same bits as the assignments.
        const Vec3 position = t.localPosition(), scale = t.localScale();
        const Quat rotation = t.localRotation();
        std::memcpy(static_cast<void*>(&l.position), &position, sizeof l.position);
        std::memcpy(static_cast<void*>(&l.rotation), &rotation, sizeof l.rotation);
        std::memcpy(static_cast<void*>(&l.scale), &scale, sizeof l.scale);
        p.placedAt = Transform::LastChangeStamp();
        p.syncPlaced = false;
        // A move of its position alone keeps the capsule's measures (MoveShape tells); at the
        // root OriginMatrix's last column is the position's, mostly, and the world scale is the
        // local one.
        const auto* mover = static_cast<const CharacterController*>(p.collider);
        const bool atOrigin = OriginIsPosition(position, rotation);
        bool empty;
        // The box in a local as well, so that the broad phase is told it from registers rather
        // than from the slot it was just stored to.
        Aabb box;
        if (!atOrigin || !mover->MoveShapeByMoveMeasures(p.shape, box, position + Vec3(0.0f), scale, empty)) {
            [&]() __attribute__((noinline)) {
                if (atOrigin)
                    mover->MoveShapeTo(p.shape, position + Vec3(0.0f), scale);
                else
                    mover->CharacterController::MoveShape(p.shape, OriginMatrix(t));
                empty = mover->IsEmptyAt(scale);
                p.box = BoxOf(p.shape);
            }
            ();
            box = p.box;
        }
        p.box = box;
        // FinishPlacing for a mover, in line, step for step (its shape is a capsule).
        if ((p.attachment != nullptr) != p.listedAttached) attachedDirty = true;
        p.dynamicAttachment = true;
        p.contactOffset = mover->skinWidth() + kContactOffset;
        p.empty = empty;
        NoteContactOffset(p.contactOffset);
        // MarkChanged in line.
        if (!p.attachment) ++stillEpoch;
        if (p.changedEpoch != pairEpoch) {
            p.changedEpoch = pairEpoch;
            changedSlots.push_back(slot);
        }
        const bool movingSolid = !p.empty && p.attachment && !p.collider->isTrigger();
        if (movingSolid != (p.movingSolidAt >= 0)) ListMovingSolid(slot, movingSolid);
        if (p.empty)
            broad.Remove(slot);
        else if (p.attachment)
            broad.SetMovingRound(slot, box, p.shape);
        else
            broad.Set(slot, box, p.shape, false);
        return;
    }
    UpdateProxy(slot, OriginMatrix(t));
}

PhysicsWorld::ChainChange PhysicsWorld::CompareChain(const Proxy& p) {
    size_t i = 0;
    bool moved = false, sameBits = true;
    for (const Transform* t = &p.collider->transform(); t; t = t->parent(), ++i) {
        if (i >= p.chain.size()) return ChainChange::Other;
        const Proxy::Link& l = p.chain[i];
        if (l.t != t) return ChainChange::Other;
        // Recorded at placedAt as it stood (rotation and scale to the bit, the position as a
        // number) and not changed since.
        if (syncShortcuts && t->ChangeStamp() <= p.placedAt) continue;
        if (l.rotation != t->localRotation() || l.scale != t->localScale()) return ChainChange::Other;
        // A zero that changed its sign: the same numbers, other bits.
        sameBits = sameBits && SameBits(l.rotation, t->localRotation()) && SameBits(l.scale, t->localScale());
        moved = moved || l.position != t->localPosition();
    }
    if (i != p.chain.size()) return ChainChange::Other;
    if (!moved) return ChainChange::None;
    return sameBits ? ChainChange::Positions : ChainChange::Other;
}

bool PhysicsWorld::RecordChain(Proxy& p) {
    size_t i = 0;
    bool same = true;
    for (const Transform* t = &p.collider->transform(); t; t = t->parent(), ++i) {
        if (i == p.chain.size()) {
            same = false;
            p.chain.emplace_back();
        }
        Proxy::Link& l = p.chain[i];
        same = same && l.t == t;
        l.t = t;
        l.position = t->localPosition();
        l.rotation = t->localRotation();
        l.scale = t->localScale();
    }
    if (i != p.chain.size()) {
        same = false;
        p.chain.resize(i);
    }
    p.placedAt = Transform::LastChangeStamp();
    return same;
}

void PhysicsWorld::UpdateProxy(int slot, const Mat4& localToWorld) {
    DisarmFollower(slot);
    Proxy& p = slots[slot];
    p.syncPlaced = false;
    if (p.laneAt >= 0) lane[p.laneAt].armed = false;  // RecordChain writes placedAt
    // What it moves with depends only on the bodies and movers and on its parents.
    const bool sameLinks = RecordChain(p);
    const bool sameCarrier = p.carrierVersion == carrierVersion && sameLinks;
    p.carrierVersion = carrierVersion;
    p.shape = p.collider->ShapeAt(localToWorld);
    p.box = BoxOf(p.shape);
    if (!sameCarrier) {
        const Component* before = p.attachment;
        p.attachment = FindAttachment(*p.collider, p.dynamicAttachment);
        if (p.attachment != before) ++stillEpoch;  // it joined or left the still ones
        p.velocityCarrierVersion = 0;              // the hierarchy above may differ now
    }
    FinishPlacing(slot);
}

void PhysicsWorld::PlaceBySync(int slot) {
    const Transform& t = slots[slot].collider->transform();
    memoOverflowed = false;
    const Mat4 world = WorldMatrix(t);
    UpdateProxy(slot, world);
    if (!syncShortcuts) return;
    // The memo holds every parent's matrix of this sync: the ones the product above used.
    Proxy& p = slots[slot];
    p.chain[0].world = world;
    size_t i = 1;
    for (const Transform* a = t.parent(); a; a = a->parent(), ++i) p.chain[i].world = MemoMatrix(*a);
    if (p.sphere) {
        // The matrix product's first sums, as glm forms them (see sphereFirst).
        const Vec3& c = p.sphere->center();
        p.sphereFirst = world[0] * Vec4(c.x) + world[1] * Vec4(c.y);
        p.sphereThird = world[2] * Vec4(c.z);
    }
    p.syncPlaced = !memoOverflowed;
}

bool PhysicsWorld::MoveBySync(int slot) {
    // The matrices again from the root down, as WorldMatrix multiplies them, with only the
    // last columns changing: a level's own matrix has its rotation and scale in the first
    // three columns (kept) and its position in the last. The product with a parent matrix m
    // takes m's last column into the first three only as m[3] * 0 (their w is 0), so they
    // keep their bits while m[3] stays finite with the same signs.
    Proxy& p = slots[slot];
    if (!p.syncPlaced) return false;
    const size_t n = p.chain.size();
    Proxy::Link* l = &p.chain[n - 1];
    l->position = l->t->localPosition();
    Vec4 last(l->position, 1.0f);
    for (size_t k = n - 1; k > 0; --k) {
        const Mat4& m = p.chain[k].world;  // first three columns current, the last one as before
        if (!SameTimesZero(last, m[3])) return false;
        Proxy::Link& below = p.chain[k - 1];
        below.position = below.t->localPosition();
        const Vec4 local(below.position, 1.0f);
        const Vec4 next = m[0] * local[0] + m[1] * local[1] + m[2] * local[2] + last * local[3];
        p.chain[k].world[3] = last;
        last = next;
    }
    Mat4& world = p.chain[0].world;
    world[3] = last;
    p.placedAt = Transform::LastChangeStamp();
    PlaceMoved(p, slot);
    return true;
}

void PhysicsWorld::PlaceSphereMoved(Proxy& p, int slot) {
    PlaceSphereAt(p, slot, Vec3(p.chain[0].world[3]));
}

namespace {
// MoveShape and BoxOf of a sphere (whose ends are its centre), in line: the matrix product
// with only its last column new (its w is 1), `first` and `third` its kept sums (see
// Proxy::sphereFirst), each four floats to read (the fourth is not used). Four lanes at once,
// each the same sums as one at a time. `w` the new last column's x, y, z in lanes 0 to 2 (the
// fourth not used). `corners` and `spans` as BroadPhase::SetPlacedRoundBySpans takes them.
[[gnu::always_inline]] inline void SphereAt(const float* first, const float* third, const F4& w,
                                            geom::Shape& shape, Aabb& box, BroadPhase::Corners& corners,
                                            BroadPhase::Corners& spans) {
    const double r = shape.radius;
#if defined(__SSE2__)
    // The same numbers as the lanes below, each lane worked as one at a time; the box's and
    // the cells test's runs put together from the converted pairs with few shuffles.
    __m128 at;
    std::memcpy(&at, &w, sizeof at);
    const __m128 sum = _mm_add_ps(_mm_loadu_ps(first), _mm_add_ps(_mm_loadu_ps(third), at));
    const __m128d xy = _mm_cvtps_pd(sum), zw = _mm_cvtps_pd(_mm_movehl_ps(sum, sum));
    _mm_storeu_pd(&shape.center.x, xy);
    _mm_store_sd(&shape.center.z, zw);
    _mm_storeu_pd(&shape.a.x, xy);
    _mm_store_sd(&shape.a.z, zw);
    _mm_storeu_pd(&shape.b.x, xy);
    _mm_store_sd(&shape.b.z, zw);
    const __m128d rr = _mm_set1_pd(r);
    const __m128d xz = _mm_unpacklo_pd(xy, zw), yy = _mm_unpackhi_pd(xy, xy);
    const __m128 lowXZ = _mm_cvtpd_ps(_mm_sub_pd(xz, rr)), highXZ = _mm_cvtpd_ps(_mm_add_pd(xz, rr));
    // (y - r, y + r)
    const __m128 ys = _mm_cvtpd_ps(_mm_move_sd(_mm_add_pd(yy, rr), _mm_sub_pd(yy, rr)));
    const __m128 level = _mm_movelh_ps(lowXZ, highXZ);  // min x, min z, max x, max z
    std::memcpy(&corners, &level, sizeof corners);
    // (y - r, y + r) twice: the back run's source, and less itself the height spans.
    const __m128 yy4 = _mm_movelh_ps(ys, ys);
    const __m128 dy = _mm_sub_ps(yy4, yy4);
    std::memcpy(&spans, &dy, sizeof spans);
    // min x, y, z, max x; then max y, z in the upper half of (…, max x, max y, max z).
    const __m128 front = _mm_shuffle_ps(_mm_unpacklo_ps(lowXZ, ys), level, _MM_SHUFFLE(2, 1, 1, 0));
    const __m128 back = _mm_unpackhi_ps(yy4, level);
    static_assert(sizeof(Aabb) == 6 * sizeof(float));
    float* to = reinterpret_cast<float*>(&box);
    _mm_storeu_ps(to, front);
    _mm_storeh_pi(reinterpret_cast<__m64*>(to + 4), back);
#else
    const F4 sum = Load4(first) + (Load4(third) + w);
    const D2 xy = __builtin_convertvector(__builtin_shufflevector(sum, sum, 0, 1), D2);
    const double z = double(sum[2]);
    const D2 rr = {r, r};
    // x and y as one store each (a DVec3 is its three numbers in a row).
    std::memcpy(static_cast<void*>(&shape.center), &xy, sizeof xy);
    shape.center.z = z;
    std::memcpy(static_cast<void*>(&shape.a), &xy, sizeof xy);
    shape.a.z = z;
    std::memcpy(static_cast<void*>(&shape.b), &xy, sizeof xy);
    shape.b.z = z;
    const F2 lo = __builtin_convertvector(xy - rr, F2), hi = __builtin_convertvector(xy + rr, F2);
    const float lowZ = float(z - r), highZ = float(z + r);
    corners = BroadPhase::Corners{lo[0], lowZ, hi[0], highZ};
    spans = BroadPhase::Corners{lo[1] - lo[1], hi[1] - hi[1], lo[1] - lo[1], hi[1] - hi[1]};
    // The box's six numbers in their order (min x, y, z, max x, y, z) as two stores.
    const F4 front = {lo[0], lo[1], lowZ, hi[0]};
    const F2 back = {hi[1], highZ};
    static_assert(sizeof(Aabb) == sizeof front + sizeof back);
    char* to = reinterpret_cast<char*>(&box);
    std::memcpy(to, &front, sizeof front);
    std::memcpy(to + sizeof front, &back, sizeof back);
#endif
}
[[gnu::always_inline]] inline void SphereAt(const float* first, const float* third, const Vec3& w,
                                            geom::Shape& shape, Aabb& box, BroadPhase::Corners& corners,
                                            BroadPhase::Corners& spans) {
    SphereAt(first, third, Three(&w.x), shape, box, corners, spans);
}
[[gnu::always_inline]] inline void SphereAt(const float* first, const float* third, const Vec3& w,
                                            geom::Shape& shape, Aabb& box) {
    BroadPhase::Corners corners, spans;
    SphereAt(first, third, w, shape, box, corners, spans);
}
}  // namespace

void PhysicsWorld::PlaceSphereAt(Proxy& p, int slot, const Vec3& w) {
    SphereAt(&p.sphereFirst.x, &p.sphereThird.x, w, p.shape, p.box);
    broad.Set(slot, p.box, p.shape, p.attachment != nullptr);
}

void PhysicsWorld::PlaceMoved(Proxy& p, int slot) {
    if (p.sphere) return PlaceSphereMoved(p, slot);  // never a mover, never empty
    p.collider->MoveShape(p.shape, p.chain[0].world);
    p.box = BoxOf(p.shape);
    // What it moves with, whether it is empty and its offset stand (a mover's skin width is
    // read again: it may change without a refresh); the sync marked it changed already.
    if (p.isMover) {
        p.contactOffset = static_cast<const CharacterController*>(p.collider)->skinWidth() + kContactOffset;
        NoteContactOffset(p.contactOffset);
    }
    if (p.empty)
        broad.Remove(slot);
    else
        broad.Set(slot, p.box, p.shape, p.attachment != nullptr);
}

void PhysicsWorld::FinishPlacing(int slot) {
    Proxy& p = slots[slot];
    if ((p.attachment != nullptr) != p.listedAttached) attachedDirty = true;
    if (p.isMover) {
        const auto* mover = static_cast<const CharacterController*>(p.collider);
        p.dynamicAttachment = true;
        p.contactOffset = mover->skinWidth() + kContactOffset;
        p.empty = mover->IsEmpty();
    } else {
        p.contactOffset = kContactOffset;
    }
    NoteContactOffset(p.contactOffset);
    MarkChanged(slot);
    ListMovingSolid(slot, !p.empty && p.attachment && !p.collider->isTrigger());
    if (p.empty)
        broad.Remove(slot);
    else
        broad.Set(slot, p.box, p.shape, p.attachment != nullptr);
}

void PhysicsWorld::ListMovingSolid(int slot, bool member) {
    Proxy& p = slots[slot];
    if (member == (p.movingSolidAt >= 0)) return;
    if (member) {
        if (movingSolids.capacity() == 0) {
            movingSolids.reserve(64);
            movingSolidBytes.reserve(64);
        }
        p.movingSolidAt = static_cast<int>(movingSolids.size());
        movingSolids.push_back(slot);
        movingSolidBytes.push_back(size_t(slot) * sizeof(Proxy));
        return;
    }
    const int last = movingSolids.back();
    movingSolids[p.movingSolidAt] = last;
    movingSolidBytes[p.movingSolidAt] = movingSolidBytes.back();
    slots[last].movingSolidAt = p.movingSolidAt;
    movingSolids.pop_back();
    movingSolidBytes.pop_back();
    p.movingSolidAt = -1;
}

bool PhysicsWorld::KeptListsTellTheirPairs(size_t* solids) const {
    size_t touches = 0;
    for (size_t slot = 0; slot < stillCaches.size() && slot < slots.size(); ++slot) {
        const StillCache& c = stillCaches[slot];
        // Lists still in use only: those of a gone searcher, or made before a still change, wait
        // to be made again (their partners may be gone).
        if (c.serial == 0 || !slots[slot].collider || c.serial != slots[slot].serial || c.epoch != stillEpoch)
            continue;
        for (const StillContact& sc : c.contacts) {
            if (sc.first != sc.pair.first || sc.second != sc.pair.second || sc.kind != sc.pair.kind) return false;
            if (((sc.quiet & kQuietTrigger) != 0) != (sc.pair.kind == PairKind::Trigger)) return false;
            const bool quietPartner = !(sc.partner->contactHookKinds() & Component::kCollisionHooks);
            if (c.hooksSeen == GameObject::contactHooksGained && ((sc.quiet & kQuietPartner) != 0) != quietPartner)
                return false;
            touches += sc.touching && sc.pair.kind == PairKind::Collision;
        }
    }
    if (solids) *solids = touches;
    return true;
}

bool PhysicsWorld::KeptPlacesHold(size_t* placed) const {
    size_t n = 0;
    for (size_t slot = 0; slot < stillCaches.size() && slot < slots.size(); ++slot) {
        const StillCache& c = stillCaches[slot];
        if (c.serial == 0 || !slots[slot].collider || c.serial != slots[slot].serial ||
            c.epoch != stillEpoch || c.pairsWalked + 1 != pairEpoch)
            continue;
        for (const StillContact& sc : c.contacts) {
            if (!sc.touching || !(sc.quiet & kPlaced)) continue;
            ++n;
            if (sc.listed < 0 || size_t(sc.listed) >= pairPool.size()) return false;
            const Pair& at = pairPool[size_t(sc.listed)];
            if (!Lists(sc, at) || !at.SameAs(sc.pair)) return false;
            if (sc.kind != PairKind::Trigger && at.measured) return false;
        }
    }
    if (placed) *placed = n;
    return true;
}

bool PhysicsWorld::PairsOfTriggersMeasured() const {
    for (uint32_t at : pairOrder)
        if (pairPool[at].kind == PairKind::Trigger && !pairPool[at].measured) return false;
    return true;
}

bool PhysicsWorld::MovingSolidsMatchBroadPhase() {
    const float big = std::numeric_limits<float>::max();
    candidates.clear();
    broad.QueryMoving(Aabb{Vec3(-big), Vec3(big)}, candidates);
    std::erase_if(candidates, [&](int slot) { return slots[slot].collider->isTrigger(); });
    std::vector<int> kept = movingSolids;
    std::sort(candidates.begin(), candidates.end());
    std::sort(kept.begin(), kept.end());
    for (size_t i = 0; i < kept.size(); ++i)
        if (slots[kept[i]].movingSolidAt < 0 || movingSolids[slots[kept[i]].movingSolidAt] != kept[i])
            return false;
    if (movingSolidBytes.size() != movingSolids.size()) return false;
    for (size_t i = 0; i < movingSolids.size(); ++i)
        if (movingSolidBytes[i] != size_t(movingSolids[i]) * sizeof(Proxy)) return false;
    return kept == candidates;
}

Mat4 PhysicsWorld::WorldMatrix(const Transform& t) {
    // Only a parent's matrix can be asked for again in the same sync.
    if (!t.children().empty()) return MemoMatrix(t);
    const Mat4 local = LocalMatrix(t);
    return t.parent() ? MemoMatrix(*t.parent()) * local : local;
}

const Mat4& PhysicsWorld::MemoMatrix(const Transform& t) {
    if (memoCount * 2 >= matrixMemo.size()) {
        // Deeper hierarchies than the table was sized for: no sharing, same result.
        memoOverflowed = true;
        memoOverflow = t.localToWorldMatrix();
        return memoOverflow;
    }
    const size_t mask = matrixMemo.size() - 1;
    size_t h = (reinterpret_cast<uintptr_t>(&t) >> 4) * 0x9E3779B97F4A7C15ull;
    for (size_t i = (h >> 20) & mask;; i = (i + 1) & mask) {
        MatrixMemo& e = matrixMemo[i];
        if (e.stamp == memoStamp && e.key == &t) return e.m;
        if (e.stamp != memoStamp) {
            const Mat4 local = LocalMatrix(t);
            Mat4 world = t.parent() ? MemoMatrix(*t.parent()) * local : local;
            // The recursion may have filled this slot; probe again from here.
            for (size_t j = i;; j = (j + 1) & mask) {
                MatrixMemo& f = matrixMemo[j];
                if (f.stamp != memoStamp) {
                    ++memoCount;
                    f.key = &t;
                    f.stamp = memoStamp;
                    f.m = world;
                    return f.m;
                }
            }
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    Engine* current = Engine::Current();
    if (syncShortcuts && Transform::LastChangeStamp() == syncedChanges) {
        syncedFrame = current ? current->time().frameCount : 0;
        syncedStep = stepCount;
        return;
    }
    // Room for every collider's object and its parents, kept at most half full.
    size_t want = 64;
    while (want < active.size() * 8) want *= 2;
    if (matrixMemo.size() < want) {
        matrixMemo.assign(want, MatrixMemo{});
        memoStamp = 0;
    }
    if (++memoStamp == 0) {
        for (MatrixMemo& e : matrixMemo) e.stamp = 0;
        memoStamp = 1;
    }
    memoCount = 0;
    // Only what moved since the last sync (and what lies below it) is looked at again.
    if (++syncStamp == 0) {
        for (Proxy& p : slots) p.syncStamp = 0;
        syncStamp = 1;
    }
    SyncLane();
    SyncRoots();
    const std::vector<Transform*>& moved = Transform::Moved();
    for (size_t i = 0; i < moved.size(); ++i) {
        Transform* t = moved[i];
        if (t->CollidersBelow() <= 0) continue;
        SyncSubtree(*t);
        if (t->CollidersBelow() == 2 && !t->parent() && syncShortcuts) rootJoins.push_back(t);
    }
    Transform::ClearMoved();
    // Off the moved list now: those that fit the lane join it.
    for (int slot : laneJoins) {
        Proxy& p = slots[slot];
        if (!p.collider || p.laneAt >= 0) continue;
        Transform& t = p.collider->transform();
        if (!FitsLane(p, slot, t) || t.WatchedByStamp()) continue;
        t.WatchByStamp();
        p.laneAt = static_cast<int>(lane.size());
        LaneEntry& e = lane.emplace_back();
        e.t = &t;
        e.seen = t.ChangeStamp();
        e.slot = slot;
        ArmLane(e);
    }
    laneJoins.clear();
    for (Transform* t : rootJoins) {
        int own, follower;
        if (t->WatchedByStamp() || !FitsRoots(*t, own, follower)) continue;
        t->WatchByStamp();
        slots[own].rootAt = slots[follower].rootAt = static_cast<int>(roots.size());
        RootEntry& e = roots.emplace_back();
        e.t = t;
        e.seen = t->ChangeStamp();
        e.own = own;
        e.follower = follower;
        e.child = &slots[follower].collider->transform();
        ArmRoot(e);
    }
    rootJoins.clear();
    syncedFrame = current ? current->time().frameCount : 0;
    syncedStep = stepCount;
    syncedChanges = Transform::LastChangeStamp();
}

bool PhysicsWorld::FitsLane(const Proxy& p, int slot, const Transform& t) const {
    return syncShortcuts && p.sphere && p.attachment && !t.parent() && t.CollidersBelow() == 1 &&
           p.nextOnObject < 0 && t.gameObject().physicsProxy == slot;
}

void PhysicsWorld::LeaveLane(int slot) {
    Proxy& p = slots[slot];
    if (p.laneAt < 0) return;
    // A change the lane has not looked at yet goes to the moved list (a collider that came
    // below the shot would miss it otherwise).
    lane[p.laneAt].t->StopWatchingSince(lane[p.laneAt].seen);
    DisarmLane(lane[p.laneAt]);
    const LaneEntry last = lane.back();
    lane[p.laneAt] = last;
    slots[last.slot].laneAt = p.laneAt;
    lane.pop_back();
    p.laneAt = -1;
}

void PhysicsWorld::DisarmLane(LaneEntry& e) {
    if (!e.armed) return;
    e.armed = false;
    Proxy& p = slots[e.slot];
    p.chain[0].position = e.position;
    // The armed way's placings, the last at `seen`: the chain holds the transform's values of
    // then. It was armed placed no earlier than the transform's last change, so `seen` is
    // later only after such a placing. One level, no parent: a later change of the transform
    // (or a parent set) takes a stamp past every stamp of then, as past placedAt's. (A placedAt
    // left behind would only have the chain compared again.)
    if (e.seen > p.placedAt) p.placedAt = e.seen;
}

void PhysicsWorld::ArmLane(LaneEntry& e) {
    e.armed = false;
    const Proxy& p = slots[e.slot];
    const Transform& t = *e.t;
    if (!p.syncPlaced || p.carrierVersion != carrierVersion || p.chain.size() != 1 || p.chain[0].t != &t ||
        t.parent() || t.ChangeStamp() > p.placedAt)
        return;
    const Proxy::Link& l = p.chain[0];
    if (!(l.rotation == l.rotation) || !(l.scale == l.scale)) return;  // NaN: bits alone would not tell
    // Armed, the axes count stands for the transform's rotation and scale: those of the chain.
    if (!SameBits(l.rotation, t.localRotation()) || !SameBits(l.scale, t.localScale())) return;
    e.armed = true;
    e.axesSeen = t.AxesChanges();
    std::memcpy(e.first, &p.sphereFirst.x, sizeof e.first);
    std::memcpy(e.third, &p.sphereThird.x, sizeof e.third);
    e.position = l.position;
}

void PhysicsWorld::SyncLane() {
    // The fast way's stores go through bytes (SphereAt), so that whatever it reads of this
    // world after them would be read again: what stands for the whole sync is read once, and
    // the lane and the slots again only after a way that may change them.
    // With the axes count's round: see AxesCountsTell.
    const bool shortcuts = syncShortcuts && AxesCountsTell();
    const uint32_t stamp = syncStamp;
    const uint64_t epoch = pairEpoch;
    const BroadPhase::Corners cellScale = broad.CellScale();
    LaneEntry* entries = lane.data();
    size_t count = lane.size();
    Proxy* proxies = slots.data();
    for (size_t i = 0; i < count;) {
        LaneEntry& e = entries[i];
        Transform& t = *e.t;
        const uint64_t changed = t.ChangeStamp();
        if (changed == e.seen) {
            ++i;
            continue;
        }
        // Armed, the lane's conditions that can change without a placement are a parent and a
        // collider coming at or below (one collider below a root object is this one alone), and
        // the root shortcut of SyncProxy's that the rotation and scale stand (to the bit). The
        // axes count tells both the rotation and scale and the parent: armed with no parent and
        // those of the chain, each look finds it the same only when none of them was written
        // since the look before (fewer writes of the transform than the count's round between:
        // `shortcuts` holds only then).
        // Nothing looked at this collider yet in this sync when its object has no parent: the
        // lane comes first, and what it did before this entry is other lane entries' own ways
        // and the walks of subtrees that left it (a root object with no parent lies in none).
        if (e.armed && e.axesSeen == t.AxesChanges() && shortcuts && t.CollidersBelow() == 1) {
            ++i;
            e.seen = changed;  // the placing's stamp too (the proxy's placedAt waits: DisarmLane)
            // Nor will anything after the lane in this sync look at it (it lies in no subtree of
            // another, is on no moved list and is no root entry's): its sync stamp is not written.
            // MarkChanged in line (it moves with a body: not a still one).
            const int slot = e.slot;
            Proxy& p = proxies[slot];
            if (p.changedEpoch != epoch) {
                p.changedEpoch = epoch;
                changedSlots.push_back(slot);
            }
            const Vec3& position = t.localPosition();
            if (!(e.position == position)) {
                // Its one level's position while armed (the chain takes it when disarmed); the
                // level's matrix keeps its old last column (every way that reads it writes it first).
                e.position = position;
                // PlaceSphereAt, knowing that it moves with a body (the lane's spheres do) and
                // that the broad phase has it (an armed sphere was placed by FinishPlacing, never
                // empty: not a mover).
                BroadPhase::Corners corners, spans;
                SphereAt(e.first, e.third, position, p.shape, p.box, corners, spans);
                broad.SetPlacedRoundBySpans(slot, p.box, p.shape, corners, spans, cellScale);
            }
            continue;
        }
        DisarmLane(e);  // while `seen` still tells the armed way's last placing
        e.seen = changed;
        const int slot = e.slot;
        Proxy& p = proxies[slot];
        if (!FitsLane(p, slot, t)) {
            // A parent, a second collider or a lost body: back to the moved subtrees' way.
            LeaveLane(slot);
            SyncSubtree(t);
        } else {
            ++i;
            if (p.syncStamp == stamp) continue;
            SyncProxy(slot, t);
            ArmLane(e);
        }
        entries = lane.data();
        count = lane.size();
        proxies = slots.data();
    }
}

bool PhysicsWorld::FitsRoots(const Transform& t, int& own, int& follower) const {
    if (!syncShortcuts || t.parent() || t.CollidersBelow() != 2) return false;
    const int a = t.gameObject().physicsProxy;
    if (a < 0 || slots[a].nextOnObject >= 0 || slots[a].rootAt >= 0 || slots[a].laneAt >= 0) return false;
    for (const Transform* c : t.children()) {
        if (c->CollidersBelow() <= 0) continue;
        // The one child with the other collider, on that child itself.
        const int b = c->gameObject().physicsProxy;
        if (c->CollidersBelow() != 1 || b < 0 || slots[b].nextOnObject >= 0 || slots[b].rootAt >= 0 ||
            slots[b].laneAt >= 0)
            return false;
        own = a;
        follower = b;
        return true;
    }
    return false;
}

void PhysicsWorld::LeaveRoots(int slot) {
    const int at = slots[slot].rootAt;
    if (at < 0) return;
    RootEntry& e = roots[at];
    DisarmRoot(e);
    e.t->StopWatchingSince(e.seen);
    slots[e.own].rootAt = slots[e.follower].rootAt = -1;
    if (static_cast<size_t>(at) + 1 != roots.size()) {
        e = roots.back();
        slots[e.own].rootAt = slots[e.follower].rootAt = at;
    }
    roots.pop_back();
}

void PhysicsWorld::ArmRoot(RootEntry& e) {
    e.armed = false;
    const Proxy& p = slots[e.follower];
    if (!syncShortcuts || !p.sphere || !p.attachment || !p.syncPlaced || p.carrierVersion != carrierVersion ||
        p.chain.size() != 2 || e.t->parent())
        return;
    const Proxy::Link& top = p.chain[1];
    const Proxy::Link& below = p.chain[0];
    // The child as its level of the chain recorded it, under the root, the two placed no
    // earlier than their last changes.
    if (top.t != e.t || below.t != e.child || e.child->parent() != e.t || e.child->ChangeStamp() > p.placedAt ||
        e.t->ChangeStamp() > p.placedAt)
        return;
    if (!(top.rotation == top.rotation) || !(top.scale == top.scale)) return;  // NaN: bits alone would not tell
    // Armed, the root's axes count stands for its rotation and scale: those of the chain.
    if (!SameBits(top.rotation, e.t->localRotation()) || !SameBits(top.scale, e.t->localScale())) return;
    // The matrices' last columns as the moves of the root write them (every placing way
    // leaves them so; this only makes sure of it).
    const Vec4 last(top.position, 1.0f);
    const F4 offset = OffsetUnder(top.world, below.position);
    if (!SameBits(top.world[3], last) || !SameBits(below.world[3], OffsetPlus(offset, last))) return;
    e.armed = true;
    e.axesSeen = e.t->AxesChanges();
    e.placed = 0;
    e.position = top.position;
    std::memcpy(static_cast<void*>(&e.offset), &offset, sizeof offset);
    std::memcpy(e.first, &p.sphereFirst.x, sizeof e.first);
    std::memcpy(e.third, &p.sphereThird.x, sizeof e.third);
}

void PhysicsWorld::DisarmRoot(RootEntry& e) {
    if (!e.armed) return;
    e.armed = false;
    Proxy& p = slots[e.follower];
    Proxy::Link& top = p.chain[1];
    const Vec4 last(e.position, 1.0f);
    top.position = e.position;
    top.world[3] = last;
    F4 offset;
    std::memcpy(&offset, &e.offset, sizeof offset);
    p.chain[0].world[3] = OffsetPlus(offset, last);
    // Placed by the armed way at `placed` (the root's stamp then), which is later than the
    // placing it was armed at: the root's later changes, and the child's (none while armed),
    // take stamps past every stamp of then, as past placedAt's. (Left behind, the follower
    // would take SyncProxy's way more often, with the same answers.)
    if (e.placed > p.placedAt) p.placedAt = e.placed;
}

void PhysicsWorld::SyncRoots() {
    // No transform with colliders below it that is not watched changed since the last sync:
    // a follower's child (never watched: it has a parent) would be on the moved list after
    // any change of its own, its parent's included. An armed follower then needs no look at
    // its child.
    const bool quiet = Transform::Moved().empty();
    const bool countsTell = AxesCountsTell();
    const BroadPhase::Corners cellScale = broad.CellScale();
    for (size_t i = 0; i < roots.size();) {
        RootEntry& e = roots[i];
        Transform& t = *e.t;
        const uint64_t stamp = t.ChangeStamp();
        if (stamp == e.seen) {
            ++i;
            continue;
        }
        // The axes count as found now stands for the root's rotation, scale and parent at
        // the last look (see AxesChanges and AxesCountsTell).
        const bool axesStand = e.axesSeen == t.AxesChanges() && countsTell;
        e.seen = stamp;
        const int own = e.own, follower = e.follower;
        const Transform& c = *e.child;
        const bool armed = e.armed && quiet;
        if (!syncShortcuts || t.parent() || t.CollidersBelow() != 2 || (!armed && c.parent() != &t)) {
            // Its subtree holds other colliders now (or the child went elsewhere): the walk.
            LeaveRoots(own);
            SyncSubtree(t);
            continue;
        }
        ++i;
        // SyncSubtree's visits of its two colliders, in its order: the root's (passed over as
        // there when it is a mover refreshed after its move), then the child's.
        Proxy& p = slots[own];
        if (p.syncStamp != syncStamp) {
            if (p.isMover && p.changedEpoch == pairEpoch && p.attachment &&
                p.carrierVersion == carrierVersion && stamp <= p.placedAt)
                p.syncStamp = syncStamp;
            else
                SyncProxy(own, t);
        }
        Proxy& f = slots[follower];
        const Vec3& position = t.localPosition();
        // FollowRoot's way for an armed follower: its tests on the chain and the child stand
        // while armed and quiet (see RootEntry), as do the follower's body, carrierVersion and
        // sync placing (what changes them disarms it) and its placing before the root's change
        // (armed placed no earlier than the root's change then, or by this way at `placed`);
        // the rest are asked here as there. Nothing looked at the follower yet in this sync:
        // its root has no parent, so it lies in no subtree but the root's, walked by no lane
        // entry and by no root entry before, nor on the moved list (quiet); nor will anything
        // after in this sync look at it: its sync stamp is not written.
        const F4 now = Three(&position.x);
        if (armed && axesStand && MovedOnSameSigns(now, Three(&e.position.x))) {
            // MarkChanged in line (it moves with a body: not a still one).
            if (f.changedEpoch != pairEpoch) {
                f.changedEpoch = pairEpoch;
                changedSlots.push_back(follower);
            }
            e.position = position;
            e.placed = stamp;
            F4 offset;
            std::memcpy(&offset, &e.offset, sizeof offset);
            // OffsetPlus(offset, (position, 1)) in its first three lanes: offset + position * 1.
            BroadPhase::Corners corners, spans;
            SphereAt(e.first, e.third, offset + now, f.shape, f.box, corners, spans);
            broad.SetPlacedRoundBySpans(follower, f.box, f.shape, corners, spans,
                                        cellScale);  // as the lane's (ArmRoot)
            continue;
        }
        if (f.syncStamp == syncStamp) continue;
        DisarmRoot(e);
        FollowRoot(follower, c, t);
        if (quiet) ArmRoot(e);
    }
}

inline void PhysicsWorld::FollowRoot(int slot, const Transform& c, const Transform& up) {
    Proxy& p = slots[slot];
    // SyncProxy's way for a collider standing still on a root object that moved (a collector on
    // a hero): every test it makes on the way to its two-level product comes out the same here,
    // or SyncProxy takes it. (`c` has a parent: it never fits the lane.)
    if (!p.attachment || p.carrierVersion != carrierVersion || p.chain.size() != 2 || !p.syncPlaced ||
        c.ChangeStamp() > p.placedAt || up.ChangeStamp() <= p.placedAt)
        return SyncProxy(slot, c);
    Proxy::Link& top = p.chain[1];
    const Vec3& position = up.localPosition();
    const Vec4 last = LastColumn(position);
    Mat4& m = top.world;
    if (top.t != &up || !SameAxes(top.rotation, top.scale, up) || top.position == position ||
        !SameTimesZero(last, m[3]))
        return SyncProxy(slot, c);
    p.syncStamp = syncStamp;
    // MarkChanged in line (it moves with a body: not a still one).
    if (p.changedEpoch != pairEpoch) {
        p.changedEpoch = pairEpoch;
        changedSlots.push_back(slot);
    }
    top.position = position;
    Proxy::Link& below = p.chain[0];
    below.position = c.localPosition();
    const Vec4 next = PlacedUnder(m, last, below.position);
    below.world[3] = next;
    p.placedAt = Transform::LastChangeStamp();
    if (!p.sphere) return PlaceMoved(p, slot);
    // PlaceSphereMoved in line, knowing that it moves with a body.
    SphereAt(&p.sphereFirst.x, &p.sphereThird.x, Vec3(next), p.shape, p.box);
    broad.SetMovingRound(slot, p.box, p.shape);
}

void PhysicsWorld::SyncSubtree(const Transform& root) {
    const size_t base = walk.size();
    for (const Transform* t = &root;;) {
        for (int slot = t->gameObject().physicsProxy; slot >= 0; slot = slots[slot].nextOnObject) {
            Proxy& p = slots[slot];
            if (p.syncStamp == syncStamp) continue;
            if (p.isMover && p.changedEpoch == pairEpoch && p.attachment &&
                p.carrierVersion == carrierVersion && syncShortcuts && !t->ChangedSince(p.placedAt)) {
                // A mover refreshed after its move (its transform changed no more since): what
                // SyncProxy does then (marked changed already, never in the lane, nothing to place).
                p.syncStamp = syncStamp;
                continue;
            }
            SyncProxy(slot, *t);
        }
        for (const Transform* child : t->children())
            if (child->CollidersBelow() > 0) walk.push_back(child);
        if (walk.size() == base) return;
        t = walk.back();
        walk.pop_back();
    }
}

void PhysicsWorld::SyncProxy(int slot, const Transform& t) {
    DisarmFollower(slot);  // its chain as it stands (ArmRoot may follow)
    Proxy& p = slots[slot];
    if (p.laneAt >= 0) DisarmLane(lane[p.laneAt]);  // its chain as it stands (ArmLane may follow)
    p.syncStamp = syncStamp;
    MarkChanged(slot);  // also when only its layer changed
    if (p.laneAt < 0 && FitsLane(p, slot, t)) laneJoins.push_back(slot);
    if (p.carrierVersion == carrierVersion) {
        // Nothing in the chain changed since it was recorded: the same as comparing it.
        if (syncShortcuts && !t.ChangedSince(p.placedAt)) return;
        if (p.chain.size() == 1 && !t.parent() && p.syncPlaced && syncShortcuts) {
            // On a root object, the most common mover of all (a shot): MoveBySync in line.
            Proxy::Link& l = p.chain[0];
            const Vec3& position = t.localPosition();
            if (l.t == &t && SameAxes(l.rotation, l.scale, t)) {
                p.placedAt = Transform::LastChangeStamp();
                if (l.position == position) return;
                l.position = position;
                l.world[3] = Vec4(position, 1.0f);
                PlaceMoved(p, slot);
                return;
            }
        }
        if (p.chain.size() == 2 && p.syncPlaced && syncShortcuts && t.ChangeStamp() <= p.placedAt) {
            // A collider standing still on a root object that moved (a collector on a hero):
            // CompareChain and MoveBySync for two levels, the lower one passed by its stamp.
            const Transform* up = t.parent();
            Proxy::Link& top = p.chain[1];
            if (up && top.t == up && !up->parent() && SameAxes(top.rotation, top.scale, *up)) {
                const Vec3& position = up->localPosition();
                if (top.position == position) return;  // the same numbers
                const Vec4 last = LastColumn(position);
                Mat4& m = top.world;
                if (SameTimesZero(last, m[3])) {
                    top.position = position;
                    Proxy::Link& below = p.chain[0];
                    below.position = t.localPosition();
                    const Vec4 next = PlacedUnder(m, last, below.position);
                    below.world[3] = next;
                    p.placedAt = Transform::LastChangeStamp();
                    if (!p.sphere) return PlaceMoved(p, slot);
                    // PlaceSphereMoved in line.
                    SphereAt(&p.sphereFirst.x, &p.sphereThird.x, Vec3(next), p.shape, p.box);
                    broad.Set(slot, p.box, p.shape, p.attachment != nullptr);
                    return;
                }
            }
        }
        const ChainChange change = CompareChain(p);
        if (change == ChainChange::None) return;
        if (change == ChainChange::Positions && syncShortcuts && MoveBySync(slot)) return;
    }
    PlaceBySync(slot);
}

const geom::Shape* PhysicsWorld::PlacedShape(const Collider& c) const {
    if (c.world != this || c.proxy < 0 || slots[c.proxy].empty) return nullptr;
    return &slots[c.proxy].shape;
}

const Aabb* PhysicsWorld::PlacedBox(const Collider& c) const {
    if (c.world != this || c.proxy < 0 || slots[c.proxy].empty) return nullptr;
    return &slots[c.proxy].box;
}

// ---- queries

bool PhysicsWorld::PassesFilter(const Proxy& p, int layerMask, QueryTriggerInteraction triggers) const {
    int layer = p.collider->gameObject().layer();
    if ((layerMask & LayerMask::Bit(layer)) == 0) return false;
    if (p.collider->isTrigger()) {
        bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
        if (!hitTriggers) return false;
    }
    return true;
}

int PhysicsWorld::Cast(const geom::Probe& probe, const Vec3& direction, float maxDistance, int layerMask,
                       QueryTriggerInteraction triggers, bool skipStartInside, bool all,
                       std::vector<RaycastHit>* out, RaycastHit* first) {
    if (out) out->clear();
    double len = glm::length(D(direction));
    if (!(len > 1e-12) || !std::isfinite(len) || !(maxDistance >= 0.0f) || !std::isfinite(probe.p0.x) ||
        !std::isfinite(probe.p0.y) || !std::isfinite(probe.p0.z))
        return 0;
    SyncIfStale();
    geom::DVec3 dir = D(direction) / len;
    double dist = std::min(double(maxDistance), kMaxCastDistance);
    candidates.clear();
    broad.Query(SweptBox(probe, dir, dist), candidates);
    castHits.clear();
    for (int slot : candidates) {
        const Proxy& p = slots[slot];
        if (!PassesFilter(p, layerMask, triggers)) continue;
        geom::SweepResult r = geom::Sweep(probe, dir, dist, p.shape);
        if (!r.hit || (r.startsInside && skipStartInside)) continue;
        castHits.push_back({p.collider, p.serial, r});
    }
    if (castHits.empty()) return 0;
    auto closer = [](const CastHit& a, const CastHit& b) {
        if (a.sweep.distance != b.sweep.distance) return a.sweep.distance < b.sweep.distance;
        return a.serial < b.serial;
    };
    auto toHit = [](const CastHit& h) {
        RaycastHit r;
        r.collider = h.collider;
        r.point = F(h.sweep.point);
        r.normal = F(h.sweep.normal);
        r.distance = static_cast<float>(h.sweep.distance);
        return r;
    };
    if (!all) {
        auto best = std::min_element(castHits.begin(), castHits.end(), closer);
        if (first) *first = toHit(*best);
        return 1;
    }
    std::sort(castHits.begin(), castHits.end(), closer);
    for (const CastHit& h : castHits) out->push_back(toHit(h));
    return static_cast<int>(out->size());
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    geom::Probe probe{D(origin), D(origin), 0.0};
    return Cast(probe, direction, maxDistance, layerMask, triggers, true, false, nullptr, hit) > 0;
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    geom::Probe probe{D(origin), D(origin), 0.0};
    return Cast(probe, direction, maxDistance, layerMask, triggers, true, true, &out, nullptr);
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                              CastStartInside startInside) {
    geom::Probe probe{D(origin), D(origin), std::isfinite(radius) ? std::max(0.0, double(radius)) : 0.0};
    return Cast(probe, direction, maxDistance, layerMask, triggers, startInside == CastStartInside::Skip,
                false, nullptr, hit) > 0;
}

int PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                std::vector<RaycastHit>& out, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers, CastStartInside startInside) {
    geom::Probe probe{D(origin), D(origin), std::isfinite(radius) ? std::max(0.0, double(radius)) : 0.0};
    return Cast(probe, direction, maxDistance, layerMask, triggers, startInside == CastStartInside::Skip,
                true, &out, nullptr);
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers) {
    out.clear();
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
    SyncIfStale();
    geom::Probe probe{D(center), D(center), double(radius)};
    candidates.clear();
    broad.Query(Aabb{center - Vec3(radius), center + Vec3(radius)}, candidates);
    for (int slot : candidates) {
        const Proxy& p = slots[slot];
        if (!PassesFilter(p, layerMask, triggers)) continue;
        if (geom::Separate(probe, p.shape).gap <= 0.0) out.push_back(p.collider);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
    return static_cast<int>(out.size());
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, int layerMask,
                               QueryTriggerInteraction triggers) {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return false;
    SyncIfStale();
    geom::Probe probe{D(center), D(center), double(radius)};
    candidates.clear();
    broad.Query(Aabb{center - Vec3(radius), center + Vec3(radius)}, candidates);
    for (int slot : candidates) {
        const Proxy& p = slots[slot];
        if (PassesFilter(p, layerMask, triggers) && geom::Separate(probe, p.shape).gap <= 0.0) return true;
    }
    return false;
}

// ---- layers

void PhysicsWorld::MarkChanged(int slot) {
    Proxy& p = slots[slot];
    if (!p.attachment) ++stillEpoch;
    if (p.changedEpoch == pairEpoch) return;
    p.changedEpoch = pairEpoch;
    changedSlots.push_back(slot);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layer::Count || b < 0 || b >= Layer::Count) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                        std::to_string(b));
        return;
    }
    fullPairSearch = true;
    ++stillEpoch;
    if (ignore) {
        ++ignoreCounts[a][b];
        if (a != b) ++ignoreCounts[b][a];
        return;
    }
    if (ignoreCounts[a][b] == 0) {
        Debug::LogWarning("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                          " were released more often than they were held apart");
        return;
    }
    --ignoreCounts[a][b];
    if (a != b) --ignoreCounts[b][a];
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= Layer::Count || b < 0 || b >= Layer::Count) return false;
    return ignoreCounts[a][b] > 0;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= Layer::Count || b < 0 || b >= Layer::Count) return true;
    return ignoreCounts[a][b] == 0;
}

// ---- movers and bodies

bool PhysicsWorld::CollidesWith(const Proxy& self, const Proxy& other) const {
    if (other.collider == self.collider || other.collider->isTrigger()) return false;
    if (self.attachment && other.attachment == self.attachment) return false;
    return LayersCollide(self.collider->gameObject().layer(), other.collider->gameObject().layer());
}

bool PhysicsWorld::SweepAgainstSolids(const Collider& self, const geom::Probe& probe, const geom::DVec3& dir,
                                      double distance, geom::SweepResult& result, Collider*& hitCollider) {
    hitCollider = nullptr;
    if (self.world != this || self.proxy < 0) return false;
    const Proxy& me = slots[self.proxy];
    candidates.clear();
    broad.QueryNear(SweptBox(probe, dir, distance), kNearGrow, candidates);
    uint64_t bestSerial = 0;
    for (int slot : candidates) {
        const Proxy& p = slots[slot];
        if (!CollidesWith(me, p)) continue;
        geom::SweepResult r = geom::Sweep(probe, dir, distance, p.shape);
        if (!r.hit) continue;
        if (r.startsInside && glm::dot(dir, r.normal) >= 0.0) continue;  // leaving it
        if (!hitCollider || r.distance < result.distance ||
            (r.distance == result.distance && p.serial < bestSerial)) {
            result = r;
            hitCollider = p.collider;
            bestSerial = p.serial;
        }
    }
    return hitCollider != nullptr;
}

const std::vector<PhysicsWorld::Overlap>& PhysicsWorld::OverlapSolids(const Collider& self,
                                                                      const geom::Probe& probe) {
    overlapScratch.clear();
    if (self.world != this || self.proxy < 0) return overlapScratch;
    const Proxy& me = slots[self.proxy];
    candidates.clear();
    geom::DVec3 lo = glm::min(probe.p0, probe.p1) - geom::DVec3(probe.radius);
    geom::DVec3 hi = glm::max(probe.p0, probe.p1) + geom::DVec3(probe.radius);
    broad.QueryNear(Aabb{F(lo), F(hi)}, kNearGrow, candidates);
    for (int slot : candidates) {
        const Proxy& p = slots[slot];
        if (!CollidesWith(me, p)) continue;
        geom::Separation s = geom::Separate(probe, p.shape);
        if (s.gap < -1e-6) overlapScratch.push_back({p.collider, s});
    }
    std::sort(overlapScratch.begin(), overlapScratch.end(), [](const Overlap& a, const Overlap& b) {
        return a.collider->creationOrder() < b.collider->creationOrder();
    });
    return overlapScratch;
}

namespace {
// Aabb::Overlaps with early exits, x first: in a mover's short lists most boxes lie off to a
// side, and one or two comparisons turn them away. The same answer for every value.
inline bool OverlapsSoon(const Aabb& a, const Aabb& b) {
    if (!(a.min.x <= b.max.x) || !(a.max.x >= b.min.x)) return false;
    if (!(a.min.z <= b.max.z) || !(a.max.z >= b.min.z)) return false;
    return (a.min.y <= b.max.y) & (a.max.y >= b.min.y);
}

// Whether no solid of `near` has a box overlapping `box`: the still ones lie by top, highest
// first, so their walk ends at the first lying wholly below.
[[gnu::always_inline]] inline bool NoNearSolidMeets(const PhysicsWorld::NearSolids& near, const Aabb& box) {
    const PhysicsWorld::SolidCandidate* items = near.items.data();
    const size_t count = near.items.size(), stillItems = near.stillItems;
    // A box above the highest top (kept beside the list: the same number as the first one's)
    // ends the walk below before it reads any.
    const bool allBelow = stillItems > 0 && near.stillItemsTop < box.min.y && PhysicsWorld::readsKeptStillTop;
    for (size_t i = 0; i < stillItems && !allBelow; ++i) {
        if (items[i].box.max.y < box.min.y) break;  // the rest of the still ones lie lower still
        if (OverlapsSoon(items[i].box, box)) return false;
    }
    for (size_t i = stillItems; i < count; ++i)
        if (OverlapsSoon(items[i].box, box)) return false;
    return true;
}

// Whether `at` lies within the footprint of a box turned about y only (no other shape): a
// probe whose core stands there is not plainly clear of it going down.
inline bool StandsOver(const geom::DVec3& at, const geom::Shape& s) {
    if (!s.turnedAboutY) return false;
    const double x = at.x - s.center.x, z = at.z - s.center.z;
    const geom::DVec3 &u = s.axes[0], &w = s.axes[2];
    return std::abs(u.x * x + u.z * z) <= s.half.x && std::abs(w.x * x + w.z * z) <= s.half.z;
}

// The same for a packed box turned about y, with the same operations.
inline bool StandsOver(const geom::DVec3& at, const geom::TurnedBox& s) {
    const double x = at.x - s.center.x, z = at.z - s.center.z;
    return std::abs(s.ux * x + s.uz * z) <= s.half.x && std::abs(s.wx * x + s.wz * z) <= s.half.z;
}

// The double next below `d`, as std::nextafter(d, -1.0) gives it (a positive finite one by its
// bits, without the library call).
[[gnu::cold, gnu::noinline]] double NextBelowOther(double d) {
    return std::nextafter(d, -1.0);
}
inline double NextBelow(double d) {
    if (d > 0.0 && d <= std::numeric_limits<double>::max()) [[likely]]
        return std::bit_cast<double>(std::bit_cast<uint64_t>(d) - 1);
    return NextBelowOther(d);  // zero, below it, or not finite: out of the sweeps' lines
}

using geom::down::MaxOf;
using geom::down::MinOf;
using geom::down::PickOf;
using geom::down::ProbeSize;
using geom::down::MeetsOnlyAfter;
inline bool MeetsOnlyAfter(const geom::Probe& probe, double lowY, double probeSize, const geom::Shape& s,
                           double best) {
    return MeetsOnlyAfter(probe, lowY, probeSize, s.center, s.axes[0].x, s.axes[0].z, s.axes[2].x, s.axes[2].z,
                          s.half, s.radius, best);
}
inline bool MeetsOnlyAfter(const geom::Probe& probe, double lowY, double probeSize, const geom::TurnedBox& s,
                           double best) {
    return MeetsOnlyAfter(probe, lowY, probeSize, s.center, s.ux, s.uz, s.wx, s.wz, s.half, s.radius, best);
}

// How far past MeetsOnlyAfter's sums a kept straight-down answer lets the probe go: its core
// this far across, its lowest end and the sweep's length these caps (so that one slack per
// box, worked out once, is at least the one MeetsOnlyAfter would take).
constexpr double kKeptDownAcross = 4.0, kKeptDownLowCap = 64.0, kKeptDownDistanceCap = 64.0;
// A still item a kept answer would bound only if the core stayed nearer than this to where it
// was found is swept instead (up to NearSolids::kKeptDownSwept of them).
constexpr double kKeptDownLeast = 0.2;
constexpr size_t kKeptDownSwept = PhysicsWorld::NearSolids::kKeptDownSwept;

// Tells again, for each packed swept item, whether its top runs the kept steps (after a write
// of either).
void NoteLastDown(PhysicsWorld::NearSolids::KeptDown& kd) {
    for (size_t k = 0; k < kd.sweptCount; ++k) {
        PhysicsWorld::NearSolids::KeptDown::Swept& w = kd.sweptItems[k];
        w.topRunsLast = w.downShortcut && geom::down::TopRunsTwins(kd.lastDown.twin, w.top);
    }
}

// What a straight-down sweep of `probe` whose best hit is at `best` keeps for the next ones
// (NearSolids::KeptDown). For each still item, how far the core may go across and the item
// still surely come later than such a best: a box turned about y at footprint distance h0
// from the core keeps at least h0 - rho from a core within rho, which bounds its meeting
// distance as MeetsOnlyAfter does (the slack at least MeetsOnlyAfter's for every probe the
// caps allow); any item beyond the probe's reach from every such core cannot be met at all.
// The items that would hold the core too near are swept each time. False keeps nothing.
[[gnu::noinline]] bool KeepDown(PhysicsWorld::NearSolids& near, const geom::Probe& probe, double lowY,
                                double best, uint64_t epoch, const void* slotsAt) {
    PhysicsWorld::NearSolids::KeptDown& kd = near.keptDown;
    kd.valid = false;
    kd.hasBest = false;
    const size_t count = near.stillItems;
    if (count == 0 || count > PhysicsWorld::NearSolids::kKeptDownItems) return false;
    const double px = probe.p0.x, pz = probe.p0.z, r = probe.radius;
    // The disk lies ahead of the core, the way it went since the last straight-down sweep
    // that used or kept an answer (a walker crosses it instead of leaving it halfway).
    double x0 = px, z0 = pz;
    if (kd.hasLast) {
        const double gx = px - kd.lastX, gz = pz - kd.lastZ;
        const double len = std::sqrt(gx * gx + gz * gz);
        const double shift = std::min(0.5, 0.5 * kd.rho);
        if (len > 1e-6 && len < 1.0 && shift > 0.0) {
            x0 += gx / len * shift;
            z0 += gz / len * shift;
        }
    }
    kd.hasLast = true;
    kd.lastX = px;
    kd.lastZ = pz;
    const double lowCap = std::abs(lowY) + kKeptDownLowCap;
    if (!(lowCap < 1e6) || !(std::abs(px) < 1e6) || !(std::abs(pz) < 1e6) || !(r >= 0.0 && r < 1e3) ||
        !(best >= 0.0 && best <= kKeptDownDistanceCap))
        return false;
    // Every best of a probe in the kept disk is about as far below its lowest end: a little
    // less than this one's is asked of the bound.
    const double target = lowY - best - 1e-7 * (1.0 + std::abs(lowY));
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Item {
        double h0, top, slack, reach, clearFrom;
        // How far inside its footprint distance a core may come and still meet the item only
        // after such a best (-inf: even straight over it; +inf: no nearer than clearFrom).
        double lift;
        double margin;  // a shape that is not a box turned about y: its box widened by this
        bool bounded;
        bool swept;  // swept each time, not bounded
    };
    Item its[PhysicsWorld::NearSolids::kKeptDownItems];
    // What does not follow the disk's centre, once: the tops, slacks and reaches. The slack's
    // sum takes the core's place as up to a half off the probe's along each axis (the disk
    // lies no farther ahead), so one slack serves wherever the disk is placed.
    const double placeSize = 2.0 + std::abs(px) + std::abs(pz) + 2.0 * kKeptDownAcross + lowCap + r;
    for (size_t i = 0; i < count; ++i) {
        const PhysicsWorld::SolidCandidate& c = near.items[i];
        const geom::Shape& s = *c.shape;
        Item& it = its[i];
        it.bounded = s.kind == geom::ShapeKind::Box && s.turnedAboutY;
        if (it.bounded) {
            it.top = s.center.y + s.half.y;
            const double size = placeSize + std::abs(s.center.x) + std::abs(s.center.y) +
                                std::abs(s.center.z) + s.half.x + s.half.y + s.half.z + s.radius +
                                kKeptDownDistanceCap;
            if (!(size < 1e12)) return false;
            it.slack = 1e-5 + 1e-12 * size;
            it.reach = r + s.radius + it.slack;
            const double g = target - it.top - it.slack;
            it.lift = g >= it.reach ? -inf : g > 0.0 ? std::sqrt(it.reach * it.reach - g * g) + 1e-9 : inf;
        } else {
            // Any other shape lies in its box (widened for the box's rounding to floats).
            const Aabb& b = c.box;
            it.margin = 1e-4 + 1e-6 * (std::abs(double(b.min.x)) + std::abs(double(b.max.x)) +
                                       std::abs(double(b.min.z)) + std::abs(double(b.max.z)));
            it.top = inf;
            it.slack = 0.0;
            it.reach = r + 1e-3;
            it.lift = inf;
        }
    }
    // A disk placed ahead that turns out too small to hold the core itself is placed at the
    // core instead (the second pass), so that the next sweep, here, can use it.
    double rho = kKeptDownAcross;
    size_t swept = 0;
    // Which items are swept, and which bound, goes either way from one to the next: the loops
    // below decide it with no branch (one more place than kd.swept, written at every item).
    uint32_t sweptAt[kKeptDownSwept + 1];
    for (int pass = 0;; ++pass) {
        rho = kKeptDownAcross;
        swept = 0;
        for (size_t i = 0; i < count; ++i) {
            const PhysicsWorld::SolidCandidate& c = near.items[i];
            Item& it = its[i];
            double ex, ez;
            if (it.bounded) {
                const geom::Shape& s = *c.shape;
                const double x = x0 - s.center.x, z = z0 - s.center.z;
                const geom::DVec3 &u = s.axes[0], &w = s.axes[2];
                ex = MaxOf(0.0, std::abs(u.x * x + u.z * z) - s.half.x);
                ez = MaxOf(0.0, std::abs(w.x * x + w.z * z) - s.half.z);
            } else {
                const Aabb& b = c.box;
                ex = MaxOf(0.0, MaxOf(double(b.min.x) - x0, x0 - double(b.max.x)) - it.margin);
                ez = MaxOf(0.0, MaxOf(double(b.min.z) - z0, z0 - double(b.max.z)) - it.margin);
            }
            it.h0 = std::sqrt(ex * ex + ez * ez);
            if (!(it.h0 < 1e12)) return false;
            // Beyond reach (and a margin) of every core in the disk: never met.
            it.clearFrom = it.h0 - it.reach - 1e-4;
            const double allowed = MaxOf(it.clearFrom, it.h0 - it.lift);
            const bool sweeps = allowed < kKeptDownLeast;
            if (sweeps & (swept == kKeptDownSwept)) return false;
            it.swept = sweeps;
            sweptAt[swept] = uint32_t(i);
            swept += sweeps;
            rho = MinOf(rho, PickOf(sweeps, rho, allowed));
        }
        if (pass > 0 || (x0 == px && z0 == pz)) break;
        const double dx = px - x0, dz = pz - z0, inside = rho * (1.0 - 1e-9);
        if (dx * dx + dz * dz <= inside * inside) break;
        x0 = px;
        z0 = pz;
    }
    if (swept == 0) return false;
    double bound = -inf;
    for (size_t i = 0; i < count; ++i) {
        const Item& it = its[i];
        // Swept, or clear of the whole disk: no part in the bound.
        const bool bounds = !it.swept & !(rho <= it.clearFrom);
        if (bounds & !it.bounded) return false;  // cannot happen: rho <= its clearFrom
        const double h = MaxOf(0.0, it.h0 - rho);
        const double reach2 = it.reach * it.reach, h2 = h * h;
        // sqrt(reach2 - h2) where h2 < reach2 and 0 elsewhere: the difference of two finite
        // numbers is above 0 exactly when the first is the greater.
        const double rise = std::sqrt(MaxOf(0.0, reach2 - h2));
        bound = MaxOf(bound, PickOf(bounds, it.top + rise + it.slack, -inf));
    }
    for (size_t k = 0; k < swept; ++k) kd.swept[k] = sweptAt[k];
    if (!(lowY - bound > best)) return false;
    kd.epoch = epoch;
    kd.slotsAt = slotsAt;
    kd.written = near.stillItemsWritten;
    kd.count = count;
    kd.sweptCount = swept;
    kd.x = x0;
    kd.z = z0;
    kd.rho = rho;
    const double inside = rho * (1.0 - 1e-9);
    kd.reach2 = inside * inside;
    kd.radius = r;
    kd.lowCap = lowCap;
    kd.distanceCap = kKeptDownDistanceCap;
    kd.bound = bound;
    for (size_t i = 0; i < count; ++i) kd.shapes[i] = near.items[i].shape;
    for (size_t k = 0; k < swept; ++k) {
        const PhysicsWorld::SolidCandidate& c = near.items[kd.swept[k]];
        PhysicsWorld::NearSolids::KeptDown::Swept& w = kd.sweptItems[k];
        w.box = c.box;
        w.collider = c.collider;
        w.serial = c.serial;
        w.turned = c.shape->turnedAboutY;
        w.downShortcut = w.turned && c.shape->kind == geom::ShapeKind::Box;
        if (w.turned) {
            w.top = geom::TurnedBox::Of(*c.shape);
            w.topSize = geom::DownSizeOf(w.top);
        }
    }
    NoteLastDown(kd);
    kd.hasBest = true;
    kd.lastBest = best;
    kd.lastLowY = lowY;
    kd.valid = true;
    return true;
}

// Whether what `near` kept holds for this sweep: the same still part, a straight-down sweep
// of an upright core within the kept disk, of the same radius, within the caps.
// Whether what `near` kept still covers its still part written again since the kept answer
// last held: every still item listed now was kept (so it is swept or bounded), and every
// swept one is still listed (it is swept from its packed copy, so it has to be a candidate);
// a kept one that left the list asks for nothing. Items are told apart by their shapes (the
// slots and stillEpoch unchanged).
[[gnu::noinline]] bool KeptDownCovers(const PhysicsWorld::NearSolids& near) {
    const PhysicsWorld::NearSolids::KeptDown& kd = near.keptDown;
    const PhysicsWorld::SolidCandidate* items = near.items.data();
    const size_t n = near.stillItems;
    if (n == kd.count) {
        size_t i = 0;
        while (i < n && items[i].shape == kd.shapes[i]) ++i;
        if (i == n) return true;  // written again as it was
    }
    for (size_t i = 0; i < n; ++i) {
        size_t j = 0;
        while (j < kd.count && kd.shapes[j] != items[i].shape) ++j;
        if (j == kd.count) return false;  // not kept
    }
    for (size_t k = 0; k < kd.sweptCount; ++k) {
        size_t i = 0;
        while (i < n && items[i].shape != kd.shapes[kd.swept[k]]) ++i;
        if (i == n) return false;  // swept, but no longer a candidate
    }
    return true;
}

// The shape of kd.sweptItems[k]: that of the still item it was kept from.
inline const geom::Shape& KeptShape(const PhysicsWorld::NearSolids::KeptDown& kd, size_t k) {
    return *kd.shapes[kd.swept[k]];
}

// Sweep, and the steps of a hit the straight-down shortcut found kept in `lastDown` (a kept
// answer's sweep that the last steps did not answer: seldom, and out of its lines).
[[gnu::cold, gnu::noinline]] geom::SweepResult SweepKeepingSteps(const geom::Probe& probe,
                                                                 const geom::DVec3& dir, double reach,
                                                                 const geom::Shape& shape,
                                                                 geom::DownTwin& twin,
                                                                 PhysicsWorld::NearSolids::KeptDown& kd) {
    geom::DownSteps steps;
    const geom::SweepResult r = geom::Sweep(probe, dir, reach, shape, &twin, &steps);
    if (steps.twin.least >= 0.0) {
        kd.lastDown = steps;
        NoteLastDown(kd);
    }
    return r;
}

inline bool HoldsKeptDown(PhysicsWorld::NearSolids& near, const geom::Probe& probe, const geom::DVec3& dir,
                          double distance, double lowY, uint64_t epoch, const void* slotsAt) {
    PhysicsWorld::NearSolids::KeptDown& kd = near.keptDown;
    if (!kd.valid || kd.epoch != epoch || kd.slotsAt != slotsAt) return false;
    if (!(dir.x == 0.0 && dir.y == -1.0 && dir.z == 0.0 && probe.p0.x == probe.p1.x &&
          probe.p0.z == probe.p1.z))
        return false;
    if (std::bit_cast<uint64_t>(probe.radius) != std::bit_cast<uint64_t>(kd.radius)) return false;
    if (!(std::abs(lowY) <= kd.lowCap) || !(distance <= kd.distanceCap)) return false;
    const double dx = probe.p0.x - kd.x, dz = probe.p0.z - kd.z;
    if (!(dx * dx + dz * dz <= kd.reach2)) return false;
    if (kd.written == near.stillItemsWritten) return true;
    if (!KeptDownCovers(near)) return false;
    kd.written = near.stillItemsWritten;
    return true;
}

// A straight-down sweep that HoldsKeptDown turned away, keeping again first from the distance
// the last kept sweep found at the same height (a walker that left the kept disk, or whose
// still part was written anew, most often meets its floor as before): true when the new
// keeping holds for it. The kept path proves its answer on its own (its best nearer than what
// every other still item can reach), so a keeping made from another best changes no answer;
// one that fails leaves where the core was as it found it, for the keeping after the full
// look to place its disk as it would have.
[[gnu::noinline]] bool KeepsDownAhead(PhysicsWorld::NearSolids& near, const geom::Probe& probe,
                                      const geom::DVec3& dir, double distance, double lowY, uint64_t epoch,
                                      const void* slotsAt) {
    PhysicsWorld::NearSolids::KeptDown& kd = near.keptDown;
    if (!(dir.x == 0.0 && dir.y == -1.0 && dir.z == 0.0 && probe.p0.x == probe.p1.x &&
          probe.p0.z == probe.p1.z) ||
        std::bit_cast<uint64_t>(lowY) != std::bit_cast<uint64_t>(kd.lastLowY))
        return false;
    const bool hadLast = kd.hasLast;
    const double lastX = kd.lastX, lastZ = kd.lastZ;
    if (KeepDown(near, probe, lowY, kd.lastBest, epoch, slotsAt) &&
        HoldsKeptDown(near, probe, dir, distance, lowY, epoch, slotsAt))
        return true;
    kd.valid = false;
    kd.hasBest = false;
    kd.hasLast = hadLast;
    kd.lastX = lastX;
    kd.lastZ = lastZ;
    return false;
}

// Whether `r`'s faces keep every comparison the overlap tests with the kept still boxes made
// against the faces of the region they were gathered for.
bool KeepsStillAnswers(const PhysicsWorld::NearSolids& near, const Aabb& r) {
    const glm::vec3 &a = r.max, &b = r.min;
    return (near.maxLo.x <= a.x) & (a.x < near.maxHi.x) & (near.maxLo.y <= a.y) & (a.y < near.maxHi.y) &
           (near.maxLo.z <= a.z) & (a.z < near.maxHi.z) & (near.minLo.x < b.x) & (b.x <= near.minHi.x) &
           (near.minLo.y < b.y) & (b.y <= near.minHi.y) & (near.minLo.z < b.z) & (b.z <= near.minHi.z);
}

// KeepsStillAnswers and, in the same comparisons, `r` inside the still region they were kept
// for: the twelve comparisons, three lanes at a time (the fourth lane is not looked at).
// (`r` is the region a gather has just written.)
bool KeepsStillAnswersInside(const PhysicsWorld::NearSolids& near, const Aabb& r) {
    F4 low, high;  // (min.x, min.y, min.z, max.x), (min.z, max.x, max.y, max.z)
    LoadBoxAsWritten(&r, low, high);
    const F4 max = __builtin_shufflevector(high, high, 1, 2, 3, 3);
    const I4 keeps = (Load4(&near.maxLo.x) <= max) & (max < Load4(&near.keptMaxHi.x)) &
                     (Load4(&near.keptMinLo.x) < low) & (low <= Load4(&near.minHi.x));
    return FirstThreeHold(keeps);
}

bool SameLayers(const std::vector<PhysicsWorld::NearSolids::Seen>& seen) {
    for (const PhysicsWorld::NearSolids::Seen& s : seen)
        if (s.object->layer() != s.layer) return false;
    return true;
}

// SameLayers, at once while no object's layer changed since they were last found alike.
bool SameLayersSince(PhysicsWorld::NearSolids& near) {
    if (near.stillLayerStamp == GameObject::layerStamp) return true;
    if (!SameLayers(near.stillSeen)) return false;
    near.stillLayerStamp = GameObject::layerStamp;
    return true;
}
}  // namespace

void PhysicsWorld::GatherStillItems(const Collider& self, NearSolids& near, const Aabb& r, int layer) {
    ++near.stillItemsWritten;
    near.items.clear();
    near.stillSeen.clear();
    // Faces of `r` against the facing faces of the kept still boxes clear of it: the nearest
    // on either side bound where that face may go with no box coming in, so that the list
    // stays a superset of what overlaps (what a test's own box filters is never missed; one
    // that left stays listed until the next gather). A box clear of `r` is watched on one
    // axis it is clear on, the one it lies farthest off on: while that axis's comparisons
    // stand it stays clear, whatever the others do. A face that is not a number compares
    // with nothing (the box is clear on that axis for good); a region that is not finite is
    // not kept.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The four bounds per axis in lanes x, y, z (w unused), worked out without a branch on the
    // faces: which axis a box is watched on and which of its bounds it moves go either way
    // from one box to the next.
    F4 maxLo = F4{} - inf, maxHi = F4{} + inf, minLo = F4{} - inf, minHi = F4{} + inf;
    const I4 axes = {0, 1, 2, 3};
    // Aabb::Overlaps, three lanes at a time: each least face at or below the other's greatest,
    // and each greatest at or above the other's least.
    F4 rLow, rHigh;  // (min.x, min.y, min.z, max.x), (min.z, max.x, max.y, max.z)
    LoadBox(&r, rLow, rHigh);
    const F4 rMax = __builtin_shufflevector(rHigh, rHigh, 1, 2, 3, 3);
    for (const NearSolids::Still& k : near.still) {
        F4 kLow, kHigh;
        LoadBox(&k.box, kLow, kHigh);
        const F4 kMax = __builtin_shufflevector(kHigh, kHigh, 1, 2, 3, 3);
        const I4 lowIn = kLow <= rMax, highIn = kMax >= rLow;
        const I4 meets = lowIn & highIn;
        if (!FirstThreeHold(meets)) {
            // At least one axis is clear: the one it lies farthest off on (the first of equals),
            // each clear axis's distance being its least face less the region's greatest, or
            // the region's least less its greatest face, or (a face that is not a number)
            // infinity. An axis they meet on, and w, count as lying nowhere off.
            const I4 lowOut = kLow > rMax, highOut = kMax < rLow;
            F4 off = lowOut ? kLow - rMax : highOut ? rLow - kMax : F4{} + inf;
            off = (meets | (axes == 3)) ? F4{} - inf : off;
            const F4 offYZX = __builtin_shufflevector(off, off, 1, 2, 0, 3);
            const F4 offZXY = __builtin_shufflevector(off, off, 2, 0, 1, 3);
            F4 farthest = off < offYZX ? offYZX : off;
            farthest = farthest < offZXY ? offZXY : farthest;  // lanes x, y, z: the greatest of the three
            const int axis = __builtin_ctz(HoldingLanes(off == farthest));
            const I4 on = axes == axis;
            // The watched axis's bounds: a least face at or below the region's greatest raises
            // maxLo, one above it lowers maxHi; a greatest face at or above the region's least
            // lowers minHi, one below it raises minLo (std::max and std::min, as they pick).
            maxLo = (on & lowIn & (maxLo < kLow)) ? kLow : maxLo;
            maxHi = (on & lowOut & (kLow < maxHi)) ? kLow : maxHi;
            minHi = (on & highIn & (kMax < minHi)) ? kMax : minHi;
            minLo = (on & highOut & (minLo < kMax)) ? kMax : minLo;
            continue;
        }
        const GameObject& object = *k.object;
        const Proxy& p = slots[k.slot];
        near.stillSeen.push_back({&object, object.layer()});
        if (p.collider != &self && LayersCollide(layer, object.layer()))
            near.items.push_back({p.box, p.collider, p.serial, &p.shape});
    }
    near.maxLo = glm::vec4(maxLo[0], maxLo[1], maxLo[2], 0.0f);
    near.maxHi = glm::vec3(maxHi[0], maxHi[1], maxHi[2]);
    near.minLo = glm::vec3(minLo[0], minLo[1], minLo[2]);
    near.minHi = glm::vec4(minHi[0], minHi[1], minHi[2], 0.0f);
    near.stillItemsKept = r.IsFinite();
    near.stillSlotsAt = slots.data();
    near.stillSelf = &self;
    near.stillSelfLayer = layer;
    near.stillItemsCount = near.items.size();
    near.stillItemsTop = near.items.empty() ? 0.0f : near.items.front().box.max.y;
    near.stillLayerStamp = GameObject::layerStamp;
    // x < next float above m says x <= m, and x > next below m says x >= m (an infinite face
    // holds every number already; one that is not a number holds none).
    const Aabb& s = near.stillRegion;
    for (int a = 0; a < 3; ++a) {
        near.keptMaxHi[a] = s.max[a] < inf    ? std::min(maxHi[a], geom::NextFloatUp(s.max[a]))
                            : s.max[a] == inf ? maxHi[a]
                                              : -inf;
        near.keptMinLo[a] = s.min[a] > -inf    ? std::max(minLo[a], geom::NextFloatDown(s.min[a]))
                            : s.min[a] == -inf ? minLo[a]
                                               : inf;
    }
}

[[gnu::always_inline]] inline void PhysicsWorld::GatherNearSolidsInLine(const Collider& self, NearSolids& near,
                                                                        const Aabb& box, const glm::vec3& below,
                                                                        const glm::vec3& above) {
    if (near.valid && Contains(near.region, box)) return;
    near.valid = true;
    near.region = Aabb{box.min - below, box.max + above};  // box.Inflated(g) when all six are g
    const Proxy& me = slots[self.proxy];
    // A query over a larger box returns a superset: what is clear of the region is clear of
    // every box inside it. The still colliders come from the wider region kept from earlier
    // runs (their boxes decide; the broad phase's finer cut of turned boxes only drops what
    // the exact tests reject).
    const Aabb& r = near.region;
    // What CollidesWith leaves to look at for a still solid (it moves with nothing, so it is
    // neither `self` nor carried with it): the layers, which may change until the next sync.
    const int layer = self.gameObject().layer();
    if (near.stillWorld == this && near.stillEpoch == stillEpoch && near.stillItemsKept &&
        KeepsStillAnswersInside(near, r) && near.stillSlotsAt == slots.data() && near.stillSelf == &self &&
        near.stillSelfLayer == layer && SameLayersSince(near)) {
        // The region stays inside the still one and keeps every answer: the still part stands.
        CutTo(near.items, near.stillItemsCount);  // the still part it holds first, as it stands
    } else {
        GatherStillPart(self, near, layer);
    }
    near.stillItems = near.stillByTop ? static_cast<uint32_t>(near.items.size()) : 0;
    GatherMovingPart(me, near);
}

void PhysicsWorld::GatherNearSolids(const Collider& self, NearSolids& near, const Aabb& box,
                                    const glm::vec3& below, const glm::vec3& above) {
    GatherNearSolidsInLine(self, near, box, below, above);
}

void PhysicsWorld::GatherStillPart(const Collider& self, NearSolids& near, int layer) {
    const Aabb& r = near.region;
    const Aabb& s = near.stillRegion;
    const bool stillKept = near.stillWorld == this && near.stillEpoch == stillEpoch && r.min.x >= s.min.x &&
                           r.min.y >= s.min.y && r.min.z >= s.min.z && r.max.x <= s.max.x &&
                           r.max.y <= s.max.y && r.max.z <= s.max.z;
    if (!stillKept) {
        // Reaching farther ahead than behind, level, the way the region went since the last
        // one was taken (a walker leaves it later; any region holding `r` gives the same answers).
        glm::vec3 behind(kStillReach, kStillReachY, kStillReach), ahead = behind;
        if (near.stillWorld == this) {
            const glm::vec3 went = (r.min + r.max) - (s.min + s.max);
            for (int a = 0; a < 3; a += 2) {
                if (went[a] > 0.0f) {
                    behind[a] = kStillReachBehind;
                    ahead[a] = 2.0f * kStillReach - kStillReachBehind;
                } else if (went[a] < 0.0f) {
                    ahead[a] = kStillReachBehind;
                    behind[a] = 2.0f * kStillReach - kStillReachBehind;
                }
            }
        }
        near.stillWorld = this;
        near.stillEpoch = stillEpoch;
        near.stillRegion = Aabb{r.min - behind, r.max + ahead};
        candidates.clear();
        broad.QueryStill(near.stillRegion, candidates);
        // A still collider that turns into a trigger or back moves stillEpoch on. Each one is
        // written in its place and kept by moving the count past it: whether it is a trigger
        // goes either way from one to the next, and no branch waits on its collider's line.
        near.still.resize(candidates.size());
        NearSolids::Still* const kept = near.still.data();
        size_t count = 0;
        for (int slot : candidates) {
            const Proxy& p = slots[slot];
            const Collider& c = *p.collider;
            kept[count] = {p.box, slot, &c.gameObject()};
            count += !c.isTrigger();
        }
        near.still.resize(count);
        // Highest top first, so that a test above the floor stops at the first tile (a broken
        // box's top that is not a number leaves them unsorted).
        near.stillByTop = std::none_of(near.still.begin(), near.still.end(),
                                       [](const NearSolids::Still& k) { return std::isnan(k.box.max.y); });
        if (near.stillByTop)
            std::sort(near.still.begin(), near.still.end(),
                      [](const NearSolids::Still& a, const NearSolids::Still& b) {
                          return a.box.max.y > b.box.max.y || (a.box.max.y == b.box.max.y && a.slot < b.slot);
                      });
    }
    if (stillKept && near.stillItemsKept && KeepsStillAnswers(near, r) && near.stillSlotsAt == slots.data() &&
        near.stillSelf == &self && near.stillSelfLayer == layer && SameLayersSince(near)) {
        CutTo(near.items, near.stillItemsCount);
    } else {
        GatherStillItems(self, near, r, layer);
    }
}

__attribute__((always_inline)) inline void PhysicsWorld::GatherMovingPart(const Proxy& me, NearSolids& near) {
    // The moving solids' boxes are the broad phase's (set from `box` on every placing); the
    // grid would also drop turned boxes clear of the region, which the exact tests reject.
    const Aabb r = near.region;  // a copy: the list's growth below cannot be taken to change it
    F4 rLow, rHigh;              // (min.x, min.y, min.z, max.x), (min.z, max.x, max.y, max.z)
    LoadBoxAsWritten(&r, rLow, rHigh);  // as the copy was just written
    if (!FiniteRuns(rLow, rHigh)) return;  // the grid answers nothing for such a region
    // Against a box's two runs as they lie: its least faces (the first three lanes) at or below
    // the region's greatest, its greatest (the last three) at or above the region's least. The
    // run's other lane is held against an infinity, which fails only for a NaN, and a NaN there
    // fails its own face's comparison as well: the same answer as the six comparisons alone.
    constexpr float inf = std::numeric_limits<float>::infinity();
    const F4 rMaxRun = __builtin_shufflevector(rHigh, F4{} + inf, 1, 2, 3, 4);  // (max x, y, z, inf)
    const F4 rMinRun = __builtin_shufflevector(rLow, F4{} - inf, 4, 0, 1, 2);   // (-inf, min x, y, z)
    const size_t first = near.items.size();
    // A broken box that meets the region sends the search to the grid, wherever it is listed;
    // otherwise the mover's own entry is passed over (CollidesWith never takes it). A box that
    // meets a finite region holds no NaN (each of its values passed a comparison), so it is
    // finite unless a least value is -inf or a greatest +inf.
    constexpr float big = std::numeric_limits<float>::max();
    auto infinite = [](const Aabb& b) __attribute__((always_inline)) {
        return std::min(std::min(b.min.x, b.min.y), b.min.z) < -big ||
               std::max(std::max(b.max.x, b.max.y), b.max.z) > big;
    };
    const size_t* bytes = movingSolidBytes.data();
    const size_t count = movingSolidBytes.size();
    const size_t selfAt = me.movingSolidAt >= 0 ? size_t(me.movingSolidAt) : count;
    bool broken = selfAt < count && infinite(me.box) && OverlapsSoon(me.box, r);
    // One walk over them all, its own entry passed over by the same test that tells which
    // boxes meet the region (OverlapsSoon's answer, three lanes at a time: a NaN fails its
    // comparisons either way). Whether a box meets the region goes either way from one
    // entry to the next, and a branch on each face guesses wrong often; few meet it, so the
    // one branch on the whole test is mostly guessed right, and so is the walk's length
    // (the same for every mover). The mover's own box always meets its region, at a place
    // in the walk that differs from one mover to the next: a branch of its own on it would
    // guess wrong once a walk, so the place is counted in lanes beside the boxes' and its own
    // fails the same test (a compare of lanes, which the compiler leaves unbranched).
    const char* const at = reinterpret_cast<const char*>(slots.data());  // no push moves the slots
    const I4 selfPlace = I4{} + int32_t(selfAt);  // the lists hold far fewer than 2^31 solids
    I4 place = I4{};
    for (size_t i = 0; i < count && !broken; ++i, place += 1) {
        const Proxy& p = *reinterpret_cast<const Proxy*>(at + bytes[i]);
        F4 low, high;
        LoadBox(&p.box, low, high);
        const I4 meets = ButNot((low <= rMaxRun) & (high >= rMinRun), place == selfPlace);
        if (AllFourHold(meets)) [[unlikely]] {  // else the grid cannot return it either (or it is its own)
            if (infinite(p.box))
                broken = true;
            else if (CollidesWith(me, p))
                PushRoomy(near.items, SolidCandidate{p.box, p.collider, p.serial, &p.shape});
        }
    }
    if (!broken) [[likely]] return;
    // A broken box is found or not depending on how the grid is walked: ask it.
    [&]() __attribute__((cold, noinline)) {
        near.items.resize(first);
        candidates.clear();
        broad.QueryMoving(r, candidates);
        for (int other : candidates) {
            const Proxy& o = slots[other];
            if (CollidesWith(me, o)) near.items.push_back({o.box, o.collider, o.serial, &o.shape});
        }
    }();
}

bool PhysicsWorld::SweepNearSolids(const Collider& self, NearSolids& near, float grow,
                                   const geom::Probe& probe, const geom::DVec3& dir, double distance,
                                   geom::SweepResult& result, Collider*& hitCollider) {
    hitCollider = nullptr;
    if (self.world != this || self.proxy < 0) return false;
    const Aabb box = SweptBoxOf(probe, dir, distance);
    if (!near.valid || !Contains(near.region, box)) GatherNearSolids(self, near, box, grow);
    const geom::DVec3 motion = dir * distance;
    uint64_t bestSerial = 0;
    // In locals: the result written below might otherwise be taken to change the list.
    const SolidCandidate* items = near.items.data();
    const size_t count = near.items.size(), stillItems = near.stillItems;
    // Straight down with an upright core (a mover's fall and its step back down): a box
    // turned about y that it can only meet farther than the best hit so far is passed over.
    // (Worked out when first asked: most passes meet no box turned about y they do not stand over.)
    int straightDownKnown = -1;
    const double lowY = std::min(probe.p0.y, probe.p1.y);
    double probeSize = 0.0;
    auto straightDown = [&] {
        if (straightDownKnown < 0) {
            straightDownKnown = dir.x == 0.0 && dir.y == -1.0 && dir.z == 0.0 && probe.p0.x == probe.p1.x &&
                                probe.p0.z == probe.p1.z && skipsBeatenSweeps;
            probeSize = ProbeSize(probe, lowY);
        }
        return straightDownKnown == 1;
    };
    // The best hit is the least distance, then the least serial: the same whichever order the
    // candidates are swept in. Going straight down, the boxes the probe stands over come first
    // and the rest (up to a few) after, so that the bound above has a best to compare with.
    constexpr int kDeferred = 16;
    uint32_t deferred[kDeferred];
    int deferredCount = 0;
    // A hex tile's parts share one top: a probe standing over two of them meets both at the
    // same distance, and the lower serial wins the tie. What the best hit's sweep leaves in
    // `bestTwin` shows a later part with a higher serial to run the very same steps, which
    // then cannot come first; it is not swept.
    geom::DownTwin bestTwin;
    auto consider = [&](const SolidCandidate& c) __attribute__((always_inline)) {
        // Once there is a best hit, a sweep may stop as soon as it has gone farther than the
        // best can be beaten by (its travel only grows): as far as the best for a lower serial,
        // short of it for a higher one. What it misses then could not have come first.
        double reach = distance;
        if (hitCollider && skipsBeatenSweeps) {
            const double beat = c.serial < bestSerial ? result.distance : NextBelow(result.distance);
            reach = std::min(reach, beat);
            if (c.serial > bestSerial && geom::SweepsDownAlike(probe, reach, bestTwin, *c.shape)) return;
        }
        geom::DownTwin twin;
        geom::SweepResult r = geom::Sweep(probe, dir, reach, *c.shape, &twin);
        if (!r.hit) return;
        if (r.startsInside && glm::dot(dir, r.normal) >= 0.0) return;  // leaving it
        if (!hitCollider || r.distance < result.distance ||
            (r.distance == result.distance && c.serial < bestSerial)) {
            result = r;
            hitCollider = c.collider;
            bestSerial = c.serial;
            bestTwin = twin;
        }
    };
    // What an earlier straight-down sweep kept: the few still items it names are swept the
    // usual way, and when their best is nearer than what every other still one can reach, the
    // other still ones are passed over (they can only come later, none ties). Otherwise all of
    // them are looked at as if nothing were kept.
    // One candidate as the loop below takes it (past the test of its top against the sweep's).
    auto visit = [&](size_t i) __attribute__((always_inline)) {
        const SolidCandidate& c = items[i];
        if (!OverlapsSoon(c.box, box)) return;
        // A hit needs the gap to come within the sweep's touch distance (1e-6). The bound only
        // spares work: a probe whose core stands over the box's bounds (a character over the
        // floor it walks on) goes straight to the exact sweep, which the bound would not spare.
        if (StandsOver(probe.p0, *c.shape)) {
            consider(c);
            return;
        }
        if (c.shape->turnedAboutY && straightDown()) {
            if (hitCollider) {
                if (MeetsOnlyAfter(probe, lowY, probeSize, *c.shape, result.distance))
                    return;  // it cannot come first, nor tie
            } else if (deferredCount < kDeferred) {
                deferred[deferredCount++] = uint32_t(i);
                return;
            }
        }
        if (geom::SweptClear(probe, motion, *c.shape, 1e-5)) return;
        consider(c);
    };
    auto visitDeferred = [&]() __attribute__((always_inline)) {
        for (int k = 0; k < deferredCount; ++k) {
            const SolidCandidate& c = items[deferred[k]];
            if (hitCollider && MeetsOnlyAfter(probe, lowY, probeSize, *c.shape, result.distance))
                continue;  // it cannot come first, nor tie
            if (geom::SweptClear(probe, motion, *c.shape, 1e-5)) continue;
            consider(c);
        }
        deferredCount = 0;
    };
    // What an earlier straight-down sweep kept: the few still items it names are looked at as
    // below, and when their best is nearer than what every other still one can reach, the
    // other still ones are passed over (they can only come later, none ties). Otherwise all of
    // them are looked at as if nothing were kept.
    size_t from = 0;
    if (keepsDownAnswers && skipsBeatenSweeps &&
        (HoldsKeptDown(near, probe, dir, distance, lowY, stillEpoch, slots.data()) ||
         (near.keptDown.hasBest && keepsDownAhead &&
          KeepsDownAhead(near, probe, dir, distance, lowY, stillEpoch, slots.data())))) {
        const geom::SweepResult given = result;
        NearSolids::KeptDown& kd = near.keptDown;
        // The kept items as visit and consider take them (the sweep is straight down with an
        // upright core: HoldsKeptDown asked), from their packed copies. A box the shortcut
        // takes is answered from the last such hit when that one ran the same steps.
        using Swept = NearSolids::KeptDown::Swept;
        // The probe's part of the shortcut's test of its values' size, summed once for all of them.
        const double probeDownSize = geom::DownSizeOf(probe);
        // Whether bestTwin is the kept steps' twin with its own `across` (the shortcut's answer,
        // the steps unchanged since): then an item's topRunsLast tells its top's tests against it.
        bool bestFromLast = false;
        auto considerKept = [&](size_t k) __attribute__((always_inline)) {
            const Swept& c = kd.sweptItems[k];
            double reach = distance;
            if (hitCollider) {
                const double beat = c.serial < bestSerial ? result.distance : NextBelow(result.distance);
                reach = std::min(reach, beat);
                if (c.serial > bestSerial && c.downShortcut &&
                    (bestFromLast
                         ? c.topRunsLast && geom::down::SweepsDownAlikeKnownTop(probe, reach, bestTwin, c.top,
                                                                                probeDownSize, c.topSize)
                         : geom::down::SweepsDownAlikeSized(probe, reach, bestTwin, c.top, probeDownSize,
                                                            c.topSize)))
                    return;
            }
            geom::SweepResult r;
            // The shortcut's twin stays in registers: copied from memory just after its
            // narrower stores, a wide read would wait for them to land.
            geom::DownTwin keptTwin;
            bool fromLast = true;
            // The shortcut's tests of the item's top against the kept steps are its topRunsLast.
            if (!(c.topRunsLast && usesDownTwins && geom::down::ProbeRunsSteps(probe, kd.lastDown) &&
                  geom::down::SweepDownAsTwinKnown(probe, reach, kd.lastDown, c.top, probeDownSize, c.topSize,
                                                   r, &keptTwin))) [[unlikely]] {
                geom::DownTwin twin;
                r = SweepKeepingSteps(probe, dir, reach, KeptShape(kd, k), twin, kd);
                keptTwin = twin;
                // New steps are kept only from a hit within `reach`, which comes before the
                // best so far: this one becomes the best, and bestFromLast false with it.
                fromLast = false;
            }
            if (!r.hit) return;
            if (r.startsInside && glm::dot(dir, r.normal) >= 0.0) return;  // leaving it
            if (!hitCollider || r.distance < result.distance ||
                (r.distance == result.distance && c.serial < bestSerial)) {
                result = r;
                hitCollider = c.collider;
                bestSerial = c.serial;
                bestTwin = keptTwin;
                bestFromLast = fromLast;
            }
        };
        uint32_t keptDeferred[kKeptDownSwept];
        size_t keptDeferredCount = 0;
        probeSize = ProbeSize(probe, lowY);
        // OverlapsSoon(c.box, box) for each, on the boxes' two runs at once: an item's least
        // values against the sweep's greatest (and +inf), its greatest (after its min.z) against the
        // sweep's least (after -inf). A value that is not a number fails its lane as it fails
        // OverlapsSoon's comparison; the added lanes hold only for one that is a number.
        constexpr float inf = std::numeric_limits<float>::infinity();
        const F4 sweepHigh{box.max.x, box.max.y, box.max.z, inf}, sweepLow{-inf, box.min.x, box.min.y, box.min.z};
        for (size_t k = 0; k < kd.sweptCount; ++k) {
            const Swept& c = kd.sweptItems[k];
            F4 itemLow, itemHigh;
            LoadBox(&c.box, itemLow, itemHigh);
            if (!AllFourHold((itemLow <= sweepHigh) & (itemHigh >= sweepLow))) continue;
            if (c.turned) {
                if (StandsOver(probe.p0, c.top)) {
                    considerKept(k);
                    continue;
                }
                if (!hitCollider) {
                    keptDeferred[keptDeferredCount++] = uint32_t(k);
                    continue;
                }
                if (MeetsOnlyAfter(probe, lowY, probeSize, c.top, result.distance))
                    continue;  // it cannot come first, nor tie
            }
            if (geom::SweptClear(probe, motion, KeptShape(kd, k), 1e-5)) continue;
            considerKept(k);
        }
        for (size_t d = 0; d < keptDeferredCount; ++d) {
            const size_t k = keptDeferred[d];
            const Swept& c = kd.sweptItems[k];
            if (hitCollider && MeetsOnlyAfter(probe, lowY, probeSize, c.top, result.distance))
                continue;  // it cannot come first, nor tie
            if (geom::SweptClear(probe, motion, KeptShape(kd, k), 1e-5)) continue;
            considerKept(k);
        }
        if (hitCollider && lowY - kd.bound > result.distance) {
            from = stillItems;
            kd.lastX = probe.p0.x;
            kd.lastZ = probe.p0.z;
            kd.lastBest = result.distance;
            kd.lastLowY = lowY;
        } else {
            result = given;
            hitCollider = nullptr;
            bestSerial = 0;
        }
    }
    for (size_t i = from; i < count; ++i) {
        if (i < stillItems && items[i].box.max.y < box.min.y) {
            i = stillItems - 1;  // the rest of the still ones lie lower still
            continue;
        }
        visit(i);
    }
    visitDeferred();
    if (from == 0 && hitCollider && keepsDownAnswers && near.stillItems > 0 && straightDown())
        KeepDown(near, probe, lowY, result.distance, stillEpoch, slots.data());
    return hitCollider != nullptr;
}

// For comparing only: kept out of the hot code's lines.
[[gnu::cold]] Aabb PhysicsWorld::SweptBoxFor(const geom::Probe& probe, const geom::DVec3& dir, double distance) {
    return SweptBoxOf(probe, dir, distance);
}

[[gnu::cold]] Aabb PhysicsWorld::SweptBoxGeneral(const geom::Probe& probe, const geom::DVec3& dir,
                                                 double distance) {
    return SweptBox(probe, dir, distance);
}

bool PhysicsWorld::FiniteBox(const Aabb& box) {
    return FiniteLanes(box);
}

bool PhysicsWorld::NearSolidsClear(const NearSolids& near, const geom::Probe& probe, const geom::DVec3& dir,
                                   double distance) {
    // The candidates SweepNearSolids would look at are those of `near` (it gathers nothing
    // for a box inside the region), and it sweeps none whose box the sweep's box misses.
    const Aabb box = SweptBoxOf(probe, dir, distance);
    if (!near.valid || !Contains(near.region, box)) return false;
    return NoNearSolidMeets(near, box);
}

const std::vector<PhysicsWorld::Overlap>& PhysicsWorld::OverlapNearSolids(const Collider& self,
                                                                          NearSolids& near,
                                                                          const glm::vec3& below,
                                                                          const glm::vec3& above,
                                                                          const geom::Probe& probe) {
    overlapScratch.clear();
    if (self.world != this || self.proxy < 0) return overlapScratch;
    geom::DVec3 lo = glm::min(probe.p0, probe.p1) - geom::DVec3(probe.radius);
    geom::DVec3 hi = glm::max(probe.p0, probe.p1) + geom::DVec3(probe.radius);
    const Aabb box{F(lo), F(hi)};
    const Aabb grown = box.Inflated(1e-3f);
    if (!near.valid || !Contains(near.region, grown)) GatherNearSolids(self, near, grown, below, above);
    for (size_t i = 0; i < near.items.size(); ++i) {
        const SolidCandidate& c = near.items[i];
        if (i < near.stillItems && c.box.max.y < box.min.y) {
            i = near.stillItems - 1;  // the rest of the still ones lie lower still
            continue;
        }
        if (!OverlapsSoon(c.box, box) || geom::SweptClear(probe, geom::DVec3(0.0), *c.shape, 1e-5))
            continue;  // no overlap there
        geom::Separation s = geom::Separate(probe, *c.shape);
        if (s.gap < -1e-6) overlapScratch.push_back({c.collider, s});
    }
    std::sort(overlapScratch.begin(), overlapScratch.end(), [](const Overlap& a, const Overlap& b) {
        return a.collider->creationOrder() < b.collider->creationOrder();
    });
    return overlapScratch;
}

namespace {
// SweptBox(p, (0, 1, 0), rise) for rise > 0, less the steps that change nothing: the motion's
// x and z are +0 (0 * rise), which leave lo and hi as glm::min and max pick them (they keep
// the first of two equal numbers), and rounding keeps lo.y + rise at or above lo.y.
[[gnu::always_inline]] inline Aabb UpSweptBox(const geom::Probe& p, double rise) {
    const geom::DVec3 lo = glm::min(p.p0, p.p1), hi = glm::max(p.p0, p.p1);
    const double top = hi.y < hi.y + rise ? hi.y + rise : hi.y;
    const geom::DVec3 r(p.radius + 1e-3);
    return Aabb{F(lo - r), F(geom::DVec3(hi.x, top, hi.z) + r)};
}
}  // namespace

// The boxes a step's start is told from, lane by lane: each lane runs the steps the scalar
// way (StepStartBoxesGeneral) runs for it, in the same order and with the same operands, so
// that every number comes out to the bit (NaN and signed zeros alike).
namespace {
// glm::min and glm::max lane by lane: (b < a) ? b : a and (a < b) ? b : a.
[[gnu::always_inline]] inline D2 MinLanes(const D2& a, const D2& b) {
    return b < a ? b : a;
}
[[gnu::always_inline]] inline D2 MaxLanes(const D2& a, const D2& b) {
    return a < b ? b : a;
}
[[gnu::always_inline]] inline D2 Lanes(double a, double b) {
    return D2{a, b};
}
// Four doubles as floats, each as static_cast<float> makes it.
using D4 = double __attribute__((vector_size(32)));
[[gnu::always_inline]] inline F4 Floats(const D2& a, const D2& b) {
    return __builtin_convertvector(D4(__builtin_shufflevector(a, b, 0, 1, 2, 3)), F4);
}
[[gnu::always_inline]] inline void StoreAabb(Aabb& box, const F4& min, const F4& max) {
    // The six floats in Aabb's order from (min x, y, z, -) and (max x, y, z, -).
    const F4 front = __builtin_shufflevector(min, max, 0, 1, 2, 4);
    const F2 back = __builtin_shufflevector(max, max, 1, 2);
    char* to = reinterpret_cast<char*>(&box);
    std::memcpy(to, &front, sizeof front);
    std::memcpy(to + sizeof front, &back, sizeof back);
}

// A probe's ends as three runs of two from its start, (p0.x, p0.y), (p0.z, p1.x) and
// (p1.y, p1.z): a probe just made in a caller's frame is written in those runs, and a read
// of two straddling two of them (p1.x beside p1.y) would wait for both stores to land.
static_assert(offsetof(geom::Probe, p0) == 0 && offsetof(geom::Probe, p1) == 3 * sizeof(double));
[[gnu::always_inline]] inline void ProbeRuns(const geom::Probe& p, D2& first, D2& second, D2& third) {
    const char* at = reinterpret_cast<const char*>(&p);
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&second, at + sizeof first, sizeof second);
    std::memcpy(&third, at + 2 * sizeof first, sizeof third);
}

// The start's box, the box swept straight up from it by `rise`, the box swept across from
// `raised` and the box around the three, as (min x, y, z, -) and (max x, y, z, -) each.
struct StepStartLanes {
    F4 boxMin, boxMax, upMin, upMax, acrossMin, acrossMax, allMin, allMax;
};
[[gnu::always_inline]] inline StepStartLanes StepStartLanesOf(const geom::Probe& start, double rise,
                                                               const geom::Probe& raised,
                                                               const geom::DVec3& acrossDir,
                                                               double acrossDistance) {
    StepStartLanes l;
    // The probes, in the runs of two their maker has most often just written them in
    // (ProbeRuns); the lanes below are put together from those.
    D2 s0, s1, s2, r0, r1, r2;
    ProbeRuns(start, s0, s1, s2);
    ProbeRuns(raised, r0, r1, r2);
    const D2 startP1 = __builtin_shufflevector(s1, s2, 1, 2),
             raisedP1 = __builtin_shufflevector(r1, r2, 1, 2);
    const D2 p0Z = __builtin_shufflevector(s1, r1, 0, 2), p1Z = __builtin_shufflevector(s2, r2, 1, 3);
    // The start's ends (glm::min and max of p0 and p1) and the raised probe's, z beside z.
    const D2 lo = MinLanes(s0, startP1);
    const D2 hi = MaxLanes(s0, startP1);
    const D2 loZ = MinLanes(p0Z, p1Z);
    const D2 hiZ = MaxLanes(p0Z, p1Z);
    const D2 rLo = MinLanes(r0, raisedP1);
    const D2 rHi = MaxLanes(r0, raisedP1);
    // The start's box: its ends less and plus the radius (OverlapNearSolids' box).
    const double r = start.radius, upR = start.radius + 1e-3;
    const D2 rr = Lanes(r, r), upRR = Lanes(upR, upR);
    // Up: UpSweptBox's top, the radius and 1e-3 around.
    const double top = hi[1] < hi[1] + rise ? hi[1] + rise : hi[1];
    // The start's and the up box's z faces side by side; the fourth lane of each run holds
    // the other box's (never looked at).
    const D2 zMin = Lanes(loZ[0], loZ[0]) - Lanes(r, upR), zMax = Lanes(hiZ[0], hiZ[0]) + Lanes(r, upR);
    const D2 zMinSwapped = __builtin_shufflevector(zMin, zMin, 1, 0);
    const D2 zMaxSwapped = __builtin_shufflevector(zMax, zMax, 1, 0);
    l.boxMin = Floats(lo - rr, zMin);
    l.boxMax = Floats(hi + rr, zMax);
    l.upMin = Floats(lo - upRR, zMinSwapped);
    l.upMax = Floats(Lanes(hi[0], top) + upRR, zMaxSwapped);
    // Across: SweptBox's ends moved by dir * dist, the radius and 1e-3 around.
    const D2 dXY = Lanes(acrossDir.x, acrossDir.y) * Lanes(acrossDistance, acrossDistance);
    const double dZ = acrossDir.z * acrossDistance;
    const D2 lo2 = MinLanes(rLo, rLo + dXY), hi2 = MaxLanes(rHi, rHi + dXY);
    const double lo2Z = glm::min(loZ[1], loZ[1] + dZ), hi2Z = glm::max(hiZ[1], hiZ[1] + dZ);
    const double acrossR = raised.radius + 1e-3;
    const D2 aRR = Lanes(acrossR, acrossR);
    const D2 acrossZ = Lanes(lo2Z - acrossR, hi2Z + acrossR);
    l.acrossMin = Floats(lo2 - aRR, acrossZ);
    l.acrossMax = Floats(hi2 + aRR, __builtin_shufflevector(acrossZ, acrossZ, 1, 0));
    // Around the three: std::min and max of up's and across's, then the start's where it
    // lies beyond (a face that is not a number is left out).
    F4 allMin = l.acrossMin < l.upMin ? l.acrossMin : l.upMin;
    F4 allMax = l.upMax < l.acrossMax ? l.acrossMax : l.upMax;
    l.allMin = l.boxMin < allMin ? l.boxMin : allMin;
    l.allMax = l.boxMax > allMax ? l.boxMax : allMax;
    return l;
}

// Contains(outer, inner) for inner as (min x, y, z, -) and (max x, y, z, -).
// (`outer` is the region a gather has most often just written.)
[[gnu::always_inline]] inline bool ContainsLanes(const Aabb& outer, const F4& min, const F4& max) {
    F4 low, high;  // (min.x, min.y, min.z, max.x), (min.z, max.x, max.y, max.z)
    LoadBoxAsWritten(&outer, low, high);
    const F4 outerMax = __builtin_shufflevector(high, high, 1, 2, 3, 3);
    const I4 in = (min >= low) & (max <= outerMax);
    return FirstThreeHold(in);
}
}  // namespace

PhysicsWorld::StepStartBoxes PhysicsWorld::StepStartBoxesFor(const geom::Probe& start, double rise,
                                                             const geom::Probe& raised,
                                                             const geom::DVec3& acrossDir,
                                                             double acrossDistance) {
    const StepStartLanes l = StepStartLanesOf(start, rise, raised, acrossDir, acrossDistance);
    StepStartBoxes b;
    StoreAabb(b.box, l.boxMin, l.boxMax);
    StoreAabb(b.up, l.upMin, l.upMax);
    StoreAabb(b.across, l.acrossMin, l.acrossMax);
    StoreAabb(b.all, l.allMin, l.allMax);
    return b;
}

[[gnu::cold]] PhysicsWorld::StepStartBoxes PhysicsWorld::StepStartBoxesGeneral(const geom::Probe& start,
                                                                               double rise,
                                                                               const geom::Probe& raised,
                                                                               const geom::DVec3& acrossDir,
                                                                               double acrossDistance) {
    StepStartBoxes b;
    // OverlapNearSolids' box, as it makes it.
    const geom::DVec3 lo = glm::min(start.p0, start.p1) - geom::DVec3(start.radius);
    const geom::DVec3 hi = glm::max(start.p0, start.p1) + geom::DVec3(start.radius);
    b.box = Aabb{F(lo), F(hi)};
    // NearSolidsClear's boxes.
    b.up = UpSweptBox(start, rise);
    b.across = SweptBox(raised, acrossDir, acrossDistance);
    // The box around the three: a gathered box clear of it is clear of each (a face of the
    // overlap box that is not a number meets nothing, and is left out).
    b.all = b.up;
    for (int a = 0; a < 3; ++a) {
        b.all.min[a] = std::min(b.all.min[a], b.across.min[a]);
        b.all.max[a] = std::max(b.all.max[a], b.across.max[a]);
        if (b.box.min[a] < b.all.min[a]) b.all.min[a] = b.box.min[a];
        if (b.box.max[a] > b.all.max[a]) b.all.max[a] = b.box.max[a];
    }
    return b;
}

bool PhysicsWorld::StepStartClear(const Collider& self, NearSolids& near, const glm::vec3& below,
                                  const glm::vec3& above, const geom::Probe& start, double rise,
                                  const geom::Probe& raised, const geom::DVec3& acrossDir,
                                  double acrossDistance) {
    if (self.world != this || self.proxy < 0) return false;
    const StepStartLanes l = StepStartLanesOf(start, rise, raised, acrossDir, acrossDistance);
    // OverlapNearSolids' gather, as it makes it (the box grown by 1e-3).
    Aabb grown;
    StoreAabb(grown, l.boxMin - 1e-3f, l.boxMax + 1e-3f);
    if (!near.valid || !Contains(near.region, grown)) GatherNearSolidsInLine(self, near, grown, below, above);
    overlapScratch.clear();
    // NearSolidsClear's boxes, which it wants inside the region (so they hold no NaN).
    if (!ContainsLanes(near.region, l.upMin, l.upMax) || !ContainsLanes(near.region, l.acrossMin, l.acrossMax))
        return false;
    Aabb all;
    StoreAabb(all, l.allMin, l.allMax);
    return NoNearSolidMeets(near, all);
}

[[gnu::cold]] bool PhysicsWorld::StepStartClearGeneral(const Collider& self, NearSolids& near,
                                                       const glm::vec3& below, const glm::vec3& above,
                                                       const geom::Probe& start, double rise,
                                                       const geom::Probe& raised, const geom::DVec3& acrossDir,
                                                       double acrossDistance) {
    if (self.world != this || self.proxy < 0) return false;
    const StepStartBoxes b = StepStartBoxesGeneral(start, rise, raised, acrossDir, acrossDistance);
    const Aabb grown = b.box.Inflated(1e-3f);
    if (!near.valid || !Contains(near.region, grown)) GatherNearSolids(self, near, grown, below, above);
    overlapScratch.clear();
    if (!Contains(near.region, b.up) || !Contains(near.region, b.across)) return false;
    return NoNearSolidMeets(near, b.all);
}

void PhysicsWorld::StepBodies(double dt) {
    // The bodies in creation order, sorted again only after one came or went (a body's
    // creation order never changes). A body coming or going during the loop changes no step's
    // list: the loop walks the order as it stood.
    if (bodyOrderStale) {
        bodyOrder.assign(bodies.begin(), bodies.end());
        std::sort(bodyOrder.begin(), bodyOrder.end(), [](const Rigidbody* a, const Rigidbody* b) {
            return a->creationOrder() < b->creationOrder();
        });
        bodyOrderStale = false;
    }
    for (Rigidbody* b : bodyOrder)
        if (b->world == this && !b->isKinematic()) StepBody(*b, dt);
}

void PhysicsWorld::StepBody(Rigidbody& body, double dt) {
    // The body collides as its first solid collider, or its first trigger when it has no solid one.
    Collider* shapeCollider = nullptr;
    for (const auto& c : body.gameObject().components()) {
        auto* col = dynamic_cast<Collider*>(c.get());
        if (!col || !col->IsInWorld() || col->world != this) continue;
        if (!shapeCollider || (shapeCollider->isTrigger() && !col->isTrigger())) shapeCollider = col;
        if (!shapeCollider->isTrigger()) break;
    }
    Transform& t = body.transform();
    geom::DVec3 v = D(body.linearVelocity);

    if (!shapeCollider) {
        if (body.gravity) v += D(gravity) * dt;
        v += D(body.pendingForce) * dt;
        body.pendingForce = Vec3(0.0f);
        v *= 1.0 / (1.0 + body.linearDrag * dt);
        body.linearVelocity = F(v);
        t.SetPosition(F(D(t.position()) + v * dt));
        return;
    }

    geom::Shape shape = shapeCollider->WorldShape();
    geom::Probe probe =
        shape.kind == geom::ShapeKind::Box
            ? geom::Probe{shape.center, shape.center, std::min({shape.half.x, shape.half.y, shape.half.z})}
            : geom::AsProbe(shape);
    geom::SweepResult r;
    Collider* hit = nullptr;

    if (body.sleeping) {
        // Stay asleep while something still holds it up.
        if (SweepAgainstSolids(*shapeCollider, probe, geom::DVec3(0, -1, 0), kBodySkin * 4, r, hit)) return;
        body.sleeping = false;
    }

    if (body.gravity) v += D(gravity) * dt;
    v += D(body.pendingForce) * dt;
    body.pendingForce = Vec3(0.0f);
    v *= 1.0 / (1.0 + body.linearDrag * dt);

    geom::DVec3 motion = v * dt;
    geom::DVec3 moved(0.0);
    body.grounded = false;
    for (int iter = 0; iter < 4; ++iter) {
        double dist = glm::length(motion);
        if (dist < 1e-9) break;
        geom::DVec3 dir = motion / dist;
        if (!SweepAgainstSolids(*shapeCollider, probe.Moved(moved), dir, dist + kBodySkin, r, hit)) {
            moved += motion;
            break;
        }
        double step = std::clamp(r.distance - kBodySkin, 0.0, dist);
        moved += dir * step;
        const geom::DVec3 n = r.normal;
        double into = glm::dot(v, n);
        if (into < 0.0) v -= n * into;
        if (n.y > kFloorNormalY) body.grounded = true;
        geom::DVec3 rest = dir * (dist - step);
        motion = rest - n * glm::dot(rest, n);
    }
    if (body.grounded) {
        double damp = 1.0 / (1.0 + kGroundFriction * dt);
        v.x *= damp;
        v.z *= damp;
        if (glm::length(v) < kSleepSpeed) {
            v = geom::DVec3(0.0);
            body.sleeping = true;
        }
    }
    body.linearVelocity = F(v);
    t.SetPosition(F(D(t.position()) + moved));
    for (int slot : active)
        if (slots[slot].attachment == &body) UpdateProxy(slot);
}

// ---- stepping and contacts

void PhysicsWorld::FixedStep(double fixedDt) {
    ++stepCount;
    SyncTransforms();
    StepBodies(fixedDt);
    FindPairs();
    BuildEvents();
    DeliverEvents();
    // Handlers may have moved things; the next query looks again.
    syncedFrame = -1;
}

void PhysicsWorld::FindPairs() {
    // Every pair found is looked up in the last step's list (in order already): one found
    // again is kept in its place there, and only the new ones are sorted. BuildEvents then
    // merges the two into this step's list. The last step's exits are delivered: their places
    // are free now.
    for (uint32_t at : exitedPairs) {
        pairPool[at].first = pairPool[at].second = 0;
        placeMarks[at] = kFree;
        PushRoomy(freePairs, at);
    }
    exitedPairs.clear();
    // The pool grows only on a new high of pairs: its growth stays out of the step's lines.
    if (prevFound.capacity() < placeMarks.size()) [[unlikely]]
        [&]() __attribute__((cold, noinline)) { prevFound.assign(placeMarks.begin(), placeMarks.end()); }();
    else
        prevFound.assign(placeMarks.begin(), placeMarks.end());
    foundCount = 0;
    newPairs.clear();
    stillsBusy = stillEpoch != stillEpochSeen;
    // Nothing the searches below do changes a still collider: an empty box they find is of
    // the stillEpoch seen at the end, and lives while the next steps start with it.
    airStamp += stillsBusy;
    if (stillWays.size() < slots.size()) [[unlikely]]
        stillWays.resize(slots.size());
    // Both rebuilds below run on a change of what moves with a body, not every step.
    if (attachedDirty) [[unlikely]] {
        [&]() __attribute__((cold, noinline)) {
            attachedSlots.clear();
            for (int slot : active) {
                slots[slot].listedAttached = slots[slot].attachment != nullptr;
                if (slots[slot].listedAttached) attachedSlots.push_back(slot);
            }
            attachedDirty = false;
            sweepOrderDirty = true;
        }();
    }
    if (fullPairSearch) [[unlikely]] {
        // Only what moves as a body looks for partners.
        [&]() __attribute__((cold, noinline)) {
            FindMovingPairs(true);
            for (int slot : attachedSlots) FindStillPartnersOf(slot, kContactOffset);
            fullPairSearch = false;
        }();
    } else {
        FindMovingPairs(false);
        // A changed collider, with or without a body, looks far enough to meet every partner
        // whatever the partner's contact offset. Those that move with a body or mover are the
        // sweep's changed ones (a body or mover that came, went or changed rebuilt its lists
        // before it), each listed once; they are counted on the way, for the carried contacts
        // below.
        size_t changedAttached = 0;
        // Most of those in open air stay inside the empty box they were last found in: that is
        // told from the sweep's box of them (their own box grown by the largest contact offset)
        // grown once more that far, which holds the search box whatever their own contact
        // offset, without their own lines.
        // (While still colliders change nobody is told so: none has an empty box of this
        // airStamp.)
        // In the order of attachedSlots (those of one kind of thing were mostly added together,
        // so that in open air or not comes in runs), not the sweep's: which of them searches
        // first is no matter, as each still partner's pair has one side that searches. The
        // sweep's box of one is its own box grown as FindMovingPairs grew it; those it left out
        // (scaled to nothing: no search; a broken box: inside no empty box) are among them.
        const StillWay* const ways = stillWays.data();
        const uint64_t air = emptyBySweep ? airStamp : 0;  // no way is 0
        const Proxy* const proxies = slots.data();
        const F4 sweepLow = LowGrowth(maxContactOffset), sweepHigh = HighGrowth(maxContactOffset);
        for (int slot : attachedSlots) {
            const Proxy& p = proxies[slot];
            if (p.changedEpoch != pairEpoch) continue;
            ++changedAttached;
            const StillWay& way = ways[slot];
            if (way.way == air) {
                F4 low, high;
                LoadBox(&p.box, low, high);
                if (SweepRunsInside(way.sweepRuns, low - sweepLow, high - sweepHigh)) continue;
            }
            FindStillPartnersOf(slot, maxContactOffset);
        }
        // The others look for moving partners. While none went, each changed one is listed
        // once: when the sweep's are all of them, there are none.
        if (removals != removalsAtPairs || changedAttached != changedSlots.size()) {
            for (int slot : changedSlots) {
                const Proxy& p = slots[slot];
                if (!p.collider || p.changedEpoch != pairEpoch || p.attachment) continue;
                FindMovingPartnersOf(slot, maxContactOffset);
            }
        }
        // A contact of two unchanged colliders stands as it was (same shapes, same answer).
        // Every pair has a side that moves with a body or mover: when each of those changed
        // (and none left, so the changed ones are listed once each), none is carried. The
        // searches above report only pairs with a changed side, so none of these.
        if (removals != removalsAtPairs) changedAttached = 0;
        const size_t carryEnd = changedAttached == attachedSlots.size() ? 0 : pairOrder.size();
        for (size_t i = 0; i < carryEnd; ++i) {
            const Pair& pair = pairPool[pairOrder[i]];
            const Proxy& a = slots[pair.slotA];
            const Proxy& b = slots[pair.slotB];
            if (a.changedEpoch == pairEpoch || b.changedEpoch == pairEpoch) continue;
            if (!a.collider || a.serial != pair.first || !b.collider || b.serial != pair.second) continue;
            prevFound[pairOrder[i]] = kCarried;
            ++foundCount;
        }
    }
    changedSlots.clear();
    removalsAtPairs = removals;
    stillEpochSeen = stillEpoch;
    ++pairEpoch;
    // The searches above find a pair from either side (measured alike from the same shapes);
    // the sort puts the new ones in creation order. A step finds a few: each is put in place
    // in turn, after those not above it, which is what the library's sort does up to sixteen.
    if (newPairs.size() > 16) [[unlikely]] {
        [&]() __attribute__((cold, noinline)) { std::sort(newPairs.begin(), newPairs.end()); }();
    } else {
        for (size_t k = 1; k < newPairs.size(); ++k) {
            if (!(newPairs[k] < newPairs[k - 1])) continue;
            const Pair v = newPairs[k];
            size_t j = k;
            do newPairs[j] = newPairs[j - 1];
            while (--j > 0 && v < newPairs[j - 1]);
            newPairs[j] = v;
        }
    }
    newPairs.erase(std::unique(newPairs.begin(), newPairs.end(),
                               [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                   newPairs.end());
}

namespace {
// Where a pair's last place in the pool is remembered: a hint only, checked before it is used.
template <class P>
[[gnu::always_inline]] inline size_t PairSeenIndex(const P& pair, int bits) {
    return size_t((pair.first * 0x9E3779B97F4A7C15ull ^ pair.second * 0xC2B2AE3D27D4EB4Full ^
                   uint64_t(pair.kind)) >>
                  (64 - bits));
}
}  // namespace

// The first place in the last step's list from `lo` on not before `pair`.
inline size_t PhysicsWorld::OrderLowerBound(size_t lo, const Pair& pair) const {
    size_t hi = pairOrder.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (pairPool[pairOrder[mid]] < pair)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Where the pool's place `at` (in the last step's list) stands there: first looked for near
// where it entered (the list moves a few places a step), else by its order. A place is in
// the list once, so one equal to it is its place.
inline size_t PhysicsWorld::ListPlaceOf(uint32_t at, const Pair& pair) const {
    const uint32_t* const order = pairOrder.data();
    const size_t n = pairOrder.size();
    constexpr size_t kNear = 16;
    const size_t hint = std::min<size_t>(pair.listPlace, n);
    size_t k = hint > kNear ? hint - kNear : 0;
    const size_t end = std::min(n, hint + kNear);
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi32(static_cast<int>(at));
    for (; k + 4 <= end; k += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order + k));
        const unsigned same = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, want))));
        if (same) return k + size_t(std::countr_zero(same));
    }
#endif
    for (; k < end; ++k)
        if (order[k] == at) return k;
    return OrderLowerBound(0, pair);
}

[[gnu::always_inline]] inline void PhysicsWorld::StayAt(uint32_t at, const Pair& pair, bool measured) {
    // Found again at `at` of the pool: it stays there and takes its new measure (the first
    // report of it counts), keeping whether it is heard: the colliders are the same, so the
    // listeners are too. Until the events are built only its ids and kind are read of it.
    // Its serials and kind are the report's (the callers found it by them), and so are its
    // colliders (a serial is one collider's for good): only the slots and the measure move.
    if (prevFound[at] == kNotFound) {
        prevFound[at] = kFound;
        ++foundCount;
        Pair& kept = pairPool[at];
        kept.measured = measured;
        kept.slotA = pair.slotA;
        kept.slotB = pair.slotB;
        kept.point = pair.point;
        kept.normal = pair.normal;
        kept.separation = pair.separation;
    }
}

int PhysicsWorld::Report(const Pair& pair, bool measured, int hint) {
    auto stay = [&](uint32_t at) {
        StayAt(at, pair, measured);
        return static_cast<int>(at);
    };
    // Told where it stands (the usual case: a still partner kept from step to step), or where
    // a pair like it stood when last looked for (a moving pair found every step). A place with
    // the pair's serials holds it: the last step's exits were freed before the search.
    uint32_t& seen = pairSeen[PairSeenIndex(pair, kPairSeenBits)];
    if (hint < 0) hint = int(seen);
    if (hint >= 0 && size_t(hint) < pairPool.size() && pairPool[hint].SameAs(pair))
        return stay(uint32_t(hint));
    const size_t lo = OrderLowerBound(0, pair);
    if (lo < pairOrder.size() && pairPool[pairOrder[lo]].SameAs(pair)) {
        seen = pairOrder[lo];
        return stay(pairOrder[lo]);
    }
    newPairs.push_back(pair);
    newPairs.back().measured = measured;
    newPairs.back().listPlace = static_cast<uint32_t>(lo);  // where the merge puts it
    return -1;
}

[[gnu::always_inline]] inline int PhysicsWorld::ReportHinted(const Pair& pair, bool measured, int hint) {
    // Report's first look, the same answer: a place with the pair's serials and kind holds it
    // (it is in the pool once). Else Report looks it up as for a pair told nothing.
    const uint32_t at = static_cast<uint32_t>(hint);  // -1: past every pool's end
    if (at < pairPool.size() && pairPool[at].SameAs(pair)) {
        StayAt(at, pair, measured);
        return hint;
    }
    return Report(pair, measured, -1);
}

inline uint32_t PhysicsWorld::PairPlace() {
    // Usually one freed by an exit: taken in line; the pool grows only on a new high.
    if (!freePairs.empty()) [[likely]] {
        const uint32_t at = freePairs.back();
        freePairs.pop_back();
        placeMarks[at] = kNotFound;
        return at;
    }
    return NewPairPlace();
}

uint32_t PhysicsWorld::NewPairPlace() {
    pairPool.emplace_back();
    placeMarks.push_back(kNotFound);
    // Room to free every place, so that freeing allocates nothing.
    if (freePairs.capacity() < pairPool.capacity()) freePairs.reserve(pairPool.capacity());
    return static_cast<uint32_t>(pairPool.size() - 1);
}

void PhysicsWorld::FindMovingPairs(bool all) {
    // Room for a still list per slot, once for the searches of still partners that follow.
    if (stillCaches.size() < slots.size()) stillCaches.resize(slots.size());
    // The boxes stay in the last step's order (low x), so that the sort below has little to
    // do; what was left out last step (scaled to nothing, a broken box) is looked at after them.
    // The boxes' trigger flags and layers are read again when some box came without them (a
    // new list, one back from being left out, one moved down over a dropped one) or a flag
    // or layer changed anywhere since they were read.
    bool flagsStale = sweepOrderDirty || !sweepLeftOut.empty() || sweepFlagsTrigger != Collider::triggerStamp ||
                      sweepFlagsLayer != GameObject::layerStamp;
    if (sweepOrderDirty) {
        sweepBoxes.clear();
        for (int slot : attachedSlots)
            sweepBoxes.push_back(
                {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, slot, false, false, kNoLayer, false, nullptr});
        sweepLeftOut.clear();
        sweepOrderDirty = false;
    }
    // Two boxes each grown by the largest contact offset meet whenever the colliders are
    // within any pair's margin of each other; the exact test decides.
    const float grow = maxContactOffset;
    sweepLeftOutBefore.swap(sweepLeftOut);
    sweepLeftOut.clear();
    size_t n = 0;
    const Proxy* proxies = slots.data();
    const uint64_t epoch = pairEpoch;
    const F4 growLow = LowGrowth(grow), growHigh = HighGrowth(grow);
    // An insertion sort on the way, each box into those kept before it: the order of the last
    // step is nearly right. One that shuffles too much (everything teleported) goes to the full
    // sort instead: past 8 shifts a box (and 64), counted as the sort after the copy would.
    size_t shifts = 0;
    const size_t shiftRoom = 8 * (sweepBoxes.size() + sweepLeftOutBefore.size()) + 64;  // at most n's
    float lastLow = -std::numeric_limits<float>::infinity();  // the largest low x kept so far
    SweepBox* listedBoxes = nullptr;  // the boxes, once sized for the loop below (no store moves them)
    SweepBox* out = nullptr;          // where the next box kept goes
    auto refresh = [&](int slot) {
        const Proxy& p = proxies[slot];
        // Gone or still since the list was made. A slot with an attachment has its collider:
        // the attachment is only ever found from it, and both go together (Remove).
        if (!p.attachment) {
            flagsStale = true;  // the boxes after it move down without theirs
            return;
        }
        F4 low, high;
        LoadBox(&p.box, low, high);
        // Aabb::IsFinite: x - x is +0 for every finite x and NaN otherwise.
        if (p.empty || AnyNaNOfTwo(low - low, high - high)) {  // in no query either
            sweepLeftOut.push_back(slot);
            flagsStale = true;
            return;
        }
        // Aabb::Inflated, value for value.
        SweepBox& b = *out;  // never past the one read: only those kept move it on
        static_assert(offsetof(SweepBox, minX) == 0 && offsetof(SweepBox, maxZ) == 5 * sizeof(float));
        const F4 grownLow = low - growLow;
        StoreBox(&b, grownLow, high - growHigh);
        b.slot = slot;
        b.changed = p.changedEpoch == epoch;  // all of them for a full search, below
        b.dynamic = p.dynamicAttachment;
        b.attachment = p.attachment;
        const float lowX = grownLow[0];
        if (lastLow > lowX && shifts <= shiftRoom) {
            SweepBox* const at = listedBoxes;
            const size_t place = static_cast<size_t>(out - at);
            const SweepBox v = b;
            size_t j = place;
            for (; j > 0 && at[j - 1].minX > lowX; --j) at[j] = at[j - 1];
            shifts += place - j;
            at[j] = v;
        } else {
            lastLow = lowX;
        }
        ++out;
    };
    // Those left out last step go after the kept ones, in one loop (the box of the one
    // refreshed is written at or before the place it was read from).
    const size_t kept = sweepBoxes.size();
    if (!sweepLeftOutBefore.empty()) {
        sweepBoxes.resize(kept + sweepLeftOutBefore.size());
        for (size_t k = 0; k < sweepLeftOutBefore.size(); ++k)
            sweepBoxes[kept + k].slot = sweepLeftOutBefore[k];
    }
    const size_t listed = sweepBoxes.size();
    listedBoxes = sweepBoxes.data();
    out = listedBoxes;
    for (const SweepBox *from = listedBoxes, *end = listedBoxes + listed; from != end; ++from) refresh(from->slot);
    n = static_cast<size_t>(out - listedBoxes);
    sweepBoxes.resize(n);
    if (all) [[unlikely]]
        for (SweepBox& b : sweepBoxes) b.changed = true;
    if (flagsStale) [[unlikely]] {
        [&]() __attribute__((cold, noinline)) {
            for (SweepBox& b : sweepBoxes) {
                const Collider& c = *proxies[b.slot].collider;
                const int layer = c.gameObject().layer();
                b.trigger = c.isTrigger();
                b.layer = layer >= 0 && layer < Layer::Count ? uint8_t(layer) : kNoLayer;
            }
            sweepFlagsTrigger = Collider::triggerStamp;
            sweepFlagsLayer = GameObject::layerStamp;
        }();
    }
    if (shifts > 8 * n + 64)
        std::sort(sweepBoxes.begin(), sweepBoxes.end(),
                  [](const SweepBox& a, const SweepBox& b) { return a.minX < b.minX; });

    // A copy of a blank pair rather than one made in place: the compiler clears a pair made
    // in place with a string store, whose start-up costs more than the copy.
    static const Pair kBlankPair;
    Pair pair = kBlankPair;
    double gap = 0.0;
    const SweepBox* boxes = sweepBoxes.data();
    // The boxes' numbers again, one run per coordinate, each box's at its place in the order,
    // so that a box is tested against the next four at once below: min x, min z, -max z,
    // min y, -max y, -max x (a max negated: -u <= -v is v <= u, not a number failing both
    // ways), `stride` apart; then a run of keys of the boxes' attachments, equal for two
    // boxes of one body or mover. Four more min x past the last start at infinity and end
    // every run along x: every box kept is finite, so none reaches them.
    const size_t stride = n + 4;
    if (sweepLanes.size() < 7 * stride) sweepLanes.resize(7 * stride);
    float* const lanes = sweepLanes.data();
    float* const keys = lanes + 6 * stride;
    {
        float* const minXs = lanes;
        float* const minZs = lanes + stride;
        float* const maxZs = lanes + 2 * stride;
        float* const minYs = lanes + 3 * stride;
        float* const maxYs = lanes + 4 * stride;
        float* const maxXs = lanes + 5 * stride;
        // An attachment's key is its address's low half while every attachment's high half is
        // the first one's (then equal keys are equal addresses); else each box's own place,
        // equal for none, and the pair test below passes over those of one body.
        const uint64_t firstHigh = n != 0 ? uint64_t(uintptr_t(boxes[0].attachment)) >> 32 : 0;
        uint64_t highsApart = sweepBodyKeys ? 0 : 1;
        auto keyOf = [&](const SweepBox& b) __attribute__((always_inline)) {
            const uint64_t address = uint64_t(uintptr_t(b.attachment));
            highsApart |= (address >> 32) ^ firstHigh;
            return uint32_t(address);
        };
        size_t k = 0;
        for (; k + 4 <= n; k += 4) {
            F4 l0, h0, l1, h1, l2, h2, l3, h3;
            LoadBox(&boxes[k], l0, h0);
            LoadBox(&boxes[k + 1], l1, h1);
            LoadBox(&boxes[k + 2], l2, h2);
            LoadBox(&boxes[k + 3], l3, h3);
            const F4 xy01 = __builtin_shufflevector(l0, l1, 0, 4, 1, 5);
            const F4 xy23 = __builtin_shufflevector(l2, l3, 0, 4, 1, 5);
            const F4 zx01 = __builtin_shufflevector(l0, l1, 2, 6, 3, 7);
            const F4 zx23 = __builtin_shufflevector(l2, l3, 2, 6, 3, 7);
            const F4 yz01 = __builtin_shufflevector(h0, h1, 2, 6, 3, 7);
            const F4 yz23 = __builtin_shufflevector(h2, h3, 2, 6, 3, 7);
            Store4(minXs + k, __builtin_shufflevector(xy01, xy23, 0, 1, 4, 5));
            Store4(minYs + k, __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7));
            Store4(minZs + k, __builtin_shufflevector(zx01, zx23, 0, 1, 4, 5));
            Store4(maxXs + k, -__builtin_shufflevector(zx01, zx23, 2, 3, 6, 7));
            Store4(maxYs + k, -__builtin_shufflevector(yz01, yz23, 0, 1, 4, 5));
            Store4(maxZs + k, -__builtin_shufflevector(yz01, yz23, 2, 3, 6, 7));
            const U4 key{keyOf(boxes[k]), keyOf(boxes[k + 1]), keyOf(boxes[k + 2]), keyOf(boxes[k + 3])};
            std::memcpy(keys + k, &key, sizeof key);
        }
        for (; k < n; ++k) {
            const SweepBox& b = boxes[k];
            minXs[k] = b.minX, minYs[k] = b.minY, minZs[k] = b.minZ;
            maxXs[k] = -b.maxX, maxYs[k] = -b.maxY, maxZs[k] = -b.maxZ;
            const uint32_t key = keyOf(b);
            std::memcpy(keys + k, &key, sizeof key);
        }
        for (; k < stride; ++k) minXs[k] = std::numeric_limits<float>::infinity();
        if (highsApart != 0) [[unlikely]]
            for (k = 0; k < n; ++k) {
                const uint32_t key = uint32_t(k);
                std::memcpy(keys + k, &key, sizeof key);
            }
    }
    // The boxes that meet first, in the sweep's order, each group of four met as the places of
    // the box and the group's first with which of the four meet it, then the exact tests and
    // reports in that order: the scan keeps its numbers in registers while it calls nothing. A
    // crowd that meets in more groups than the room holds has the ones so far tested on the
    // way, in the same order.
    constexpr size_t kMeetRoom = 128;
    uint64_t meets[kMeetRoom];
    uint8_t meetHits[kMeetRoom];
    auto testMeet = [&](size_t ia, size_t ib) __attribute__((always_inline)) {
        const SweepBox& a = boxes[ia];
        const SweepBox& b = boxes[ib];
        // Colliders of one body never touch (two boxes of one slot never meet in the sweep:
        // each is listed once).
        if (!(a.changed || b.changed) || a.attachment == b.attachment) return;
        // TestPair's questions of kinds and layers, from the flags kept with the boxes.
        const bool trig = a.trigger || b.trigger;
        if (!trig && !a.dynamic && !b.dynamic) return;
        if (!LayersCollide(a.layer, b.layer)) return;
        if (TestPairInLine(a.slot, b.slot, pair, gap, trig) != PairTest::Touching) return;
        // Mostly the pair of the last step, where Report last placed or found a pair like it
        // (a hint only: ReportHinted checks). Few pairs take that way, so they seldom share a
        // place in pairSeen.
        const int at = ReportHinted(pair, true, int(pairSeen[PairSeenIndex(pair, kPairSeenBits)]));
        if (at < 0) {  // new: its colliders, which a pair found again keeps from before
            Pair& added = newPairs.back();
            added.a = Ref<Collider>(proxies[pair.slotA].collider);
            added.b = Ref<Collider>(proxies[pair.slotB].collider);
        }
    };
    auto testMeets = [&](size_t count) __attribute__((always_inline)) {
        for (size_t k = 0; k < count; ++k) {
            const size_t ia = uint32_t(meets[k]), group = size_t(meets[k] >> 32);
            for (unsigned hits = meetHits[k]; hits != 0; hits &= hits - 1)
                testMeet(ia, group + unsigned(__builtin_ctz(hits)));
        }
    };
    size_t meetCount = 0;
    for (size_t i = 0; i < n; ++i) {
        // The boxes after it that start along x before it ends, four at a time: a run of the
        // four's lanes from the first (the boxes lie in the order of their low x).
        const SweepBox& a = boxes[i];
        F4 low, high;
        LoadBox(&a, low, high);
        const F4 ax1 = __builtin_shufflevector(low, low, 3, 3, 3, 3);
        const F4 negLow = -low;
        const F4 az1 = __builtin_shufflevector(high, high, 3, 3, 3, 3);
        const F4 ay1 = __builtin_shufflevector(high, high, 2, 2, 2, 2);
        const F4 az0 = __builtin_shufflevector(negLow, negLow, 2, 2, 2, 2);
        const F4 ay0 = __builtin_shufflevector(negLow, negLow, 1, 1, 1, 1);
        const F4 ax0 = __builtin_shufflevector(negLow, negLow, 0, 0, 0, 0);
        uint32_t ownKey;
        std::memcpy(&ownKey, keys + i, sizeof ownKey);
        const U4 key{ownKey, ownKey, ownKey, ownKey};
        size_t j = i + 1;
        unsigned run;
        do {
            // The rest of the box test and another body's, the four boxes side by side; a
            // group that meets is written down without a branch on whether it does.
            const float* const at = lanes + j;
            const float* const up = at + 3 * stride;
            U4 theirs;
            std::memcpy(&theirs, keys + j, sizeof theirs);
            run = HoldingLanes(Load4(at) <= ax1);
            const I4 meet =
                ButNot((Load4(at + stride) <= az1) & (Load4(at + 2 * stride) <= az0) & (Load4(up) <= ay1) &
                           (Load4(up + stride) <= ay0) & (Load4(up + 2 * stride) <= ax0),
                       I4(theirs == key));
            const unsigned hits = HoldingLanes(meet) & run;
            if (meetCount == kMeetRoom) [[unlikely]] {
                [&testMeets]() __attribute__((cold, noinline)) {
                    testMeets(kMeetRoom);  // all of them
                }
                ();
                meetCount = 0;
            }
            meets[meetCount] = uint64_t(i) | (uint64_t(j) << 32);
            meetHits[meetCount] = uint8_t(hits);
            meetCount += hits != 0;
            j += 4;
        } while (run == 15u);  // else the run ended among these four
    }
    testMeets(meetCount);
}

namespace {
bool SpheresTouching(const geom::Shape& a, const geom::Shape& b, double margin, geom::Separation& sep) {
    // geom::Touching of two spheres, step for step: the probe is a's centre (a segment of no
    // length), its closest point to b's centre that centre itself.
    // Apart, only the gap is of use.
    const geom::DVec3 d = a.a - b.center;
    const double core = std::sqrt(glm::dot(d, d));
    sep.gap = core - a.radius - b.radius;
    if (!(sep.gap <= margin)) return false;
    sep.normal = core > 1e-12 ? d / core : geom::DVec3(0.0, 1.0, 0.0);  // on one spot: upwards
    sep.point = b.center + sep.normal * b.radius;
    return true;
}
// geom::TouchingOrGap of a capsule (first) and a sphere, step for step: the capsule's core as
// the probe, its closest point to the sphere's centre by geom::ClosestOnSegment's steps, and
// the usual case of the separation from there. False in `sure` when the cores meet (nearer
// than TouchingOrGap's own cut): the general way answers that.
bool CapsuleSphereTouching(const geom::Shape& cap, const geom::Shape& s, double margin, geom::Separation& sep,
                           bool& sure) {
    const geom::DVec3 ab = cap.b - cap.a;
    const double len2 = glm::dot(ab, ab);
    geom::DVec3 onProbe = cap.a;
    if (!(len2 <= 1e-24)) {
        const double t = std::clamp(glm::dot(s.center - cap.a, ab) / len2, 0.0, 1.0);
        onProbe = cap.a + ab * t;
    }
    const geom::DVec3 d = onProbe - s.center;
    const double core = std::sqrt(glm::dot(d, d));
    sure = core > 1e-12;
    if (!sure) return false;
    sep.gap = core - cap.radius - s.radius;
    if (!(sep.gap <= margin)) return false;
    sep.normal = d / core;
    sep.point = s.center + sep.normal * s.radius;
    return true;
}
}  // namespace

PhysicsWorld::PairTest PhysicsWorld::TestPair(int slot, int other, Pair& pair, double& gapOverMargin) const {
    return TestPairInLine(slot, other, pair, gapOverMargin);
}

inline PhysicsWorld::PairTest PhysicsWorld::TestPairInLine(int slot, int other, Pair& pair,
                                                           double& gapOverMargin, int swept) const {
    const Proxy& p = slots[slot];
    const Proxy& o = slots[other];
    bool trig = swept == 1;
    if (swept < 0) {
        if (other == slot || o.attachment == p.attachment) return PairTest::Never;  // one body, or two without one
        trig = p.collider->isTrigger() || o.collider->isTrigger();
        if (!trig && !p.dynamicAttachment && !o.dynamicAttachment) return PairTest::Never;
        if (!LayersCollide(p.collider->gameObject().layer(), o.collider->gameObject().layer()))
            return PairTest::Never;
    }
    const bool pOlder = p.serial < o.serial;
    const Proxy& older = pOlder ? p : o;
    const Proxy& newer = pOlder ? o : p;
    geom::Separation sep;
    const double margin = trig ? 0.0 : std::max(p.contactOffset, o.contactOffset);
    const bool spheres = older.shape.kind == geom::ShapeKind::Sphere && older.shape.a == older.shape.b &&
                         newer.shape.kind == geom::ShapeKind::Sphere;
    bool touching = false;
    bool sure = false;  // whether a short way answered
    if (spheres) {
        touching = SpheresTouching(older.shape, newer.shape, margin, sep);
        sure = true;
    } else if (shortCapsuleSphere && older.shape.kind == geom::ShapeKind::Capsule &&
               newer.shape.kind == geom::ShapeKind::Sphere) {
        // A mover's capsule against a shot or a trigger sphere made after it.
        touching = CapsuleSphereTouching(older.shape, newer.shape, margin, sep, sure);
    }
    if (!sure) touching = geom::TouchingOrGap(older.shape, newer.shape, margin, sep);
    gapOverMargin = sep.gap - margin;
    if (!touching) return PairTest::Apart;
    pair.first = older.serial;
    pair.second = newer.serial;
    pair.slotA = pOlder ? slot : other;
    pair.slotB = pOlder ? other : slot;
    pair.kind = trig ? PairKind::Trigger : PairKind::Collision;
    if (swept < 0) {  // the sweep leaves them to its new pairs
        pair.a = Ref<Collider>(older.collider);
        pair.b = Ref<Collider>(newer.collider);
    }
    pair.point = FAsWritten(sep.point);
    pair.normal = FAsWritten(sep.normal);
    pair.separation = static_cast<float>(sep.gap);
    pair.measured = true;
    pair.heardStamp = 0;
    return PairTest::Touching;
}

namespace {
// std::sqrt in line: the one instruction, whose answer is the correctly rounded root as the
// library's is (GCC calls the library for its error flag otherwise), kept for the kept lists'
// loops, which take a few roots a contact.
[[gnu::always_inline]] inline double Root(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
    return std::sqrt(x);
#endif
}
// glm::length's sum, (x x + y y) + z z, with the root in line.
[[gnu::always_inline]] inline double LengthOf(const geom::DVec3& v) {
    return Root(v.x * v.x + v.y * v.y + v.z * v.z);
}
// How far a moved sphere or capsule is from where it was: the larger move of its core's ends.
// A core that moved without turning (a walker, a shot) moved both ends alike: one length.
[[gnu::always_inline]] inline double CoreMove(const geom::Shape& s, const geom::DVec3& a, const geom::DVec3& b) {
    const geom::DVec3 da = s.a - a, db = s.b - b;
    const double moveA = LengthOf(da);
    if (!PhysicsWorld::coreMoveAlike || !(da.x == db.x && da.y == db.y && da.z == db.z)) return std::max(moveA, LengthOf(db));
    return moveA;
}
constexpr double kSlackMargin = 1e-7;  // rounding of the measured gaps, well above it, units
constexpr int kWorthKeeping = 2;       // still partners near enough for a list of them to pay
constexpr size_t kStandingRun = 64;    // a kept list's contacts walked at a time (a mask's bits)
constexpr float kStillGrow = 0.5f;     // how much wider than its search box a still list is made, units
// How much farther a still list made again reaches the way its searcher went: its last step's
// move this many times, up to a reach, units.
constexpr int kStillAheadSteps = 30;
constexpr float kStillAheadReach = 3.0f;
// How much higher and lower than its search box an empty neighbourhood is looked at: shots fly
// level, just above what stands on the floor, units.
constexpr float kEmptyGrowY = 0.1f;
// How much farther ahead an empty neighbourhood reaches, in moves since the last one was found,
// and the longest move that still counts as flying on (farther: a jump), units.
constexpr float kEmptyAhead = 2.0f;
constexpr float kEmptyAheadReach = 16.0f;
// A gap this far from a pair's margin decides the pair the same way whichever way it is
// worked out: the rounding of either formula is many orders smaller, units.
constexpr double kSureGap = 1e-6;
// A still list's odometer starts again after this much path or this many steps, so that the
// rounding of its sum stays below kOdometerRounding (by orders), units.
constexpr double kOdometerReach = 4.0;
constexpr int kOdometerSteps = 1000;
constexpr double kOdometerRounding = 1e-9;

// The gap between a sphere or capsule and a box below it, when the box lies flat (one axis
// straight up, the others level) and the core's ends are above its top: for an upright core
// (a mover's capsule, a sphere) the lowest end is nearest, at its height over the top and
// its level distance from the footprint; for a tilted one only over the footprint, where the
// nearest point is straight above the top. False when neither holds.
// The axis of a box that points straight up, -1 when none does (or it is no box).
int FlatTopAxis(const geom::Shape& box) {
    if (box.kind != geom::ShapeKind::Box) return -1;
    int up = -1;
    for (int k = 0; k < 3; ++k)
        if (box.axes[k].x == 0.0 && box.axes[k].z == 0.0 && std::abs(box.axes[k].y) == 1.0) up = k;
    return up;
}

// `up` is FlatTopAxis(box), worked out once for a still box.
bool GapOverFlatTop(const geom::Shape& round, const geom::Shape& box, int up, double& gap) {
    if (up < 0) return false;
    const double top = box.center.y + box.half[up];
    const geom::DVec3& low = round.a.y <= round.b.y ? round.a : round.b;
    if (!(low.y > top)) return false;
    const bool upright = round.a.x == round.b.x && round.a.z == round.b.z;
    double outside = 0.0;  // squared level distance of the lowest end from the footprint
    if (upright) {
        // Both ends stand over the same level point: the loop below for one of them (the
        // same numbers for the other).
        for (int k = 0; k < 3; ++k) {
            if (k == up) continue;
            const geom::DVec3& u = box.axes[k];
            if (u.y != 0.0) return false;
            const double beyond =
                std::abs((low.x - box.center.x) * u.x + (low.z - box.center.z) * u.z) - box.half[k];
            if (!(beyond <= 0.0)) {
                if (!(beyond > 0.0)) return false;  // not a number
                outside += beyond * beyond;
            }
        }
        const double height = low.y - top;
        gap = (outside > 0.0 ? std::sqrt(outside + height * height) : height) - round.radius;
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        if (k == up) continue;
        const geom::DVec3& u = box.axes[k];
        if (u.y != 0.0) return false;
        for (const geom::DVec3* q : {&round.a, &round.b}) {
            const double beyond =
                std::abs((q->x - box.center.x) * u.x + (q->z - box.center.z) * u.z) - box.half[k];
            if (!(beyond <= 0.0)) {
                if (!upright || !(beyond > 0.0))
                    return false;  // tilted and off the footprint, or not a number
                if (q == &low) outside += beyond * beyond;
            }
        }
    }
    const double height = low.y - top;
    gap = (outside > 0.0 ? std::sqrt(outside + height * height) : height) - round.radius;
    return true;
}
}  // namespace

void PhysicsWorld::KeepFlatTop(StillContact& sc, const geom::Shape& box) {
    sc.up = int8_t(FlatTopAxis(box));
    sc.flatTop = false;
    if (sc.up < 0) return;
    int j = 0;
    bool level = true;
    for (int k = 0; k < 3; ++k) {
        if (k == sc.up) continue;
        level = level && box.axes[k].y == 0.0;
        sc.levelX[j] = box.axes[k].x;
        sc.levelZ[j] = box.axes[k].z;
        sc.levelHalf[j] = box.half[k];
        ++j;
    }
    sc.flatTop = level;
    sc.top = box.center.y + box.half[sc.up];
    sc.bottom = box.center.y - box.half[sc.up];
    sc.footX = box.center.x;
    sc.footZ = box.center.z;
}

namespace {
// How far a level point is beyond the kept footprint's edges along each of its level axes
// (<= 0: between them); false where either is not a number. Both axes are worked out in
// straight lines: a loop over the two, with a branch on each sign, left its outcomes to chance.
template <class KeptContact>
[[gnu::always_inline]] inline bool LevelBeyond(const geom::DVec3& low, const KeptContact& sc,
                                               double (&beyond)[2]) {
    const double dx = low.x - sc.footX, dz = low.z - sc.footZ;
    beyond[0] = std::abs(dx * sc.levelX[0] + dz * sc.levelZ[0]) - sc.levelHalf[0];
    beyond[1] = std::abs(dx * sc.levelX[1] + dz * sc.levelZ[1]) - sc.levelHalf[1];
    return !std::isunordered(beyond[0], beyond[1]);
}
// The square of the level distance from the footprint, summed over the axes the point is
// beyond: a term of an axis it is not beyond is +0 (the sum as if it were left out, to the bit).
[[gnu::always_inline]] inline double OutsideOf(const double (&beyond)[2]) {
    const double b0 = std::max(beyond[0], 0.0), b1 = std::max(beyond[1], 0.0);
    return b0 * b0 + b1 * b1;
}
}  // namespace

[[gnu::always_inline]] inline bool PhysicsWorld::GapOverKeptTop(const RoundView& r, const StillContact& sc,
                                                                double& gap, double& inside) {
    // GapOverFlatTop from the box's measures kept in the contact: the same operations in the
    // same order. A box with a tilted level axis has none (GapOverFlatTop says false there).
    inside = -1.0;
    if (!sc.flatTop) return false;
    const double top = sc.top;
    const geom::Shape& round = *r.shape;
    const geom::DVec3& low = r.low;
    if (!(low.y > top)) {
        // Beside the box: an upright core with a point at a height the box has is as far
        // from it as its level point is from the footprint (every level cut of the box
        // between its bottom and top is the footprint).
        if (!(besideTops && r.upright && low.y <= top && r.highY >= sc.bottom)) return false;
        double beyond[2];
        if (!LevelBeyond(low, sc, beyond)) return false;
        const double outside = OutsideOf(beyond);
        gap = (outside > 0.0 ? Root(outside) : 0.0) - r.radius;
        return true;
    }
    if (r.upright) {
        double beyond[2];
        if (!LevelBeyond(low, sc, beyond)) return false;
        const double outside = OutsideOf(beyond);
        // min(-beyond[0], -beyond[1]) to the bit (the same pick on ties, zeros and NaN), as
        // one max: GCC took the least of the two negations by a branch, a coin flip.
        const double in = -std::max(beyond[0], beyond[1]);
        const double height = low.y - top;
        if (outside > 0.0) {
            gap = Root(outside + height * height) - r.radius;
        } else {
            gap = height - r.radius;
            inside = in;
        }
        return true;
    }
    // Tilted: only over the footprint.
    for (int j = 0; j < 2; ++j)
        for (const geom::DVec3* q : {&round.a, &round.b})
            if (!(std::abs((q->x - sc.footX) * sc.levelX[j] + (q->z - sc.footZ) * sc.levelZ[j]) -
                      sc.levelHalf[j] <=
                  0.0))
                return false;
    gap = (low.y - top) - r.radius;
    return true;
}

bool PhysicsWorld::HeardTouch(int slot, int other) const {
    return ((slots[slot].collider->gameObject().contactHookKinds() |
             slots[other].collider->gameObject().contactHookKinds()) &
            Component::kCollisionHooks) != 0;
}

void PhysicsWorld::Remeasure(Pair& pair, const Collider& a, const Collider& b) const {
    const Proxy& pa = slots[a.proxy];
    const Proxy& pb = slots[b.proxy];
    geom::Separation sep;
    geom::Touching(pa.shape, pb.shape, std::max(pa.contactOffset, pb.contactOffset), sep);
    pair.point = F(sep.point);
    pair.normal = F(sep.normal);
    pair.separation = static_cast<float>(sep.gap);
    pair.measured = true;
}

bool PhysicsWorld::SweepBoxStaysInside(const Aabb& region, const Aabb& sweepBox, float grow) {
    float in[6];
    SweepRoomIn(region, grow, in);
    return SweepBoxInside(in, &sweepBox);
}

inline void PhysicsWorld::FindStillPartnersOf(int slot, float reach) {
    // Most calls end here at once (a kept list, or open air known empty): the searches are
    // out of line, so that these cost few instructions.
    const Proxy& p = slots[slot];
    if (p.empty) return;  // a mover scaled to nothing touches nothing
    const float inflate = p.contactOffset + reach;
    F4 low, high;
    LoadBox(&p.box, low, high);
    low -= LowGrowth(inflate);
    high -= HighGrowth(inflate);
    Aabb query;  // p.box.Inflated(inflate)
    StoreBox(&query, low, high);
    // One per slot: FindMovingPairs and FindPairs, just before, see to them.
    StillCache& cache = stillCaches[slot];
    const StillWay& way = stillWays[size_t(slot)];
    // Keeping still partners pays where there are some to keep; a shot in open air searches
    // every step instead, and keeps them again once it meets still ones.
    // While still colliders keep changing (tiles rising, effects coming and going) every list
    // would be made again each step: search as before until they settle.
    if (!stillsBusy) {
        if (way.way == kKeepList) {
            FindStillPairsOf(slot, query, inflate, cache);
            return;
        }
        // In open air: a wider box found empty of still colliders stays empty until one
        // changes, comes or goes, so a search inside it would find nothing. (Its kept list
        // needs no clearing here: it is used again only once kept, which only
        // SearchStillPartners decides, and that clears it first.)
        if (cache.emptySerial == p.serial && cache.emptyEpoch == stillEpoch &&
            ContainsRuns(cache.emptyRegion, low, high))
            return;
    }
    SearchStillPartners(slot, query, cache);
}

void PhysicsWorld::SearchStillPartners(int slot, const Aabb& query, StillCache& cache) {
    const Proxy& p = slots[slot];
    cache.serial = 0;
    double gap = 0.0;
    if (!stillsBusy) {
        const Vec3 grow(kStillGrow, kEmptyGrowY, kStillGrow);
        Aabb wide{query.min - grow, query.max + grow};
        if (emptyAhead && cache.emptySerial == p.serial) {
            // Left the last empty box: what moves on the way it came (a shot flies straight)
            // gets a box reaching twice as far that way. A jump gets none.
            const Vec3 ahead = (query.min - cache.emptyFrom) * kEmptyAhead;
            if (std::abs(ahead.x) + std::abs(ahead.y) + std::abs(ahead.z) <= kEmptyAheadReach) {
                wide.min = glm::min(wide.min, wide.min + ahead);
                wide.max = glm::max(wide.max, wide.max + ahead);
            }
        }
        candidates.clear();
        broad.QueryStill(wide, candidates);
        StillWay& way = stillWays[size_t(slot)];
        if (candidates.empty()) {
            cache.emptySerial = p.serial;
            cache.emptyEpoch = stillEpoch;
            cache.emptyRegion = wide;
            cache.emptyFrom = query.min;
            SweepRoomIn(wide, maxContactOffset, way.sweepRuns);
            way.way = airStamp;
            return;
        }
        cache.emptySerial = 0;  // met still ones: the next empty box is found around it first
        // What the wider box holds is a superset of what the search box would: the exact
        // test decides each (the broad phase's finer cut of turned boxes drops only what it
        // rejects).
        size_t near = 0;
        Pair pair;
        for (int other : candidates) {
            if (!slots[other].box.Overlaps(query)) continue;
            ++near;
            if (TestPair(slot, other, pair, gap) == PairTest::Touching) Report(pair, true, -1);
        }
        // Not kept until now (or it would not have searched while still colliders stand).
        way.way = near >= size_t(kWorthKeeping) ? kKeepList : kNoEmptyBox;
        return;
    }
    candidates.clear();
    broad.QueryStill(query, candidates);
    Pair pair;
    for (int other : candidates)
        if (TestPair(slot, other, pair, gap) == PairTest::Touching) Report(pair, true, -1);
    // (An empty box found before stays of an earlier stillEpoch: while still colliders change,
    // none is found.)
    if (candidates.size() >= size_t(kWorthKeeping)) stillWays[size_t(slot)].way = kKeepList;
}

void PhysicsWorld::FindMovingPartnersOf(int slot, float reach) {
    const Proxy& p = slots[slot];
    if (p.empty) return;
    candidates.clear();
    broad.QueryMoving(p.box.Inflated(p.contactOffset + reach), candidates);
    Pair pair;
    double gap = 0.0;
    for (int other : candidates)
        if (TestPair(slot, other, pair, gap) == PairTest::Touching) Report(pair, true, -1);
}

// Inlined into the kept lists' loops: most touches they keep are reported here every step.
[[gnu::always_inline]] inline void PhysicsWorld::ReportStanding(StillContact& sc) {
    ReportStandingIn(sc, pairPool.data(), PoolBytes());
}

[[gnu::always_inline]] inline size_t PhysicsWorld::PoolBytes() const {
    // The pool's length in bytes: a place's offset is compared with it (no division by the
    // size of a Pair).
    return size_t(reinterpret_cast<const char*>(std::to_address(pairPool.end())) -
                  reinterpret_cast<const char*>(pairPool.data()));
}

[[gnu::always_inline]] inline void PhysicsWorld::ReportStandingIn(StillContact& sc, Pair* pool, size_t poolBytes) {
    // Usually where it stood: taken as it is there, nothing copied. Its point and normal
    // (of solids, unheard) are of an earlier step: measured again if a listener comes.
    // Told by the contact's first line alone (its pair's identity kept there). A place is an
    // int: as unsigned, -1 (none) is past every pool's end.
    const uint32_t listed = static_cast<uint32_t>(sc.listed);
    if (sc.quiet & kPlaced) {
        // Reported there in the step before, in the list's walk then (KeepPlaces forgets the
        // marks of a list that missed a step), and found there by that report: the place is
        // still its pair's. A place is freed only when its pair goes unreported in a step (it
        // was reported) or when a side goes (that moves stillEpoch: the list is made anew),
        // and only a report of the pair writes its place, which is this contact's (each still
        // partner is in the list once; a report that measures it drops the mark of a touch of
        // solids). So the look below would find it there, marked carried already.
        if (prevFound[listed] == kNotFound) {
            prevFound[listed] = kStanding;
            ++foundCount;
        }
        return;
    }
    if (size_t(listed) * sizeof(Pair) < poolBytes && Lists(sc, pool[listed])) {
        if (prevFound[listed] == kNotFound) {
            prevFound[listed] = kStanding;
            ++foundCount;
            // A pair of triggers has no point or normal: every writer of a pool place marks
            // one measured, so only a touch of solids is marked as carried.
            if (sc.kind != PairKind::Trigger) pool[listed].measured = false;
            if (stillPlaces) sc.quiet |= kPlaced;
        }
        return;
    }
    sc.listed = Report(sc.pair, sc.pair.kind == PairKind::Trigger, -1);
    NotePlaced(sc);
}

// Inlined into the kept lists' loops too: a searcher on the floor looks at its tops every step.
[[gnu::always_inline]] inline bool PhysicsWorld::StandsOverKeptTop(StillContact& sc, int slot,
                                                                   double odometer, const RoundView& r) {
    // Standing on a flat top (a mover on the floor) keeps the gap near the margin, so the
    // odometer's rule measures every step; over the top the answer is plain to see. An answer
    // that stays as it was is taken from there, and so is the end of a touch (nothing of it
    // is reported); a touch that begins is measured in full.
    double gap = 0.0, inside = -1.0;
    if (!GapOverKeptTop(r, sc, gap, inside)) return false;
    const bool apart = gap > sc.margin + kSureGap;
    if (!apart && !(sc.touching && gap < sc.margin - kSureGap)) return false;
    sc.touching = !apart;
    // The gap worked out here is the exact one up to rounding far below the slack margin: it
    // bounds the next steps as a measure does. Over the footprint it is the height over the
    // top alone: the same gap, to the bit, wherever the lowest end goes at that height while it
    // stays over it (`inside` farther from its edges).
    const double slack = std::abs(gap - sc.margin);
    sc.held = inside > slack;
    sc.slack = sc.held ? inside : slack;
    if (sc.held) stillCaches[slot].anyHeld = true;
    sc.until = odometer + sc.slack - kSlackMargin - kOdometerRounding;
    if (sc.touching) ReportStanding(sc);
    return true;
}

bool PhysicsWorld::SameTrigger(StillCache& c, const Proxy& p) {
    if (c.trigger != p.collider->isTrigger()) return false;
    c.triggerStamp = Collider::triggerStamp;  // some other collider's switched: this one's stands
    return true;
}

bool PhysicsWorld::SameLayer(StillCache& c, const Proxy& p) {
    if (c.layer != p.collider->gameObject().layer()) return false;
    c.layerStamp = GameObject::layerStamp;  // some other object's changed: this one's stands
    return true;
}

uint8_t PhysicsWorld::QuietOf(const StillContact& sc) {
    return uint8_t((sc.quiet & kQuietTrigger) |
                   ((sc.partner->contactHookKinds() & Component::kCollisionHooks) ? 0 : kQuietPartner));
}

void PhysicsWorld::ForgetPlaces(StillCache& c) {
    for (StillContact& sc : c.contacts) sc.quiet = uint8_t(sc.quiet & ~kPlaced);
}

void PhysicsWorld::TellQuiet(StillCache& c) {
    for (StillContact& sc : c.contacts) sc.quiet = QuietOf(sc);
    c.hooksSeen = GameObject::contactHooksGained;
}

void PhysicsWorld::FindStillPairsOf(int slot, const Aabb& query, float inflate, StillCache& c) {
    const Proxy& p = slots[slot];
    // The layer as built for stands while no object's layer changed (GameObject::layerStamp).
    // The shape's kind is the collider's class's, the same for as long as its serial: the
    // list's `round` is the searcher's while the serial is (and the shape's first line, where
    // the kind is, is not read for it).
    const bool same = c.serial == p.serial && c.epoch == stillEpoch && c.radius == p.shape.radius &&
                      c.attachment == p.attachment && c.dynamic == p.dynamicAttachment &&
                      c.inflate == inflate && c.contactOffset == p.contactOffset &&
                      ((layerStamps && c.triggerStamp == Collider::triggerStamp) || SameTrigger(c, p)) &&
                      ((layerStamps && c.layerStamp == GameObject::layerStamp) || SameLayer(c, p));
    // Handlers are only ever gained: while none was, a partner without them still has none.
    // (Only a list that stands is told: a partner of another may be gone.)
    if (same && c.hooksSeen != GameObject::contactHooksGained) [[unlikely]]
        TellQuiet(c);
    if (same && Contains(c.region, query)) {
        // Only spheres and capsules keep their answers between measures; a box may turn.
        const bool round = c.round;
        KeepPlaces(c);
        const RoundView view = ViewOf(p.shape);
        if (round) {
            c.odometer += CoreMove(p.shape, c.lastA, c.lastB);
            c.lastA = p.shape.a;
            c.lastB = p.shape.b;
            // HeldLowY from the view.
            const double lowY = view.upright ? view.low.y : std::numeric_limits<double>::quiet_NaN();
            if (!(lowY == c.lowY)) {
                // The contacts held by their height over a flat top look again.
                c.lowY = lowY;
                if (c.anyHeld)
                    for (StillContact& sc : c.contacts)
                        if (sc.held) {
                            sc.held = false;
                            sc.slack = -1.0;
                            sc.until = -1.0;
                        }
                c.anyHeld = false;
            }
            if (c.odometer > kOdometerReach || ++c.odometerSteps > kOdometerSteps) {
                // Started again from here, so that the rounding of the sum stays far below
                // the margins: each contact's reading is what is left of it now.
                const double travelled = c.odometer;
                c.odometer = 0.0;
                c.odometerSteps = 0;
                for (StillContact& sc : c.contacts) sc.until = StillUntil(sc.until, travelled);
            }
        }
        // Most answers stand: those are told apart here, the rest measured by the step.
        const double odometer = c.odometer;
        // Read only where a pair of solids may need it: a trigger's pairs are all of triggers.
        const uint8_t hooks = c.trigger ? 0 : p.collider->gameObject().contactHookKinds();
        // A touch is heard unless it is of triggers or neither side has collision handlers:
        // told by the contact's quiet marks against this.
        const uint8_t unheard = (hooks & Component::kCollisionHooks) ? kQuietTrigger : kQuietTrigger | kQuietPartner;
        // Nothing below adds or takes contacts: their run is read once. Nor does anything
        // below add or take places of the pair pool (Report adds to newPairs).
        StillContact* const begin = c.contacts.data();
        const size_t count = c.contacts.size();
        Pair* const pool = pairPool.data();
        const size_t poolBytes = PoolBytes();
        // Whether a contact whose answer stands is touching flips from one to the next, and so
        // does whether one is due for a look: a branch on either would be a coin flip. So the
        // walk notes both in masks (the run's contact k at bit n - 1 - k), with no branch on a
        // contact; then the due ones are looked at, one by one, and the others that touch are
        // reported. A look and a report are the contact's and its pair's alone (each still
        // partner is in the list once, a place of the pair pool is one pair's, and the new pairs
        // are put in order after the search), so that their order changes nothing.
        for (size_t from = 0; from < count; from += kStandingRun) {
            StillContact* const run = begin + from;
            const size_t n = std::min(count - from, kStandingRun);
            uint64_t touching = 0, due = 0;
            for (size_t k = 0; k < n; ++k) {
                const StillContact& sc = run[k];
                touching = (touching << 1) | uint64_t(sc.touching);
                due = (due << 1) | uint64_t(!(odometer < sc.until));
            }
            touching &= ~due;  // a due one's look reports its own touch
            for (; due != 0; due &= due - 1) {
                StillContact& sc = run[n - 1 - size_t(std::countr_zero(due))];
                // Due for a look: over a flat top the answer is often plain (not for a heard
                // touch of solids, measured every step).
                // (Told without a branch on `touching`, which flips from one contact to the next.)
                const bool triedTop = round && keptTops && (!sc.touching | ((sc.quiet & unheard) != 0));
                if (triedTop && StandsOverKeptTop(sc, slot, odometer, view)) continue;
                StepStillContact(slot, sc, odometer, round, triedTop);
            }
            for (; touching != 0; touching &= touching - 1) {
                StillContact& sc = run[n - 1 - size_t(std::countr_zero(touching))];
                if (sc.quiet & unheard)
                    ReportStandingIn(sc, pool, poolBytes);
                else
                    StepStillContact(slot, sc, odometer, round);
            }
        }
        return;
    }
    const bool round = p.shape.kind != geom::ShapeKind::Box;
    ++stillCarryRound;
    if (stillCarryStamp.size() < slots.size()) stillCarryStamp.resize(slots.size(), 0);
    c.serial = p.serial;
    c.epoch = stillEpoch;
    c.region = query.Inflated(kStillGrow);
    // The path travelled since the list's readings were set, to this step: the contacts kept
    // below go on with what is left of theirs.
    const double travelled = same && round ? c.odometer + CoreMove(p.shape, c.lastA, c.lastB) : 0.0;
    if (same && round && stillAhead) {
        // Left the region walking on: the new one reaches farther the way it went (the last
        // step's move, some steps ahead), so that it is left again later. Any box around the
        // search box finds the same partners in it.
        const geom::DVec3 move = (p.shape.a - c.lastA) * double(kStillAheadSteps);
        for (int k = 0; k < 3; ++k) {
            const float ahead = std::clamp(static_cast<float>(move[k]), -kStillAheadReach, kStillAheadReach);
            if (ahead < 0.0f) c.region.min[k] += ahead;
            if (ahead > 0.0f) c.region.max[k] += ahead;
        }
    }
    c.round = round;
    c.radius = p.shape.radius;
    c.layer = p.collider->gameObject().layer();
    c.layerStamp = GameObject::layerStamp;
    c.trigger = p.collider->isTrigger();
    c.triggerStamp = Collider::triggerStamp;
    c.attachment = p.attachment;
    c.dynamic = p.dynamicAttachment;
    c.inflate = inflate;
    c.contactOffset = p.contactOffset;
    c.odometer = 0.0;
    c.odometerSteps = 0;
    c.lastA = p.shape.a;
    c.lastB = p.shape.b;
    const double heldY = c.lowY;  // where every held contact was held (see `held`)
    c.lowY = HeldLowY(p.shape);
    c.anyHeld = false;
    if (!same) {
        c.contacts.clear();
        c.hooksSeen = GameObject::contactHooksGained;
    }
    KeepPlaces(c);
    if (c.contacts.capacity() == 0) c.contacts.reserve(32);  // once per slot, not per crowd met
    stillCandidates.clear();
    broad.QueryStill(c.region, stillCandidates);
    // By slot: `fresh` for a partner in the new region, `had` once it has its contact.
    const uint32_t fresh = 2 * stillCarryRound, had = fresh + 1;
    for (int other : stillCandidates) stillCarryStamp[other] = fresh;
    // Left the region with nothing else changed: the contacts measured so far that are in the
    // new region keep their measures, where they are; the others leave (the last one takes
    // the place), and only the newcomers are measured.
    for (size_t k = 0; k < c.contacts.size();) {
        StillContact& sc = c.contacts[k];
        if (stillCarryStamp[sc.slot] != fresh) {
            if (k + 1 != c.contacts.size()) sc = c.contacts.back();
            c.contacts.pop_back();
            continue;
        }
        stillCarryStamp[sc.slot] = had;
        sc.until = round ? StillUntil(sc.until, travelled) : -1.0;  // what is left of its reading
        if (sc.held) {
            // Held by its height over a flat top: while that stands.
            if (!(heldY == c.lowY)) {
                sc.held = false;
                sc.slack = -1.0;
                sc.until = -1.0;
            }
            c.anyHeld = c.anyHeld || sc.held;
        }
        StepStillContact(slot, sc, 0.0, round);
        ++k;
    }
    double gap = 0.0;
    for (int other : stillCandidates) {
        if (stillCarryStamp[other] != fresh) continue;  // has its contact
        stillCarryStamp[other] = had;
        StillContact& sc = c.contacts.emplace_back();
        const PairTest t = TestPair(slot, other, sc.pair, gap);
        if (t == PairTest::Never) {
            c.contacts.pop_back();
            continue;
        }
        const Proxy& o = slots[other];
        sc.slot = other;
        sc.partner = &o.collider->gameObject();
        KeepIdentity(sc);
        sc.quiet = QuietOf(sc);
        KeepFlatTop(sc, o.shape);  // a still partner keeps its shape with the list
        sc.margin = p.collider->isTrigger() || o.collider->isTrigger()
                        ? 0.0
                        : double(std::max(p.contactOffset, o.contactOffset));
        sc.touching = t == PairTest::Touching;
        // A heard touch of two solids is measured every step: its point and normal are reported.
        const bool solidTouch = sc.touching && sc.pair.kind == PairKind::Collision && HeardTouch(slot, other);
        sc.slack = round && !solidTouch ? std::abs(gap) : -1.0;
        sc.until = sc.slack > kSlackMargin ? sc.slack - kSlackMargin - kOdometerRounding : -1.0;
        if (sc.touching) {
            sc.listed = Report(sc.pair, true, sc.listed);
            NotePlaced(sc);
        }
    }
    if (c.contacts.size() < size_t(kWorthKeeping)) stillWays[size_t(slot)].way = kNoEmptyBox;
}

double PhysicsWorld::HeldLowY(const geom::Shape& s) {
    // A shape that is not upright holds nothing: not a number compares unequal to itself.
    if (!(s.a.x == s.b.x && s.a.z == s.b.z)) return std::numeric_limits<double>::quiet_NaN();
    return s.a.y <= s.b.y ? s.a.y : s.b.y;
}

double PhysicsWorld::StillUntil(double until, double travelled) {
    // The path travelled bounds every end's move (the odometer adds up no less than each
    // step's), so what is left of the reading bounds what is left of the slack: the answer
    // stands as long. One to look at every step stays so.
    if (!(until >= 0.0)) return -1.0;
    return until - travelled;
}

void PhysicsWorld::StepStillContact(int slot, StillContact& sc, double odometer, bool round, bool triedTop) {
    const Proxy& p = slots[slot];
    const bool heard = sc.touching && sc.pair.kind == PairKind::Collision && HeardTouch(slot, sc.slot);
    double gap = 0.0;
    if (!heard) {
        // The path travelled since the measure is no shorter than the move.
        if (odometer < sc.until) {
            if (sc.touching) ReportStanding(sc);
            return;
        }
        // Standing on a flat top (a mover on the floor) keeps the gap near the margin, so
        // the rule above measures every step; over the top the answer is plain to see.
        // Only an answer that stays as it was is taken from there.
        if (round && keptTops) {
            if (!triedTop && StandsOverKeptTop(sc, slot, odometer, ViewOf(p.shape))) return;
        } else if (round && GapOverFlatTop(p.shape, slots[sc.slot].shape, sc.up, gap) &&
                   (sc.touching ? gap < sc.margin - kSureGap : gap > sc.margin + kSureGap)) {
            // The same from the box's shape (no hold over its footprint).
            sc.held = false;
            sc.slack = std::abs(gap - sc.margin);
            sc.until = odometer + sc.slack - kSlackMargin - kOdometerRounding;
            if (sc.touching) ReportStanding(sc);
            return;
        }
    }
    sc.held = false;
    const PairTest t = TestPair(slot, sc.slot, sc.pair, gap);
    KeepIdentity(sc);
    sc.touching = t == PairTest::Touching;
    const bool solidTouch = sc.touching && sc.pair.kind == PairKind::Collision && HeardTouch(slot, sc.slot);
    sc.slack = round && !solidTouch ? std::abs(gap) : -1.0;
    sc.until = sc.slack > kSlackMargin ? odometer + sc.slack - kSlackMargin - kOdometerRounding : -1.0;
    if (sc.touching) {
        sc.listed = Report(sc.pair, true, sc.listed);
        NotePlaced(sc);
    }
}

inline bool PhysicsWorld::HeardNow(const Pair& pair) const {
    const Proxy& a = slots[pair.slotA];
    const Proxy& b = slots[pair.slotB];
    const uint8_t hooks =
        pair.kind == PairKind::Trigger ? Component::kTriggerHooks : Component::kCollisionHooks;
    return !a.collider || a.serial != pair.first || !b.collider || b.serial != pair.second ||
           ((a.collider->gameObject().contactHookKinds() | b.collider->gameObject().contactHookKinds()) &
            hooks);
}

namespace {
// A run of the list's places copied in line: a step's runs are a few tens of places, where a
// call costs more than the copy. The two buffers are apart.
[[gnu::always_inline]] inline void CopyPlaces(const uint32_t* from, size_t count, uint32_t* to) {
#if defined(__SSE2__)
    if (count >= 4) {
        // Four at a time, the last four from the end (over some already copied).
        for (size_t k = 0; k + 4 < count; k += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 4),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 4)));
        return;
    }
#endif
    for (size_t k = 0; k < count; ++k) to[k] = from[k];
}
}  // namespace

void PhysicsWorld::QuickMerge(uint64_t hooksStamp) {
    // BuildEvents' merge while the last step's heard pairs are known (nobody gained handlers
    // since): the same list, the same stays, exits and enters in the same order, but only the
    // heard events are written, each with its place in the whole order (`ordinal`): an old
    // pair's event comes after the old ones before it and the enters before it, an enter
    // after the old ones before it and the enters before it. The counts follow from the last
    // list's by the exits and enters. The whole order is written out only if delivery needs it.
    // Only what changed is looked at: the exits, the enters, the pairs measured anew and the
    // heard ones; the runs between them are copied as they are.
    const size_t n = pairOrder.size(), m = newPairs.size();
    stats = listStats;
    heardNext.clear();
    const std::vector<uint32_t>& heardOld = heardPairs;
    const size_t heardCount = heardOld.size();
    auto heardEvent = [&](size_t ordinal, Phase phase, uint32_t at) {
        PushRoomy(heardEvents, static_cast<uint32_t>(ordinal));
        PushRoomy(heardEventAt, decltype(heardEventAt)::value_type{phase, at});
    };
    auto count = [&](const Pair& pair, int by) {
        (pair.kind == PairKind::Trigger ? stats.triggerPairs : stats.collisionPairs) += by;
    };
    // The exits: every pool place in use is in the last step's list (its exits were freed
    // before the search), so the unmarked ones are they; the search marked and counted the
    // others once each, so the look stops at the last exit.
    exitAt.clear();
    const Found* const marks = prevFound.data();
    const size_t places = prevFound.size();
    size_t exitsLeft = n - foundCount;
    for (size_t from = 0; exitsLeft > 0 && from < places; --exitsLeft) {
        const void* hit = std::memchr(marks + from, kNotFound, places - from);
        if (!hit) break;
        const uint32_t at = static_cast<uint32_t>(static_cast<const Found*>(hit) - marks);
        from = size_t(at) + 1;
        const Pair& pair = pairPool[at];
        // In the list's order as they come: a step has few exits, each in its own place.
        const uint32_t place = static_cast<uint32_t>(ListPlaceOf(at, pair));
        PushRoomy(exitAt, place);
        for (size_t k = exitAt.size() - 1; k > 0 && exitAt[k - 1] > place; --k) {
            exitAt[k] = exitAt[k - 1];
            exitAt[k - 1] = place;
        }
        PushRoomy(exitedPairs, at);
        count(pair, -1);
    }
    size_t out = 0, i = 0, e = 0, hp = 0;
    const uint32_t* const order = pairOrder.data();
    uint32_t* const merged = pairOrderBefore.data();  // sized n + m: room for all
    for (size_t j = 0;; ++j) {
        // The last step's pairs up to `upto`, after `j` enters: the stays copied a run at a
        // time. Before an enter that is up to its place as Report looked it up in this same
        // list: the new ones are in pair order, each after the last one's place, so that look
        // from the start finds what one from `i` on would.
        const size_t upto = j < m ? size_t(newPairs[j].listPlace) : n;
        while (i < upto) {
            const size_t stop = e < exitAt.size() && exitAt[e] < upto ? size_t(exitAt[e]) : upto;
            CopyPlaces(order + i, stop - i, merged + out);
            for (; hp < heardCount && heardOld[hp] < stop; ++hp) {
                heardEvent(heardOld[hp] + j, Phase::Stay, order[heardOld[hp]]);
                PushRoomy(heardNext, static_cast<uint32_t>(out + (heardOld[hp] - i)));
            }
            out += stop - i;
            i = stop;
            if (stop < upto) {  // an exit
                if (hp < heardCount && heardOld[hp] == stop) {
                    heardEvent(stop + j, Phase::Exit, order[stop]);
                    ++hp;
                }
                ++i;
                ++e;
            }
        }
        if (j == m) break;
        const uint32_t at = PairPlace();
        Pair& pair = pairPool[at];
        pair = newPairs[j];
        // A pair that enters is reported again next step, mostly by a search that has no
        // place for it yet: it finds it here instead of by the list's order.
        pairSeen[PairSeenIndex(pair, kPairSeenBits)] = at;
        pair.heard = HeardNow(pair);
        pair.heardStamp = hooksStamp;
        count(pair, 1);
        if (pair.heard) {
            heardEvent(upto + j, Phase::Enter, at);
            PushRoomy(heardNext, static_cast<uint32_t>(out));
        }
        pair.listPlace = static_cast<uint32_t>(out);
        merged[out++] = at;
    }
    CutTo(pairOrderBefore, out);  // sized n + m before the merge
    listStats = stats;
    heardPairs.swap(heardNext);
    heardPairsStamp = hooksStamp;
    eventsUnwritten = true;
    eventCount = n + m;
    stats.events = static_cast<int>(n + m);
    pairOrder.swap(pairOrderBefore);  // the last step's list stays in pairOrderBefore for the exits
}

void PhysicsWorld::WriteAllEvents() {
    // The last step's list (now in pairOrderBefore) and this step's (pairOrder) side by side:
    // a pair of both stays, one only in the last exits, one only in this enters; in pair order.
    events.clear();
    const size_t n = pairOrderBefore.size(), m = pairOrder.size();
    size_t i = 0, a = 0;
    while (i < n || a < m) {
        if (a < m && (i == n || pairPool[pairOrder[a]] < pairPool[pairOrderBefore[i]])) {
            events.push_back({Phase::Enter, pairOrder[a++]});
        } else if (prevFound[pairOrderBefore[i]] == kNotFound) {
            events.push_back({Phase::Exit, pairOrderBefore[i++]});
        } else {
            events.push_back({Phase::Stay, pairOrder[a++]});
            ++i;
        }
    }
    eventsUnwritten = false;
}

void PhysicsWorld::BuildEvents() {
    events.clear();
    heardEvents.clear();
    heardEventAt.clear();
    eventsAllStay = false;
    eventsUnwritten = false;
    stats = StepStats{};
    // Whether a pair is heard is kept with it while no object gains handlers.
    const uint64_t hooksStamp = GameObject::contactHooksGained + 1;
    // `place`: the pair's place in the list of its event (an exit's in the last step's).
    auto add = [&](Phase phase, size_t place, uint32_t at) {
        Pair& pair = pairPool[at];
        if (pair.heardStamp != hooksStamp) {
            pair.heard = HeardNow(pair);
            pair.heardStamp = hooksStamp;
        }
        if (pair.heard) {
            heardEvents.push_back(static_cast<uint32_t>(events.size()));
            heardEventAt.push_back({phase, at});
            if (phase != Phase::Exit) heardPairs.push_back(static_cast<uint32_t>(place));
        }
        events.push_back({phase, at});
        if (phase != Phase::Exit)
            (pair.kind == PairKind::Trigger ? stats.triggerPairs : stats.collisionPairs)++;
    };
    const size_t n = pairOrder.size(), m = newPairs.size();
    if (m == 0 && foundCount == n) {
        // Every pair found again and none new: the list stays where it is, and each event is
        // the stay of the pair in its place.
        if (heardPairsStamp == hooksStamp) {
            // The same pairs as when the heard ones were picked out, and nobody gained
            // handlers since: the same ones are heard (those measured anew took their
            // measure where they stand).
            heardEvents.assign(heardPairs.begin(), heardPairs.end());
            for (uint32_t i : heardPairs) heardEventAt.push_back({Phase::Stay, pairOrder[i]});
            stats = listStats;
        } else {
            heardPairs.clear();
            for (size_t i = 0; i < n; ++i) {
                const uint32_t at = pairOrder[i];
                // Measured anew: whether it is heard is judged again, as for a pair just found.
                if (prevFound[at] == kFound) pairPool[at].heardStamp = 0;
                add(Phase::Stay, i, at);
            }
            events.clear();
            listStats = stats;
            heardPairsStamp = hooksStamp;
        }
        eventsAllStay = true;
        eventCount = n;
        stats.events = static_cast<int>(n);
        return;
    }
    GrowTo(pairOrderBefore, n + m);
    if (heardPairsStamp == hooksStamp) {
        QuickMerge(hooksStamp);
        return;
    }
    heardPairs.clear();
    // Found again: a stay in its old place; not found: an exit; new ones enter in between.
    // The last step's pairs before each new one are the run up to its lower bound there.
    size_t out = 0;
    size_t i = 0;
    for (size_t j = 0; j <= m; ++j) {
        size_t end = n;
        if (j < m) {
            size_t lo = i, hi = n;
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (pairPool[pairOrder[mid]] < newPairs[j])
                    lo = mid + 1;
                else
                    hi = mid;
            }
            end = lo;
        }
        for (; i < end; ++i) {
            const uint32_t at = pairOrder[i];
            const Found found = prevFound[at];
            if (found == kNotFound) {
                add(Phase::Exit, i, at);
                exitedPairs.push_back(at);
                continue;
            }
            if (found == kFound) pairPool[at].heardStamp = 0;  // judged again, as above
            pairOrderBefore[out] = at;
            add(Phase::Stay, out, at);
            ++out;
        }
        if (j < m) {
            const uint32_t at = PairPlace();
            pairPool[at] = newPairs[j];
            pairPool[at].listPlace = static_cast<uint32_t>(out);
            pairSeen[PairSeenIndex(newPairs[j], kPairSeenBits)] = at;
            pairOrderBefore[out] = at;
            add(Phase::Enter, out, at);
            ++out;
        }
    }
    pairOrderBefore.resize(out);
    stats.events = static_cast<int>(events.size());
    eventCount = events.size();
    listStats = stats;
    heardPairsStamp = hooksStamp;
    pairOrder.swap(pairOrderBefore);  // the last step's list stays in pairOrderBefore for the exits
}

bool PhysicsWorld::Registered(const Ref<Collider>& ref) const {
    Collider* c = ref.Get();
    return c && c->world == this && c->proxy >= 0;
}

void PhysicsWorld::DropPairsOf(uint64_t serial) {
    if (deliveringEvents) {
        droppedInDelivery.push_back(serial);
        return;
    }
    heardPairsStamp = 0;  // the heard ones are picked out again
    std::erase_if(pairOrder, [&](uint32_t at) {
        Pair& p = pairPool[at];
        if (p.first != serial && p.second != serial) return false;
        p.first = p.second = 0;
        placeMarks[at] = kFree;
        freePairs.push_back(at);
        return true;
    });
}

Vec3 PhysicsWorld::VelocityOf(Proxy& p) {
    if (p.isMover) return static_cast<const CharacterController*>(p.collider)->velocity();
    // The body above it, looked up once per change of the bodies or of its hierarchy.
    if (p.velocityCarrierVersion != carrierVersion) {
        p.velocityBody = Ref<Rigidbody>(p.collider->attachedRigidbody());
        p.velocityCarrierVersion = carrierVersion;
    }
    if (p.velocityBody.Id().IsNull()) return Vec3(0.0f);
    Rigidbody* body = p.velocityBody.Get();
    if (!body || body->IsDestroyRequested()) body = p.collider->attachedRigidbody();  // went meanwhile
    return body ? body->velocity() : Vec3(0.0f);
}

void PhysicsWorld::DeliverEvents() {
    if (deliveringEvents) return;
    deliveringEvents = true;
    // Every pair's colliders are in the world when delivery starts; while nothing has gone
    // or left since, they still are, in the slots they were found in.
    const uint64_t atStart = ObjectRegistry::GoneCount() + removals;
    // While no object gains handlers, the events nobody had handlers for call nobody: only the
    // heard ones are visited; once one gains some, every event from there on is.
    const uint64_t hooksAtStart = GameObject::contactHooksGained;
    size_t next = 0, nextHeard = 0;
    while (next < eventCount) {
        size_t k = next;
        Event event;
        if (GameObject::contactHooksGained == hooksAtStart) {
            if (nextHeard >= heardEvents.size()) break;
            k = heardEvents[nextHeard];
            event = heardEventAt[nextHeard++];
        } else {
            if (eventsUnwritten) WriteAllEvents();
            event = EventAt(k);
        }
        next = k + 1;
        {
            // Neither side listens to contacts of this kind: nothing to call, nothing to check.
            const Pair& pair = EventPair(event);
            const uint8_t hooks =
                pair.kind == PairKind::Trigger ? Component::kTriggerHooks : Component::kCollisionHooks;
            const Proxy& pa = slots[pair.slotA];
            const Proxy& pb = slots[pair.slotB];
            if (ObjectRegistry::GoneCount() + removals == atStart && pa.serial == pair.first &&
                pb.serial == pair.second && !(pa.collider->gameObject().contactHookKinds() & hooks) &&
                !(pb.collider->gameObject().contactHookKinds() & hooks))
                continue;
        }
        struct {
            Phase phase;
            Pair pair;
        } ev{event.phase, EventPair(event)};
        uint64_t seen = 0;  // objects gone plus colliders removed when the pair was last checked
        for (int side = 0; side < 2; ++side) {
            // A handler may have switched either collider off: then it reports nothing more.
            const uint64_t now = ObjectRegistry::GoneCount() + removals;
            const bool untouched = now == atStart && slots[ev.pair.slotA].serial == ev.pair.first &&
                                   slots[ev.pair.slotB].serial == ev.pair.second;
            if (!untouched && (side == 0 || now != seen) &&
                (!Registered(ev.pair.a) || !Registered(ev.pair.b)))
                break;
            seen = now;
            const Ref<Collider>& selfRef = side == 0 ? ev.pair.a : ev.pair.b;
            const Ref<Collider>& otherRef = side == 0 ? ev.pair.b : ev.pair.a;
            Collider& self =
                untouched ? *slots[side == 0 ? ev.pair.slotA : ev.pair.slotB].collider : *selfRef.Get();
            Collider& other =
                untouched ? *slots[side == 0 ? ev.pair.slotB : ev.pair.slotA].collider : *otherRef.Get();
            if (ev.pair.kind == PairKind::Trigger) {
                switch (ev.phase) {
                    case Phase::Enter:
                        SendToComponents(self, selfRef, otherRef, Component::kTriggerHooks, "OnTriggerEnter",
                                         [&](Component& c) { c.OnTriggerEnter(other); });
                        break;
                    case Phase::Stay:
                        SendToComponents(self, selfRef, otherRef, Component::kTriggerHooks, "OnTriggerStay",
                                         [&](Component& c) { c.OnTriggerStay(other); });
                        break;
                    case Phase::Exit:
                        SendToComponents(self, selfRef, otherRef, Component::kTriggerHooks, "OnTriggerExit",
                                         [&](Component& c) { c.OnTriggerExit(other); });
                        break;
                }
                continue;
            }
            if (!(self.gameObject().contactHookKinds() & Component::kCollisionHooks))
                continue;  // nobody listens
            if (!ev.pair.measured) Remeasure(ev.pair, side == 0 ? self : other, side == 0 ? other : self);
            Collision col;
            col.collider = &other;
            col.thisCollider = &self;
            col.separation = ev.pair.separation;
            if (side == 0) {
                col.point = ev.pair.point;
                col.normal = ev.pair.normal;
            } else {
                col.point = ev.pair.point + ev.pair.normal * ev.pair.separation;
                col.normal = -ev.pair.normal;
            }
            col.relativeVelocity = VelocityOf(slots[self.proxy]) - VelocityOf(slots[other.proxy]);
            switch (ev.phase) {
                case Phase::Enter:
                    SendToComponents(self, selfRef, otherRef, Component::kCollisionHooks, "OnCollisionEnter",
                                     [&](Component& c) { c.OnCollisionEnter(col); });
                    break;
                case Phase::Stay:
                    SendToComponents(self, selfRef, otherRef, Component::kCollisionHooks, "OnCollisionStay",
                                     [&](Component& c) { c.OnCollisionStay(col); });
                    break;
                case Phase::Exit:
                    SendToComponents(self, selfRef, otherRef, Component::kCollisionHooks, "OnCollisionExit",
                                     [&](Component& c) { c.OnCollisionExit(col); });
                    break;
            }
        }
    }
    events.clear();
    heardEvents.clear();
    heardEventAt.clear();
    eventsAllStay = false;
    eventsUnwritten = false;
    eventCount = 0;
    deliveringEvents = false;
    for (uint64_t serial : droppedInDelivery) DropPairsOf(serial);
    droppedInDelivery.clear();
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    // Its colliders normally left when they were disabled; catch any that did not.
    while (object.physicsProxy >= 0) Remove(*slots[object.physicsProxy].collider);
    for (size_t i = 0; i < bodies.size();) {
        if (&bodies[i]->gameObject() == &object)
            RemoveBody(*bodies[i]);
        else
            ++i;
    }
}

}  // namespace engine
