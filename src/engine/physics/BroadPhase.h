#pragma once
// A uniform grid over the ground plane (x, z) that narrows queries to nearby colliders.
// The arena is flat, so height is left to the box test. Boxes spanning many cells (a lava
// plane, a death plane) live in a short list that every query checks. Entries are keyed by
// a caller-chosen slot number; no allocation happens once the buckets have grown.
//
// Two refinements keep a query's walk short in a match:
//   - Still entries (scenery, zones) and moving ones (what rides a body or a mover) sit in
//     separate buckets, and each bucket knows the height its boxes span, so a query above
//     the floor skips a cell's tiles with one comparison.
//   - A turned box (a wall at 60 degrees) is listed only in the cells its oriented volume,
//     grown by `kPad` along its own axes, reaches, not in every cell of its much larger
//     bounding box, and a query leaves it out when the query box is clear of that grown
//     volume. The exact tests behind every query reach no further than `kPad`, so what
//     is left out is what they would reject.

#include "engine/physics/Geometry.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    // Without early exits: in a cell's run of boxes the outcome is hard to predict, and six
    // comparisons cost less than a mispredicted branch.
    bool Overlaps(const Aabb& o) const {
        return (min.y <= o.max.y) & (max.y >= o.min.y) & (min.x <= o.max.x) & (max.x >= o.min.x) &
               (min.z <= o.max.z) & (max.z >= o.min.z);
    }
    // x - x is 0 for every finite x and NaN otherwise, so one sum tells for all six.
    bool IsFinite() const {
        const glm::vec3 a = min - min, b = max - max;
        return a.x + a.y + a.z + b.x + b.y + b.z == 0.0f;
    }
    Aabb Inflated(float by) const { return {min - glm::vec3(by), max + glm::vec3(by)}; }
};

class BroadPhase {
public:
    explicit BroadPhase(float cellSize = 4.0f);

    // Insert or move. `shape` is the exact volume inside `box` (a box shape is listed by its
    // orientation); `moving` puts it among the entries expected to move every step.
    void Set(int slot, const Aabb& box, const geom::Shape& shape, bool moving) {
        // The common step of a shot or a mover: same cells, nothing else to touch.
        if (moving && shape.kind != geom::ShapeKind::Box && SameCells(slot, box)) {
            CopyBox(placed[slot].box, box);
            nearValid = false;
            return;
        }
        SetSlow(slot, box, shape, moving);
    }
    // Set of a moving sphere or capsule (never a box): the same steps without the kind.
    void SetMovingRound(int slot, const Aabb& box, const geom::Shape& shape) {
        if (SameCells(slot, box)) {
            CopyBox(placed[slot].box, box);
            nearValid = false;
            return;
        }
        ShiftRound(slot, box, shape);
    }
    // SetMovingRound for a slot the broad phase was given before (by Set or SetSlow, which make
    // room for it; the room is never given back): the same steps without asking whether the
    // slot is in range.
    void SetPlacedRound(int slot, const Aabb& box, const geom::Shape& shape) {
        if (SameCellsAt(placed[static_cast<size_t>(slot)].quick, box)) {
            CopyBox(placed[static_cast<size_t>(slot)].box, box);
            nearValid = false;
            return;
        }
        ShiftRound(slot, box, shape);
    }
    // A box's level corners as the cells test reads them: min x, min z, max x, max z.
    using Corners = float __attribute__((vector_size(16)));
    // SetPlacedRound with `box`'s level corners and its height lanes' sum (min.y - min.y) +
    // (max.y - max.y) given by the caller, who has them at hand: the same test on the same
    // numbers.
    [[gnu::always_inline]] void SetPlacedRound(int slot, const Aabb& box, const geom::Shape& shape,
                                               Corners corners, float heights) {
        SetPlacedRound(slot, box, shape, corners, heights, CellScale());
    }
    // The cells test's scale, 1 / cell size in four lanes: it stands for the broad phase's
    // life, so that a caller placing one entry after another may take it once.
    Corners CellScale() const { return Corners{} + invCell; }
    [[gnu::always_inline]] void SetPlacedRound(int slot, const Aabb& box, const geom::Shape& shape,
                                               Corners corners, float heights, Corners scale) {
        SetPlacedRoundBySpans(slot, box, shape, corners, Corners{} + heights, scale);
    }
    // The same with the height lanes' differences in the four lanes (min.y - min.y and
    // max.y - max.y, each 0 when finite and NaN otherwise, in any order and repeated): all four
    // 0 just when their sum is.
    [[gnu::always_inline]] void SetPlacedRoundBySpans(int slot, const Aabb& box, const geom::Shape& shape,
                                                      Corners corners, Corners spans, Corners scale) {
        if (SameCellsOf(placed[static_cast<size_t>(slot)].quick, corners, spans, scale)) [[likely]] {
            CopyBox(placed[static_cast<size_t>(slot)].box, box);
            nearValid = false;
            return;
        }
        ShiftRound(slot, box, shape);
    }
    void Remove(int slot);
    // Appends to `out` every slot whose box overlaps `box`, each once (see above for turned
    // boxes further than `kPad` away).
    void Query(const Aabb& box, std::vector<int>& out);
    // The same answer split in two: only the still entries, or only the moving ones.
    void QueryStill(const Aabb& box, std::vector<int>& out);
    void QueryMoving(const Aabb& box, std::vector<int>& out);
    // The same answer as Query, in another order. A run of queries within one region (a
    // mover's sweeps in one move) walks the grid once, over `box` grown by `grow`, and
    // filters that walk until the region is left or anything is set or removed.
    void QueryNear(const Aabb& box, float grow, std::vector<int>& out);

    float cellSize() const { return cell; }
    // Whether `box` lies clear of the volume of `turned` (a box shape) grown by kPad, as a query
    // tells it: by the general test, or (`level`) by the one for boxes turned about the vertical
    // only, which must agree with it to the bit (false for other boxes). For comparing.
    static bool ClearOfTurned(const geom::Shape& turned, const Aabb& box, bool level);

    // How near a turned box's volume must come to a query box to be returned, units. The
    // physics' exact tests stay inside their query boxes, except box against box, whose
    // separating-axis margin is the contact offset of a box (0.01): well within this.
    static constexpr double kPad = 0.25;

private:
    static constexpr int kBuckets = 1024;   // power of two
    static constexpr int kLargeCells = 64;  // boxes covering more cells go to the large list

    // Where an entry is listed.
    struct Placement {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range; empty when x1 < x0
        uint64_t cells = 0;                    // bit (x - x0) * rows + (z - z0): listed in that cell
        bool large = false;
        bool operator==(const Placement&) const = default;
    };
    struct Entry {
        Placement at;
        bool present = false;
        bool moving = false;
        bool oriented = false;  // a turned box: `center`, `axes`, `half` hold it
        bool level = false;     // oriented about the vertical only: `levels` holds it too
        glm::dvec3 center{0.0};
        glm::dmat3 axes{1.0};
        glm::dvec3 half{0.0};
    };
    // A turned box whose y axis is the world's and whose x and z axes lie level (exact zeros,
    // the z axis the x axis turned a quarter: (-s, 0, c) for (c, 0, s)), every value finite:
    // what the test of a query box against it reads, on one line. The terms the zeros drop
    // are zeros of finite products, so the test gives ClearOf's answer to the bit.
    struct alignas(64) Level {
        glm::dvec3 center{0.0};
        glm::dvec3 half{0.0};
        double c = 1.0, s = 0.0;  // the x axis: (c, 0, s)
    };

    // Per slot, for an entry that is present, moving, upright and listed in a range of cells:
    // the range's first and last cells (x0, z0, x1, z1) and the cells after them, so that a box
    // in the same cells needs no relinking. Any other entry holds NaN (no box falls inside).
    struct QuickCells {
        glm::vec4 low{std::numeric_limits<float>::quiet_NaN()};
        glm::vec4 high{std::numeric_limits<float>::quiet_NaN()};
    };
    // Whether a finite box, its corners scaled to cells, falls in the same cells as the slot's
    // entry does: each scaled value at or above its cell's low side and below the next one's is
    // in that cell (CellOf floors the same values; whatever is not inside, infinities and NaN
    // among it, falls to the full test). The four values are scaled and compared side by side,
    // each as on its own.
    bool SameCells(int slot, const Aabb& box) const {
        if (slot < 0 || static_cast<size_t>(slot) >= placed.size()) return false;
        return SameCellsAt(placed[static_cast<size_t>(slot)].quick, box);
    }
    // An entry's box taken as its bytes, before nearValid's store: after a byte's store (which
    // may be any object's) the box would be read back a number at a time.
    [[gnu::always_inline]] static void CopyBox(Aabb& to, const Aabb& from) {
        std::memcpy(static_cast<void*>(&to), &from, sizeof to);
    }
    [[gnu::always_inline]] bool SameCellsAt(const QuickCells& q, const Aabb& box) const {
        const float heights = box.min.y - box.min.y + (box.max.y - box.max.y);  // 0 when finite
        return SameCellsOf(q, Corners{box.min.x, box.min.z, box.max.x, box.max.z}, Corners{} + heights,
                           CellScale());
    }
    // `spans` as SetPlacedRoundBySpans takes them.
    [[gnu::always_inline]] static bool SameCellsOf(const QuickCells& q, Corners corners, Corners spans,
                                                   Corners scale) {
        using I4 = int32_t __attribute__((vector_size(16)));
        const Corners scaled = corners * scale;
        Corners low, high;
        std::memcpy(&low, &q.low, sizeof low);
        std::memcpy(&high, &q.high, sizeof high);
        // The spans' == 0 asked beside the cells' tests: one answer for all.
        const I4 inside = (scaled >= low) & (scaled < high) & (spans == Corners{});
#if defined(__SSE__)
        // The four lanes' sign bits at once.
        __m128 bits;
        std::memcpy(&bits, &inside, sizeof bits);
        return _mm_movemask_ps(bits) == 15;
#else
        return (inside[0] & inside[1] & inside[2] & inside[3]) == -1;
#endif
    }
    // Brings the slot's QuickCells in line with its entry.
    void Requalify(int slot);
    // The quick cells of an upright entry that is present, moving and not large, placed `at`.
    static void SetQuickCells(QuickCells& q, const Placement& at) {
        if (at.x1 >= at.x0) {
            q.low = glm::vec4(float(at.x0), float(at.z0), float(at.x1), float(at.z1));
            q.high = q.low + 1.0f;
        } else {
            q = QuickCells{};
        }
    }

    // A still bucket holds a copy of each box so that a query reads the cell's boxes in a row,
    // highest top first, so that a query above the floor stops at the first tile; a moving
    // one only the slots, so that a move within the same cells touches no bucket.
    //
    // A query reads the copies four at a time: `lanes` holds them in the order of `items`,
    // side by side, so that one test of four tells which of them meet the query box. Lanes
    // after the last copy hold a box that meets nothing and lies below everything.
    enum Kind : uint8_t { kUpright, kLevel, kTurned };  // which test follows the bounds'
    struct Item {
        Aabb box;
        int slot;
        Kind kind;
    };
    struct alignas(64) Lanes {
        float minX[4], maxX[4], minZ[4], maxZ[4];
        float minY[4], maxY[4];
        int32_t slot[4];
        Kind kind[4];
    };
    struct Bucket {
        std::vector<Lanes> lanes;
        float yMin = 0.0f, yMax = -1.0f;  // height the items span; empty when yMax < yMin
        std::vector<Item> items;
        void Add(const Item& i);
        void Drop(int slot);                              // removes one copy of slot
        void Move(int slot, const Aabb& box, Kind kind);  // slot's copies take `box`
        void Refit();
        void Lay();  // `lanes` from `items`
    };

    // A moving bucket's slots as one list: the first few in place, so that what moves into a
    // cell it had not been in allocates nothing; only a crowded cell spills into `more`.
    struct MovingBucket {
        static constexpr int kInline = 6;
        int count = 0;
        int first[kInline] = {};
        std::vector<int> more;

        void Add(int slot) {
            if (count < kInline)
                first[count] = slot;
            else
                more.push_back(slot);
            ++count;
        }
        // Removes one copy of slot, the last one taking its place.
        void Drop(int slot);
        template <class F>
        void ForEach(F&& f) const {
            const int n = count < kInline ? count : kInline;
            for (int i = 0; i < n; ++i) f(first[i]);
            for (int s : more) f(s);
        }
    };

    // Far-away boxes share the edge cells rather than overflow. Floor by truncation: the
    // library's floor is a call on the baseline instruction set. `v` is finite.
    int CellOf(float v) const {
        const float c = std::clamp(v * invCell, -1.0e6f, 1.0e6f);
        const int i = static_cast<int>(c);
        return i - (static_cast<float>(i) > c);
    }
    static int BucketOf(int x, int z);
    // The cells an upright box spans: large past kLargeCells, else listed in every one of them.
    Placement UprightPlacement(const Aabb& box) const;
    void SetSlow(int slot, const Aabb& box, const geom::Shape& shape, bool moving);
    // SetSlow for a round moving entry that left its cells (a shot crossing a line of the
    // grid): when it is listed in a range of cells and its new box is finite and small, the
    // steps SetSlow takes then, without asking what the shape is or placing it afresh.
    [[gnu::noinline]] void ShiftRound(int slot, const Aabb& box, const geom::Shape& shape);
    // An upright moving entry's move from the cells `from` to `to` (both listing every cell in
    // their ranges): a bucket ends with the same copies of it as by unlinking it from all and
    // linking it to all.
    void ShiftCells(int slot, const Placement& from, const Placement& to);
    void Unlink(int slot);
    void Link(int slot);
    // Link with the placement already worked out for the entry's box (which is finite).
    void LinkAt(int slot, const Placement& at);
    // The cell range and the cells e's volume reaches with bounds `box`.
    Placement PlaceOf(const Entry& e, const Aabb& box) const;
    bool ReachesCell(const Entry& e, const Aabb& box, int x, int z) const;
    // Whether the box (centre, half size) is clear of e's grown volume on e's own axes.
    [[gnu::always_inline]] static inline bool ClearOf(const Entry& e, const glm::dvec3& center,
                                                      const glm::dvec3& half);
    // The same for an entry turned about the vertical only, from its Level (finite box).
    [[gnu::always_inline]] static inline bool ClearOfLevel(const Level& l, const glm::dvec3& center,
                                                           const glm::dvec3& half);
    // Whether the shape is a finite box turned about the vertical only (see Level), and `out` it.
    static bool LevelOf(const geom::Shape& shape, Level& out);
    Kind KindOf(const Entry& e) const { return e.level ? kLevel : e.oriented ? kTurned : kUpright; }
    template <class F>
    static void ForCells(const Placement& at, F&& f);
    // A query box and the form the test of turned boxes wants, made when first needed.
    struct TurnedQuery {
        const Aabb& box;
        glm::dvec3 center{0.0}, half{-1.0};
    };
    // Whether the query is clear of the turned (kLevel or kTurned) entry in `slot`. Out of the
    // walks' line: the few turned boxes met would have it hold the walk's registers.
    [[gnu::noinline]] bool TurnedClear(TurnedQuery& q, int slot, Kind kind) const;
    template <bool Still, bool Moving>
    void QueryOf(const Aabb& box, std::vector<int>& out);

    float cell;
    float invCell;  // set once, by the constructor
    std::vector<Entry> entries;               // by slot
    std::vector<uint32_t> stamps;             // by slot: the query that last met it
    std::vector<Level> levels;                // by slot, for entries turned about the vertical only
    // By slot, on a line of its own: what a move within the same cells reads and writes.
    struct alignas(64) Placed {
        QuickCells quick;
        Aabb box;
    };
    std::vector<Placed> placed;
    std::vector<Bucket> stillBuckets;         // boxes per hashed cell
    std::vector<MovingBucket> movingBuckets;  // slots per hashed cell
    // A large box as every query reads it: its bounds and kind beside its slot, so that the
    // list's few boxes (a lava plane, a death plane) lie in a line or two rather than each
    // in its entry's lines and its box's.
    struct Large {
        Aabb box;
        int slot;
        bool moving;
        Kind kind;
    };
    std::vector<Large> large;                 // large boxes, as linked
    std::vector<int> everything;              // slots present, for queries wider than the grid
    uint32_t stamp = 0;
    // Entries that have been set moving so far; past a bucket's inline room every moving
    // bucket gets room for all of them and `kSpillRoom` more at once (`spillRoom`).
    static constexpr size_t kSpillRoom = 10;
    int movingEntries = 0;
    size_t spillRoom = 0;
    Aabb nearBox;                // the region QueryNear walked
    std::vector<int> nearSlots;  // what it found there
    bool nearValid = false;
};

}  // namespace engine
