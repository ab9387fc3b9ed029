#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Aabb::IsFinite() const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(min[i]) || !std::isfinite(max[i])) return false;
    return true;
}

BroadPhase::BroadPhase(float cellSize) : cell(cellSize > 0.01f ? cellSize : 4.0f), buckets(kBuckets) {}

int BroadPhase::CellOf(float v) const {
    // Far-away boxes share the edge cells rather than overflow.
    float c = std::floor(v / cell);
    return static_cast<int>(std::clamp(c, -1.0e6f, 1.0e6f));
}

int BroadPhase::Bucket(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    return static_cast<int>(h & (kBuckets - 1));
}

void BroadPhase::Unlink(int slot) {
    Entry& e = entries[slot];
    if (e.large) {
        std::erase(large, slot);
    } else {
        for (int x = e.x0; x <= e.x1; ++x)
            for (int z = e.z0; z <= e.z1; ++z) {
                auto& b = buckets[Bucket(x, z)];
                auto it = std::find_if(b.begin(), b.end(), [slot](const Item& i) { return i.slot == slot; });
                if (it != b.end()) {
                    *it = b.back();
                    b.pop_back();
                }
            }
    }
    e.x1 = e.x0 - 1;
    e.large = false;
}

void BroadPhase::Link(int slot) {
    Entry& e = entries[slot];
    if (!e.box.IsFinite()) return;  // a broken transform: findable by nothing
    e.x0 = CellOf(e.box.min.x);
    e.z0 = CellOf(e.box.min.z);
    e.x1 = CellOf(e.box.max.x);
    e.z1 = CellOf(e.box.max.z);
    int64_t cells = int64_t(e.x1 - e.x0 + 1) * int64_t(e.z1 - e.z0 + 1);
    if (cells > kLargeCells) {
        e.large = true;
        large.push_back(slot);
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) buckets[Bucket(x, z)].push_back({e.box, slot});
}

void BroadPhase::Set(int slot, const Aabb& box) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= entries.size()) entries.resize(slot + 1);
    Entry& e = entries[slot];
    if (e.present) {
        if (e.box.IsFinite() && box.IsFinite() && !e.large && CellOf(box.min.x) == e.x0 &&
            CellOf(box.min.z) == e.z0 && CellOf(box.max.x) == e.x1 && CellOf(box.max.z) == e.z1) {
            e.box = box;  // same cells: only the copies change
            for (int x = e.x0; x <= e.x1; ++x)
                for (int z = e.z0; z <= e.z1; ++z)
                    for (Item& i : buckets[Bucket(x, z)])
                        if (i.slot == slot) i.box = box;
            return;
        }
        Unlink(slot);
    } else {
        e.present = true;
        everything.push_back(slot);
    }
    e.box = box;
    Link(slot);
}

void BroadPhase::Remove(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= entries.size() || !entries[slot].present) return;
    Unlink(slot);
    entries[slot].present = false;
    auto it = std::find(everything.begin(), everything.end(), slot);
    if (it != everything.end()) {
        *it = everything.back();
        everything.pop_back();
    }
}

void BroadPhase::Query(const Aabb& box, std::vector<int>& out) {
    if (!box.IsFinite()) return;
    if (++stamp == 0) {
        for (Entry& e : entries) e.stamp = 0;
        stamp = 1;
    }
    auto consider = [&](int slot) {
        Entry& e = entries[slot];
        if (e.stamp == stamp) return;
        e.stamp = stamp;
        if (e.box.Overlaps(box)) out.push_back(slot);
    };
    int x0 = CellOf(box.min.x), z0 = CellOf(box.min.z), x1 = CellOf(box.max.x), z1 = CellOf(box.max.z);
    int64_t cells = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1);
    if (cells > static_cast<int64_t>(everything.size())) {
        // Wider than the population: testing every box is cheaper than walking cells.
        for (int slot : everything) consider(slot);
        return;
    }
    // A box in several cells is met more than once; the stamp lets the first meeting count.
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            for (const Item& i : buckets[Bucket(x, z)]) {
                if (!i.box.Overlaps(box)) continue;
                Entry& e = entries[i.slot];
                if (e.stamp == stamp) continue;
                e.stamp = stamp;
                out.push_back(i.slot);
            }
    for (int slot : large) consider(slot);
}

}  // namespace engine
