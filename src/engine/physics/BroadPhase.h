#pragma once
// A uniform grid over the ground plane (x, z) that narrows queries to nearby colliders.
// The arena is flat, so height is left to the box test. Boxes spanning many cells (a lava
// plane, a death plane) live in a short list that every query checks. Entries are keyed by
// a caller-chosen slot number; no allocation happens once the buckets have grown.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    // Height first: boxes in the same ground cells differ most often there.
    bool Overlaps(const Aabb& o) const {
        return min.y <= o.max.y && max.y >= o.min.y && min.x <= o.max.x && max.x >= o.min.x &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool IsFinite() const;
    Aabb Inflated(float by) const { return {min - glm::vec3(by), max + glm::vec3(by)}; }
};

class BroadPhase {
public:
    explicit BroadPhase(float cellSize = 4.0f);

    void Set(int slot, const Aabb& box);  // insert or move
    void Remove(int slot);
    // Appends to `out` every slot whose box overlaps `box`, each once.
    void Query(const Aabb& box, std::vector<int>& out);

    float cellSize() const { return cell; }

private:
    static constexpr int kBuckets = 1024;   // power of two
    static constexpr int kLargeCells = 64;  // boxes covering more cells go to the large list

    struct Entry {
        Aabb box;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range; empty when x1 < x0
        bool present = false;
        bool large = false;
        uint32_t stamp = 0;
    };

    // A bucket holds a copy of each box so that a query reads the cell's boxes in a row.
    struct Item {
        Aabb box;
        int slot;
    };

    int CellOf(float v) const;
    static int Bucket(int x, int z);
    void Unlink(int slot);
    void Link(int slot);

    float cell;
    std::vector<Entry> entries;              // by slot
    std::vector<std::vector<Item>> buckets;  // boxes per hashed cell
    std::vector<int> large;                  // slots of large boxes
    std::vector<int> everything;             // slots present, for queries wider than the grid
    uint32_t stamp = 0;
};

}  // namespace engine
