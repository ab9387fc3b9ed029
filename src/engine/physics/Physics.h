#pragma once
// The physics queries in the phone engine's shape, against the live engine's world.
// A layer mask is the sum of 1 << layer over the layers wanted (AllLayers for every one).
// Results are sorted by distance, ties by the colliders' creation order, so they are the
// same on every run. The *All and Overlap forms clear `out` and fill it; reuse the vector
// across frames and no allocation happens.

#include "engine/Layers.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace engine {

class Physics {
public:
    static constexpr float kInfinity = 1.0e30f;
    using QTI = QueryTriggerInteraction;

    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = AllLayers,
                        QTI triggers = QTI::UseGlobal);
    static int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                          float maxDistance = kInfinity, int layerMask = AllLayers,
                          QTI triggers = QTI::UseGlobal);
    // A segment test: true when anything lies between the two points.
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = AllLayers,
                         QTI triggers = QTI::UseGlobal);
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = AllLayers,
                         QTI triggers = QTI::UseGlobal);

    // Colliders the sphere overlaps where it starts are not hits unless `startInside` asks.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = AllLayers,
                           QTI triggers = QTI::UseGlobal,
                           CastStartInside startInside = CastStartInside::Skip);
    static int SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                             std::vector<RaycastHit>& out, float maxDistance = kInfinity,
                             int layerMask = AllLayers, QTI triggers = QTI::UseGlobal,
                             CastStartInside startInside = CastStartInside::Skip);
    static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                             int layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static bool CheckSphere(const Vec3& center, float radius, int layerMask = AllLayers,
                            QTI triggers = QTI::UseGlobal);

    // Counted: every `true` call holds the two layers apart until a matching `false` call.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vec3 gravity();
    static void SetGravity(const Vec3& value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Makes the queries see transforms changed by hand since the last physics step.
    static void SyncTransforms();
};

}  // namespace engine
