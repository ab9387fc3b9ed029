#pragma once
// The engine's physics service: every registered collider, a broad phase, the queries, the
// layer collision switches, the bodies' motion and the contacts.
//
// Contacts. After each physics step the world finds the touching pairs and reports them
// once the step is done, never from inside it, to the components of both objects:
//   - trigger contacts (enter, stay every step, exit) for a pair where at least one side
//     is a trigger and at least one side moves as a body: a Rigidbody on its object or a
//     parent, or a CharacterController there (a mover counts as a body);
//   - collision contacts (enter, stay, exit) for two solid colliders that touch, when one
//     side is a character mover or a dynamic Rigidbody.
// A character mover whose object is scaled to zero has no volume: it takes part in no
// contact and no query until it has a size again.
// Two colliders without a body (scenery, a zone and a wall) never report, so an effect
// that is moved by hand and must meet walls or buildings carries a kinematic Rigidbody.
// Colliders of one body never touch each other, and the layer collision switches apply.
// Reports come in the order of the pairs' creation, the older collider's side first.
// Switching a collider off, deactivating or destroying its object drops its contacts
// without an exit; the other side is not told. A handler that switches off or destroys
// either side stops the rest of that pair's reports.
//
// Queries see the colliders as they stood at the first query of the frame or physics step,
// plus whatever moved through the physics (movers, bodies, shape changes); call
// SyncTransforms after moving objects by hand when the same frame's queries must see it.
// Queries allocate nothing once their output buffers have grown.
//
// Sections: registration, queries, layers, stepping, contacts.

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class CharacterController;
class SphereCollider;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
public:
    static constexpr int kPriority = -100;  // steps before other fixed-step systems

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The live engine's world, created on first use. In line (below the class): asked for
    // by every move; only the first call in an engine leaves the line.
    static PhysicsWorld& Get();

    // ---- registration (called by the components)
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Refresh(Collider& collider);  // shape or transform changed through the physics
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // A body or mover came, went or changed kind (kinematic or not): the colliders below
    // `carrier`'s object look up what they move with again.
    void BodiesChanged(const Component& carrier);
    void SyncTransforms();
    size_t ColliderCount() const { return active.size(); }
    // The shape the queries and contacts see for `collider` now; null when it takes no part.
    const geom::Shape* PlacedShape(const Collider& collider) const;
    // Its box in the broad phase, for tests; null when it takes no part.
    const Aabb* PlacedBox(const Collider& collider) const;
    // The moving colliders' slots whose boxes the broad phase lists as meeting `box`, in the
    // order it lists them, for tests.
    void ListedMoving(const Aabb& box, std::vector<int>& out) { broad.QueryMoving(box, out); }
    // Bringing colliders up to date takes short ways where the numbers come out the same (a
    // move of positions alone, a mover's refresh); off, every one takes the full way. Both
    // give the same shapes to the last bit: tests compare them.
    static inline bool syncShortcuts = true;
    // A collider in open air that left the empty neighbourhood it was in looks for a new one
    // reaching ahead the way it moved; off, only around it. The same contacts either way.
    static inline bool emptyAhead = true;
    // A collider in open air that stays inside its empty neighbourhood is told so from the
    // sweep's box of it, grown as far as its search box may reach; off, from its own box each
    // step. The same contacts either way.
    static inline bool emptyBySweep = true;
    // Whether a box grown from `sweepBox` by `grow` lies inside `region`, however each side's
    // sum was rounded: for every box B with sweepBox == B.Inflated(grow) and every offset c
    // from 0 to grow, B.Inflated(c + grow) lies inside `region` when this says so. For tests;
    // the step tells it in line.
    static bool SweepBoxStaysInside(const Aabb& region, const Aabb& sweepBox, float grow);
    // A kept still list reads its box partners' flat tops from measures kept with it; off,
    // from their shapes each time. The same gaps to the bit.
    static inline bool keptTops = true;
    // Those kept measures also answer for a searcher beside a box lying flat, its upright
    // core reaching into the box's height; off, such contacts are measured in full. The same
    // contacts either way.
    static inline bool besideTops = true;
    // A kept still list made again for a searcher that left it reaches farther the way it
    // went; off, as far every way. The same contacts either way.
    static inline bool stillAhead = true;
    // A kept still list takes its searcher's layer as built for while no object's layer
    // changed since (GameObject::layerStamp), and its trigger flag while no collider's switched
    // (Collider::triggerStamp); off, it looks both up every step. And a
    // core that moved both its ends alike has moved the length of one; off, both are worked
    // out. The same contacts either way.
    static inline bool layerStamps = true;
    static inline bool coreMoveAlike = true;
    // A kept still list's touch that stands, reported at its pool place in the step before,
    // is known to lie there still; off, it looks at the place to see. The same pairs, marks
    // and events either way.
    static inline bool stillPlaces = true;
    // A contact test of a capsule and a sphere made after it takes the short way; off, the
    // general shape test. The same answers to the bit: tests compare them.
    static inline bool shortCapsuleSphere = true;
    // The sweep of the moving boxes passes over two colliders of one body or mover four
    // boxes at a time, by a key of the attachment in a lane beside the boxes' numbers; off,
    // one pair at a time. The same pairs either way.
    static inline bool sweepBodyKeys = true;

    // ---- queries; `direction` need not be unit length (a zero direction hits nothing)
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    // Every hit along the ray, sorted by distance then creation order; returns the count.
    int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out, float maxDistance,
                   int layerMask, QueryTriggerInteraction triggers);
    // A sphere of `radius` swept from `origin`. Colliders it overlaps at the start are skipped,
    // or hit at distance 0 when `startInside` is Hit.
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                    CastStartInside startInside = CastStartInside::Skip);
    int SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, std::vector<RaycastHit>& out,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                      CastStartInside startInside = CastStartInside::Skip);
    // Colliders touching the sphere, in creation order.
    int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                      QueryTriggerInteraction triggers);
    bool CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction triggers);

    bool queriesHitTriggers = true;    // what UseGlobal means
    Vec3 gravity{0.0f, -9.81f, 0.0f};  // for dynamic bodies, units/s^2

    // ---- layers. Each ignore request is counted: collisions between the two layers stay
    // off until as many releases have come.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    // ---- movers and bodies: the first solid collider that `probe` meets moving along the
    // unit direction `dir` within `distance`, among those `self` collides with (other
    // bodies' colliders, layers that collide, not triggers). Overlaps that the motion
    // leaves are skipped.
    bool SweepAgainstSolids(const Collider& self, const geom::Probe& probe, const geom::DVec3& dir,
                            double distance, geom::SweepResult& result, Collider*& hitCollider);
    struct Overlap {
        Collider* collider;
        geom::Separation separation;
    };
    // Solid colliders `probe` overlaps, among those `self` collides with (a reused buffer,
    // valid until the next call).
    const std::vector<Overlap>& OverlapSolids(const Collider& self, const geom::Probe& probe);
    // The same two tests for a run of them near one place (a mover's slides in one move):
    // the solid colliders `self` collides with are gathered once into `near` for a region
    // around the first test, and gathered again only for a test that leaves it. Each test
    // then skips what is plainly clear before the exact one, and answers exactly as
    // SweepAgainstSolids and OverlapSolids do. Forget the run (Reset) once anything may have
    // moved, come or gone. The still colliders around (no body, no mover) are kept across
    // runs in a wider region until any still collider changes, comes or goes.
    struct SolidCandidate {
        Aabb box;
        Collider* collider;
        uint64_t serial;
        const geom::Shape* shape;  // the collider's shape in the world, valid while nothing moves
    };
    struct NearSolids {
        void Reset() { valid = false; }
        // What every test and every gather's quick keep reads comes first, packed into the
        // first three cache lines; what only a gather that writes them reads comes after.
        struct Still {
            Aabb box;
            int slot;
            // The slot's collider's object, as the list was made (the list is of one stillEpoch,
            // and so is the slot's collider): a gather asks for its line and the slot's at once.
            const GameObject* object;
        };
        struct Seen {
            const GameObject* object;
            int layer;
        };
        bool valid = false;
        bool stillByTop = false;      // `still` is in that order
        bool stillItemsKept = false;  // see below
        Aabb region;
        int stillSelfLayer = 0;
        // The still ones first, then the moving ones; the first `stillItems` are in the order
        // of their tops, highest first.
        std::vector<SolidCandidate> items;
        // (A count of a list that lives in memory: 32 bits hold it, and the pair below fills
        // the eight bytes a size_t took.)
        uint32_t stillItems = 0;
        // The top of the first (highest) still one as GatherStillItems wrote it, read while
        // stillItems > 0: a box test wholly above it is clear of them all without reading them.
        float stillItemsTop = 0.0f;
        // The still solids (no trigger) around, as found in `stillRegion` at `stillEpoch`,
        // highest top first.
        const PhysicsWorld* stillWorld = nullptr;
        uint64_t stillEpoch = 0;
        // The still part of `items` as last gathered from `still`, kept for a later gather
        // whose region compares with the faces of the boxes of `still` that were clear of it
        // as that one's did (each of its faces within its kept interval): no other box
        // overlaps it, and the kept ones stand in the same order. The layers are looked at
        // again (`stillSeen`: each still one that overlapped, and its layer then).
        const void* stillSlotsAt = nullptr;  // where the world's slots stood (shape pointers)
        const Collider* stillSelf = nullptr;
        size_t stillItemsCount = 0;
        // GameObject::layerStamp when `stillSeen`'s layers were last found as they are.
        uint64_t stillLayerStamp = 0;
        // Moves on each time GatherStillItems writes the still part of `items` (nothing else
        // writes it): while it stands, so does that part.
        uint64_t stillItemsWritten = 0;
        // Per axis: r.max keeps its answers while in [maxLo, maxHi), r.min while in (minLo, minHi].
        // keptMaxHi and keptMinLo are maxHi and minLo narrowed to what keeps a region inside
        // `stillRegion` as well, so that one test of the faces tells both. The four read by
        // that test are in fours (w unused) to be compared a run at a time.
        glm::vec4 maxLo{0.0f}, keptMaxHi{0.0f}, keptMinLo{0.0f}, minHi{0.0f};
        glm::vec3 maxHi{0.0f}, minLo{0.0f};
        Aabb stillRegion;
        std::vector<Still> still;
        std::vector<Seen> stillSeen;
        // What a straight-down sweep of an upright core (a walker's step back to its floor)
        // keeps about the still part of `items` for the next ones (SweepNearSolids' own, kept
        // across runs): while that part stands as it was (same shapes, stillEpoch unchanged)
        // and the core stays within `reach` of (x, z), every still item but the `swept` ones
        // can only be met farther than lowY - bound. A sweep there sweeps those few, and when
        // the best of them is nearer than that bound, passes over the rest.
        static constexpr size_t kKeptDownItems = 32, kKeptDownSwept = 6;
        struct KeptDown {
            // What every straight-down sweep reads (whether the keeping holds for it, and what
            // it writes back when it does) first, then the steps it answers from, then the
            // packed items, and what only a keeping reads last: fewer lines to fetch.
            bool valid = false;
            // Where the core was at the last straight-down sweep that used or kept an answer.
            bool hasLast = false;
            // That sweep's best distance and the core's lowest end then, while the last keeping
            // held (`hasBest`): a sweep the kept answer no longer covers keeps again first,
            // taking that distance for its best, and so may still be answered as a kept one.
            bool hasBest = false;
            uint64_t epoch = 0;
            const void* slotsAt = nullptr;
            uint64_t written = 0;  // stillItemsWritten when the still part was last found as kept
            double x = 0.0, z = 0.0, reach2 = -1.0;
            double radius = 0.0;                     // the probe's, to the bit
            double lowCap = 0.0, distanceCap = 0.0;  // what the slack was worked out for
            double bound = 0.0;
            size_t sweptCount = 0;
            double lastX = 0.0, lastZ = 0.0;
            double lastBest = 0.0, lastLowY = 0.0;
            // The last hit a straight-down sweep's shortcut found, for answering the next ones
            // with the same heights from it (geom::SweepDownAsTwin); numbers only, never stale.
            geom::DownSteps lastDown;
            // The `swept` items themselves, packed (as they stand while the still part does):
            // a sweep that trusts the kept answer reads these, not the list and the shapes.
            struct Swept {
                Aabb box;
                bool turned = false;  // shape->turnedAboutY (then `top` packs it)
                bool downShortcut = false;  // and a box: Sweep's straight-down shortcut takes it
                // And its top runs the steps of `lastDown` (geom::down::TopRunsTwins), told again
                // whenever either is written.
                bool topRunsLast = false;
                Collider* collider = nullptr;
                uint64_t serial = 0;  // its shape: shapes[swept[k]] for sweptItems[k]
                geom::TurnedBox top;
                double topSize = 0.0;  // geom::DownSizeOf(top), for the straight-down tests
            };
            Swept sweptItems[kKeptDownSwept];
            size_t count = 0;
            uint32_t swept[kKeptDownSwept] = {};
            double rho = 0.0;  // sqrt(reach2), about
            const geom::Shape* shapes[kKeptDownItems] = {};
        };
        KeptDown keptDown;
    };
    // `grow` is how far beyond the first test's box the region reaches, units.
    bool SweepNearSolids(const Collider& self, NearSolids& near, float grow, const geom::Probe& probe,
                         const geom::DVec3& dir, double distance, geom::SweepResult& result,
                         Collider*& hitCollider);
    // Off, SweepNearSolids sweeps every candidate in full, also those a bound shows cannot
    // beat the best hit so far; both give the same answers: tests compare them.
    static inline bool skipsBeatenSweeps = true;
    // Off, a straight-down sweep looks at every still candidate again instead of trusting what
    // an earlier one kept (NearSolids::keptDown); both give the same answers: tests compare them.
    static inline bool keepsDownAnswers = true;
    // Off, a straight-down sweep trusting a kept answer sweeps each box it looks at instead of
    // answering it from the last hit with the same heights (geom::SweepDownAsTwin); both give the
    // same answers: tests compare them.
    static inline bool usesDownTwins = true;
    // Off, a straight-down sweep the kept answer no longer covers (the core left the kept disk,
    // or the still part changed) looks at every still candidate and keeps again after; on, it
    // keeps first, from the last kept sweep's distance, and is answered as a kept one when that
    // answer proves to hold. Both give the same answers: tests compare them.
    static inline bool keepsDownAhead = true;
    // Off, a look at the gathered boxes (NearSolidsClear, StepStartClear) reads the highest still
    // one's top from the list instead of from NearSolids::stillItemsTop; both give the same
    // answers: tests compare them.
    static inline bool readsKeptStillTop = true;
    // The box SweepNearSolids and NearSolidsClear look in for a sweep of `probe` along the unit
    // `dir` by `distance`: the probe's box at both ends and between, widened by 1e-3. Straight
    // up or down it moves only the faces across y; SweptBoxGeneral moves all six. Both give
    // the same bits: tests compare them.
    static Aabb SweptBoxFor(const geom::Probe& probe, const geom::DVec3& dir, double distance);
    static Aabb SweptBoxGeneral(const geom::Probe& probe, const geom::DVec3& dir, double distance);
    // Aabb::IsFinite, the six values compared side by side (the gather's test of its region).
    static bool FiniteBox(const Aabb& box);
    // Whether SweepNearSolids with `near` (already gathered) surely meets nothing, known
    // without sweeping: the sweep's box lies in the region gathered for and overlaps none of
    // the boxes gathered there. False says nothing.
    static bool NearSolidsClear(const NearSolids& near, const geom::Probe& probe, const geom::DVec3& dir,
                                double distance);
    const std::vector<Overlap>& OverlapNearSolids(const Collider& self, NearSolids& near, float grow,
                                                  const geom::Probe& probe) {
        return OverlapNearSolids(self, near, glm::vec3(grow), glm::vec3(grow), probe);
    }
    // The same with the region reaching `below` beyond the least faces of the first test's box
    // and `above` beyond its greatest, along each axis (a mover's move reaches farther up than
    // across or down when it steps).
    const std::vector<Overlap>& OverlapNearSolids(const Collider& self, NearSolids& near,
                                                  const glm::vec3& below, const glm::vec3& above,
                                                  const geom::Probe& probe);
    // A mover's step starts with three tests: the overlap at `start` (OverlapNearSolids with
    // `below` and `above`, which gathers), then the sweeps straight up from `start` by `rise`
    // (> 0) and across from `raised` along the unit `acrossDir` (NearSolidsClear). True says
    // the first finds no overlap and NearSolidsClear says both clear: one look at the boxes
    // gathered against the box around all three. False says nothing (ask them one by one);
    // either way `near` is gathered as the overlap test gathers it.
    bool StepStartClear(const Collider& self, NearSolids& near, const glm::vec3& below, const glm::vec3& above,
                        const geom::Probe& start, double rise, const geom::Probe& raised,
                        const geom::DVec3& acrossDir, double acrossDistance);
    // The same, its boxes worked out one number at a time (for comparing: both give the same
    // answers and gather alike).
    bool StepStartClearGeneral(const Collider& self, NearSolids& near, const glm::vec3& below,
                               const glm::vec3& above, const geom::Probe& start, double rise,
                               const geom::Probe& raised, const geom::DVec3& acrossDir, double acrossDistance);
    // The boxes StepStartClear tells from: the start's (OverlapNearSolids' own), the ones
    // swept up and across (NearSolidsClear's own) and the box around the three. ...For works
    // them out two lanes at a time as StepStartClear does, ...General one number at a time;
    // both give the same bits: tests compare them.
    struct StepStartBoxes {
        Aabb box, up, across, all;
    };
    static StepStartBoxes StepStartBoxesFor(const geom::Probe& start, double rise, const geom::Probe& raised,
                                            const geom::DVec3& acrossDir, double acrossDistance);
    static StepStartBoxes StepStartBoxesGeneral(const geom::Probe& start, double rise, const geom::Probe& raised,
                                                const geom::DVec3& acrossDir, double acrossDistance);
    // Brings the broad phase up to date when the frame or step moved on since the last sync.
    // In line: every move asks, and only the first move of a frame or step syncs.
    void SyncIfStale() {
        Engine* e = Engine::Current();
        int64_t frame = e ? e->time().frameCount : 0;
        if (frame != syncedFrame || stepCount != syncedStep) SyncTransforms();
    }

    // ---- stepping
    void FixedStep(double fixedDt) override;
    void OnObjectDestroyed(GameObject& object) override;

    // Counts of the last step, for tests and benchmarks.
    struct StepStats {
        int triggerPairs = 0;
        int collisionPairs = 0;
        int events = 0;
    };
    const StepStats& LastStepStats() const { return stats; }
    // For tests: whether the kept list of moving solids holds exactly the moving, non-empty,
    // solid colliders the broad phase knows.
    bool MovingSolidsMatchBroadPhase();
    // For tests: whether every kept still list in use tells its contacts' pairs (identity and
    // kind) and, once told since handlers were last gained, whether each partner has collision
    // handlers, as they are. `solids` gets how many of those contacts are touches of solids.
    bool KeptListsTellTheirPairs(size_t* solids = nullptr) const;
    // For tests: whether every touching contact of a kept still list walked in the last step
    // that takes its pair to lie at its pool place (kPlaced) finds it there, a touch of solids
    // marked carried. `placed` gets how many of them there are.
    bool KeptPlacesHold(size_t* placed = nullptr) const;
    // For tests: whether every pair of triggers in the last step's list is marked measured
    // (a standing touch of triggers leaves its mark as it is).
    bool PairsOfTriggersMeasured() const;

private:
    // A collider as the world keeps it. Laid out by line (64 bytes each, the struct aligned to
    // one): what the pair searches and the sync read of every moving collider each step first
    // (line 0: the sweep's box and kinds; line 1: the sync's stamps and a sphere's sums), then the
    // shape (its centre on line 2, a sphere's or capsule's ends and radius on line 4), then what
    // only a full placing or a rare path reads.
    struct alignas(64) Proxy {
        // ---- line 0
        Collider* collider = nullptr;
        const Component* attachment = nullptr;  // body or mover this collider moves with
        uint64_t changedEpoch = 0;  // pairEpoch when it last changed: its contacts are looked for again
        uint64_t serial = 0;
        Aabb box;
        float contactOffset = 0.0f;      // collision contacts reach this far, units
        bool empty = false;              // a mover scaled to nothing: out of the broad phase, no contacts
        bool dynamicAttachment = false;  // a mover or a non-kinematic body
        bool isMover = false;
        bool listedAttached = false;  // in `attachedSlots`
        // ---- line 1
        // Transform::LastChangeStamp() when `chain` last took the transforms' values: a chain
        // none of whose transforms changed after it needs no comparing.
        uint64_t placedAt = 0;
        uint32_t syncStamp = 0;  // the sync that last looked at it
        // The shape and the chain's matrices are the sync's own (WorldMatrix), so that a move of
        // positions alone can follow from them.
        bool syncPlaced = false;
        // A sphere's centre is its object's matrix times (centre, 1), summed as
        // (m0 c.x + m1 c.y) + (m2 c.z + m3): the two sums of the first three columns, good
        // while `syncPlaced` (those columns and the centre stand then).
        Vec4 sphereFirst{0.0f};
        Vec4 sphereThird{0.0f};
        int laneAt = -1;  // place in `lane`, -1 when not in it
        int rootAt = -1;  // place in `roots` (as its own collider or its follower), -1 when not in it
        uint64_t carrierVersion = 0;  // of the body list the attachment was found in
        // ---- lines 2 to 4
        geom::Shape shape;
        // ---- line 5
        int movingSolidAt = -1;  // place in `movingSolids`, -1 when not in it
        int activeIndex = -1;
        // The object's transform chain (itself, then its parents) as last placed, so that an
        // unchanged collider costs a comparison instead of a shape rebuild.
        struct Link {
            const Transform* t;
            Vec3 position;
            Quat rotation;
            Vec3 scale;
            // This level's world matrix as the sync worked it out, while `syncPlaced` (a watched
            // shot's own level keeps the last column of its last full placing: whatever reads
            // that column writes it first).
            Mat4 world;
        };
        std::vector<Link> chain;
        int nextOnObject = -1;  // the next slot of the same object's colliders
        // The body whose velocity its collision contacts report, found when first needed.
        Ref<Rigidbody> velocityBody;
        uint64_t velocityCarrierVersion = 0;  // carrierVersion velocityBody was found at; 0: not yet
        // The collider as a sphere, or null (its centre moves without a virtual call).
        const SphereCollider* sphere = nullptr;
    };
    enum class PairKind : uint8_t { Trigger, Collision };
    // Its identity, kind and `measured` come first, in one 32-byte quarter of a line: a
    // standing touch's report reads the identity and writes `measured` on the one line.
    struct alignas(32) Pair {
        uint64_t first = 0;  // the older collider's creation order
        uint64_t second = 0;
        PairKind kind = PairKind::Trigger;
        // Whether point, normal and separation are of this step. A touch that nobody listens
        // to is carried from an earlier measure and measured again only if a listener comes.
        bool measured = true;
        // Whether either side had handlers of the kind, as judged at `heardStamp`
        // (GameObject::contactHooksGained + 1; 0: not yet).
        bool heard = true;
        int slotA = -1;  // the colliders' slots when the pair was found
        int slotB = -1;
        // Of a pair in newPairs: the first place in the last step's list not before it, as
        // Report's look found it (the list stays as it is until the merge). Of one in the
        // pool: its place in the list when it entered (a hint to find it there, checked).
        uint32_t listPlace = 0;
        Ref<Collider> a;  // the older collider
        Ref<Collider> b;
        Vec3 point{0.0f};   // collision pairs: a contact point on b
        Vec3 normal{0.0f};  // from b towards a
        float separation = 0.0f;
        uint64_t heardStamp = 0;

        bool operator<(const Pair& o) const {
            if (first != o.first) return first < o.first;
            if (second != o.second) return second < o.second;
            return kind < o.kind;
        }
        bool SameAs(const Pair& o) const { return first == o.first && second == o.second && kind == o.kind; }
    };
    static_assert(sizeof(Pair) == 96, "three pairs to two lines: the first 32 bytes never split");
    // A moving collider's still partners as last measured, so that a step measures again only
    // those whose answer may have changed. The gap between convex shapes changes no faster
    // than they move apart, so while a sphere or capsule has moved (each end of its core) less
    // than |gap - margin| since a partner was measured, that partner's answer stands: the
    // list's odometer adds up no less than that move, so each contact keeps the reading up to
    // which its answer stands, and nothing of where the searcher was. Touches
    // of solids are measured every step when either side listens to collisions: their point
    // and normal are reported.
    // Laid out by what a step reads: line 0 is what the list's loop reads of every contact
    // (with a standing touch's report told by it alone) and the flat top's height and place;
    // line 1 the rest of a flat top's answer; then what a flat top beside the searcher reads,
    // the hold, and the pair as found and the partner's object, read only by a full measure.
    struct alignas(64) StillContact {
        // ---- line 0
        // The reading of the list's odometer up to which the answer stands: the path the
        // searcher's core ends travelled since the measure is no shorter than their move, so
        // one distance per list and step serves all of its contacts; < 0: look closer.
        double until = -1.0;
        int listed = -1;  // its pair's place in the pair pool when last reported, -1: none
        bool touching = false;
        // kQuietTrigger: the pair is of triggers; kQuietPartner: the partner's object had no
        // collision handlers as of the list's `hooksSeen`.
        uint8_t quiet = 0;
        // The partner box lies flat with level sides: `top`, `bottom`, `footX`... hold.
        bool flatTop = false;
        // `pair.first`, `pair.second` and `pair.kind`, as TestPair last wrote them.
        PairKind kind = PairKind::Trigger;
        uint64_t first = 0;
        uint64_t second = 0;
        double margin = 0.0;  // the pair's contact margin, units
        // The partner box's top, and its level footprint's centre x and z.
        double top = 0.0;
        double footX = 0.0, footZ = 0.0;
        // ---- line 1: its two level axes' x and z and half sizes, and what a look writes
        double levelX[2] = {0.0, 0.0}, levelZ[2] = {0.0, 0.0}, levelHalf[2] = {0.0, 0.0};
        double slack = 0.0;  // |gap - margin| at the measure, units; < 0: measure every step
        // Held by the height over that top: `slack` is how far inside the footprint the lowest
        // end was, good while the searcher stays upright with that end at the list's `lowY` (a
        // list lets all its held contacts go when that changes, so each was held at it).
        bool held = false;
        // ---- line 2
        double bottom = 0.0;  // the partner box's lowest face's height, while `flatTop`
        int slot = -1;
        int8_t up = -1;  // the partner's axis straight up when it is a box lying flat, else -1
        const GameObject* partner = nullptr;  // the still partner's object
        Pair pair;                            // as found, when touching
    };
    static constexpr uint8_t kQuietTrigger = 1;
    static constexpr uint8_t kQuietPartner = 2;
    // Not a quiet mark, kept with them on the contact's first line: its pair was reported at
    // `listed` in the step before, in the list's walk then, and lies there as reported (a touch
    // of solids marked carried). Set by a report only, and cleared on a list not walked in the
    // step before (see FindStillPairsOf).
    static constexpr uint8_t kPlaced = 4;
    // The pair's identity and kind from `pair`, after TestPair wrote it.
    static void KeepIdentity(StillContact& sc) {
        sc.first = sc.pair.first;
        sc.second = sc.pair.second;
        sc.kind = sc.pair.kind;
        sc.quiet = uint8_t((sc.quiet & kQuietPartner) | (sc.pair.kind == PairKind::Trigger ? kQuietTrigger : 0));
    }
    // Its quiet marks with the partner's handlers as they are now.
    static uint8_t QuietOf(const StillContact& sc);
    // Whether the pair pool's `pair` is the contact's pair.
    static bool Lists(const StillContact& sc, const Pair& pair) {
        return pair.first == sc.first && pair.second == sc.second && pair.kind == sc.kind;
    }
    static void KeepFlatTop(StillContact& sc, const geom::Shape& box);
    // The gap of a round searcher over its still box partner's flat top, or beside the box
    // with an upright core reaching into the box's height (the level distance from the
    // footprint then), from the measures kept in the contact; false where the shapes do not
    // allow it. A core inside the box gets minus its radius: the gap is no larger.
    // `inside` gets how far the lowest end is inside the footprint's edges when it is over the
    // footprint, else -1.
    // A round searcher as those answers read it, worked out once for all of a list's contacts.
    struct RoundView {
        const geom::Shape* shape;
        geom::DVec3 low;  // its lower core end
        bool upright;     // its core ends one above the other
        double radius;
        double highY;  // its upper core end's height
    };
    static RoundView ViewOf(const geom::Shape& s) {
        return {&s, s.a.y <= s.b.y ? s.a : s.b, s.a.x == s.b.x && s.a.z == s.b.z, s.radius,
                s.a.y <= s.b.y ? s.b.y : s.a.y};
    }
    static bool GapOverKeptTop(const RoundView& r, const StillContact& sc, double& gap, double& inside);
    // The height of an upright searcher's lowest end, not a number for one that is not upright.
    static double HeldLowY(const geom::Shape& s);
    // On lines of its own: what a searcher not keeping its still partners reads (its first
    // line), and the kept list's own (the next three). Whether it keeps them is its StillWay's.
    struct alignas(64) StillCache {
        // A box around the searcher's search box that held no still collider at `emptyEpoch`.
        uint64_t emptySerial = 0;  // of the searcher; 0: none
        uint64_t emptyEpoch = 0;
        Aabb emptyRegion;
        Vec3 emptyFrom{0.0f};  // the search box's low corner when emptyRegion was found empty
        int layer = 0;         // the kept list's (room here: line 1 is full)
        alignas(64) uint64_t serial = 0;  // of the searcher it was built for; 0: none
        uint64_t epoch = 0;               // stillEpoch at the build
        Aabb region;                      // a search box inside this finds its still partners in `contacts`
        // The searcher as built for, its position aside.
        bool round = true;  // its shape a sphere or capsule (not a box)
        bool trigger = false;
        bool dynamic = false;
        bool anyHeld = false;  // whether any contact is held (see lowY)
        int odometerSteps = 0;  // steps of the odometer (see odometer), here where there is room
        float inflate = 0.0f;
        float contactOffset = 0.0f;
        double radius = 0.0;
        uint64_t layerStamp = 0;  // GameObject::layerStamp when `layer` was last found the same
        uint64_t triggerStamp = 0;  // Collider::triggerStamp when `trigger` was last found the same
        const Component* attachment = nullptr;
        // The path travelled (the larger of the core ends' step moves, added up) since the
        // contacts' readings were set, units; where the ends were at the last step of the list.
        double odometer = 0.0;
        // pairEpoch at the list's last walk (or build): on a line the walk reads anyway.
        uint64_t pairsWalked = 0;
        geom::DVec3 lastA{0.0};
        geom::DVec3 lastB{0.0};
        double lowY = 0.0;  // HeldLowY of the searcher at the last step of the list
        // GameObject::contactHooksGained when the contacts' kQuietPartner were last told.
        uint64_t hooksSeen = 0;
        std::vector<StillContact> contacts;
    };
    // Four lines: the empty box's, then the kept list's three, which its every step reads.
    static_assert(sizeof(StillCache) == 256);
    // Whether the searcher's object is on the layer `c` was built for, looked up: some object's
    // layer changed since (or `layerStamps` is off).
    [[gnu::noinline]] static bool SameLayer(StillCache& c, const Proxy& p);
    // Likewise whether the searcher is a trigger as `c` was built for: some collider's flag
    // switched since (or `layerStamps` is off).
    [[gnu::noinline]] static bool SameTrigger(StillCache& c, const Proxy& p);
    // Tells every contact of `c` whether its partner has collision handlers now.
    [[gnu::cold]] [[gnu::noinline]] static void TellQuiet(StillCache& c);
    // Before a list's walk: its contacts' kPlaced stand only if it was walked in the step
    // before (no other step's exits or enters came between).
    void KeepPlaces(StillCache& c) {
        if (c.pairsWalked + 1 != pairEpoch) [[unlikely]]
            ForgetPlaces(c);
        c.pairsWalked = pairEpoch;
    }
    [[gnu::cold]] [[gnu::noinline]] static void ForgetPlaces(StillCache& c);
    // After a report of the contact's pair told of its place in `listed`: a pair of triggers
    // lies there as reported (a touch of solids is marked measured there: not yet carried).
    static void NotePlaced(StillContact& sc) {
        sc.quiet = uint8_t((sc.quiet & ~kPlaced) |
                           (stillPlaces && sc.listed >= 0 && sc.kind == PairKind::Trigger ? kPlaced : 0));
    }
    enum class Phase : uint8_t { Enter, Stay, Exit };
    // A pair's report: its pair's place in the pair pool.
    struct Event {
        Phase phase;
        uint32_t index;
    };
    struct CastHit {
        Collider* collider;
        uint64_t serial;
        geom::SweepResult sweep;
    };

    void SyncSubtree(const Transform& root);
    // One collider of a moved subtree (`t` is its transform), not yet looked at in this sync.
    void SyncProxy(int slot, const Transform& t);
    // The colliders watched by their transforms' change stamps instead of the moved list:
    // a lone sphere on a root object that moves with a body (a shot). They are looked at
    // first in each sync; one that stops fitting goes back to the moved list.
    bool FitsLane(const Proxy& p, int slot, const Transform& t) const;
    void SyncLane();
    // Whether an axes count found the same at a look of this sync as at the look before tells
    // that the transform's rotation, scale and parent were not written between. The lane and
    // the watched roots look at each of their transforms at every sync (and arm only within
    // one), and every write of those moves the change clock too: fewer than the count's round
    // of 2^32 ticks of the clock since the last sync, and no count went all the way round.
    bool AxesCountsTell() const {
        return Transform::LastChangeStamp() - syncedChanges < (uint64_t(1) << 32);
    }
    void LeaveLane(int slot);
    // PlaceSphereMoved with the kept matrix's last column (w, 1).
    void PlaceSphereAt(Proxy& p, int slot, const Vec3& w);
    // PlaceMoved for a sphere: its centre from the kept matrix, its box around it.
    void PlaceSphereMoved(Proxy& p, int slot);
    void UpdateProxy(int slot);
    void UpdateProxy(int slot, const Mat4& localToWorld);
    // The full way from the sync's matrices, keeping them for a later move of positions alone.
    void PlaceBySync(int slot);
    // The short way for a chain whose positions alone moved; false when it cannot promise the
    // full way's numbers (then nothing it changed matters: the full way records all again).
    bool MoveBySync(int slot);
    // The shape moved to the collider's kept matrix, and what follows.
    void PlaceMoved(Proxy& p, int slot);
    // What UpdateProxy does once the shape and box stand.
    void FinishPlacing(int slot);
    enum class ChainChange : uint8_t { None, Positions, Other };
    // How the transform chain differs from the one recorded: not at all (values compared as
    // numbers), in positions alone (rotations and scales the same to the bit), or otherwise.
    static ChainChange CompareChain(const Proxy& p);
    // Records the chain as it stands; whether it ran through the same transforms as the one
    // recorded before (values aside).
    static bool RecordChain(Proxy& p);
    // World matrices of the objects met in one SyncTransforms, so that siblings share the
    // walk up their parents.
    Mat4 WorldMatrix(const Transform& t);
    const Mat4& MemoMatrix(const Transform& t);
    bool CollidesWith(const Proxy& self, const Proxy& other) const;
    const Component* FindAttachment(const Collider& collider, bool& dynamic);
    bool PassesFilter(const Proxy& p, int layerMask, QueryTriggerInteraction triggers) const;
    // Makes `near` hold every solid `self` may meet inside `box`.
    void GatherNearSolids(const Collider& self, NearSolids& near, const Aabb& box, float grow) {
        GatherNearSolids(self, near, box, glm::vec3(grow), glm::vec3(grow));
    }
    void GatherNearSolids(const Collider& self, NearSolids& near, const Aabb& box, const glm::vec3& below,
                          const glm::vec3& above);
    // Its steps, in line where a move's first test gathers (StepStartClear).
    [[gnu::always_inline]] inline void GatherNearSolidsInLine(const Collider& self, NearSolids& near,
                                                              const Aabb& box, const glm::vec3& below,
                                                              const glm::vec3& above);
    // Its still part: the kept still solids `self` may meet inside `r`, and what lets a later
    // region keep them.
    void GatherStillItems(const Collider& self, NearSolids& near, const Aabb& r, int layer);
    // GatherNearSolids' two halves past its quick keep: the still part (asking the grid again
    // when the region left the still one), then the moving solids appended.
    void GatherStillPart(const Collider& self, NearSolids& near, int layer);
    void GatherMovingPart(const Proxy& me, NearSolids& near);
    // Sweeps a probe through the candidates; `all` keeps every hit, otherwise the first.
    int Cast(const geom::Probe& probe, const Vec3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers, bool skipStartInside, bool all, std::vector<RaycastHit>* out,
             RaycastHit* first);
    void StepBodies(double dt);
    void StepBody(Rigidbody& body, double dt);
    void FindPairs();
    // Pairs of two colliders that move with bodies or movers, at least one of them changed
    // (every one when `all`): one sort-and-sweep along x over the moving ones, each box
    // grown by the largest contact offset, so that each pair is looked at once.
    void FindMovingPairs(bool all);
    // The still partners of the moving collider `slot`, with a query box grown by `reach`
    // beyond its contact offset.
    [[gnu::always_inline]] inline void FindStillPartnersOf(int slot, float reach);
    // Its searches in the broad phase (open air left, or still colliders busy).
    [[gnu::noinline]] void SearchStillPartners(int slot, const Aabb& query, StillCache& cache);
    // The moving partners of the still collider `slot`, likewise.
    void FindMovingPartnersOf(int slot, float reach);
    // The still part of FindPairsOf for a collider that moves with a body or mover.
    // `c` is the slot's list (stillCaches[slot]: FindMovingPairs gives every slot one first).
    void FindStillPairsOf(int slot, const Aabb& query, float inflate, StillCache& c);
    // Whether `slot` and `other` may touch at all (bodies, kinds, layers) and, when they may,
    // whether they touch now; `pair` is filled when they do, `gapOverMargin` gets gap - margin.
    enum class PairTest : uint8_t { Never, Apart, Touching };
    PairTest TestPair(int slot, int other, Pair& pair, double& gapOverMargin) const;
    // TestPair's body, in line where it is called the most (the sweep of the moving boxes).
    // `swept`: 0 or 1 when the caller (the sweep) found that the two may touch (different
    // slots, bodies or movers; kinds; layers) and tells whether either is a trigger; -1: ask.
    // Swept, `pair.a` and `pair.b` are left as they were: the sweep sets them for a new pair.
    [[gnu::always_inline]] inline PairTest TestPairInLine(int slot, int other, Pair& pair, double& gapOverMargin,
                                                          int swept = -1) const;
    // Whether either side of a touch of solids listens to collisions now.
    bool HeardTouch(int slot, int other) const;
    // Measures a carried touch of solids again from where its colliders stand now.
    void Remeasure(Pair& pair, const Collider& a, const Collider& b) const;
    // Adds a touching pair to this step's: kept in its place when the last step had it.
    // `measured` tells whether its point and normal are of this step. Returns its place in the
    // pair pool when the last step had it, a hint for the next step's report of it (-1: none,
    // or new); `hint` is such a place or -1.
    int Report(const Pair& pair, bool measured, int hint);
    // Report for a pair told where it stood last step (`hint` >= 0, or -1), that way in line:
    // the sweep's pairs mostly stand where they did.
    int ReportHinted(const Pair& pair, bool measured, int hint);
    // The pair found again at `at` of the pool takes its new measure there (Report's stay).
    void StayAt(uint32_t at, const Pair& pair, bool measured);
    size_t OrderLowerBound(size_t lo, const Pair& pair) const;  // in the last step's list
    size_t ListPlaceOf(uint32_t at, const Pair& pair) const;    // a pair of the last step's list there
    void MarkChanged(int slot);
    Vec3 VelocityOf(Proxy& p);
    void BuildEvents();
    void DeliverEvents();
    void DropPairsOf(uint64_t serial);
    bool Registered(const Ref<Collider>& ref) const;

    std::vector<Proxy> slots;
    std::vector<int> freeSlots;
    std::vector<int> active;  // slots in use
    // Slots that move with a body or a mover: the ones that look for contact partners.
    std::vector<int> attachedSlots;
    bool attachedDirty = false;
    // The moving colliders' boxes in the order of their low x at the last step, so that the
    // next step's sort has little to do.
    struct SweepBox {
        // The box grown by the largest contact offset, in Aabb's order (min, then max).
        float minX, minY, minZ, maxX, maxY, maxZ;
        int slot;
        bool changed;
        // The collider's trigger flag and its object's layer (kNoLayer: outside 0..31), as of
        // `sweepFlagsTrigger` and `sweepFlagsLayer`: they travel with the box from step to step.
        bool trigger;
        uint8_t layer;
        bool dynamic;  // the proxy's dynamicAttachment, of this step
        const Component* attachment;
    };
    static constexpr uint8_t kNoLayer = 32;
    std::vector<SweepBox> sweepBoxes;     // this step's, kept in their order for the next
    // This step's boxes as six runs of their numbers (all min x, min y, min z, max x, max y,
    // max z, each in the boxes' order, each run four longer) and a run of their attachments'
    // keys: the sweep's scan reads these.
    std::vector<float> sweepLanes;
    // Collider::triggerStamp and GameObject::layerStamp when the boxes' flags were last read.
    uint64_t sweepFlagsTrigger = 0;
    uint64_t sweepFlagsLayer = 0;
    std::vector<int> sweepLeftOut;        // scaled to nothing or with a broken box this step
    std::vector<int> sweepLeftOutBefore;  // the last step's
    bool sweepOrderDirty = true;
    std::vector<const Transform*> walk;  // SyncSubtree's stack
    // One line each, and all that an armed entry's move reads of the world's own but the
    // proxy's first line and shape: the sync reads every one of them every step.
    struct alignas(64) LaneEntry {
        Transform* t;
        // t's change stamp when the sync last looked at it; while armed, also when its chain
        // last took the transform's values (the proxy's placedAt waits for DisarmLane).
        uint64_t seen;
        // Armed (below): the transform's AxesChanges when the entry was armed, its rotation
        // and scale then the chain's, to the bit, with no parent.
        uint32_t axesSeen = 0;
        // Armed: the collider stands as the sync placed it from its one-level chain, at the
        // carrierVersion of now (a change of the bodies or movers disarms every entry), its
        // rotation and scale free of NaN (so that equal bits are equal numbers); a change of
        // position alone then follows in line. Any other placement disarms it (UpdateProxy);
        // the sync arms it again.
        bool armed = false;
        Vec3 position{0.0f};  // while armed, the one the chain's level would hold (DisarmLane)
        // Armed: the proxy's sphereFirst and sphereThird (x, y, z), read four lanes at a time
        // (the fourth, the next number here, is not used). After `position`: the armed way
        // writes that just before it reads these, and a wide read reaching into a narrower
        // store still on its way to memory waits for it to land.
        float first[3];
        float third[3];
        int slot;
    };
    static_assert(sizeof(LaneEntry) == 64, "one line");
    std::vector<LaneEntry> lane;
    // Arms `e` when its collider stands as the lane's short way needs (see LaneEntry).
    void ArmLane(LaneEntry& e);
    // Disarms it, its chain taking the position it kept: whatever reads a lane collider's chain
    // (SyncProxy, leaving the lane, a change of the bodies) disarms its entry first.
    void DisarmLane(LaneEntry& e);
    std::vector<int> laneJoins;  // slots that fit the lane, seen in this sync
    // Root objects whose colliders are one at the root and one on a direct child
    // (a hero and what it carries), watched by the root's change stamp instead of the moved
    // list: a change of the root visits the two directly, as the walk of its subtree would.
    // Any other shape of the subtree (a parent, a collider more or less, the child moved to
    // another parent) sends it back to the walk; removing either collider takes it out.
    // What an armed entry's move reads of the world's own but the follower's first line and
    // shape, packed (the armed way reads all of it).
    struct RootEntry {
        Transform* t;
        uint64_t seen;  // t's change stamp when the sync last looked at it
        // Armed: t's change stamp at the armed way's last placing of the follower (0: none since
        // armed), when its chain took the transforms' values: its placedAt waits for DisarmRoot.
        uint64_t placed = 0;
        const Transform* child;  // the follower's transform (a collider keeps its object)
        // Armed: the root's position as the follower's chain would hold it (DisarmRoot).
        Vec3 position{0.0f};
        // Armed: the follower's sphereFirst and sphereThird (x, y, z), read four lanes at a time
        // (the fourth, the next number here, is not used). After `position`, as in LaneEntry:
        // the armed way writes that just before it reads these.
        float first[3];
        float third[3];
        Vec4 offset{0.0f};
        int own;       // the slot of the root's collider
        int follower;  // the slot of the child's
        // Armed (below): the root's AxesChanges when the follower's chain held its rotation
        // and scale to the bit, with no parent.
        uint32_t axesSeen = 0;
        // Armed: the follower is a sphere standing as the sync placed it under the root from
        // its two-level chain at the carrierVersion of now (a change of the bodies or movers
        // disarms every entry), its child's local place as recorded, under the root's rotation
        // and scale as of `axesSeen` (no NaN among them). A move of the root alone then gives
        // the child's world place as `offset` (the root's first three columns times the child's
        // position, summed as PlacedUnder sums them) plus the root's new last column, with no
        // look at the chain or the child. Whatever reads the follower's chain disarms it first
        // (SyncProxy, UpdateProxy, leaving the roots).
        bool armed = false;
    };
    std::vector<RootEntry> roots;
    std::vector<Transform*> rootJoins;  // moved roots seen in this sync that may fit
    // Whether the subtree of `t` is as a root entry needs; its two slots when it is.
    bool FitsRoots(const Transform& t, int& own, int& follower) const;
    void SyncRoots();
    void LeaveRoots(int slot);
    // Arms `e` when its follower stands as the armed way needs (see RootEntry).
    void ArmRoot(RootEntry& e);
    // Disarms it, the follower's chain taking the root's position and the matrices' last
    // columns it would hold.
    void DisarmRoot(RootEntry& e);
    // Disarms the entry whose follower `slot` is, if any: before its chain is read.
    void DisarmFollower(int slot) {
        const int at = slots[slot].rootAt;
        if (at >= 0 && roots[at].follower == slot) DisarmRoot(roots[at]);
    }
    // SyncProxy for a root entry's follower (`up` its root, which changed): a collider standing
    // still on it follows it in line, anything else takes SyncProxy.
    [[gnu::always_inline]] inline void FollowRoot(int slot, const Transform& c, const Transform& up);
    // Contacts of two colliders that did not change since the last step are kept as they
    // were; only the changed ones look again. A layer switch makes every one look again.
    uint64_t pairEpoch = 1;
    // A list of slots whose append is a store and a count in line (a vector's push_back is
    // often left out of line in the sync's loops); `room` is all the space it has.
    struct SlotList {
        std::vector<int> room;
        // The count and room.size() side by side (room beyond 2^32 slots is never asked for).
        uint32_t count = 0;
        uint32_t roomSize = 0;
        [[gnu::always_inline]] void push_back(int slot) {
            if (count == roomSize) [[unlikely]]
                Grow();
            room.data()[count++] = slot;
        }
        void Reserve(size_t n) {
            if (n > room.size()) room.resize(n);
            roomSize = static_cast<uint32_t>(room.size());
        }
        [[gnu::noinline]] void Grow() { Reserve(2 * room.size() + 64); }
        const int* begin() const { return room.data(); }
        const int* end() const { return room.data() + count; }
        size_t size() const { return count; }
        void clear() { count = 0; }
    };
    SlotList changedSlots;
    std::vector<StillCache> stillCaches;  // by slot
    // Which way a moving collider's look for still partners goes, two to a line by slot: every
    // searcher reads it each step, most of them nothing else of their own (a shot in open air).
    struct alignas(32) StillWay {
        // While `way` is `airStamp`: the StillCache's empty box less the room its sweep box
        // needs, so that a sweep box inside this tells that the search box is inside that; in
        // Aabb's order, its max side negated.
        float sweepRuns[6] = {};
        // kKeepList, kNoEmptyBox, or the airStamp its empty box was found at.
        uint64_t way = kKeepList;
    };
    static constexpr uint64_t kKeepList = ~uint64_t(0);  // its still partners are kept (StillCache)
    // Not kept, and no empty box told by the sweep (airStamp never gets this far).
    static constexpr uint64_t kNoEmptyBox = ~uint64_t(0) - 1;
    static_assert(sizeof(StillWay) == 32);
    std::vector<StillWay> stillWays;  // by slot
    // Moves on at a step whose still colliders changed since the step before (every empty box
    // found before is of an earlier stillEpoch) and whenever the largest contact offset grows
    // (the room the sweep boxes need grows) or an offset that is not a number is given.
    uint64_t airStamp = 1;
    std::vector<int> stillCandidates;     // FindStillPairsOf's buffer
    // A list made again for a searcher that left its region keeps the contacts it had measured
    // whose partners are in the new region: those are told by slot through the stamps.
    std::vector<uint32_t> stillCarryStamp;  // by slot
    uint32_t stillCarryRound = 0;
    // One step of a kept contact: whether its answer stands or it is measured again, and its
    // report when it touches. `odometer` is the list's reading now.
    // `triedTop`: the flat-top answer was looked for already and could not tell.
    void StepStillContact(int slot, StillContact& sc, double odometer, bool round, bool triedTop = false);
    // A due contact's answer over its box partner's kept flat top (`s`: the searcher's shape):
    // false, changing nothing, when it cannot tell.
    bool StandsOverKeptTop(StillContact& sc, int slot, double odometer, const RoundView& r);
    // A contact's reading `until` counted again from an odometer started anew after
    // `travelled`; -1 when it is looked at every step.
    static double StillUntil(double until, double travelled);
    // A still contact whose answer stands: its pair stays as it was in the last step's list.
    void ReportStanding(StillContact& sc);
    // The same with the pair pool's places as read once for a whole list.
    void ReportStandingIn(StillContact& sc, Pair* pool, size_t poolBytes);
    size_t PoolBytes() const;
    // Moves on whenever a collider without a body changes, comes or goes, or the layer
    // switches change: every StillCache is built again then.
    uint64_t stillEpoch = 1;
    uint64_t stillEpochSeen = 0;  // stillEpoch when the last step's pairs were found
    bool stillsBusy = true;       // a still collider changed since the step before
    bool fullPairSearch = true;
    float maxContactOffset = 0.0f;  // the largest contact offset of any collider so far, units
    // maxContactOffset = std::max(maxContactOffset, offset), and airStamp moved on unless the
    // offset is a number no larger.
    void NoteContactOffset(float offset) {
        if (!(offset <= maxContactOffset)) [[unlikely]] {
            maxContactOffset = std::max(maxContactOffset, offset);
            ++airStamp;
        }
    }
    uint32_t syncStamp = 0;
    BroadPhase broad;
    std::vector<Rigidbody*> bodies;
    std::vector<CharacterController*> movers;
    // The slots a mover can run into among the moving ones: attached, not empty, not a
    // trigger (a switch refreshes the proxy). Few beside the many moving triggers (shots),
    // so a move tests these boxes instead of walking the grid for moving entries.
    std::vector<int> movingSolids;
    // The same slots as byte offsets into `slots` (slot * sizeof(Proxy)), side by side with
    // them, for the move's scan of their boxes: one add finds each.
    std::vector<size_t> movingSolidBytes;
    void ListMovingSolid(int slot, bool member);
    // Objects carrying a body or a mover, sorted by address, for the attachment walk;
    // rebuilt when bodies or movers come or go.
    struct Carrier {
        const GameObject* object;
        const Component* attachment;
        const Rigidbody* body;  // null for a mover
        size_t listed;          // place in the listing: bodies, then movers
    };
    std::vector<Carrier> carriers;
    bool carriersDirty = true;
    uint64_t carrierVersion = 1;  // moves on whenever bodies or movers change
    struct MatrixMemo {
        const Transform* key = nullptr;
        uint32_t stamp = 0;
        Mat4 m{1.0f};
    };
    std::vector<MatrixMemo> matrixMemo;  // open addressing, size a power of two
    uint32_t memoStamp = 0;
    size_t memoCount = 0;  // entries filled in this sync
    Mat4 memoOverflow{1.0f};
    bool memoOverflowed =
        false;  // a matrix came from the transform instead (set, never cleared, by MemoMatrix)

    int ignoreCounts[32][32] = {};

    // Reused buffers of the per-frame path.
    std::vector<int> candidates;
    std::vector<CastHit> castHits;
    std::vector<Overlap> overlapScratch;
    // The pairs live in a pool, each in a place it keeps while it lasts, so that a pair found
    // again is neither copied nor looked for (a still list keeps its place); the lists of a
    // step are places in creation order. A pair that left stays readable until the next
    // search (its exit is delivered from there); a free place has serials 0.
    std::vector<Pair> pairPool;
    std::vector<uint32_t> freePairs;
    std::vector<uint32_t> exitedPairs;      // the last step's exits, freed at the next search
    std::vector<uint32_t> pairOrder;        // the last step's pairs, in creation order
    std::vector<uint32_t> pairOrderBefore;  // the one before (while its exits are delivered)
    uint32_t PairPlace();                   // a free place in the pool
    [[gnu::noinline]] uint32_t NewPairPlace();  // PairPlace when none is free: the pool grows
    // Where a pair was last looked up, by a hash of its ids (any place: Report checks it holds
    // the pair).
    static constexpr int kPairSeenBits = 8;
    uint32_t pairSeen[1 << kPairSeenBits] = {};
    // What this step's search made of the last step's pairs, by their place in the pool.
    // carried: as it was; standing: as it was, reported by a still list (its measure flag set)
    // (Not a character type, so that a store to it leaves the loads around it standing.)
    // A free place of the pool is marked kFree.
    enum Found : uint8_t { kNotFound = 0, kFound = 1, kCarried = 2, kStanding = 3, kFree = 4 };
    std::vector<Found> prevFound;
    std::vector<Found> placeMarks;  // prevFound before the search: kFree or kNotFound
    size_t foundCount = 0;          // of prevFound not kNotFound
    std::vector<Pair> newPairs;     // not in the last step's list
    std::vector<Event> events;
    // The events that either side had handlers of the kind for when they were built; while no
    // object gains handlers, delivery visits only these (the others would call nobody).
    std::vector<uint32_t> heardEvents;
    // Colliders removed during delivery: their pairs leave the list once it is done, so that
    // the events keep their places.
    std::vector<uint64_t> droppedInDelivery;
    // A step whose list stayed in place has only stays, each pair's in its place: they are not
    // written out then.
    bool eventsAllStay = false;
    size_t eventCount = 0;
    Event EventAt(size_t k) const { return eventsAllStay ? Event{Phase::Stay, pairOrder[k]} : events[k]; }
    // The places of this step's pairs in the list that either side had handlers for, and the
    // list's counts, good while `heardPairsStamp` is BuildEvents' stamp (no object gained
    // handlers) and no pair came or went since.
    std::vector<uint32_t> heardPairs;
    uint64_t heardPairsStamp = 0;
    StepStats listStats;
    // The heard events as they are (heardEvents holds their places in the whole order).
    std::vector<Event> heardEventAt;
    std::vector<uint32_t> heardNext;  // QuickMerge's heardPairs for the new list
    std::vector<uint32_t> exitAt;     // QuickMerge's exits: their places in the last step's list
    // A merge that wrote only the heard events: `events` is written out when delivery needs all.
    bool eventsUnwritten = false;
    void QuickMerge(uint64_t hooksStamp);
    // Whether either side of `pair` has handlers of its kind now (a pair whose colliders are
    // not where they were found is left for delivery to judge).
    bool HeardNow(const Pair& pair) const;
    void WriteAllEvents();
    const Pair& EventPair(const Event& e) const { return pairPool[e.index]; }
    std::vector<Rigidbody*> bodyOrder;
    bool bodyOrderStale = true;  // a body came or went since bodyOrder was sorted

    int64_t syncedFrame = -1;
    int64_t syncedStep = -1;
    // Transform::LastChangeStamp() at the end of the last sync: while it stands, no transform
    // changed (nor came onto the moved list) and a sync has nothing to do.
    uint64_t syncedChanges = ~uint64_t(0);
    int64_t stepCount = 0;
    bool deliveringEvents = false;
    uint64_t removals = 0;         // colliders taken out so far
    uint64_t removalsAtPairs = 0;  // `removals` when the last step's pairs were found
    StepStats stats;
};

inline PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Get().Service<PhysicsWorld>();
}

}  // namespace engine
