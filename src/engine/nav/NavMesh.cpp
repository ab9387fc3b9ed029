/*
 * Builds a single-tile navigation mesh from walkable shapes and answers nearest-point and path
 * queries on it. Build turns the sources into box triangles, runs them through the Recast voxel
 * stages, hands the polygons to Detour, and then derives lookup tables of its own: bounds, a
 * ground grid and a link graph. NearestPoly and SearchPath use those tables in place of the
 * library's own searches, and CalculatePath joins the two with Detour's corner finding. Regions
 * are opened and closed by rewriting polygon flags, without a new build. The static NavMesh
 * functions forward to the engine's NavMeshWorld.
 */
#include "engine/nav/NavMesh.h"

#include "engine/Log.h"
#include "engine/nav/NavMeshSurface.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>

namespace engine {

namespace {
// Caps both the polygons of a path and its corners; the buffers in Impl are sized by it, and a
// longer path is cut and reported as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryNodes = 4096;
// The one flag bit in use: a polygon that has it can be walked, and a polygon of a closed region
// has flags 0 and fails the filter.
constexpr unsigned short kWalkFlag = 1;
constexpr int kRegionAreas = 62;  // area codes 1..62 tell regions apart; 63 is plain floor

// Detour objects come from the library's own allocator, so the smart pointers must hand them back
// through its free functions and not through delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Gathers the polygons a box touches, in the order the library's tree walk visits them.
class CollectPolys : public dtPolyQuery {
public:
    explicit CollectPolys(std::vector<dtPolyRef>& into) : out(into) {}
    // May be called several times for one query, with a batch each time; appending keeps the walk
    // order, which the tie-break in NearestPoly relies on.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        out.insert(out.end(), refs, refs + count);
    }

private:
    std::vector<dtPolyRef>& out;
};

// A polygon met by a nearest-point search: the least score it can have, from its bounds, and
// its place in the tree walk (which breaks ties).
struct NearCandidate {
    float least;
    int order;
    dtPolyRef ref;
};

// Recast's build objects, freed however the build ends.
struct BuildScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // The members start null and the free functions accept null, so leaving Build at an early
    // failure frees just what was allocated by then.
    ~BuildScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Adds a box as twelve outward-facing triangles.
void AddBox(const geom::DVec3& c, const geom::DMat3& axes, const geom::DVec3& h, std::vector<float>& verts,
            std::vector<int>& tris) {
    int base = static_cast<int>(verts.size() / 3);
    // The bits of i choose the sign on each axis, bit 0 for x, 1 for y, 2 for z: corner 5 (binary
    // 101) is +x, -y, +z. The face table relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        geom::DVec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        geom::DVec3 p = c + axes * local;
        verts.push_back(float(p.x));
        verts.push_back(float(p.y));
        verts.push_back(float(p.z));
    }
    // Faces as corner indices (quads); the winding is fixed below against the face normal.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        geom::DVec3 v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = geom::DVec3(verts[(base + f[k]) * 3], verts[(base + f[k]) * 3 + 1],
                               verts[(base + f[k]) * 3 + 2]);
        geom::DVec3 faceCenter = (v[0] + v[1] + v[2] + v[3]) * 0.25;
        geom::DVec3 outward = faceCenter - c;
        auto emit = [&](int a, int b, int d) {
            // Recast reads a triangle's slope from its normal, so a top wound the wrong way would
            // count as a ceiling. The top face of an upright box lists 2, 3, 7, whose normal
            // points down; against the upward direction the dot product is negative, and it is
            // emitted as 2, 7, 3.
            geom::DVec3 n = glm::cross(v[b] - v[a], v[d] - v[a]);
            if (glm::dot(n, outward) < 0.0) std::swap(b, d);
            tris.push_back(base + f[a]);
            tris.push_back(base + f[b]);
            tris.push_back(base + f[d]);
        };
        emit(0, 1, 2);
        emit(0, 2, 3);
    }
}
}  // namespace

struct NavMeshWorld::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    // Declared after mesh so that it is destroyed before it: the query works on the mesh it was
    // initialised with.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    std::map<int, std::vector<dtPolyRef>> regionPolys;  // region id -> its polygons
    std::map<int, bool> regionWalkable;
    std::vector<int> polyRegion;  // by polygon index
    dtPolyRef polyBase = 0;
    int polyCount = 0;
    float meshMin[3] = {0, 0, 0};  // the tile's bounds, for searches that may reach anywhere
    float meshMax[3] = {0, 0, 0};
    dtPolyRef pathPolys[kMaxPathPolys];
    float straight[kMaxPathPolys * 3];
    unsigned char straightFlags[kMaxPathPolys];
    dtPolyRef straightRefs[kMaxPathPolys];
    // Each polygon's bounds (its corners and its detail vertices), grown a little so that
    // a score's rounding never falls under the least score they give: min xyz, max xyz.
    std::vector<float> polyBounds;
    float walkableClimb = 0.0f;
    // A grid over the mesh's ground plan: per cell the polygons whose bounds reach into it,
    // in the order the library's tree walk visits them; and per polygon its tree leaf's
    // bounds as the walk compares them. A point standing on a polygon finds it here.
    float gridOrigin[2] = {0, 0};
    float gridCell = 1.0f;
    int gridWidth = 0, gridHeight = 0;
    std::vector<int> cellStart;  // gridWidth * gridHeight + 1 offsets into cellPolys
    std::vector<int> cellPolys;
    std::vector<unsigned short> polyLeafBounds;  // 6 per polygon: min xyz, max xyz
    // The polygon graph as the path search walks it: per polygon its links in the library's
    // order, each with the neighbour's index and the middle of the edge between them.
    std::vector<int> linkStart;  // polyCount + 1 offsets
    std::vector<int> linkTo;
    std::vector<float> linkMid;  // 3 per link
    // Search state per polygon, reset lazily by stamp; the open list as a binary heap.
    struct Node {
        float pos[3];
        float cost, total;
        int parent;  // polygon index, -1 for none
        int heapAt;  // place in the open list while open
        // The other fields mean something only while this equals searchStamp; otherwise they are
        // left over from an earlier search.
        uint32_t stamp;
        unsigned char flags;  // 1 open, 2 closed
    };
    std::vector<Node> nodes;
    std::vector<int> open;
    uint32_t searchStamp = 0;
    bool plainSearch = false;
    // Scratch of the nearest-point search, sized at the build.
    std::vector<dtPolyRef> touched;
    std::vector<NearCandidate> candidates;

    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
};

NavMeshWorld::NavMeshWorld() : impl(std::make_unique<Impl>()) {}
NavMeshWorld::~NavMeshWorld() = default;

NavMeshWorld& NavMeshWorld::Get() {
    return Engine::Get().Service<NavMeshWorld>();
}

void NavMeshWorld::Clear() {
    NoteWalkChanged();
    // The query points into the mesh, so it goes first. With it gone, NearestPoly, CalculatePath
    // and SamplePosition return false until a Build succeeds.
    impl->query.reset();
    impl->mesh.reset();
    impl->regionPolys.clear();
    impl->regionWalkable.clear();
    impl->polyRegion.clear();
    impl->polyBounds.clear();
    impl->cellStart.clear();
    impl->cellPolys.clear();
    impl->polyLeafBounds.clear();
    impl->gridWidth = impl->gridHeight = 0;
    impl->linkStart.clear();
    impl->linkTo.clear();
    impl->linkMid.clear();
    impl->nodes.clear();
    impl->open.clear();
    impl->polyCount = 0;
}

bool NavMeshWorld::HasMesh() const {
    return impl->mesh != nullptr;
}
int NavMeshWorld::PolygonCount() const {
    return impl->polyCount;
}

bool NavMeshWorld::Build(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& s,
                         std::string* error) {
    // The old mesh is dropped before the new input is even checked, and fail clears again, so a
    // failed build leaves no mesh rather than a stale or half-made one.
    Clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Debug::LogError("Navigation mesh build failed: " + why);
        Clear();
        return false;
    };
    if (sources.empty()) return fail("no walkable geometry");
    // Written as a negated comparison so that NaN, for which > is false, is refused too.
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f))
        return fail("cell sizes must be above 0.01 (the voxel grid would be too fine to build)");
    if (!(s.agentHeight > 0.0f) || !(s.agentRadius >= 0.0f))
        return fail("the agent height must be positive and its radius 0 or more");

    // Geometry: every source as a box (spheres and capsules as the box around them).
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<int> triSource;
    for (size_t i = 0; i < sources.size(); ++i) {
        const geom::Shape& sh = sources[i].shape;
        size_t before = tris.size();
        if (sh.kind == geom::ShapeKind::Box) {
            AddBox(sh.center, sh.axes, sh.half, verts, tris);
        } else {
            geom::DVec3 lo = sh.AabbMin(), hi = sh.AabbMax();
            AddBox((lo + hi) * 0.5, geom::DMat3(1.0), (hi - lo) * 0.5, verts, tris);
        }
        for (size_t k = before; k < tris.size(); k += 3) triSource.push_back(static_cast<int>(i));
    }
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);
    // Checked before the bounds are taken, since one infinite or NaN corner would spoil the grid
    // size worked out from them.
    for (float v : verts)
        if (!std::isfinite(v)) return fail("geometry that is not a number");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast counts in voxels, so each size is rounded to the strict side: height and radius up,
    // climb down. With cells 0.25 high, a height of 1.8 is 7.2 and becomes 8, while a climb of 0.4
    // is 1.6 and becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are in cells and concern Recast's own regions, not the region ids of the sources:
    // islands under 64 cells are dropped, and regions under 400 are merged into a neighbour where
    // possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most corners a Detour polygon can have, so a larger value would make the mesh
    // data step fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied in 64 bits, as the product of two large ints could overflow before the test. 4000
    // by 4000 cells is exactly the limit and still allowed.
    if (cfg.width <= 0 || cfg.height <= 0 || int64_t(cfg.width) * cfg.height > 16'000'000)
        return fail("the walkable area is empty or too large for the cell size");

    rcContext ctx(false);
    BuildScratch b;
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");

    // Triangles start as unwalkable and the slope test marks the flat enough ones, so the region
    // codes assigned below land on tops and leave walls and undersides alone.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    // Region tops carry their own area code so that polygons never straddle two regions.
    std::vector<int> regionIds;
    for (const NavMeshBuildSource& src : sources)
        if (src.region >= 0 && std::find(regionIds.begin(), regionIds.end(), src.region) == regionIds.end())
            regionIds.push_back(src.region);
    // Sorted because areaOf finds a region by binary search; it also makes the codes independent
    // of the order of the sources.
    std::sort(regionIds.begin(), regionIds.end());
    if (regionIds.size() > size_t(kRegionAreas))
        Debug::LogWarning("Navigation mesh: more than 62 regions; regions that touch may share polygons");
    // The code is the region's place in the sorted list plus 1: for ids 3, 7 and 20, region 7 gets
    // 2. The 63rd region has index 62, and 62 % 62 = 0 gives it code 1 again, shared with the
    // first.
    auto areaOf = [&](int region) {
        auto it = std::lower_bound(regionIds.begin(), regionIds.end(), region);
        return static_cast<unsigned char>(1 + (it - regionIds.begin()) % kRegionAreas);
    };
    for (int t = 0; t < ntris; ++t) {
        int region = sources[triSource[t]].region;
        if (areas[t] == RC_WALKABLE_AREA && region >= 0) areas[t] = areaOf(region);
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *b.solid,
                              cfg.walkableClimb))
        return fail("could not rasterise the geometry");
    // The filters need this order: the first may turn a low step next to walkable ground walkable,
    // and the next two then take away spans at ledges and those without the agent's headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return fail("could not compact the height field");
    // Shrinks the floor by the agent's radius, so the polygons describe where its centre can stand
    // and paths can run along their edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf))
        return fail("could not erode the walkable area");
    // The region step grows its regions from this field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *b.chf)) return fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
        return fail("could not trace contours");
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh))
        return fail("could not build polygons");
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh))
        return fail("could not build the detail mesh");
    if (b.pmesh->npolys == 0) return fail("no walkable polygon");
    if (b.pmesh->nverts >= 0xffff) return fail("too many vertices for one mesh");

    // The polygon builder leaves the flags at zero, which the query filter would reject, so
    // without this nothing could be found on the mesh.
    for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = b.pmesh->verts;
    params.vertCount = b.pmesh->nverts;
    params.polys = b.pmesh->polys;
    params.polyAreas = b.pmesh->areas;
    params.polyFlags = b.pmesh->flags;
    params.polyCount = b.pmesh->npolys;
    params.nvp = b.pmesh->nvp;
    params.detailMeshes = b.dmesh->meshes;
    params.detailVerts = b.dmesh->verts;
    params.detailVertsCount = b.dmesh->nverts;
    params.detailTris = b.dmesh->tris;
    params.detailTriCount = b.dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, b.pmesh->bmin);
    rcVcopy(params.bmax, b.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // BuildPolyGrid takes its polygon order from this tree and leaves the grid empty without it.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("could not create the mesh data");
    impl->mesh.reset(dtAllocNavMesh());
    // Once init succeeds, the mesh owns data and frees it with the tile; up to then it has to be
    // freed by hand.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("could not initialise the mesh");
    }
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kMaxQueryNodes)))
        return fail("could not initialise the mesh query");

    // Which region each polygon belongs to, by its area code (and, when codes repeat, by
    // which region's source lies under the polygon's centre).
    const dtNavMesh& nav = *impl->mesh;
    const dtMeshTile* tile = nav.getTile(0);
    impl->polyBase = nav.getPolyRefBase(tile);
    dtVcopy(impl->meshMin, tile->header->bmin);
    dtVcopy(impl->meshMax, tile->header->bmax);
    impl->polyCount = tile->header->polyCount;
    impl->polyRegion.assign(impl->polyCount, -1);
    for (int i = 0; i < impl->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        int area = poly.getArea();
        // Plain floor has code 63 and keeps region -1.
        if (area < 1 || area > kRegionAreas) continue;
        geom::DVec3 centre(0.0);
        for (int k = 0; k < poly.vertCount; ++k) {
            const float* v = &tile->verts[poly.verts[k] * 3];
            centre += geom::DVec3(v[0], v[1], v[2]);
        }
        centre /= double(std::max<int>(1, poly.vertCount));
        int chosen = -1;
        // The first region with the code is the fallback; one whose source box holds the centre in
        // x and z wins over it. So with 63 regions, a polygon of code 1 is settled between the
        // first and the last by which of them it lies over.
        for (size_t r = 0; r < regionIds.size(); ++r) {
            if (areaOf(regionIds[r]) != area) continue;
            if (chosen < 0) chosen = regionIds[r];
            bool under = false;
            for (const NavMeshBuildSource& src : sources) {
                if (src.region != regionIds[r]) continue;
                geom::DVec3 lo = src.shape.AabbMin(), hi = src.shape.AabbMax();
                if (centre.x >= lo.x && centre.x <= hi.x && centre.z >= lo.z && centre.z <= hi.z)
                    under = true;
            }
            if (under) {
                chosen = regionIds[r];
                break;
            }
        }
        impl->polyRegion[i] = chosen;
        if (chosen >= 0) impl->regionPolys[chosen].push_back(impl->polyBase | dtPolyRef(i));
    }
    // Listed even if no polygon came out for the region, so HasRegion tells that it was in the
    // build.
    for (int region : regionIds) impl->regionWalkable[region] = true;

    constexpr float kBoundsSlack = 1e-3f;  // units; far above a float's rounding at arena sizes
    impl->walkableClimb = tile->header->walkableClimb;
    impl->polyBounds.assign(size_t(impl->polyCount) * 6, 0.0f);
    for (int i = 0; i < impl->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        float* box = &impl->polyBounds[size_t(i) * 6];
        box[0] = box[1] = box[2] = FLT_MAX;
        box[3] = box[4] = box[5] = -FLT_MAX;
        auto grow = [box](const float* v) {
            for (int k = 0; k < 3; ++k) {
                box[k] = std::min(box[k], v[k]);
                box[3 + k] = std::max(box[3 + k], v[k]);
            }
        };
        for (int k = 0; k < poly.vertCount; ++k) grow(&tile->verts[poly.verts[k] * 3]);
        // Detail vertices are taken in as well because they can lie above or below the polygon's
        // flat corners, and closestPointOnPoly takes its heights from that detail.
        if (tile->detailMeshes) {
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int k = 0; k < pd.vertCount; ++k) grow(&tile->detailVerts[(pd.vertBase + k) * 3]);
        }
        for (int k = 0; k < 3; ++k) {
            box[k] -= kBoundsSlack;
            box[3 + k] += kBoundsSlack;
        }
    }
    BuildPolyGrid(*tile);
    BuildPolyGraph(*tile);
    impl->touched.reserve(size_t(impl->polyCount));
    impl->candidates.reserve(size_t(impl->polyCount));
    // Clear announced that the old mesh went; this announces the new one once it can be queried.
    NoteWalkChanged();
    return true;
}

// The member functions take references as uint32_t, and dtPolyRef pointers are passed to them
// directly, so the two must have the same size.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "polygon references are 32 bits");

namespace {
// The library's quantised search box for a tile: clamped to the tile, rounded outwards.
void QuantiseBox(const dtMeshTile& tile, const float* qmin, const float* qmax, unsigned short* bmin,
                 unsigned short* bmax) {
    const float* tbmin = tile.header->bmin;
    const float* tbmax = tile.header->bmax;
    const float qfac = tile.header->bvQuantFactor;
    for (int k = 0; k < 3; ++k) {
        const float lo = dtClamp(qmin[k], tbmin[k], tbmax[k]) - tbmin[k];
        const float hi = dtClamp(qmax[k], tbmin[k], tbmax[k]) - tbmin[k];
        // The lower bound is made even and the upper odd, so rounding can only widen the box. With
        // a factor of 4, a low of 1.3 gives 5.2, then 5, then 4; a high of 2.3 gives 10.2, then
        // 10, then 11.
        bmin[k] = static_cast<unsigned short>(static_cast<unsigned short>(qfac * lo) & 0xfffe);
        bmax[k] = static_cast<unsigned short>(static_cast<unsigned short>(qfac * hi + 1) | 1);
    }
}
}  // namespace

void NavMeshWorld::BuildPolyGrid(const dtMeshTile& tile) {
    Impl& m = *impl;
    m.gridWidth = m.gridHeight = 0;
    m.cellStart.clear();
    m.cellPolys.clear();
    m.polyLeafBounds.assign(size_t(m.polyCount) * 6, 0);
    if (!tile.bvTree || tile.header->bvNodeCount <= 0) return;  // no tree walk to stand in for
    m.gridOrigin[0] = tile.header->bmin[0];
    m.gridOrigin[1] = tile.header->bmin[2];
    m.gridCell = 1.0f;
    // The grid is flat: its second axis is world z, and a cell is one unit wide. The max keeps one
    // cell for a mesh with no extent on an axis.
    m.gridWidth =
        std::max(1, static_cast<int>(std::ceil((tile.header->bmax[0] - m.gridOrigin[0]) / m.gridCell)));
    m.gridHeight =
        std::max(1, static_cast<int>(std::ceil((tile.header->bmax[2] - m.gridOrigin[1]) / m.gridCell)));
    // Leaves in the order the walk meets them, and the cells each one's bounds cover.
    std::vector<int> leafOrder;
    for (int n = 0; n < tile.header->bvNodeCount; ++n) {
        const dtBVNode& node = tile.bvTree[n];
        // An inner node carries a negative index as its skip distance, so just the leaves pass.
        // The walk moves forward through the array, which is why array order is visiting order.
        if (node.i < 0 || node.i >= m.polyCount) continue;
        leafOrder.push_back(node.i);
        for (int k = 0; k < 3; ++k) {
            m.polyLeafBounds[size_t(node.i) * 6 + k] = node.bmin[k];
            m.polyLeafBounds[size_t(node.i) * 6 + 3 + k] = node.bmax[k];
        }
    }
    auto cellsOf = [&](int poly, int& x0, int& z0, int& x1, int& z1) {
        const float* b = &m.polyBounds[size_t(poly) * 6];
        auto cell = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / m.gridCell)), 0, count - 1);
        };
        x0 = cell(b[0], m.gridOrigin[0], m.gridWidth);
        x1 = cell(b[3], m.gridOrigin[0], m.gridWidth);
        z0 = cell(b[2], m.gridOrigin[1], m.gridHeight);
        z1 = cell(b[5], m.gridOrigin[1], m.gridHeight);
    };
    // Two passes pack the lists into one array: count into slot c + 1, sum up, then write. Counts
    // of 2, 0 and 3 become offsets 0, 2, 2, 5, so cell 2 owns entries 2 to 4.
    m.cellStart.assign(size_t(m.gridWidth) * m.gridHeight + 1, 0);
    for (int poly : leafOrder) {
        int x0, z0, x1, z1;
        cellsOf(poly, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++m.cellStart[size_t(z) * m.gridWidth + x + 1];
    }
    for (size_t c = 1; c < m.cellStart.size(); ++c) m.cellStart[c] += m.cellStart[c - 1];
    m.cellPolys.assign(size_t(m.cellStart.back()), 0);
    // A moving write position per cell; filling in leaf order keeps a cell's list in walk order.
    std::vector<int> fill(m.cellStart.begin(), m.cellStart.end() - 1);
    for (int poly : leafOrder) {
        int x0, z0, x1, z1;
        cellsOf(poly, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) m.cellPolys[size_t(fill[size_t(z) * m.gridWidth + x]++)] = poly;
    }
}

void NavMeshWorld::BuildPolyGraph(const dtMeshTile& tile) {
    Impl& m = *impl;
    m.linkStart.assign(size_t(m.polyCount) + 1, 0);
    m.linkTo.clear();
    m.linkMid.clear();
    for (int p = 0; p < m.polyCount; ++p) {
        const dtPoly& poly = tile.polys[p];
        m.linkStart[size_t(p)] = static_cast<int>(m.linkTo.size());
        for (unsigned int i = poly.firstLink; i != DT_NULL_LINK; i = tile.links[i].next) {
            const dtPolyRef to = tile.links[i].ref;
            const int index = to ? static_cast<int>(to - m.polyBase) : -1;
            m.linkTo.push_back(index >= 0 && index < m.polyCount ? index : -1);
            // The portal is the edge of the first link towards that neighbour, as the
            // library finds it; its middle is where the search stands on entering.
            const dtLink* first = &tile.links[i];
            for (unsigned int j = poly.firstLink; j != DT_NULL_LINK; j = tile.links[j].next)
                if (tile.links[j].ref == to) {
                    first = &tile.links[j];
                    break;
                }
            const int v0 = poly.verts[first->edge];
            // The last edge runs back to corner 0: with 5 corners, edge 4 joins corners 4 and 0.
            const int v1 = poly.verts[first->edge + 1 < int(poly.vertCount) ? first->edge + 1 : 0];
            const float* a = &tile.verts[v0 * 3];
            const float* b = &tile.verts[v1 * 3];
            for (int k = 0; k < 3; ++k) m.linkMid.push_back((a[k] + b[k]) * 0.5f);
        }
    }
    m.linkStart[size_t(m.polyCount)] = static_cast<int>(m.linkTo.size());
    m.nodes.assign(size_t(m.polyCount), Impl::Node{});
    m.open.reserve(size_t(m.polyCount));
    // Fresh nodes carry stamp 0 and the first search uses 1, so none of them counts as visited.
    m.searchStamp = 0;
}

namespace {
constexpr float kHeuristicScale = 0.999f;  // the library's search weighs the remaining distance so
}

// A* over the link graph, from polygon to polygon, built to follow the library's search step by
// step. Writes up to maxPath references from the start onwards and returns how many; 0 means a bad
// reference or no room. When the end cannot be reached, the path leads to the polygon met with the
// least remaining distance.
int NavMeshWorld::SearchPath(uint32_t startRef, uint32_t endRef, const float* startPos, const float* endPos,
                             uint32_t* path, int maxPath, bool* reached) {
    Impl& m = *impl;
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*m.mesh).getTile(0);
    const int start = static_cast<int>(startRef - m.polyBase);
    const int end = static_cast<int>(endRef - m.polyBase);
    *reached = false;
    if (start < 0 || start >= m.polyCount || end < 0 || end >= m.polyCount || maxPath <= 0) return 0;
    if (start == end) {
        path[0] = startRef;
        *reached = true;
        return 1;
    }
    if (++m.searchStamp == 0) {  // the stamp wrapped: forget every node for real
        for (Impl::Node& n : m.nodes) n.stamp = 0;
        m.searchStamp = 1;
    }
    auto node = [&](int p) -> Impl::Node& {
        Impl::Node& n = m.nodes[size_t(p)];
        // Resets a node on its first use in this search, so the cost follows the polygons met and
        // not the size of the mesh.
        if (n.stamp != m.searchStamp) {
            n.stamp = m.searchStamp;
            n.flags = 0;
            n.parent = -1;
            n.cost = n.total = 0.0f;
        }
        return n;
    };
    // The open list: the library's binary heap, moved the same way so that equal totals
    // leave in the same order.
    std::vector<int>& heap = m.open;
    heap.clear();
    auto place = [&](int i, int p) {
        heap[size_t(i)] = p;
        m.nodes[size_t(p)].heapAt = i;
    };
    auto bubbleUp = [&](int i, int p) {
        const float total = m.nodes[size_t(p)].total;
        int parent = (i - 1) / 2;
        while (i > 0 && m.nodes[size_t(heap[size_t(parent)])].total > total) {
            place(i, heap[size_t(parent)]);
            i = parent;
            parent = (i - 1) / 2;
        }
        place(i, p);
    };
    // Sinks the gap to the bottom along the smaller child, then lets p rise from there. On equal
    // totals the left child is taken, which settles the order of ties.
    auto trickleDown = [&](int i, int p) {
        const int size = static_cast<int>(heap.size());
        int child = (i * 2) + 1;
        while (child < size) {
            if (child + 1 < size &&
                m.nodes[size_t(heap[size_t(child)])].total > m.nodes[size_t(heap[size_t(child + 1)])].total)
                ++child;
            place(i, heap[size_t(child)]);
            i = child;
            child = i * 2 + 1;
        }
        bubbleUp(i, p);
    };
    auto push = [&](int p) {
        heap.push_back(p);
        bubbleUp(static_cast<int>(heap.size()) - 1, p);
    };
    auto pop = [&]() {
        const int top = heap[0];
        const int last = heap.back();
        heap.pop_back();
        if (!heap.empty()) trickleDown(0, last);
        return top;
    };
    // The filter is given no area costs here, so the library's default of 1 applies and cost is
    // plain distance.
    auto areaCost = [&](int p) { return m.filter.getAreaCost(tile->polys[p].getArea()); };

    Impl::Node& first = node(start);
    dtVcopy(first.pos, startPos);
    first.parent = -1;
    first.cost = 0;
    first.total = dtVdist(startPos, endPos) * kHeuristicScale;
    first.flags = 1;
    push(start);
    int lastBest = start;
    float lastBestCost = first.total;
    const unsigned short include = m.filter.getIncludeFlags(), exclude = m.filter.getExcludeFlags();
    while (!heap.empty()) {
        const int best = pop();
        Impl::Node& bestNode = m.nodes[size_t(best)];
        bestNode.flags = static_cast<unsigned char>((bestNode.flags & ~1) | 2);
        if (best == end) {
            lastBest = best;
            break;
        }
        const int parent = bestNode.parent;
        for (int l = m.linkStart[size_t(best)]; l < m.linkStart[size_t(best) + 1]; ++l) {
            const int next = m.linkTo[size_t(l)];
            if (next < 0 || next == parent) continue;
            const unsigned short flags = tile->polys[next].flags;
            if ((flags & include) == 0 || (flags & exclude) != 0) continue;
            Impl::Node& n = node(next);
            // Set on the first meeting in this search and then kept, even if a cheaper way in
            // through another edge is found later.
            if (n.flags == 0) dtVcopy(n.pos, &m.linkMid[size_t(l) * 3]);
            float cost, heuristic;
            // Entering the end polygon also pays the leg to the end point, so nothing is left to
            // estimate. At cost 10, with 4 to the edge middle and 3 on to the end, the total is
            // 17.
            if (next == end) {
                const float curCost = dtVdist(bestNode.pos, n.pos) * areaCost(best);
                const float endCost = dtVdist(n.pos, endPos) * areaCost(next);
                cost = bestNode.cost + curCost + endCost;
                heuristic = 0;
            } else {
                const float curCost = dtVdist(bestNode.pos, n.pos) * areaCost(best);
                cost = bestNode.cost + curCost;
                heuristic = dtVdist(n.pos, endPos) * kHeuristicScale;
            }
            const float total = cost + heuristic;
            if ((n.flags & 1) && total >= n.total) continue;
            if ((n.flags & 2) && total >= n.total) continue;
            n.parent = best;
            // A closed node that has become cheaper is opened again.
            n.flags = static_cast<unsigned char>(n.flags & ~2);
            n.cost = cost;
            n.total = total;
            if (n.flags & 1) {
                // The total has just fallen, so moving up is enough to restore the heap.
                bubbleUp(n.heapAt, next);
            } else {
                n.flags |= 1;
                push(next);
            }
            // Keeps the polygon nearest to the goal in a straight line as the fallback end. The
            // start's own estimate is the first mark to beat, so the path may be the start alone.
            if (heuristic < lastBestCost) {
                lastBestCost = heuristic;
                lastBest = next;
            }
        }
    }
    // The way back from the node reached, cut to the buffer from the start's side.
    int length = 0;
    for (int p = lastBest; p >= 0; p = m.nodes[size_t(p)].parent) ++length;
    int p = lastBest;
    int write = length;
    // Drops polygons at the far end when the path is too long: with 600 and room for 512, the
    // first 88 steps back are skipped.
    for (; write > maxPath; --write) p = m.nodes[size_t(p)].parent;
    for (int i = write - 1; i >= 0; --i) {
        path[i] = m.polyBase | dtPolyRef(p);
        p = m.nodes[size_t(p)].parent;
    }
    *reached = lastBest == end;
    return std::min(length, maxPath);
}

void NavMeshWorld::UsePlainSearch(bool plain) {
    impl->plainSearch = plain;
}

// Shortcut for a point standing on a polygon, where the best possible score is 0 and the rest need
// not be measured. False means that the shortcut does not apply, and NearestPoly goes on to the
// full search.
bool NavMeshWorld::NearestStandingOn(const float* center, const float* halfExtents, uint32_t* ref,
                                     float* point) {
    Impl& m = *impl;
    if (m.gridWidth == 0) return false;
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*m.mesh).getTile(0);
    const float* tbmin = tile->header->bmin;
    const float* tbmax = tile->header->bmax;
    if (!(center[0] >= tbmin[0] && center[0] < tbmax[0] && center[2] >= tbmin[2] && center[2] < tbmax[2]))
        return false;
    // The check above makes the difference non-negative, so the cast rounds down: origin -20 and x
    // 3.7 give cell 23. The min guards against rounding at the far edge.
    const int cx = std::min(static_cast<int>((center[0] - m.gridOrigin[0]) / m.gridCell), m.gridWidth - 1);
    const int cz = std::min(static_cast<int>((center[2] - m.gridOrigin[1]) / m.gridCell), m.gridHeight - 1);
    float qmin[3], qmax[3];
    dtVsub(qmin, center, halfExtents);
    dtVadd(qmax, center, halfExtents);
    unsigned short bmin[3], bmax[3];
    QuantiseBox(*tile, qmin, qmax, bmin, bmax);
    const size_t cell = size_t(cz) * m.gridWidth + cx;
    for (int i = m.cellStart[cell]; i < m.cellStart[cell + 1]; ++i) {
        const int poly = m.cellPolys[size_t(i)];
        const float* b = &m.polyBounds[size_t(poly) * 6];
        // Only a polygon right under (or over) the point within the climb can score nothing.
        if (center[0] < b[0] || center[0] > b[3] || center[2] < b[2] || center[2] > b[5]) continue;
        // A polygon whose bounds are farther than the climb above or below must score above 0, so
        // it is left out without measuring.
        if (std::max({b[1] - center[1], center[1] - b[4], 0.0f}) > m.walkableClimb) continue;
        const unsigned short* leaf = &m.polyLeafBounds[size_t(poly) * 6];
        if (!dtOverlapQuantBounds(bmin, bmax, leaf, leaf + 3)) continue;  // outside the search box
        const dtPolyRef r = m.polyBase | dtPolyRef(poly);
        // The query filter's own test (the library keeps it inline).
        const unsigned short flags = tile->polys[poly].flags;
        if ((flags & m.filter.getIncludeFlags()) == 0 || (flags & m.filter.getExcludeFlags()) != 0) continue;
        float closest[3];
        bool over = false;
        m.query->closestPointOnPoly(r, center, closest, &over);
        if (!over || dtAbs(center[1] - closest[1]) - m.walkableClimb > 0) continue;
        // Nothing scores below nothing, and the walk would meet this one first.
        *ref = r;
        dtVcopy(point, closest);
        return true;
    }
    return false;
}

// Thin layer over NearestPoly that also names the region. The extent is half a box side on each
// axis; on failure nearest is left as it was, and region and polygon read -1.
bool NavMeshWorld::NearestPoint(const Vec3& point, const Vec3& extent, Vec3& nearest, int* region,
                                int* polygon, bool plain) {
    if (region) *region = -1;
    if (polygon) *polygon = -1;
    const float c[3] = {point.x, point.y, point.z};
    const float e[3] = {extent.x, extent.y, extent.z};
    dtPolyRef ref = 0;
    float found[3];
    if (!NearestPoly(c, e, &ref, found, plain)) return false;
    nearest = Vec3(found[0], found[1], found[2]);
    const int index = static_cast<int>(ref - impl->polyBase);
    if (region && index >= 0 && index < impl->polyCount) *region = impl->polyRegion[index];
    if (polygon) *polygon = index;
    return true;
}

// Three ways to one answer: the library's own search if asked for or if the input is not finite or
// has a negative extent, then the standing shortcut, then a search ordered by bounds. Returns
// false with ref 0 if no walkable polygon is found in the box.
bool NavMeshWorld::NearestPoly(const float* center, const float* halfExtents, uint32_t* ref, float* point,
                               bool plain) {
    plain = plain || impl->plainSearch;
    *ref = 0;
    if (!impl->query) return false;
    dtNavMeshQuery& q = *impl->query;
    bool finite = true;
    for (int k = 0; k < 3; ++k)
        finite =
            finite && std::isfinite(center[k]) && std::isfinite(halfExtents[k]) && halfExtents[k] >= 0.0f;
    if (plain || !finite) {
        dtPolyRef found = 0;
        if (dtStatusFailed(q.findNearestPoly(center, halfExtents, &impl->filter, &found, point)))
            return false;
        *ref = found;
        return found != 0;
    }
    if (NearestStandingOn(center, halfExtents, ref, point)) return true;
    // The library measures every polygon in the box and keeps the first with the lowest
    // score. Measuring is the cost, so polygons go in order of the least score their bounds
    // allow, and the search stops at the first that cannot beat the best: the same polygon
    // and point come out.
    impl->touched.clear();
    CollectPolys collect(impl->touched);
    // The filter works here too, so polygons of closed regions are not even collected.
    if (dtStatusFailed(q.queryPolygons(center, halfExtents, &impl->filter, &collect))) return false;
    impl->candidates.clear();
    for (size_t i = 0; i < impl->touched.size(); ++i) {
        const dtPolyRef r = impl->touched[i];
        const float* b = &impl->polyBounds[size_t(r - impl->polyBase) * 6];
        auto gap = [&](int k) { return std::max({b[k] - center[k], center[k] - b[3 + k], 0.0f}); };
        const float dx = gap(0), dy = gap(1), dz = gap(2);
        float least;
        if (dx == 0.0f && dz == 0.0f) {
            // Possibly right above it: the score is the height beyond the climb, squared.
            const float over = std::max(dy - impl->walkableClimb, 0.0f);
            least = over * over;
        } else {
            // Off to the side, the score is the squared distance: gaps of 3, 0 and 4 give at least
            // 25. Straight above by 2 with a climb of 0.5, the branch before gives 1.5 squared,
            // 2.25.
            least = dx * dx + dy * dy + dz * dz;
        }
        impl->candidates.push_back(NearCandidate{least, static_cast<int>(i), r});
    }
    std::sort(impl->candidates.begin(), impl->candidates.end(),
              [](const NearCandidate& x, const NearCandidate& y) {
                  return x.least < y.least || (x.least == y.least && x.order < y.order);
              });
    float bestScore = FLT_MAX;
    int bestOrder = 0;
    bool have = false;
    for (const NearCandidate& c : impl->candidates) {
        // Strictly greater, because a polygon whose bound equals the best may still tie and come
        // earlier in the walk.
        if (c.least > bestScore) break;
        float closest[3];
        bool over = false;
        q.closestPointOnPoly(c.ref, center, closest, &over);
        float diff[3];
        dtVsub(diff, center, closest);
        float score;
        if (over) {
            score = dtAbs(diff[1]) - impl->walkableClimb;
            score = score > 0 ? score * score : 0;
        } else {
            score = dtVlenSqr(diff);
        }
        // Candidates are measured out of walk order, so a tie goes to the lower order, as it would
        // if they were taken in turn.
        if (score < bestScore || (have && score == bestScore && c.order < bestOrder)) {
            bestScore = score;
            bestOrder = c.order;
            have = true;
            *ref = c.ref;
            dtVcopy(point, closest);
        }
    }
    return have;
}

void NavMeshWorld::NoteWalkChanged() {
    ++walkEpoch;
    WakeNavRegions();  // they wait for such a change
}

bool NavMeshWorld::HasRegion(int region) const {
    return impl->regionWalkable.count(region) != 0;
}

bool NavMeshWorld::IsRegionWalkable(int region) const {
    auto it = impl->regionWalkable.find(region);
    return it != impl->regionWalkable.end() && it->second;
}

void NavMeshWorld::SetRegionWalkable(int region, bool walkable) {
    auto it = impl->regionWalkable.find(region);
    // Unknown regions and repeats return before NoteWalkChanged, so setting the same state again
    // wakes nothing.
    if (it == impl->regionWalkable.end() || it->second == walkable || !impl->mesh) return;
    it->second = walkable;
    NoteWalkChanged();
    auto polys = impl->regionPolys.find(region);
    if (polys == impl->regionPolys.end()) return;
    // Searches read these flags live, so the grid and the link graph stay valid.
    for (dtPolyRef ref : polys->second) impl->mesh->setPolyFlags(ref, walkable ? kWalkFlag : 0);
}

// Snaps both ends to the mesh, finds the chain of polygons, then pulls it into corners. Returns
// false when there is no start, no goal or no chain; a path that stops short returns true with
// status PathPartial.
bool NavMeshWorld::CalculatePath(const Vec3& source, const Vec3& target, NavMeshPath& path) {
    path.ClearCorners();
    if (!impl->query) return false;
    for (float v : {source.x, source.y, source.z, target.x, target.y, target.z})
        if (!std::isfinite(v)) return false;
    dtNavMeshQuery& q = *impl->query;
    const float src[3] = {source.x, source.y, source.z};
    const float dst[3] = {target.x, target.y, target.z};

    // The start snaps to the nearest walkable point within the start reach; without one there
    // is no path.
    dtPolyRef startRef = 0;
    float startPt[3];
    const float startExt[3] = {startReach, startReach, startReach};
    if (!NearestPoly(src, startExt, &startRef, startPt)) return false;
    // The search box is a cube, whose corners lie beyond the reach: with a reach of 2, a point off
    // by 1.5 on each axis is inside the box but about 2.6 away.
    if (dtVdist(src, startPt) > startReach) return false;

    // The goal snaps within kEndPointReach. A goal farther off the mesh (inside a solid block)
    // is aimed at through the walkable point nearest to it anywhere, and the path is partial.
    dtPolyRef endRef = 0;
    float endPt[3];
    bool goalOnMesh = false;
    const float endExt[3] = {kEndPointReach, kEndPointReach, kEndPointReach};
    if (NearestPoly(dst, endExt, &endRef, endPt)) goalOnMesh = dtVdist(dst, endPt) <= kEndPointReach;
    if (!goalOnMesh) {
        float wide[3];
        // Half sizes that cover the mesh from wherever the goal is. For a mesh from x -10 to 30
        // and a goal at 50, max(60, 20) + 1 = 61 reaches down to -11.
        for (int k = 0; k < 3; ++k)
            wide[k] =
                std::max(std::abs(dst[k] - impl->meshMin[k]), std::abs(dst[k] - impl->meshMax[k])) + 1.0f;
        if (!NearestPoly(dst, wide, &endRef, endPt)) return false;
    }

    // Towards an unreachable polygon the search ends at the reachable one nearest to the goal,
    // and the path runs to the point of that polygon nearest to the goal.
    int npolys = 0;
    dtStatus st = DT_SUCCESS;
    // With more polygons than the library's node pool holds its search could run out of
    // nodes where this one would not: leave such meshes to it.
    if (impl->plainSearch || impl->linkStart.empty() || impl->polyCount > kMaxQueryNodes) {
        st = q.findPath(startRef, endRef, startPt, endPt, &impl->filter, impl->pathPolys, &npolys,
                        kMaxPathPolys);
    } else {
        bool searchReached = false;
        npolys = SearchPath(startRef, endRef, startPt, endPt, impl->pathPolys, kMaxPathPolys, &searchReached);
    }
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Judged by the last polygon and not by searchReached, because a path cut to the buffer can
    // have reached the end and still not contain it.
    const bool reached = impl->pathPolys[npolys - 1] == endRef;
    float goal[3];
    dtVcopy(goal, endPt);
    if (!reached && dtStatusFailed(q.closestPointOnPoly(impl->pathPolys[npolys - 1], endPt, goal, nullptr)))
        return false;
    int nstraight = 0;
    st = q.findStraightPath(startPt, goal, impl->pathPolys, npolys, impl->straight, impl->straightFlags,
                            impl->straightRefs, &nstraight, kMaxPathPolys);
    if (dtStatusFailed(st) || nstraight == 0) return false;
    for (int i = 0; i < nstraight; ++i)
        path.corners.emplace_back(impl->straight[i * 3], impl->straight[i * 3 + 1],
                                  impl->straight[i * 3 + 2]);
    // Complete needs three things: the chain ends in the goal's polygon, the goal lay on the mesh,
    // and the corners fitted into the buffer.
    path.status = reached && goalOnMesh && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL)
                      ? NavMeshPathStatus::PathComplete
                      : NavMeshPathStatus::PathPartial;
    return true;
}

void NavMeshWorld::SetPathStartReach(float units) {
    if (!std::isfinite(units) || units < 0.0f) {
        Debug::LogError("Navigation: a path's start reach must be a distance of 0 or more, got " +
                        std::to_string(units));
        return;
    }
    startReach = units;
}

bool NavMeshWorld::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    // The negated test catches NaN, and an infinite distance is refused as well.
    if (!impl->query || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    const float p[3] = {point.x, point.y, point.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!NearestPoly(p, ext, &ref, nearest)) return false;
    Vec3 found(nearest[0], nearest[1], nearest[2]);
    float d = glm::length(found - point);
    // As with a path's start, the cube's corners reach farther than the distance asked for.
    if (d > maxDistance) return false;
    hit.position = found;
    hit.distance = d;
    hit.hit = true;
    int index = static_cast<int>(ref - impl->polyBase);
    if (index >= 0 && index < impl->polyCount) hit.region = impl->polyRegion[index];
    return true;
}

bool NavMesh::CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path) {
    // Only an empty mask has an effect; other values are not looked at further.
    if (areaMask == 0) {
        path.ClearCorners();
        return false;
    }
    return NavMeshWorld::Get().CalculatePath(source, target, path);
}

bool NavMesh::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    if (areaMask == 0) {
        // Resets the hit so that a result from an earlier call cannot be read as this one's.
        hit = NavMeshHit{};
        return false;
    }
    return NavMeshWorld::Get().SamplePosition(point, hit, maxDistance);
}

void NavMesh::SetPathStartReach(float units) {
    NavMeshWorld::Get().SetPathStartReach(units);
}

void NavMesh::SetRegionWalkable(int region, bool walkable) {
    NavMeshWorld::Get().SetRegionWalkable(region, walkable);
}
bool NavMesh::IsRegionWalkable(int region) {
    return NavMeshWorld::Get().IsRegionWalkable(region);
}

}  // namespace engine
