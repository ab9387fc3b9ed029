/*
 * Places objects in a parent/child tree and tells the rest of the engine when a placement changes.
 * Local position, rotation and scale are the stored truth; world values are worked out by walking
 * the parents, and world setters convert back to local ones. A change stamps the transform from
 * one global clock, which keeps the cached matrix honest, and may then put it on the moved list
 * and call its watchers. The collider and watcher counts cover whole subtrees, so each change of
 * parent must carry them from the old ancestors to the new.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// The axis may have any length except zero, which cannot be normalized.
Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& degrees) {
    // z first, then x, then y.
    Quat qx = glm::angleAxis(glm::radians(degrees.x), Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(glm::radians(degrees.y), Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(glm::radians(degrees.z), Vec3(0, 0, 1));
    // The rightmost factor acts on a vector first. EulerFromQuat undoes exactly this product, so
    // the two must change together.
    return glm::normalize(qy * qx * qz);
}

namespace {
// Brings an angle into [0, 360): -90 becomes 270. Values within 1e-4 of 360 become 0, because a
// tiny negative angle plus 360 can round to 360 itself.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; element (row r, col c) is m[c][r].
    float m12 = m[2][1];  // row 1, col 2
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 or -90 degrees yaw and roll turn about the same line, and the atan2
    // arguments below shrink towards zero. Only their combination can be recovered: pitch 90, yaw
    // 50, roll 20 comes back as (90, 30, 0).
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

// Builds a rotation from three perpendicular axes: right = up x forward, then a true up = forward
// x right, so upDir need not be perpendicular to the direction. A direction shorter than 1e-6
// gives the identity.
Quat LookRotation(const Vec3& forwardDir, const Vec3& upDir) {
    float len = glm::length(forwardDir);
    if (len < 1e-6f) return kQuatIdentity;
    Vec3 f = forwardDir / len;
    Vec3 r = glm::cross(upDir, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: pick any right axis.
        r = glm::cross(Vec3(0, 0, 1), f);
        // The substitute up is z, which fails in turn when the direction itself lies along z.
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

namespace {
std::vector<Transform*> movedList;  // one thread drives the engine
}  // namespace

// A new transform takes a fresh stamp, so it counts as changed against any stamp taken earlier.
Transform::Transform() : changeStamp(++changeCounter) {}

Transform::~Transform() {
    // Watchers are not called here; clearing their pointer makes a later RemoveWatcher return
    // early instead of reaching a destroyed transform.
    for (TransformWatcher* w = watchers; w; w = w->nextWatcher) w->watched = nullptr;
    if (movedIndex < 0) return;  // not listed, or watched by the physics
    // The last entry fills the gap, so removal needs no search but does not keep the order:
    // destroying A in [A, B, C] leaves [C, B]. When this is the last entry, the pop simply drops
    // it.
    Transform* last = movedList.back();
    movedList[static_cast<size_t>(movedIndex)] = last;
    last->movedIndex = movedIndex;
    movedList.pop_back();
}

const std::vector<Transform*>& Transform::Moved() {
    return movedList;
}

void Transform::ClearMoved() {
    // Without this reset the transforms would still count as listed, and their next change would
    // be missed.
    for (Transform* t : movedList) t->movedIndex = kNotListed;
    movedList.clear();
}

// Out of line: NoteMoved stays a stamp and a test where it is inlined.
[[gnu::noinline]] void Transform::ListMoved() {
    if (watchedBelow) TellWatchers();
    // Listed already or watched by its stamp, or nothing below for the physics: called for
    // the watchers alone.
    if (movedIndex != kNotListed || collidersBelow <= 0) return;
    movedIndex = static_cast<int>(movedList.size());
    movedList.push_back(this);
}

// Ends stamp watching and makes up for changes that were kept off the list meanwhile. With seen =
// 40 and a stamp now at 43, the transform is listed; with the stamp still 40 it only becomes
// listable again.
void Transform::StopWatchingSince(uint64_t seen) {
    if (movedIndex != kWatched) return;
    movedIndex = kNotListed;
    // Its watchers heard of the change when it was made.
    if (changeStamp == seen || collidersBelow <= 0) return;
    movedIndex = static_cast<int>(movedList.size());
    movedList.push_back(this);
}

void Transform::AddWatcher(TransformWatcher& w) {
    if (w.watched == this) return;
    // Leaving the old transform first keeps its list and the counts above it right, since a
    // watcher has a single link and can sit in one list only.
    if (w.watched) w.watched->RemoveWatcher(w);
    w.watched = this;
    w.nextWatcher = watchers;
    watchers = &w;
    AddWatchedBelow(1);
}

void Transform::RemoveWatcher(TransformWatcher& w) {
    if (w.watched != this) return;
    // p points at the link that leads to each node, so the head and a middle node are unlinked the
    // same way.
    for (TransformWatcher** p = &watchers; *p; p = &(*p)->nextWatcher)
        if (*p == &w) {
            *p = w.nextWatcher;
            break;
        }
    w.watched = nullptr;
    w.nextWatcher = nullptr;
    AddWatchedBelow(-1);
}

// Out of line: a transform nobody watches pays one test in NoteMoved.
[[gnu::noinline]] void Transform::TellWatchers() {
    // The next link is read after the callback returns, so a callback must not add or remove
    // watchers in this list.
    for (TransformWatcher* w = watchers; w; w = w->nextWatcher) w->OnWatchedTransformMoved();
    // A parent's move also moves its descendants; the count skips branches that hold no watcher.
    for (Transform* c : childList)
        if (c->watchedBelow) c->TellWatchers();
}

void Transform::DetachFromParent() {
    if (!parentTransform) return;
    NoteAxesMoved();
    // Both counts come off through the old parent, so this must happen before parentTransform is
    // cleared. A subtree with 3 colliders takes 3 from every ancestor.
    if (collidersBelow) parentTransform->AddCollidersBelow(-collidersBelow);
    if (watchedBelow) parentTransform->AddWatchedBelow(-watchedBelow);
    auto& siblings = parentTransform->childList;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parentTransform = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = newParent; p; p = p->parentTransform)
        if (p == this) return;
    // The world placement depends on the old parents, so it is read before detaching.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    DetachFromParent();
    NoteAxesMoved();
    parentTransform = newParent;
    if (newParent) newParent->childList.push_back(this);
    // Mirrors the subtraction in DetachFromParent: the new ancestors gain what the old ones lost.
    if (newParent && collidersBelow) newParent->AddCollidersBelow(collidersBelow);
    if (newParent && watchedBelow) newParent->AddWatchedBelow(watchedBelow);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
        NoteAxesMoved();
        // World scale 2 under a parent scale of 4 gives local 0.5. An axis where the parent is 0
        // keeps the world value, avoiding a division by zero.
        localScl = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                        parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                        parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    // A root has no parent to switch it off, so it is refreshed as if below an active one.
    gameObject().RefreshActiveInHierarchy(newParent ? newParent->gameObject().activeInHierarchy() : true);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return childList[static_cast<size_t>(index)];
}

// Follows one name per level, as in "body/arm/hand", taking the first child that matches and never
// going back to try a later sibling of the same name. An empty path gives null, not this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->childList)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    auto& s = parentTransform->childList;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    auto& s = parentTransform->childList;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The limit is the size without this child, so index is its final place: moving A to 2 in [A,
    // B, C] gives [B, C, A]. SetAsLastSibling passes 3 there and is clamped to 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parentTransform) SetSiblingIndex(static_cast<int>(parentTransform->childList.size()));
}

Mat4 Transform::localToWorldMatrix() const {
    if (matrixKnown && !ChangedSince(matrixAt)) return matrix;
    Mat4 local =
        glm::translate(Mat4(1.0f), localPos) * glm::mat4_cast(localRot) * glm::scale(Mat4(1.0f), localScl);
    // The parent's matrix comes through the same cache, so siblings share the work done for it.
    matrix = parentTransform ? parentTransform->localToWorldMatrix() * local : local;
    // The stamp comes from the global clock, not from this transform, so a later change to any
    // parent is newer than it and makes the cached matrix stale.
    matrixAt = changeCounter;
    matrixKnown = true;
    return matrix;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Needs a parent, as do the other two BelowParent helpers; the inline callers in the header test
// for one.
Vec3 Transform::PositionBelowParent() const {
    return parentTransform->TransformPoint(localPos);
}

void Transform::SetPositionBelowParent(const Vec3& value) {
    localPos = parentTransform->InverseTransformPoint(value);
    NoteMoved();
}

Quat Transform::rotation() const {
    return parentTransform ? glm::normalize(parentTransform->rotation() * localRot) : localRot;
}

void Transform::SetRotation(const Quat& value) {
    // Solves parent * local = value for the local rotation.
    localRot = parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * value)
                               : glm::normalize(value);
    NoteAxesMoved();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
}

Vec3 Transform::LossyScaleBelowParent() const {
    // Scales multiply per axis without regard to rotations between the levels.
    return parentTransform->lossyScale() * localScl;
}

Vec3 Transform::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
    return rotation() * Vec3(0, 1, 0);
}
void Transform::SetForward(const Vec3& direction) {
    SetRotation(LookRotation(direction));
}

// Points go up and down the hierarchy one level at a time with vector operations: cheaper
// than building 4x4 matrices, and this is on every physics and movement path.
Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 inParent = localPos + localRot * (localScl * local);
    return parentTransform ? parentTransform->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Recurses first, so the root's placement is undone first and this one's last, the reverse of
    // TransformPoint.
    Vec3 inParent = parentTransform ? parentTransform->InverseTransformPoint(world) : world;
    Vec3 unrotated = glm::inverse(localRot) * (inParent - localPos);
    // An axis with scale 0 has no inverse; its coordinate becomes 0.
    return Vec3(localScl.x != 0 ? unrotated.x / localScl.x : 0.0f,
                localScl.y != 0 ? unrotated.y / localScl.y : 0.0f,
                localScl.z != 0 ? unrotated.z / localScl.z : 0.0f);
}

Vec3 Transform::TransformDirection(const Vec3& local) const {
    return rotation() * local;
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

Vec3 Transform::TransformVector(const Vec3& local) const {
    Vec3 inParent = localRot * (localScl * local);
    return parentTransform ? parentTransform->TransformVector(inParent) : inParent;
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
    // In Self space the step is turned by the rotation but not scaled, so its length stays that of
    // delta.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    Quat q = QuatFromEuler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World case multiplies on
        // the left, about the world's.
        localRot = glm::normalize(localRot * q);
        NoteAxesMoved();
    } else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
    Quat q = AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        localRot = glm::normalize(localRot * q);
        NoteAxesMoved();
    } else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    // Swings the offset from the point, then turns the object by the same amount. About the
    // origin, 90 degrees around y takes (0, 0, 1) to (1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    Vec3 dir = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

}  // namespace engine
