#pragma once
// Navigation over walkable surfaces: a path between two points as a list of corners, and
// the nearest walkable point within a distance. The mesh is built from solid colliders
// (NavMeshSurface does that for a scene) with an agent's radius, height and climb; the
// walkable tops of colliders that belong to a region (a NavRegion, such as one arena tile)
// can be switched off and on without a rebuild, which is how sinking tiles leave the
// walkable set.
//
// CalculatePath, as the phone engine does it: the start snaps to the nearest walkable point
// within the start reach (kEndPointReach unless the caller sets another); with none there,
// there is no path (false, no corners, PathInvalid). The goal snaps within kEndPointReach.
// When the goal can be reached the corners end at it (PathComplete); otherwise, across a gap,
// on another island or inside a solid block, they end at the reachable point nearest to it
// (PathPartial). Both return true.

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/physics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct dtMeshTile;

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A path's corners from the start to the end, both included. Reuse one across queries and
// its storage is reused too.
class NavMeshPath {
public:
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

struct NavMeshHit {
    Vec3 position{0.0f};
    float distance = 0.0f;  // from the sampled point, units
    bool hit = false;
    int region = -1;  // region of the polygon found, -1 for none
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // units; walkable area keeps this far from walls and edges
    float agentHeight = 2.0f;  // units of free space needed above the floor
    float agentClimb = 0.4f;   // tallest step walked up, units
    float maxSlope = 45.0f;    // degrees
    float cellSize = 0.2f;     // voxel size across, units
    float cellHeight = 0.1f;   // voxel size up, units
};

// One piece of geometry for a build: its top is walkable where flat enough, its sides
// block. `region` >= 0 marks the walkable polygons on it as that region's.
struct NavMeshBuildSource {
    geom::Shape shape;
    int region = -1;
};

// The engine's navigation service: holds the built mesh and answers the queries.
class NavMeshWorld : public EngineSystem {
public:
    static constexpr int kPriority = -90;
    static constexpr float kEndPointReach = 2.0f;  // units a path's end may lie off the mesh

    NavMeshWorld();
    ~NavMeshWorld() override;
    static NavMeshWorld& Get();

    // Replaces the mesh; on failure the old one is dropped, `error` says why and false returns.
    bool Build(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings,
               std::string* error = nullptr);
    void Clear();
    bool HasMesh() const;
    int PolygonCount() const;

    bool CalculatePath(const Vec3& source, const Vec3& target, NavMeshPath& path);
    // How far (units, >= 0) a path's start may lie from the walkable area; a character on a
    // sunk tile asks from farther away than a standing one.
    void SetPathStartReach(float units);
    float pathStartReach() const { return startReach; }
    bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance);

    // Regions present in the mesh can be taken out of and put back into the walkable set.
    void SetRegionWalkable(int region, bool walkable);
    bool IsRegionWalkable(int region) const;
    bool HasRegion(int region) const;
    // Moves on whenever any world's walkable set or region list may have changed (a flag
    // switched, a build, a clear): what was read of them before is still true while it stands.
    static uint64_t WalkEpoch() { return walkEpoch; }

    // The walkable point nearest to `point` within a box of half size `extent` (units), as
    // SamplePosition and CalculatePath find their ends, with its polygon's region (-1 for
    // none) and index. `plain` measures every polygon in the box, the slow search the quick
    // one must agree with. False when the box holds no walkable polygon.
    bool NearestPoint(const Vec3& point, const Vec3& extent, Vec3& nearest, int* region = nullptr,
                      int* polygon = nullptr, bool plain = false);
    // Every query through the library's own searches (the slow ones the quick ones are
    // checked against) while set.
    void UsePlainSearch(bool plain);

private:
    inline static uint64_t walkEpoch = 1;  // one thread drives the engine
    static void NoteWalkChanged();         // moves the epoch on and wakes the regions

    // The search behind NearestPoint on the library's arrays: polygon reference and point.
    bool NearestPoly(const float* center, const float* halfExtents, uint32_t* ref, float* point,
                     bool plain = false);
    // The quick answer when the point stands on a polygon (within the climb): false when the
    // whole search is needed.
    bool NearestStandingOn(const float* center, const float* halfExtents, uint32_t* ref, float* point);
    void BuildPolyGrid(const dtMeshTile& tile);
    void BuildPolyGraph(const dtMeshTile& tile);
    // The library's A* over the polygon graph on flat arrays: the same polygons, in the
    // same order, for the same ends. Returns the path's polygon count.
    int SearchPath(uint32_t startRef, uint32_t endRef, const float* startPos, const float* endPos,
                   uint32_t* path, int maxPath, bool* reached);

    struct Impl;
    std::unique_ptr<Impl> impl;
    float startReach = kEndPointReach;
};

// The queries in the phone engine's shape, against the live engine's mesh. Area masks are
// accepted for compatibility: AllAreas (or any non-zero mask) searches everything, 0 nothing.
class NavMesh {
public:
    static constexpr int AllAreas = -1;

    static bool CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path);
    static bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask);
    static void SetPathStartReach(float units);
    static void SetRegionWalkable(int region, bool walkable);
    static bool IsRegionWalkable(int region);
};

}  // namespace engine
