#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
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

static_assert(sizeof(Aabb) == 6 * sizeof(float) && offsetof(Aabb, max) == 3 * sizeof(float));
// Aabb::IsFinite, its six lanes side by side: the sum of the x - x is 0 just when each is.
[[gnu::always_inline]] inline bool FiniteBox(const Aabb& b) {
#if defined(__SSE2__)
    const float* at = &b.min.x;
    const __m128 low = _mm_loadu_ps(at), high = _mm_loadu_ps(at + 2);
    const __m128 zero = _mm_setzero_ps();
    const __m128 whole =
        _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(low, low), zero), _mm_cmpeq_ps(_mm_sub_ps(high, high), zero));
    return _mm_movemask_ps(whole) == 0xf;
#else
    return b.IsFinite();
#endif
}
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
}

void BroadPhase::Bucket::Drop(int slot) {
    auto it = std::find_if(items.begin(), items.end(), [slot](const Item& i) { return i.slot == slot; });
    if (it == items.end()) return;
    const bool edge = it->box.min.y <= yMin || it->box.max.y >= yMax;
    items.erase(it);
    if (edge) Refit();
}

void BroadPhase::Bucket::Move(int slot, const Aabb& box) {
    // Two cells of one box may share a bucket: every copy moves.
    bool heightMoved = false;
    for (Item& i : items)
        if (i.slot == slot) {
            heightMoved |= i.box.min.y != box.min.y || i.box.max.y != box.max.y;
            i.box = box;
        }
    if (!heightMoved) return;
    // Back into the order of tops; nearly in order already.
    for (size_t k = 1; k < items.size(); ++k)
        for (size_t j = k; j > 0 && items[j - 1].box.max.y < items[j].box.max.y; --j)
            std::swap(items[j - 1], items[j]);
    Refit();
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

inline bool BroadPhase::ClearOf(const Entry& e, const glm::dvec3& center, const glm::dvec3& half) const {
    // Fewer axes than a full separating-axis test can only keep more, never fewer.
    const glm::dvec3 d = center - e.center;
    for (int i = 0; i < 3; ++i) {
        const glm::dvec3& u = e.axes[i];
        const double r = half.x * std::abs(u.x) + half.y * std::abs(u.y) + half.z * std::abs(u.z);
        if (std::abs(glm::dot(d, u)) > r + e.half[i] + kPad) return true;
    }
    return false;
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
    const float* from = &box.min.x;
    // (min x, y, z, max x) and (min z, max x, y, z)
    const __m128 low = _mm_loadu_ps(from), high = _mm_loadu_ps(from + 2);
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
        large.push_back({box, slot, e.moving});
    } else if (e.moving) {
        ForCells(e.at, [&](int k) { movingBuckets[k].Add(slot); });
    } else {
        ForCells(e.at, [&](int k) { stillBuckets[k].Add({box, slot}); });
    }
}

void BroadPhase::SetSlow(int slot, const Aabb& box, const geom::Shape& shape, bool moving) {
    if (slot < 0) return;
    nearValid = false;
    if (static_cast<size_t>(slot) >= entries.size()) {
        entries.resize(slot + 1);
        placed.resize(slot + 1);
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
                if (!moving) ForCells(e.at, [&](int k) { stillBuckets[k].Move(slot, box); });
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
    if (slot < 0 || static_cast<size_t>(slot) >= entries.size()) return SetSlow(slot, box, shape, true);
    Entry& e = entries[static_cast<size_t>(slot)];
    Placed& here = placed[static_cast<size_t>(slot)];
    if (!e.present || !e.moving || e.oriented || e.at.large || e.at.x1 < e.at.x0 || !FiniteBox(box) ||
        !FiniteBox(here.box))
        return SetSlow(slot, box, shape, true);
    const Placement at = UprightPlacement(box);
    if (at.large) return SetSlow(slot, box, shape, true);
    nearValid = false;
    here.box = box;
    if (at == e.at) return;  // the same cells after all (past the quick test's range): its quick cells stand
    ShiftCells(slot, e.at, at);
    e.at = at;
    Requalify(slot);
}

void BroadPhase::Requalify(int slot) {
    const Entry& e = entries[slot];
    QuickCells& q = placed[slot].quick;
    if (e.present && e.moving && !e.oriented && !e.at.large && e.at.x1 >= e.at.x0) {
        q.low = glm::vec4(float(e.at.x0), float(e.at.z0), float(e.at.x1), float(e.at.z1));
        q.high = q.low + 1.0f;
    } else {
        q = QuickCells{};
    }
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

template <bool Still, bool Moving>
void BroadPhase::QueryOf(const Aabb& box, std::vector<int>& out) {
    if (!box.IsFinite()) return;
    if (++stamp == 0) {
        for (Entry& e : entries) e.stamp = 0;
        stamp = 1;
    }
    // The query box in the form the oriented test wants, made when first needed.
    glm::dvec3 center(0.0), half(-1.0);
    // A box in several cells is met more than once; the stamp lets the first meeting count.
    auto take = [&](int slot) {
        Entry& e = entries[slot];
        if (e.stamp == stamp) return;
        e.stamp = stamp;
        if (e.oriented) {
            if (half.x < 0.0) {
                center = (glm::dvec3(box.min) + glm::dvec3(box.max)) * 0.5;
                half = (glm::dvec3(box.max) - glm::dvec3(box.min)) * 0.5;
            }
            if (ClearOf(e, center, half)) return;
        }
        out.push_back(slot);
    };
    auto consider = [&](int slot) {
        if constexpr (!Still || !Moving)
            if (entries[slot].moving != Moving) return;
        if (placed[slot].box.Overlaps(box)) take(slot);
    };
    int x0 = CellOf(box.min.x), z0 = CellOf(box.min.z), x1 = CellOf(box.max.x), z1 = CellOf(box.max.z);
    int64_t cells = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1);
    if (cells > static_cast<int64_t>(everything.size())) {
        // Wider than the population: testing every box is cheaper than walking cells.
        for (int slot : everything) consider(slot);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const int k = BucketOf(x, z);
            if constexpr (Still) {
                const Bucket& b = stillBuckets[k];
                if (b.yMax >= box.min.y && b.yMin <= box.max.y)  // else every box is above or below
                    for (const Item& i : b.items) {
                        if (i.box.max.y < box.min.y) break;  // the rest lie lower still
                        // Aabb::Overlaps, x and z first with early exits: most of a cell's
                        // boxes lie beside the query box.
                        const Aabb& a = i.box;
                        if (!(a.min.x <= box.max.x) || !(a.max.x >= box.min.x) || !(a.min.z <= box.max.z) ||
                            !(a.max.z >= box.min.z) || !((a.min.y <= box.max.y) & (a.max.y >= box.min.y)))
                            continue;
                        take(i.slot);
                    }
            }
            if constexpr (Moving)
                movingBuckets[k].ForEach([&](int slot) {
                    if (placed[slot].box.Overlaps(box)) take(slot);
                });
        }
    for (const Large& l : large) {
        if constexpr (!Still || !Moving)
            if (l.moving != Moving) continue;
        if (l.box.Overlaps(box)) take(l.slot);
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
            if (ClearOf(e, center, half)) continue;
        }
        out.push_back(slot);
    }
}

}  // namespace engine
