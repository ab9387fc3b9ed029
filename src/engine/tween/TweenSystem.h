#pragma once
// The engine system that owns and advances every tween (see Tween.h for the behaviour).
// Tweens live in slots; a killed tween's slot is freed at the end of the next advance,
// never inside a callback, so a callback may kill or create tweens freely.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

// The value write of a driver that moves a transform's local scale, its local position or
// one axis of it in a straight line between two values (the most common tweens of all): the
// advance makes it in line instead of calling the driver, and the driver's Apply makes it
// through the same function, so both give the same numbers.
struct TransformWrite {
    enum class Field : uint8_t { LocalScale, LocalPosition, LocalPositionAxis };
    Transform* transform = nullptr;
    Field field = Field::LocalScale;
    uint8_t axis = 0;  // LocalPositionAxis: which one (its from/to are that component)
    Vec3 from{0.0f};
    Vec3 to{0.0f};

    void Write(float eased, int cycle) const {
        if (field == Field::LocalPositionAxis) {
            const float a = from[axis], b = to[axis];
            float v = a + (b - a) * eased;
            if (cycle > 0) v = v + (b + a * -1.0f) * static_cast<float>(cycle);
            Vec3 p = transform->localPosition();
            p[axis] = v;
            transform->SetLocalPosition(p);
            return;
        }
        Vec3 v = from + (to - from) * eased;
        if (cycle > 0) v = v + (to + from * -1.0f) * static_cast<float>(cycle);
        if (field == Field::LocalScale)
            transform->SetLocalScale(v);
        else
            transform->SetLocalPosition(v);
    }
};

// Moves one value; made by the tween factories.
struct TweenDriver {
    virtual ~TweenDriver() = default;
    // Captures the start value (and turns a relative goal into an absolute one).
    virtual void Start(bool relative) = 0;
    // Writes the value at eased progress `eased`; `cycle` counts loops for incremental loops.
    virtual void Apply(float eased, int cycle) = 0;
    // A driver whose Apply is exactly a TransformWrite's Write, once started, hands it out
    // here (it stays the driver's and does not change after Start).
    virtual const TransformWrite* InlineWrite() const { return nullptr; }
};

struct TweenCore {
    struct Item {
        float at = 0.0f;
        uint32_t slot = 0;  // a nested tween, or 0 for a callback
        uint64_t serial = 0;
        std::function<void()> callback;
        bool fired = false;
    };

    uint64_t serial = 0;
    bool isSequence = false;
    bool nested = false;  // owned by a sequence, advanced by it
    std::unique_ptr<TweenDriver> driver;
    std::vector<Item> items;  // sequences

    float duration = 0.0f;  // one loop (sequences: their items' span)
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool ignoreTimeScale = false;
    TweenUpdate update = TweenUpdate::Normal;
    bool relative = false;

    Ref<Object> target;
    bool hasTarget = false;

    double position = 0.0;  // seconds since it began, delay included (double: long runs stay exact)
    int completedLoops = 0;
    bool started = false;
    bool paused = false;
    bool complete = false;
    bool killed = false;
    // Its make-up allows the steady frame: started, not a sequence, a driver and a length,
    // no per-update callback. Set by the general path, cleared when a callback is set.
    bool plain = false;
    const TransformWrite* write = nullptr;  // the driver's InlineWrite, taken once it started
    float lastAppendAt = 0.0f;              // sequences: where Join places a tween

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool TargetGone() const { return hasTarget && !target.Get(); }
    bool Alive() const { return !killed && !complete && !TargetGone(); }
    double Span() const;  // delay plus all loops; infinite for endless loops
};

class TweenSystem : public EngineSystem {
public:
    static constexpr int kPriority = 100;

    // The live engine's tween system; null when no engine exists.
    static TweenSystem* Current();
    // Whether a plain tween's steady frame takes the short way in the advance (tests compare
    // it with the general way).
    static inline bool steadyShortcut = true;

    // A new tween with this driver and duration, started on the next advance.
    Tween Create(std::unique_ptr<TweenDriver> driver, float duration, const Object* target);
    Sequence CreateSequence();
    TweenCore* Resolve(uint32_t slot, uint64_t serial) const;

    void Kill(TweenCore& core, bool complete);
    void Restart(TweenCore& core);
    // Nests `child` in `sequence` at `at` seconds; false (logged) when it cannot be nested.
    bool Nest(TweenCore& sequence, uint32_t childSlot, uint64_t childSerial, float at);
    // Kills the top-level tweens linked to `target`; returns how many.
    int KillTarget(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    int KillAll(bool complete);
    int ActiveCount() const;  // live top-level tweens

    // Per-shake random stream, so shakes do not draw from the game's shared generator.
    uint32_t NextShakeSeed() { return ++shakeSeed; }
    // A tween was set to advance with the physics steps (until then FixedStep does nothing).
    void NoteFixedTween() { anyFixed = true; }
    // Something about a tween or the list of tweens changed through a call (a new tween, a
    // kill, a setting): the kept lanes are made again before they are used.
    void NoteChanged() { ++changeEpoch; }

    void Update() override;
    void FixedStep(double fixedDt) override;

private:
    // How a steady frame writes its value: in line to a transform (a TransformWrite's
    // field, with the same arithmetic, its from/to difference taken once), or through the
    // driver (any other driver, and an incremental loop past its first).
    enum class LaneWrite : uint8_t { Scale, Position, PositionAxis, Driver };
    // The tweens of one update kind as the last passes found them, in the order of `order`
    // (entry k is order[k]), each with what its next steady frames need worked out ahead:
    // the span of play-head values (past the delay, plus the end slack) over which its loop
    // stays the same and it does not end. Good while changeEpoch stands; an entry the pass
    // had to take the general way is worked out again from its new state.
    // How an entry's next frame goes: the scale write with the default ease on scaled time
    // (the common UI tween), any other steady frame, or the way through StepLaneEntry.
    enum class LaneStep : uint8_t { ScaleOutQuad, Steady, General };
    struct LaneEntry {
        // What the scale write's steady frame reads comes first, so that the pass over the
        // lane reads few lines an entry, and none of the tween's own.
        // The play head of a ScaleOutQuad entry: while the lane holds the play heads
        // (Lane::held) this one is the tween's and its core's may be behind.
        double position = 0.0;
        Transform* transform = nullptr;      // the written transform (not for Driver)
        double until = 0.0;                  // steady while t + slack < until (t past the delay)
        double delay = 0.0, duration = 0.0;  // the tween's, as doubles
        double cycleStart = 0.0;             // the loop's start (loop * duration)
        Vec3 from{0.0f};                     // the write's start value
        Vec3 delta{0.0f};                    // its goal minus its start
        LaneStep step = LaneStep::General;
        bool back = false;  // a yoyo loop going back
        LaneWrite kind = LaneWrite::Driver;
        uint8_t axis = 0;   // PositionAxis: which one
        bool yoyo = false;  // its loops go back and forth
        bool realTime = false;
        // Its loop's end is taken from the entry alone: an in-line write, no loop-end callback
        // and no incremental loops, so that nothing the end reads lies beyond the entry and
        // the tween's play head.
        bool crossInLane = false;
        uint8_t easeCode = static_cast<uint8_t>(kDefaultEase);  // the tween's ease, in a byte
        TweenCore* core = nullptr;
        int cycleArg = 0;  // the loop for incremental loops, else 0
        int loops = 0;     // the tween's loops (-1: endless)
        bool Steady() const { return step != LaneStep::General; }
        Ease ease() const { return static_cast<Ease>(easeCode); }
    };
    struct Lane {
        std::vector<LaneEntry> entries;
        uint64_t epoch = 0;
        bool valid = false;
        // The play heads of its ScaleOutQuad entries are newer than their tweens' (the pass
        // keeps them in the entries, so that a steady frame does not touch the tween):
        // anything that reads or sets a tween's play head outside the pass hands them back
        // first (HandBackPositions). Set only by the pass, on a valid lane.
        mutable bool held = false;
    };
    static void Refresh(LaneEntry& entry, TweenUpdate update);
    // Writes the held play heads back to their tweens (see Lane::held).
    void HandBackPositions() const {
        if (lanes[0].held || lanes[1].held) HandBackHeld();
    }
    [[gnu::noinline]] void HandBackHeld() const;
    // Sets what a steady entry keeps of loop `cycle`: where its steady span ends, where the
    // loop starts and which way it goes.
    static void EnterLoop(LaneEntry& entry, int cycle);
    // The step of a steady entry from its write, ease, clock and way.
    static void SetSteadyStep(LaneEntry& entry);
    // CrossLoop for an entry that may cross in the lane, from what the entry keeps (the same
    // numbers), and the entry moved on to the new loop; false, with nothing done, when the
    // frame ends the tween or crosses no loop end.
    static bool CrossLoopInLane(LaneEntry& entry, double dt);
    // Runs the pass from the lane; returns the place in `order` from which the general loop
    // goes on (order.size() once the lane ran to its end).
    size_t RunLane(Lane& lane, TweenUpdate update, double scaledDt, double realDt);
    // A steady lane entry's frame past its loop's end when nothing is called there and the
    // tween goes on (SeekFull's numbers); false, with nothing done, for the general way.
    bool CrossLoop(TweenCore& core, double dt);
    // A lane entry's frame the way it needs (CrossLoop or Step), and the entry worked out
    // again; false when the frame changed tweens or objects (the entry is then left as it was).
    [[gnu::noinline]] bool StepLaneEntry(LaneEntry& entry, TweenUpdate update, double scaledDt,
                                         double realDt);
    void Step(TweenCore* c, TweenUpdate update, double scaledDt, double realDt);
    void Advance(TweenUpdate update, double scaledDt, double realDt);
    // Advance from place `i` of `order` on (the lane's pass having run up to there): the
    // general steps up to `count`, the sweep of killed tweens and the lane made again.
    [[gnu::noinline]] void FinishAdvance(Lane& lane, TweenUpdate update, double scaledDt, double realDt,
                                         size_t i, size_t count);
    void Seek(TweenCore& core, double position, bool backward);
    // Seek's general path: delays, loops counted, callbacks, completion, sequences.
    [[gnu::noinline]] void SeekFull(TweenCore& core, double position, bool backward);
    void SeekChildren(TweenCore& sequence, double at, bool backward);
    void Rewind(TweenCore& sequence);
    bool Fire(TweenCore& core, const std::function<void()>& callback);
    void FreeKilled();
    void FreeSlot(uint32_t slot);

    std::vector<std::unique_ptr<TweenCore>> slots{1};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> order;  // live top-level tweens, in creation order
    int advancing = 0;
    uint32_t shakeSeed = 0;
    bool anyFixed = false;     // some tween was ever set to TweenUpdate::Fixed
    bool freeDue = false;      // a tween was killed since the last sweep of FreeKilled
    uint64_t goneAtSweep = 0;  // ObjectRegistry::GoneCount() at that sweep
    uint64_t changeEpoch = 1;  // moves on with every change NoteChanged follows
    uint64_t epochAtLastPass = 0;
    Lane lanes[2];  // by TweenUpdate
};

}  // namespace engine
