#pragma once
// Tweens: values moved from where they are to a goal over a time, advanced by the engine
// every frame (in game time, real time with SetUpdate(true), or physics steps).
//
// A tween captures its start value when it starts (after its delay), eases its progress
// (OutQuad unless told otherwise), may loop (restart, yoyo or incremental), and calls its
// callbacks: start, update (every step it moves), step complete (each loop), complete and
// kill. A completed tween is killed. Kill(false) leaves the value where it is and skips the
// completion; Kill(true) jumps to the end and completes first. A tween linked to a target
// (the object or component it moves) dies silently, without callbacks, once the target is
// destroyed. Sequences run tweens one after another (Append), together (Join) or at set
// times (Insert), with intervals and callbacks between them.
//
// Tween and Sequence are handles: copies name the same tween, and a handle of a tween that
// is gone answers "not active" and ignores every call.

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class TweenSystem;
struct TweenCore;

enum class LoopType { Restart, Yoyo, Incremental };
enum class TweenUpdate { Normal, Fixed };

class Tween {
public:
    Tween() = default;

    bool IsActive() const;    // not killed, not completed, target alive
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;  // completed (it is then gone, so this is true only at its end callbacks)
    float Duration(bool includeLoops = true) const;  // -1 for infinite loops
    float Elapsed(bool includeLoops = true) const;   // seconds played, delay excluded
    int CompletedLoops() const;

    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    void Restart();

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 loops forever
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetUpdate(TweenUpdate update, bool ignoreTimeScale = false);
    // The goal is an offset from the start value instead of a value.
    Tween& SetRelative(bool relative = true);
    // The tween dies with this object or component.
    Tween& SetLink(const Object* target);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& other) const { return serial == other.serial; }

protected:
    friend class TweenSystem;
    friend class Sequence;
    TweenCore* Core() const;
    // The core, for a call that changes it (the system's kept lanes are then looked at again).
    TweenCore* CoreToChange() const;

    uint32_t slot = 0;
    uint64_t serial = 0;  // unique over all engines, so stale handles never match
};

class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);  // alongside the last appended tween
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenSystem;
};

}  // namespace engine
