/*
 * Builds tweens that move, scale, rotate, tint, fade, jump or shake engine objects, or drive a
 * value through a caller's own getter and setter. A factory wraps the change in a TweenDriver and
 * hands it to the current TweenSystem, which owns it from then on and returns the handle. Start
 * values are not read in the factory: the system calls the driver's Start when the tween begins
 * and then Apply with eased progress, so Start must come before Apply. With no engine running,
 * factories return an empty handle and the kill and count calls return 0. Drivers hold plain
 * references or pointers to their objects, so the target passed along with them is what ends the
 * tween when the object goes.
 */
#include "engine/tween/Tweens.h"

#include "engine/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

// The progress is not clamped in these overloads, so an ease that overshoots carries the value
// past its goal: Lerp(2, 4, 1.5) gives 5.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
Color Lerp(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
}
float Add(float a, float b) {
    return a + b;
}
Vec2 Add(const Vec2& a, const Vec2& b) {
    return a + b;
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return a + b;
}
Color Add(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color Scaled(const Color& c, float f) {
    return c * f;
}
template <class T>
T Scaled(const T& v, float f) {
    return v * f;
}
// Built from Add and Scaled so that a value type needs no minus of its own. TransformWrite::Write
// forms its loop offset in the same way, as goal + start * -1, which keeps the two paths
// numerically equal.
template <class T>
T Diff(const T& a, const T& b) {
    return Add(a, Scaled(b, -1.0f));
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vec3 Snap(const Vec3& v) {
    return Vec3(std::round(v.x), std::round(v.y), std::round(v.z));
}

// A value moved through a getter and a setter. The factories below hand in their lambdas
// as they are (a call per frame, no std::function in between); To() hands in functions.
template <class T, class Get = std::function<T()>, class Set = std::function<void(T)>>
class ValueDriver : public TweenDriver {
public:
    ValueDriver(Get get, Set set, T goal) : getter(std::move(get)), setter(std::move(set)), to(goal) {}
    // The start is whatever the getter returns now, not at creation, so a tween that waited begins
    // from the current value. A relative goal of 3 from a start of 10 becomes 13. The sum
    // overwrites the goal, so another relative Start on the same driver would add the start again.
    void Start(bool relative) override {
        from = getter();
        if (relative) to = Add(from, to);
    }
    void Apply(float e, int cycle) override {
        T v = Lerp(from, to, e);
        // Incremental loops shift the value by one whole span per finished loop: from 2 to 5 at e
        // = 0.5 in cycle 2 gives 3.5 + 3 * 2 = 9.5.
        if (cycle > 0) v = Add(v, Scaled(Diff(to, from), static_cast<float>(cycle)));
        setter(v);
    }

private:
    Get getter;
    Set setter;
    T from{};
    T to;
};

// A transform's local scale, local position or one axis of it, written by a TransformWrite
// (the advance makes the write in line; the numbers are those of a ValueDriver with a
// getter and setter of the same value).
class TransformDriver : public TweenDriver {
public:
    // For a single axis, only the component `axis` of the goal is used; the caller leaves the
    // others at 0.
    TransformDriver(Transform& t, TransformWrite::Field field, const Vec3& goal, int axis = 0) {
        write.transform = &t;
        write.field = field;
        write.axis = static_cast<uint8_t>(axis);
        write.to = goal;
    }
    void Start(bool relative) override {
        Transform& t = *write.transform;
        switch (write.field) {
            case TransformWrite::Field::LocalScale:
                write.from = t.localScale();
                break;
            case TransformWrite::Field::LocalPosition:
                write.from = t.localPosition();
                break;
            case TransformWrite::Field::LocalPositionAxis:
                // Only the tweened component is captured. The others stay 0 in both from and to,
                // and Write does not read them in this mode.
                write.from[write.axis] = t.localPosition()[write.axis];
                break;
        }
        // Must follow the capture above, since it needs the fresh start value; after it, the write
        // no longer changes.
        if (relative) write.to = write.from + write.to;
    }
    void Apply(float e, int cycle) override { write.Write(e, cycle); }
    // Points into this driver, so the pointer is good only as long as the driver lives.
    const TransformWrite* InlineWrite() const override { return &write; }

private:
    TransformWrite write;
};

// Get and Set are deduced, so a factory's lambdas are stored by their own types while T is named
// by the caller. The system is looked up first, and without one neither the driver nor the tween
// is made.
template <class T, class Get, class Set>
Tween Make(Get get, Set set, T to, float duration, const Object* target) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return {};
    return sys->Create(std::make_unique<ValueDriver<T, Get, Set>>(std::move(get), std::move(set), to),
                       duration, target);
}

// Turns a transform in world or local space. Start records the rotation both as a quaternion and
// as Euler angles because the modes interpolate different forms. The loop count is ignored, so
// incremental loops repeat the same turn instead of adding to it.
class RotationDriver : public TweenDriver {
public:
    RotationDriver(Transform& t, Vec3 e, RotateMode m, bool isLocal)
        : target(t), euler(e), mode(m), local(isLocal) {}
    void Start(bool relative) override {
        fromRot = local ? target.localRotation() : target.rotation();
        fromEuler = local ? target.localEulerAngles() : target.eulerAngles();
        // `euler` itself is left untouched: the two axis-add modes read it as an offset from the
        // start, so `relative` makes no difference to them.
        toEuler = relative ? fromEuler + euler : euler;
        toRot = relative ? fromRot * QuatFromEuler(euler) : QuatFromEuler(euler);
    }
    void Apply(float e, int /*cycle*/) override {
        Quat q;
        switch (mode) {
            case RotateMode::Fast:
                // Slerp takes the shorter arc, so a turn from 0 to 270 degrees about one axis goes
                // 90 degrees the other way.
                q = glm::slerp(fromRot, toRot, e);
                break;
            case RotateMode::FastBeyond360:
                // Interpolating the angles themselves keeps whole turns: from 0 to 720 degrees, e
                // = 0.25 gives 180 and the object spins twice.
                q = QuatFromEuler(fromEuler + (toEuler - fromEuler) * e);
                break;
            case RotateMode::LocalAxisAdd:
                // Multiplying on the right turns about the object's own starting axes; the case
                // below multiplies on the left, which turns about the axes of the space the
                // rotation is given in.
                q = fromRot * QuatFromEuler(euler * e);
                break;
            case RotateMode::WorldAxisAdd:
                q = QuatFromEuler(euler * e) * fromRot;
                break;
        }
        if (local)
            target.SetLocalRotation(q);
        else
            target.SetRotation(q);
    }

private:
    Transform& target;  // the tween's link: never used after it died
    Vec3 euler;
    RotateMode mode;
    bool local;
    Quat fromRot = kQuatIdentity;
    Quat toRot = kQuatIdentity;
    Vec3 fromEuler{0.0f};
    Vec3 toEuler{0.0f};
};

// Moves in a straight line from start to goal and adds a row of equal hops to y. At least one hop
// is made, even when the caller asks for zero or fewer. The loop count is ignored.
class JumpDriver : public TweenDriver {
public:
    JumpDriver(Transform& t, Vec3 goal, float p, int n, bool s, bool isLocal)
        : target(t), to(goal), power(p), jumps(std::max(1, n)), snapping(s), local(isLocal) {}
    void Start(bool relative) override {
        from = local ? target.localPosition() : target.position();
        if (relative) to += from;
    }
    void Apply(float e, int /*cycle*/) override {
        Vec3 p = Lerp(from, to, e);
        // The whole part of `phase` is the hop number and the fraction is the place within it:
        // with 3 jumps, e = 0.5 gives phase 1.5, so f = 0.5, the top of the second hop, where 4 *
        // 0.5 * 0.5 = 1 times `power` is added.
        float phase = e * static_cast<float>(jumps);
        float f = phase - std::floor(phase);
        // At e = 1 the fraction is already 0; this matters for e above 1, where the fraction would
        // start another hop. The value then stays on the straight line.
        if (e >= 1.0f) f = 0.0f;
        p.y += power * 4.0f * f * (1.0f - f);  // one parabola per hop, `power` high at its middle
        // Rounding comes after the arc is added, so the hop heights land on whole numbers too.
        if (snapping) p = Snap(p);
        if (local)
            target.SetLocalPosition(p);
        else
            target.SetPosition(p);
    }

private:
    Transform& target;
    Vec3 to;
    float power;
    int jumps;
    bool snapping;
    bool local;
    Vec3 from{0.0f};
};

// Shakes a local position along a path of random offsets that Start lays out in advance; Apply
// only walks it, so a given progress gives the same position however frames fall. The path begins
// and ends at offset zero, which brings the transform back to where it started. `relative` and the
// loop count have no effect.
class ShakeDriver : public TweenDriver {
public:
    ShakeDriver(Transform& t, float d, Vec3 s, int v, float r, bool snap, bool fade, uint32_t seed)
        : target(t),
          duration(d),
          strength(s),
          vibrato(v),
          randomness(r),
          snapping(snap),
          fadeOut(fade),
          rng(static_cast<int>(seed)) {}
    void Start(bool /*relative*/) override {
        origin = target.localPosition();
        // The number of segments: a vibrato of 10 over 0.5 seconds gives 5. At least 2 are needed
        // to have one displaced point between the two zero ends.
        int n = std::max(2, static_cast<int>(std::round(static_cast<float>(vibrato) * duration)));
        points.clear();
        points.reserve(static_cast<size_t>(n) + 1);
        points.push_back(Vec3(0.0f));
        Vec3 dir = rng.onUnitSphere();
        float maxTurn = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
        for (int i = 1; i < n; ++i) {
            // Each shake heads back the other way, turned by up to `randomness`.
            Vec3 back = -dir;
            // A cross product with a random direction gives a random axis at right angles to
            // `back`, so the turn below is the full angle between `back` and the new direction.
            Vec3 axis = glm::cross(back, rng.onUnitSphere());
            // A random direction almost parallel to `back` leaves next to no axis to normalize, so
            // a fixed direction is tried instead. If that has zero length too, the shake goes
            // straight back, unturned.
            if (glm::length(axis) < 1e-4f) axis = glm::cross(back, Vec3(0, 1, 0.5f));
            // A `randomness` of 0 makes every turn 0, so the shake runs to and fro along one line.
            float turn = rng.Range(0.0f, 1.0f) * maxTurn;
            dir = glm::length(axis) > 0 ? glm::angleAxis(turn, glm::normalize(axis)) * back : back;
            // Fading shrinks the offsets evenly towards the end: with n = 5 the factors are 0.8,
            // 0.6, 0.4 and 0.2.
            float fade = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            // `strength` scales per component, so a zero component keeps that axis still.
            points.push_back(dir * strength * fade);
        }
        points.push_back(Vec3(0.0f));
    }
    void Apply(float e, int /*cycle*/) override {
        // Before Start the list is empty, and size() - 1 below would wrap round to a huge unsigned
        // number.
        if (points.size() < 2) return;
        float segs = static_cast<float>(points.size() - 1);
        float s = std::clamp(e, 0.0f, 1.0f) * segs;
        // The cap matters at the very end: with 5 segments, e = 1 gives s = 5, and index 4 with a
        // fraction of 1 reaches the last point without reading past it.
        size_t i = std::min(static_cast<size_t>(s), points.size() - 2);
        // Offsets are added to the position captured at Start, so movement of the transform by
        // others during the shake is overwritten.
        Vec3 p = origin + Lerp(points[i], points[i + 1], s - static_cast<float>(i));
        if (snapping) p = Snap(p);
        target.SetLocalPosition(p);
    }

private:
    Transform& target;
    float duration;
    Vec3 strength;
    int vibrato;
    float randomness;
    bool snapping;
    bool fadeOut;
    RandomGenerator rng;
    Vec3 origin{0.0f};
    std::vector<Vec3> points;
};

// The counterpart of Make for a driver that is already built; with no system, the driver is
// destroyed here and the handle comes back empty.
Tween Attach(std::unique_ptr<TweenDriver> driver, float duration, const Object* target) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return {};
    return sys->Create(std::move(driver), duration, target);
}

// Moves one component, where `axis` is 0 for x, 1 for y and 2 for z. The local form uses a
// TransformDriver, whose write the system can make in line; the world form goes through a getter
// and setter.
Tween Axis(Transform& t, int axis, float to, float duration, bool local) {
    if (local) {
        Vec3 goal(0.0f);
        goal[axis] = to;
        return Attach(
            std::make_unique<TransformDriver>(t, TransformWrite::Field::LocalPositionAxis, goal, axis),
            duration, &t);
    }
    Transform* p = &t;
    return Make<float>([p, axis, local] { return (local ? p->localPosition() : p->position())[axis]; },
                       [p, axis, local](float v) {
                           // The position is read afresh on each write and only one component
                           // replaced, so tweens on the other axes can run at the same time.
                           Vec3 pos = local ? p->localPosition() : p->position();
                           pos[axis] = v;
                           if (local)
                               p->SetLocalPosition(pos);
                           else
                               p->SetPosition(pos);
                       },
                       to, duration, &t);
}

}  // namespace

// Snapping rounds the written positions only; the captured start and the goal keep their
// fractions, so the motion still runs on the exact line underneath.
Tween Tweens::Move(Transform& t, const Vec3& to, float duration, bool snapping) {
    Transform* p = &t;
    return Make<Vec3>([p] { return p->position(); },
                      [p, snapping](Vec3 v) { p->SetPosition(snapping ? Snap(v) : v); }, to, duration, &t);
}

Tween Tweens::LocalMove(Transform& t, const Vec3& to, float duration, bool snapping) {
    // A snapped move is not a plain straight-line write, so it cannot be a TransformWrite and
    // takes the getter and setter path below.
    if (!snapping)
        return Attach(std::make_unique<TransformDriver>(t, TransformWrite::Field::LocalPosition, to),
                      duration, &t);
    Transform* p = &t;
    return Make<Vec3>([p] { return p->localPosition(); },
                      [p, snapping](Vec3 v) { p->SetLocalPosition(snapping ? Snap(v) : v); }, to, duration,
                      &t);
}

Tween Tweens::MoveX(Transform& t, float to, float d) {
    return Axis(t, 0, to, d, false);
}
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return Axis(t, 1, to, d, false);
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return Axis(t, 2, to, d, false);
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return Axis(t, 0, to, d, true);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return Axis(t, 1, to, d, true);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return Axis(t, 2, to, d, true);
}

Tween Tweens::AnchorPos(RectTransform& t, const Vec2& to, float d) {
    RectTransform* p = &t;
    return Make<Vec2>([p] { return p->anchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); }, to,
                      d, &t);
}

Tween Tweens::AnchorPosX(RectTransform& t, float to, float d) {
    RectTransform* p = &t;
    // The setter reads the current y back on each write, so this can run beside AnchorPosY on the
    // same object.
    return Make<float>([p] { return p->anchoredPosition().x; },
                       [p](float v) { p->SetAnchoredPosition(Vec2(v, p->anchoredPosition().y)); }, to, d, &t);
}

Tween Tweens::AnchorPosY(RectTransform& t, float to, float d) {
    RectTransform* p = &t;
    return Make<float>([p] { return p->anchoredPosition().y; },
                       [p](float v) { p->SetAnchoredPosition(Vec2(p->anchoredPosition().x, v)); }, to, d, &t);
}

Tween Tweens::Scale(Transform& t, const Vec3& to, float d) {
    return Attach(std::make_unique<TransformDriver>(t, TransformWrite::Field::LocalScale, to), d, &t);
}

Tween Tweens::Scale(Transform& t, float to, float d) {
    return Scale(t, Vec3(to), d);
}

Tween Tweens::Rotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
    return Attach(std::make_unique<RotationDriver>(t, euler, mode, false), d, &t);
}

Tween Tweens::LocalRotate(Transform& t, const Vec3& euler, float d, RotateMode mode) {
    return Attach(std::make_unique<RotationDriver>(t, euler, mode, true), d, &t);
}

Tween Tweens::Tint(Graphic& g, const Color& to, float d) {
    Graphic* p = &g;
    return Make<Color>([p] { return p->color(); }, [p](Color c) { p->SetColor(c); }, to, d, &g);
}

Tween Tweens::Fade(Graphic& g, float alpha, float d) {
    Graphic* p = &g;
    // Only alpha is replaced in the current colour, so changes to red, green and blue made while
    // the fade runs are kept.
    return Make<float>([p] { return p->color().a; }, [p](float a) { p->SetColor(p->color().WithAlpha(a)); },
                       alpha, d, &g);
}

Tween Tweens::Tint(SpriteRenderer& r, const Color& to, float d) {
    SpriteRenderer* p = &r;
    return Make<Color>([p] { return p->color; }, [p](Color c) { p->color = c; }, to, d, &r);
}

Tween Tweens::Fade(SpriteRenderer& r, float alpha, float d) {
    SpriteRenderer* p = &r;
    return Make<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, d, &r);
}

Tween Tweens::Fade(CanvasGroup& g, float alpha, float d) {
    CanvasGroup* p = &g;
    return Make<float>([p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, alpha, d, &g);
}

// A material is not passed as a link target, so the lambdas hold shared ownership and keep it
// alive while the driver exists. The property name is copied because the view may not outlast this
// call. A null material gives an empty handle.
Tween Tweens::Tint(std::shared_ptr<Material> m, const Color& to, float d, std::string_view property) {
    if (!m) return {};
    std::string prop(property);
    return Make<Color>([m, prop] { return m->GetColor(prop); }, [m, prop](Color c) { m->SetColor(prop, c); },
                       to, d, nullptr);
}

Tween Tweens::Fade(std::shared_ptr<Material> m, float alpha, float d, std::string_view property) {
    if (!m) return {};
    std::string prop(property);
    return Make<float>([m, prop] { return m->GetColor(prop).a; },
                       [m, prop](float a) { m->SetColor(prop, m->GetColor(prop).WithAlpha(a)); }, alpha, d,
                       nullptr);
}

Tween Tweens::FillAmount(Image& img, float to, float d) {
    Image* p = &img;
    return Make<float>([p] { return p->fillAmount(); }, [p](float v) { p->SetFillAmount(v); }, to, d, &img);
}

// No target is linked in the To overloads, so nothing ends the tween when objects used by the
// functions go away: the caller must keep them alive or kill the tween first.
Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float to, float d) {
    return Make<float>(std::move(g), std::move(s), to, d, nullptr);
}

Tween Tweens::To(std::function<Vec2()> g, std::function<void(Vec2)> s, const Vec2& to, float d) {
    return Make<Vec2>(std::move(g), std::move(s), to, d, nullptr);
}

Tween Tweens::To(std::function<Vec3()> g, std::function<void(Vec3)> s, const Vec3& to, float d) {
    return Make<Vec3>(std::move(g), std::move(s), to, d, nullptr);
}

Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, const Color& to, float d) {
    return Make<Color>(std::move(g), std::move(s), to, d, nullptr);
}

Tween Tweens::Jump(Transform& t, const Vec3& to, float power, int numJumps, float d, bool snapping) {
    return Attach(std::make_unique<JumpDriver>(t, to, power, numJumps, snapping, false), d, &t);
}

Tween Tweens::LocalJump(Transform& t, const Vec3& to, float power, int numJumps, float d, bool snapping) {
    return Attach(std::make_unique<JumpDriver>(t, to, power, numJumps, snapping, true), d, &t);
}

// Goes to the system directly instead of through Attach because the driver also needs a seed from
// it. The duration is passed twice: the driver uses it to count the shakes, the system to time the
// tween.
Tween Tweens::ShakePosition(Transform& t, float d, const Vec3& strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return {};
    Tween tw = sys->Create(std::make_unique<ShakeDriver>(t, d, strength, vibrato, randomness, snapping,
                                                         fadeOut, sys->NextShakeSeed()),
                           d, &t);
    // Linear progress gives the path's segments equal time; a different ease would bunch the
    // shakes together at one end.
    tw.SetEase(Ease::Linear);
    return tw;
}

Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return ShakePosition(t, d, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Sequence Tweens::NewSequence() {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->CreateSequence() : Sequence();
}

// A sequence of an interval followed by a callback, so the callback falls at `delay` seconds. The
// sequence is returned as a plain Tween, through which the caller can still kill the call before
// it happens.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    Sequence s = NewSequence();
    s.AppendInterval(delay);
    s.AppendCallback(std::move(callback));
    s.SetUpdate(ignoreTimeScale);
    return s;
}

// Returns how many tweens were killed, counting top-level ones only: a tween nested in a sequence
// is not counted by itself.
int Tweens::Kill(const Object* target, bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->KillTarget(target, complete) : 0;
}

bool Tweens::IsTweening(const Object* target) {
    TweenSystem* sys = TweenSystem::Current();
    return sys && sys->IsTweening(target);
}

int Tweens::KillAll(bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->KillAll(complete) : 0;
}

int Tweens::ActiveCount() {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->ActiveCount() : 0;
}

}  // namespace engine
