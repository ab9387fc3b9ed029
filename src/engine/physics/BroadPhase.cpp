#include "engine/physics/BroadPhase.h"

#include "engine/physics/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine {

namespace {
// A box whose axes are unit length and square to each other within this is treated as the
// oriented box it claims to be; a sheared one is listed by its bounding box.
constexpr double kOrthoTolerance = 1e-6;

bool Orthonormal(const glm::dmat3& m) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(m[i], m[i]) - 1.0) > kOrthoTolerance) return false;
        for (int j = i + 1; j < 3; ++j)
            if (std::abs(glm::dot(m[i], m[j])) > kOrthoTolerance) return false;
    }
    return true;
}

bool AxisAligned(const glm::dmat3& m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j && m[i][j] != 0.0) return false;
    return true;
}

bool Finite(const glm::dvec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

using namespace lanes;
}  // namespace

void BroadPhase::Bucket::Add(const Item& i) {
    if (yMax < yMin) {
        yMin = i.box.min.y;
        yMax = i.box.max.y;
    } else {
        yMin = std::min(yMin, i.box.min.y);
        yMax = std::max(yMax, i.box.max.y);
    }
    auto at = std::upper_bound(items.begin(), items.end(), i.box.max.y,
                               [](float top, const Item& o) { return top > o.box.max.y; });
    items.insert(at, i);
    Lay();
}

void BroadPhase::Bucket::Drop(int slot) {
    auto it = std::find_if(items.begin(), items.end(), [slot](const Item& i) { return i.slot == slot; });
    if (it == items.end()) return;
    const bool edge = it->box.min.y <= yMin || it->box.max.y >= yMax;
    items.erase(it);
    if (edge) Refit();
    Lay();
}

void BroadPhase::Bucket::Move(int slot, const Aabb& box, Kind kind) {
    // Two cells of one box may share a bucket: every copy moves.
    bool heightMoved = false;
    for (Item& i : items)
        if (i.slot == slot) {
            heightMoved |= i.box.min.y != box.min.y || i.box.max.y != box.max.y;
            i.box = box;
            i.kind = kind;
        }
    if (heightMoved) {
        // Back into the order of tops; nearly in order already.
        for (size_t k = 1; k < items.size(); ++k)
            for (size_t j = k; j > 0 && items[j - 1].box.max.y < items[j].box.max.y; --j)
                std::swap(items[j - 1], items[j]);
        Refit();
    }
    Lay();
}

void BroadPhase::Bucket::Lay() {
    const float inf = std::numeric_limits<float>::infinity();
    lanes.resize((items.size() + 3) / 4);  // never gives room back: a steady bucket allocates nothing
    for (size_t k = 0; k < lanes.size() * 4; ++k) {
        Lanes& l = lanes[k / 4];
        const int at = int(k % 4);
        if (k < items.size()) {
            const Item& i = items[k];
            l.minX[at] = i.box.min.x;
            l.maxX[at] = i.box.max.x;
            l.minZ[at] = i.box.min.z;
            l.maxZ[at] = i.box.max.z;
            l.minY[at] = i.box.min.y;
            l.maxY[at] = i.box.max.y;
            l.slot[at] = i.slot;
            l.kind[at] = i.kind;
        } else {
            // Meets no finite box, and lies below all of them: the walk stops here.
            l.minX[at] = l.minZ[at] = l.minY[at] = inf;
            l.maxX[at] = l.maxZ[at] = l.maxY[at] = -inf;
            l.slot[at] = -1;
            l.kind[at] = kUpright;
        }
    }
}

void BroadPhase::Bucket::Refit() {
    yMin = 0.0f;
    yMax = -1.0f;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k == 0) {
            yMin = items[k].box.min.y;
            yMax = items[k].box.max.y;
        } else {
            yMin = std::min(yMin, items[k].box.min.y);
            yMax = std::max(yMax, items[k].box.max.y);
        }
    }
}

void BroadPhase::MovingBucket::Drop(int slot) {
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i)
        if ((i < kInline ? first[i] : more[i - kInline]) == slot) at = i;
    if (at < 0) return;
    int last;
    if (count > kInline) {
        last = more.back();
        more.pop_back();
    } else {
        last = first[count - 1];
    }
    --count;
    if (at < count) (at < kInline ? first[at] : more[at - kInline]) = last;
}

BroadPhase::BroadPhase(float cellSize)
    : cell(cellSize > 0.01f ? cellSize : 4.0f),
      invCell(1.0f / cell),
      stillBuckets(kBuckets),
      movingBuckets(kBuckets) {
    nearSlots.reserve(256);  // a region's worth of boxes, so that the first sweeps grow nothing
}

int BroadPhase::BucketOf(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    return static_cast<int>(h & (kBuckets - 1));
}

template <class F>
void BroadPhase::ForCells(const Placement& at, F&& f) {
    if (at.large || at.x1 < at.x0) return;
    const int rows = at.z1 - at.z0 + 1;
    for (int x = at.x0; x <= at.x1; ++x)
        for (int z = at.z0; z <= at.z1; ++z)
            if (at.cells >> ((x - at.x0) * rows + (z - at.z0)) & 1u) f(BucketOf(x, z));
}

inline bool BroadPhase::ClearOf(const Entry& e, const glm::dvec3& center, const glm::dvec3& half) {
    // Fewer axes than a full separating-axis test can only keep more, never fewer.
    const glm::dvec3 d = center - e.center;
    for (int i = 0; i < 3; ++i) {
        const glm::dvec3& u = e.axes[i];
        const double r = half.x * std::abs(u.x) + half.y * std::abs(u.y) + half.z * std::abs(u.z);
        if (std::abs(glm::dot(d, u)) > r + e.half[i] + kPad) return true;
    }
    return false;
}

inline bool BroadPhase::ClearOfLevel(const Level& l, const glm::dvec3& center, const glm::dvec3& half) {
    // ClearOf with the axes (c, 0, s), (0, 1, 0), (-s, 0, c): the same sums, in the same order,
    // without the terms that are products with a zero (a zero, of either sign, that leaves a
    // finite sum as it is and the others at most a zero of the other sign, which neither the
    // absolute value nor adding the half sizes and the pad can tell).
    const glm::dvec3 d = center - l.center;
    const double ac = std::abs(l.c), as = std::abs(l.s);
    const bool x = std::abs(d.x * l.c + d.z * l.s) > (half.x * ac + half.z * as) + l.half.x + kPad;
    const bool y = std::abs(d.y) > half.y + l.half.y + kPad;
    const bool z = std::abs(d.x * -l.s + d.z * l.c) > (half.x * as + half.z * ac) + l.half.z + kPad;
    return x | y | z;
}

bool BroadPhase::ClearOfTurned(const geom::Shape& turned, const Aabb& box, bool level) {
    const glm::dvec3 center = (glm::dvec3(box.min) + glm::dvec3(box.max)) * 0.5;
    const glm::dvec3 half = (glm::dvec3(box.max) - glm::dvec3(box.min)) * 0.5;
    Entry e;
    e.center = turned.center;
    e.axes = turned.axes;
    e.half = turned.half;
    if (!level) return ClearOf(e, center, half);
    Level l;
    return LevelOf(turned, l) && ClearOfLevel(l, center, half);
}

bool BroadPhase::LevelOf(const geom::Shape& shape, Level& out) {
    const glm::dmat3& m = shape.axes;
    if (shape.kind != geom::ShapeKind::Box || m[0].y != 0.0 || m[1].x != 0.0 || m[1].y != 1.0 ||
        m[1].z != 0.0 || m[2].y != 0.0 || m[2].x != -m[0].z || m[2].z != m[0].x ||
        !std::isfinite(m[0].x) || !std::isfinite(m[0].z) || !Finite(shape.center) || !Finite(shape.half))
        return false;
    out.center = shape.center;
    out.half = shape.half;
    out.c = m[0].x;
    out.s = m[0].z;
    return true;
}

bool BroadPhase::ReachesCell(const Entry& e, const Aabb& box, int x, int z) const {
    // The cell's column over the box's height; the world axes hold already by the cell range.
    const double c = cell;
    const glm::dvec3 colCenter((double(x) + 0.5) * c, 0.5 * (double(box.min.y) + double(box.max.y)),
                               (double(z) + 0.5) * c);
    const glm::dvec3 colHalf(0.5 * c, 0.5 * (double(box.max.y) - double(box.min.y)) + kPad, 0.5 * c);
    return !ClearOf(e, colCenter, colHalf);
}

inline BroadPhase::Placement BroadPhase::UprightPlacement(const Aabb& box) const {
    Placement at;
#if defined(__SSE2__)
    // CellOf of the four level sides side by side, each lane the same product, clamp (of a
    // finite number: no NaN to order), truncation and step down as one at a time; they land
    // in x0, z0, x1, z1 in that order.
    // (min x, y, z, max x) and (min z, max x, y, z)
    lanes::F4 lowLanes, highLanes;
    lanes::LoadBoxAsWritten(&box, lowLanes, highLanes);
    __m128 low, high;
    std::memcpy(&low, &lowLanes, sizeof low);
    std::memcpy(&high, &highLanes, sizeof high);
    const __m128 sides = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 2, 0));  // min x, min z, max x, max z
    const __m128 scaled = _mm_min_ps(_mm_max_ps(_mm_mul_ps(sides, _mm_set1_ps(invCell)), _mm_set1_ps(-1.0e6f)),
                                     _mm_set1_ps(1.0e6f));
    const __m128i whole = _mm_cvttps_epi32(scaled);
    const __m128i cells = _mm_add_epi32(whole, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(whole), scaled)));
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), cells);
    at.x0 = lanes[0];
    at.z0 = lanes[1];
    at.x1 = lanes[2];
    at.z1 = lanes[3];
#else
    at.x0 = CellOf(box.min.x);
    at.z0 = CellOf(box.min.z);
    at.x1 = CellOf(box.max.x);
    at.z1 = CellOf(box.max.z);
#endif
    const int64_t count = int64_t(at.x1 - at.x0 + 1) * int64_t(at.z1 - at.z0 + 1);
    at.large = count > kLargeCells;
    if (!at.large) at.cells = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    return at;
}

BroadPhase::Placement BroadPhase::PlaceOf(const Entry& e, const Aabb& box) const {
    Aabb range = box;
    if (e.oriented) {
        // The grown box's bounds, widened to the stored bounds against rounding.
        const glm::dvec3 grown = e.half + glm::dvec3(kPad);
        glm::dvec3 ext(0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ext[i] += std::abs(e.axes[j][i]) * grown[j];
        range.min = glm::min(range.min, glm::vec3(e.center - ext));
        range.max = glm::max(range.max, glm::vec3(e.center + ext));
    }
    Placement at = UprightPlacement(range);
    if (at.large || !e.oriented) return at;
    at.cells = 0;
    const int rows = at.z1 - at.z0 + 1;
    for (int x = at.x0; x <= at.x1; ++x)
        for (int z = at.z0; z <= at.z1; ++z)
            if (ReachesCell(e, box, x, z)) at.cells |= uint64_t(1) << ((x - at.x0) * rows + (z - at.z0));
    return at;
}

void BroadPhase::Unlink(int slot) {
    Entry& e = entries[slot];
    if (e.at.large) {
        std::erase_if(large, [slot](const Large& l) { return l.slot == slot; });
    } else if (e.moving) {
        ForCells(e.at, [&](int k) { movingBuckets[k].Drop(slot); });
    } else {
        ForCells(e.at, [&](int k) { stillBuckets[k].Drop(slot); });
    }
    e.at = Placement{};
}

void BroadPhase::Link(int slot) {
    const Aabb& box = placed[slot].box;
    if (!box.IsFinite()) return;  // a broken transform: findable by nothing
    LinkAt(slot, PlaceOf(entries[slot], box));
}

void BroadPhase::LinkAt(int slot, const Placement& at) {
    Entry& e = entries[slot];
    const Aabb& box = placed[slot].box;
    e.at = at;
    if (e.at.large) {
        large.push_back({box, slot, e.moving, KindOf(e)});
    } else if (e.moving) {
        ForCells(e.at, [&](int k) { movingBuckets[k].Add(slot); });
    } else {
        ForCells(e.at, [&](int k) { stillBuckets[k].Add({box, slot, KindOf(e)}); });
    }
}

void BroadPhase::SetSlow(int slot, const Aabb& box, const geom::Shape& shape, bool moving) {
    if (slot < 0) return;
    nearValid = false;
    if (static_cast<size_t>(slot) >= entries.size()) {
        entries.resize(slot + 1);
        placed.resize(slot + 1);
        stamps.resize(slot + 1);
        levels.resize(slot + 1);
    }
    Entry& e = entries[slot];
    if (moving && (!e.present || !e.moving) &&
        ++movingEntries > MovingBucket::kInline + int(spillRoom)) {
        // A cell may crowd with every moving entry there is: each bucket has room for all of
        // them (and a few more, so that this runs once per few arrivals), so that a crowd
        // forming in the middle of a match allocates nothing. Only an arrival reserves.
        spillRoom = size_t(movingEntries - MovingBucket::kInline) + kSpillRoom;
        for (MovingBucket& b : movingBuckets) b.more.reserve(spillRoom);
    }
    const bool oriented = shape.kind == geom::ShapeKind::Box && !AxisAligned(shape.axes) &&
                          Orthonormal(shape.axes) && std::isfinite(shape.center.x) &&
                          std::isfinite(shape.center.y) && std::isfinite(shape.center.z);
    const bool wasFinite = e.present && placed[slot].box.IsFinite();
    const bool wasOriented = e.oriented;
    e.oriented = oriented;
    e.level = oriented && LevelOf(shape, levels[static_cast<size_t>(slot)]);
    if (oriented) {
        e.center = shape.center;
        e.axes = shape.axes;
        e.half = shape.half;
    }
    if (e.present) {
        if (wasFinite && box.IsFinite() && !e.at.large && e.moving == moving) {
            const Placement at = PlaceOf(e, box);
            if (at == e.at) {
                // Same cells: only the boxes change.
                placed[slot].box = box;
                if (!moving) ForCells(e.at, [&](int k) { stillBuckets[k].Move(slot, box, KindOf(e)); });
                Requalify(slot);
                return;
            }
            placed[slot].box = box;
            if (moving && !oriented && !at.large && !wasOriented) {
                // Other cells of an upright moving entry (a shot crossing a line of the grid):
                // both ranges list every cell in them, so only the cells it leaves and the
                // ones it enters change.
                ShiftCells(slot, e.at, at);
                e.at = at;
                Requalify(slot);
                return;
            }
            // Other cells: placed once.
            Unlink(slot);
            LinkAt(slot, at);
            Requalify(slot);
            return;
        }
        Unlink(slot);
    } else {
        e.present = true;
        everything.push_back(slot);
    }
    placed[slot].box = box;
    e.moving = moving;
    Link(slot);
    Requalify(slot);
}

void BroadPhase::ShiftCells(int slot, const Placement& from, const Placement& to) {
    auto inside = [](const Placement& p, int x, int z) {
        return x >= p.x0 && x <= p.x1 && z >= p.z0 && z <= p.z1;
    };
    for (int x = from.x0; x <= from.x1; ++x)
        for (int z = from.z0; z <= from.z1; ++z)
            if (!inside(to, x, z)) movingBuckets[BucketOf(x, z)].Drop(slot);
    for (int x = to.x0; x <= to.x1; ++x)
        for (int z = to.z0; z <= to.z1; ++z)
            if (!inside(from, x, z)) movingBuckets[BucketOf(x, z)].Add(slot);
}

void BroadPhase::ShiftRound(int slot, const Aabb& box, const geom::Shape& shape) {
    // What SetSlow finds for such an entry: present and moving already (nothing to reserve),
    // not a turned box before or now (the shape is round), both boxes finite (an entry listed
    // in cells has a finite box: Link lists no other), so it is placed by PlaceOf's upright
    // way; a large range or anything else takes SetSlow itself.
    // (`placed` grows with `entries`, and its size needs no division.)
    if (slot < 0 || static_cast<size_t>(slot) >= placed.size()) return SetSlow(slot, box, shape, true);
    Placed& here = placed[static_cast<size_t>(slot)];
    // The entry's own line is seldom read and far from the cache: its quick cells, on the line
    // the caller's same-cells test just read, tell the same. They hold numbers (not NaN) just
    // when it is present, moving, upright, not large and listed in a range of cells, and then
    // that range, x0, z0, x1, z1, each exact (no cell lies past 10^6 away).
    lanes::F4 quick;
    std::memcpy(&quick, &here.quick.low, sizeof quick);
    // The new box read as it was mostly just written (UprightPlacement reads it so too).
    lanes::F4 low, high;
    lanes::LoadBoxAsWritten(&box, low, high);
    // Numbers in all four lanes (SetQuickCells gives them for a range with x1 >= x0 alone),
    // asked of the register the lanes came in rather than of single lanes read back.
    if (!lanes::AllFourHold(quick == quick) || !FiniteRuns(low, high) || !FiniteLanes(here.box))
        return SetSlow(slot, box, shape, true);
    const Placement at = UprightPlacement(box);
    if (at.large) return SetSlow(slot, box, shape, true);
    CopyBox(here.box, box);
    nearValid = false;
    const lanes::I4 range = __builtin_convertvector(quick, lanes::I4);
    Placement from;
    from.x0 = range[0];
    from.z0 = range[1];
    from.x1 = range[2];
    from.z1 = range[3];
    // The same cells after all (past the quick test's range): its quick cells stand. Both are
    // upright and not large: their cells and `large` follow from the range alone.
    if (at.x0 == from.x0 && at.z0 == from.z0 && at.x1 == from.x1 && at.z1 == from.z1) return;
    // Its entry takes the new range field by field, from registers: a copy of the whole
    // would read it back from the stack in wide pieces over the narrower stores that made it.
    Placement& listed = entries[static_cast<size_t>(slot)].at;
    listed.x0 = at.x0;
    listed.z0 = at.z0;
    listed.x1 = at.x1;
    listed.z1 = at.z1;
    listed.cells = at.cells;
    listed.large = false;
    ShiftCells(slot, from, at);
    SetQuickCells(here.quick, at);
}

void BroadPhase::Requalify(int slot) {
    const Entry& e = entries[slot];
    QuickCells& q = placed[slot].quick;
    if (e.present && e.moving && !e.oriented && !e.at.large)
        SetQuickCells(q, e.at);
    else
        q = QuickCells{};
}

void BroadPhase::Remove(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= entries.size() || !entries[slot].present) return;
    nearValid = false;
    Unlink(slot);
    entries[slot].present = false;
    Requalify(slot);
    auto it = std::find(everything.begin(), everything.end(), slot);
    if (it != everything.end()) {
        *it = everything.back();
        everything.pop_back();
    }
}

void BroadPhase::Query(const Aabb& box, std::vector<int>& out) {
    QueryOf<true, true>(box, out);
}

void BroadPhase::QueryStill(const Aabb& box, std::vector<int>& out) {
    QueryOf<true, false>(box, out);
}

void BroadPhase::QueryMoving(const Aabb& box, std::vector<int>& out) {
    QueryOf<false, true>(box, out);
}

bool BroadPhase::TurnedClear(TurnedQuery& q, int slot, Kind kind) const {
    if (q.half.x < 0.0) {
        q.center = (glm::dvec3(q.box.min) + glm::dvec3(q.box.max)) * 0.5;
        q.half = (glm::dvec3(q.box.max) - glm::dvec3(q.box.min)) * 0.5;
    }
    return kind == kLevel ? ClearOfLevel(levels[slot], q.center, q.half) : ClearOf(entries[slot], q.center, q.half);
}

template <bool Still, bool Moving>
void BroadPhase::QueryOf(const Aabb& query, std::vector<int>& out) {
    if (!query.IsFinite()) return;
    // A copy the compiler may keep in registers: `out` and the stamps are written on the way.
    const Aabb box = query;
    if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0u);
        stamp = 1;
    }
    uint32_t* const met = stamps.data();
    const uint32_t now = stamp;
    // The query box in the form the oriented test wants, made when first needed.
    TurnedQuery turned{box};
    // A box in several cells is met more than once; the stamp lets the first meeting count.
    auto take = [&](int slot, Kind kind) {
        if (met[slot] == now) return;
        met[slot] = now;
        if (kind != kUpright && TurnedClear(turned, slot, kind)) return;
        out.push_back(slot);
    };
    auto consider = [&](int slot) {
        if constexpr (!Still || !Moving)
            if (entries[slot].moving != Moving) return;
        if (placed[slot].box.Overlaps(box)) take(slot, KindOf(entries[slot]));
    };
    int x0 = CellOf(box.min.x), z0 = CellOf(box.min.z), x1 = CellOf(box.max.x), z1 = CellOf(box.max.z);
    int64_t cells = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1);
    if (cells > static_cast<int64_t>(everything.size())) {
        // Wider than the population: testing every box is cheaper than walking cells.
        for (int slot : everything) consider(slot);
        return;
    }
    [[maybe_unused]] const F4 qMinX = F4{} + box.min.x, qMaxX = F4{} + box.max.x, qMinZ = F4{} + box.min.z,
             qMaxZ = F4{} + box.max.z, qMinY = F4{} + box.min.y, qMaxY = F4{} + box.max.y;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const int k = BucketOf(x, z);
            if constexpr (Still) {
                const Bucket& b = stillBuckets[k];
                if (b.yMax >= box.min.y && b.yMin <= box.max.y) {  // else every box is above or below
                    const Lanes* l = b.lanes.data();
                    const Lanes* const end = l + b.lanes.size();
                    for (; l != end; ++l) {
                        // Aabb::Overlaps of four, and which lie lower than the box: the walk of
                        // the copies one by one stops at the first such (the rest lie lower
                        // still), so only the lanes before it count.
                        const F4 maxY = Load4(l->maxY);
                        const unsigned below = HoldingLanes(maxY < qMinY);
                        const I4 meets = (Load4(l->minX) <= qMaxX) & (Load4(l->maxX) >= qMinX) &
                                         (Load4(l->minZ) <= qMaxZ) & (Load4(l->maxZ) >= qMinZ) &
                                         (Load4(l->minY) <= qMaxY) & (maxY >= qMinY);
                        unsigned hits = HoldingLanes(meets);
                        if (below) hits &= (below & (0u - below)) - 1u;
                        while (hits) {
                            const int at = __builtin_ctz(hits);
                            hits &= hits - 1u;
                            take(l->slot[at], l->kind[at]);
                        }
                        if (below) break;
                    }
                }
            }
            if constexpr (Moving)
                movingBuckets[k].ForEach([&](int slot) {
                    if (placed[slot].box.Overlaps(box)) take(slot, KindOf(entries[slot]));
                });
        }
    for (const Large& l : large) {
        if constexpr (!Still || !Moving)
            if (l.moving != Moving) continue;
        if (l.box.Overlaps(box)) take(l.slot, l.kind);
    }
}

void BroadPhase::QueryNear(const Aabb& box, float grow, std::vector<int>& out) {
    if (!box.IsFinite()) return;
    const bool inside = box.min.x >= nearBox.min.x && box.min.y >= nearBox.min.y &&
                        box.min.z >= nearBox.min.z && box.max.x <= nearBox.max.x &&
                        box.max.y <= nearBox.max.y && box.max.z <= nearBox.max.z;
    if (!nearValid || !inside) {
        nearBox = box.Inflated(grow);
        nearSlots.clear();
        Query(nearBox, nearSlots);  // a superset: what is clear of the region is clear of `box`
        nearValid = true;
    }
    glm::dvec3 center(0.0), half(-1.0);
    for (int slot : nearSlots) {
        if (!placed[slot].box.Overlaps(box)) continue;
        const Entry& e = entries[slot];
        if (e.oriented) {
            if (half.x < 0.0) {
                center = (glm::dvec3(box.min) + glm::dvec3(box.max)) * 0.5;
                half = (glm::dvec3(box.max) - glm::dvec3(box.min)) * 0.5;
            }
            if (e.level ? ClearOfLevel(levels[slot], center, half) : ClearOf(e, center, half)) continue;
        }
        out.push_back(slot);
    }
}

}  // namespace engine
