/*
 * Gathers the solid colliders of a scene into build sources for the navigation mesh, then switches
 * individual regions of that mesh on and off as their objects move or are disabled. A successful
 * build marks each region that contributed a collider, and only from then on does a region judge
 * its own walkability. After that, regions are driven by wake-ups: a moved transform, a changed
 * setting or a new walk epoch leads to one update, which either refreshes the region or puts it
 * back to sleep. The list of live regions is shared by all of them and kept by constructor and
 * destructor.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace engine {

namespace {
// A bare integer is the mask itself, while integers inside a list are layer indexes: 5 sets bits 0
// and 2, but [5] selects layer 5. An empty list gives 0, which matches no layer.
int ReadMask(const FieldReader& f, std::string_view key, int def) {
    const Json* raw = f.Raw(key);
    if (!raw) return def;
    if (raw->is_number_integer()) return raw->get<int>();
    if (raw->is_array()) {
        int mask = 0;
        for (const Json& item : *raw) {
            // Stays -1 for an entry that is neither integer nor string, so the range check below
            // rejects it too; a bad entry is logged and skipped, and the rest still count.
            int layer = -1;
            if (item.is_number_integer()) layer = item.get<int>();
            if (item.is_string()) layer = LayerMask::NameToLayer(item.get<std::string>());
            if (layer < 0 || layer >= Layer::Count) {
                Debug::LogError(f.Context() + ": field '" + std::string(key) +
                                "' names a layer that does not exist");
                continue;
            }
            mask |= LayerMask::Bit(layer);
        }
        return mask;
    }
    Debug::LogError(f.Context() + ": field '" + std::string(key) + "' should be a mask or a list of layers");
    return def;
}
}  // namespace

bool NavMeshSurface::BuildNavMesh() {
    std::vector<Collider*> colliders = collectChildren ? gameObject().GetComponentsInChildren<Collider>()
                                                       : Engine::Get().FindObjectsOfType<Collider>();
    std::vector<NavMeshBuildSource> sources;
    std::vector<NavRegion*> regions;
    for (Collider* c : colliders) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || dynamic_cast<CharacterController*>(c)) continue;
        if ((layerMask & LayerMask::Bit(c->gameObject().layer())) == 0) continue;
        // Kinematic bodies stay in the build; their colliders are not pushed about by the
        // simulation.
        if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic()) continue;
        NavMeshBuildSource src;
        src.shape = c->WorldShape();
        if (auto* region = c->gameObject().GetComponentInParent<NavRegion>()) {
            src.region = region->Id();
            // A region with several colliders is listed once per collider; marking it again keeps
            // the first height.
            regions.push_back(region);
        }
        sources.push_back(src);
    }
    std::string error;
    if (!NavMeshWorld::Get().Build(sources, settings, &error)) return false;
    // Must follow the build, since Refresh looks the region up in the new mesh.
    for (NavRegion* r : regions) r->MarkBuilt();
    return true;
}

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

void NavMeshSurface::ApplyFields(const FieldReader& f) {
    settings.agentRadius = f.Float("agentRadius", settings.agentRadius);
    settings.agentHeight = f.Float("agentHeight", settings.agentHeight);
    settings.agentClimb = f.Float("agentClimb", settings.agentClimb);
    settings.maxSlope = f.Float("maxSlope", settings.maxSlope);
    settings.cellSize = f.Float("cellSize", settings.cellSize);
    settings.cellHeight = f.Float("cellHeight", settings.cellHeight);
    layerMask = ReadMask(f, "layerMask", layerMask);
    collectChildren = f.Bool("collectChildren", collectChildren);
    buildOnStart = f.Bool("buildOnStart", buildOnStart);
}

void NavRegion::MarkBuilt() {
    // The first build fixes the standing height: a later rebuild while the tile is down must
    // not make its sunk top count as floor.
    if (!built) builtHeight = transform().position().y;
    built = true;
    Refresh();
}

namespace {
std::vector<NavRegion*> liveRegions;  // one thread drives the engine
}  // namespace

void WakeNavRegions() {
    NavRegion::WakeAll();
}

NavRegion::NavRegion() {
    listIndex = static_cast<int>(liveRegions.size());
    liveRegions.push_back(this);
}

NavRegion::~NavRegion() {
    if (Transform* t = WatchedTransform()) t->RemoveWatcher(*this);
    // The last entry takes the freed place and its index is updated, so removal needs no search;
    // when this region is itself the last, the writes change nothing.
    NavRegion* last = liveRegions.back();
    liveRegions[static_cast<size_t>(listIndex)] = last;
    last->listIndex = listIndex;
    liveRegions.pop_back();
}

void NavRegion::WakeAll() {
    for (NavRegion* r : liveRegions) r->WakeUpdate();
}

void NavRegion::Awake() {
    transform().AddWatcher(*this);
}

void NavRegion::Update() {
    // An unbuilt region can sleep as well, because MarkBuilt refreshes it directly.
    if (!built || (seenEpoch == NavMeshWorld::WalkEpoch() && seenId == Id() && seenFollow == followHeight &&
                   seenTolerance == heightTolerance && !transform().ChangedSince(seenStamp))) {
        SleepUpdate();
        return;
    }
    Refresh();
}

void NavRegion::Refresh() {
    if (!built) return;
    NavMeshWorld& nav = NavMeshWorld::Get();
    // Taken before the height is read, so a later move still counts as a change.
    const uint64_t stamp = Transform::LastChangeStamp();
    if (nav.HasRegion(Id())) {
        // The limit is inclusive: built at height 2.0 with tolerance 0.5, a tile at 1.5 is
        // walkable and one at 1.4 is not.
        bool walkable = isActiveAndEnabled();
        if (walkable && followHeight)
            walkable = std::abs(transform().position().y - builtHeight) <= heightTolerance;
        nav.SetRegionWalkable(Id(), walkable);
    }
    seenStamp = stamp;
    // Read after the switch above, which may itself move the epoch on; an earlier reading would
    // make the region's own change look like news.
    seenEpoch = NavMeshWorld::WalkEpoch();
    seenId = Id();
    seenFollow = followHeight;
    seenTolerance = heightTolerance;
}

void NavRegion::OnDisable() {
    if (!built) return;
    if (Engine* e = Engine::Current()) {
        (void)e;
        NavMeshWorld::Get().SetRegionWalkable(Id(), false);
    }
}

void NavRegion::ApplyFields(const FieldReader& f) {
    regionId = f.Int("regionId", regionId);
    followHeight = f.Bool("followHeight", followHeight);
    heightTolerance = f.Float("heightTolerance", heightTolerance);
}

}  // namespace engine
