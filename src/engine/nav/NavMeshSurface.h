#pragma once
// Scene components that build the navigation mesh and keep its walkable set current.
//
// NavMeshSurface builds the mesh from solid colliders, by default those of its own object
// and its children (collectChildren false takes every collider in the scene). Characters,
// triggers and colliders that move with a dynamic body are left out, and so are layers
// outside `layerMask`. It builds when it starts, or when BuildNavMesh is called.
//
// NavRegion marks an object's colliders as one region of the mesh (an arena tile). With
// followHeight set, the region is walkable while its object is active and stands within
// heightTolerance of the height it had when the mesh was first built: a tile that sinks leaves
// the walkable set, and rejoins it when it rises again.

#include "engine/Component.h"
#include "engine/Layers.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>
#include <string>

namespace engine {

void WakeNavRegions();  // NavRegion::WakeAll

class NavMeshSurface : public Component {
public:
    bool BuildNavMesh();  // false (logged) when nothing walkable was found

    NavMeshBuildSettings settings;
    int layerMask = AllLayers;
    bool collectChildren = true;
    bool buildOnStart = true;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "NavMeshSurface"; }

protected:
    void Start() override;
};

// A region's setting: a plain value to read and write, whose writes wake the regions (a
// region waits for a change rather than looking every frame).
template <class T>
class RegionSetting {
public:
    RegionSetting(T v) : value(v) {}
    RegionSetting(const RegionSetting&) = default;
    RegionSetting& operator=(T v) {
        value = v;
        WakeNavRegions();
        return *this;
    }
    RegionSetting& operator=(const RegionSetting& other) { return *this = other.value; }
    operator T() const { return value; }

private:
    T value;
};

class NavRegion : public Component, private TransformWatcher {
public:
    NavRegion();
    ~NavRegion() override;

    RegionSetting<int> regionId = -1;  // -1: the object's instance id is used
    RegionSetting<bool> followHeight = true;
    RegionSetting<float> heightTolerance = 0.5f;  // units

    int Id() const { return regionId >= 0 ? static_cast<int>(regionId) : GetInstanceID(); }
    // Called by the surface when a mesh has been built with this region in it.
    void MarkBuilt();
    // Re-evaluates walkability now (the per-frame update does the same). Out of line: the
    // per-frame check that nothing changed stays a few compares.
    [[gnu::noinline]] void Refresh();
    // Wakes every region: the walkable set or a region's setting changed.
    static void WakeAll();

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "NavRegion"; }

protected:
    // Looks again only when the answer may differ: the object or a parent moved, the mesh's
    // walkable set changed (another hand may have switched this region), or the fields did.
    // Each of those wakes the region; an update that finds nothing changed puts it to sleep.
    void Update() override;
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnDisable() override;

private:
    void OnWatchedTransformMoved() override { WakeUpdate(); }

    float builtHeight = 0.0f;  // world y at the first build
    bool built = false;
    int listIndex = -1;  // place among the live regions
    // What the last Refresh read: transform stamp, walk epoch and fields.
    uint64_t seenStamp = 0;
    uint64_t seenEpoch = 0;
    int seenId = -1;
    bool seenFollow = true;
    float seenTolerance = 0.0f;
};

}  // namespace engine
