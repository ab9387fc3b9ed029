#pragma once
// Position, rotation and scale of an object, relative to its parent. Axes: x right, y up,
// z forward; a positive yaw turns forward towards right. Euler angles are in degrees and
// applied z, then x, then y (the phone engine's order).

#include "engine/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

enum class Space { World, Self };

// Quaternion helpers with the engine's conventions.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& rotation);  // each angle in [0, 360)
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat AngleAxis(float degrees, const Vec3& axis);
inline const Quat kQuatIdentity = Quat(1, 0, 0, 0);

class Transform;

// Hears when a transform it watches, or one of that transform's parents, is set: what
// depends on a placement can wait for a change instead of looking every frame.
class TransformWatcher {
public:
    virtual void OnWatchedTransformMoved() = 0;

protected:
    TransformWatcher() = default;
    ~TransformWatcher() = default;
    Transform* WatchedTransform() const { return watched; }

private:
    friend class Transform;
    Transform* watched = nullptr;
    TransformWatcher* nextWatcher = nullptr;
};

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Transform* parent() const { return parentTransform; }
    // With worldPositionStays the world placement is kept; otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    const std::vector<Transform*>& children() const { return childList; }
    int childCount() const { return static_cast<int>(childList.size()); }
    Transform* GetChild(int index) const;
    // A descendant by a "/"-separated path of names, active or not; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    const Vec3& localPosition() const { return localPos; }
    void SetLocalPosition(const Vec3& value) {
        localPos = value;
        NoteMoved();
    }
    const Quat& localRotation() const { return localRot; }
    void SetLocalRotation(const Quat& value) {
        localRot = glm::normalize(value);
        NoteMoved();
    }
    const Vec3& localScale() const { return localScl; }
    void SetLocalScale(const Vec3& value) {
        localScl = value;
        NoteMoved();
    }
    // SetLocalScale in two halves, for a writer that sets one transform after another in a
    // loop of its own that calls nothing between them: Set writes the value and its change
    // stamp, and gives true when the moved list or the watchers have yet to hear of it
    // (FinishNoteMoved, after the run and before anything else runs). While it gives false,
    // nothing but this transform's own fields changed. The change clock stays in the run (a
    // register) and goes back to the transforms' own when the run ends, before anything can
    // read it: the stamps are the ones SetLocalScale would give, one after another.
    class StampedScales {
    public:
        StampedScales() : counter(changeCounter) {}
        StampedScales(const StampedScales&) = delete;
        StampedScales& operator=(const StampedScales&) = delete;
        ~StampedScales() { changeCounter = counter; }
        bool Set(Transform& t, const Vec3& value) {
            t.localScl = value;
            t.changeStamp = ++counter;
            return t.MovedListDue();
        }

    private:
        uint64_t counter;
    };
    void FinishNoteMoved() { ListMoved(); }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRot); }
    void SetLocalEulerAngles(const Vec3& degrees) {
        localRot = QuatFromEuler(degrees);
        NoteMoved();
    }

    // At the root the world position is the local one; that case stays inline (shots and
    // movers set theirs every frame).
    Vec3 position() const { return parentTransform ? PositionBelowParent() : localPos; }
    void SetPosition(const Vec3& value) {
        if (parentTransform) return SetPositionBelowParent(value);
        localPos = value;
        NoteMoved();
    }
    Quat rotation() const;
    void SetRotation(const Quat& value);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    // At the root the world scale is the local one (a mover asks for it at every move).
    Vec3 lossyScale() const { return parentTransform ? LossyScaleBelowParent() : localScl; }
    void SetPositionAndRotation(const Vec3& p, const Quat& r);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    void SetForward(const Vec3& direction);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Vec3 TransformVector(const Vec3& local) const;  // rotation and scale

    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));
    void LookAt(const Transform& target, const Vec3& worldUp = Vec3(0, 1, 0)) {
        LookAt(target.position(), worldUp);
    }

    // Every transform with colliders at or below it (CollidersBelow) whose local values or
    // parent were set (or whose object changed layer) since the list was last cleared, each
    // once; the physics takes it at each sync, so that what stands still costs nothing there.
    // A transform leaves the list when it is destroyed. One the physics watches by its change
    // stamp (WatchByStamp) is never listed.
    static const std::vector<Transform*>& Moved();
    static void ClearMoved();
    // Puts this transform on the moved list (also for changes that are not its own, such as
    // a body added to its object). A transform without colliders at or below it has nothing
    // the physics could miss: a collider that comes below it is placed as it comes.
    void NoteMoved() {
        changeStamp = ++changeCounter;
        if (MovedListDue()) ListMoved();
    }
    // Whether a change must go onto the moved list or to watchers.
    bool MovedListDue() const { return (movedIndex == kNotListed && collidersBelow > 0) || watchedBelow; }
    // Watching: `watcher` hears of every NoteMoved of this transform or a parent until it is
    // taken off (or this transform goes); a watcher watches one transform at a time.
    void AddWatcher(TransformWatcher& watcher);
    void RemoveWatcher(TransformWatcher& watcher);
    // The physics looks at this transform's change stamp itself at every sync (a root object
    // with a lone collider, such as a shot): its changes stay off the moved list until
    // StopWatching. Call only while it is not on the list.
    void WatchByStamp() {
        if (movedIndex == kNotListed) movedIndex = kWatched;
    }
    void StopWatching() {
        if (movedIndex == kWatched) movedIndex = kNotListed;
    }
    // StopWatching, and onto the moved list when it changed after `seen` (its change stamp
    // when the physics last looked): a change made while watched is not lost.
    void StopWatchingSince(uint64_t seen);
    bool WatchedByStamp() const { return movedIndex == kWatched; }
    // When this transform last changed (NoteMoved), on a clock that only goes forward: a
    // transform and its parents all at or below a stamp taken earlier are where they were.
    uint64_t ChangeStamp() const { return changeStamp; }
    static uint64_t LastChangeStamp() { return changeCounter; }
    // Colliders taking part in physics at this object and below it, kept by the physics and
    // carried along by SetParent, so that a sync passes over a moved subtree without any.
    int CollidersBelow() const { return collidersBelow; }
    void AddCollidersBelow(int delta) {
        for (Transform* t = this; t; t = t->parentTransform) t->collidersBelow += delta;
    }
    // Whether this transform or one of its parents changed after `stamp`.
    bool ChangedSince(uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->parentTransform)
            if (t->changeStamp > stamp) return true;
        return false;
    }

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();
    Vec3 PositionBelowParent() const;
    Vec3 LossyScaleBelowParent() const;
    void SetPositionBelowParent(const Vec3& value);
    void ListMoved();
    void AddWatchedBelow(int delta) {
        for (Transform* t = this; t; t = t->parentTransform) t->watchedBelow += delta;
    }
    void TellWatchers();

    // The fields are laid out by use. Every frame, shots and movers read their position and
    // set it (NoteMoved), tweens set scales and the physics sync reads the whole placement:
    // all of that but the rotation sits together, the rotation just before it, and what the
    // frame does not touch after it. The class is not over-aligned: aligned, it saved a few
    // dozen cache misses in a match frame, too few to show in its time, and made every
    // object's transform an aligned allocation.
    Quat localRot = kQuatIdentity;
    TransformWatcher* watchers = nullptr;
    Transform* parentTransform = nullptr;
    uint64_t changeStamp = 0;
    Vec3 localPos{0.0f};
    Vec3 localScl{1.0f};
    static constexpr int kNotListed = -1, kWatched = -2;
    int movedIndex = kNotListed;  // place on the moved list, or kNotListed, or kWatched
    int collidersBelow = 0;
    int watchedBelow = 0;  // watchers at this transform and below it
    std::vector<Transform*> childList;
    // localToWorldMatrix as last worked out, good while neither this transform nor a parent
    // changed after matrixAt (a change stamp).
    mutable bool matrixKnown = false;
    mutable uint64_t matrixAt = 0;
    mutable Mat4 matrix{1.0f};
    inline static uint64_t changeCounter = 0;  // one thread drives the engine
};

}  // namespace engine
