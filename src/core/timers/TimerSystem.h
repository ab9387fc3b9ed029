#pragma once
// Millisecond timers on the UTC wall clock, stepped once a frame by the TimerSystem
// component (which survives scene loads). A timer has a lifetime, an optional interval
// callback and a final callback; it is measured on the device's clock, not game time, so it
// keeps counting while the game is paused or in the background. After a gap the first step
// sees the whole gap: at most one interval call with the whole gap as its argument, then
// the final callback if the lifetime has passed.
//
// Mode timers are also listed in ModeList, so the game mode can end them all at game over
// (RemoveAllModeList) without their callbacks. A timer whose step throws is removed and
// the pass goes on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/Callback.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace core {

class TimerSystem : public engine::Component {
public:
    class Timer {
    public:
        // Starts the clock now; interval 1000 ms.
        Timer();
        // Bound to a scene object: ends silently once the object is gone.
        explicit Timer(engine::GameObject* boundObject);

        int64_t uOffset = 0;  // start: UTC clock in 100 ns ticks
        int preSec = 0;       // elapsed ms at the last interval call (0 at start)
        int offset = 0;       // elapsed ms at start (0)
        bool hasBoundObject = false;
        int interval = 1000;                 // minimum ms between interval calls (strictly more than this)
        int lifeTime = 0;                    // ms from start until the final callback
        Callback<int> intervalCallback;      // ms since the last interval call; may be empty
        Callback<> callback;                 // the final callback; may be empty
        engine::Ref<engine::GameObject> go;  // the bound object, when hasBoundObject

        bool isComplete() const { return complete; }
        void SetIsComplete(bool value) { complete = value; }
        // True when not bound, else whether the bound object still exists.
        bool canCallbak() const { return !hasBoundObject || static_cast<bool>(go); }
        // Milliseconds left counted from the last interval call (shown as remaining match time).
        int surplusTime() const { return lifeTime + offset - preSec; }

        // One step: the interval call while the lifetime runs, else the final callback and end.
        void OnUpdate();
        void Interval(int data);
        void Reset();                                 // clears isComplete and restarts the clock
        void Reset(engine::GameObject* boundObject);  // rebinds and restarts uOffset and preSec
        void OnComplete();                            // empties the callbacks and the object, marks complete
        void Clear();                                 // empties the callbacks and the object only
        std::string ToString() const;

    private:
        int ElapsedMs() const;
        bool complete = false;
    };

    using TimerPtr = std::shared_ptr<Timer>;

    // The component enabled last; null while none has been enabled or once it is destroyed.
    static TimerSystem* Inst() { return mInst.Get(); }

    TimerPtr AddTimer(TimerPtr timer);
    TimerPtr AddModeTimer(TimerPtr timer);
    TimerPtr AddTimer(int lifeTime, Callback<> callback);
    TimerPtr AddModeTimer(int lifeTime, Callback<> callback);
    TimerPtr AddTimer(engine::GameObject* go, int lifeTime, Callback<> callback);
    TimerPtr AddTimer(int lifeTime, Callback<> callback, Callback<int> interval);
    // Takes the timer out of the running list without marking it complete (it stays in
    // ModeList); false when it is not running.
    bool Remove(const TimerPtr& timer);
    // Marks every mode timer complete (dropped by the next pass, no callback) and empties ModeList.
    void RemoveAllModeList();
    // Drops every running timer at once, without callbacks (ModeList unchanged).
    void RemoveAll();

    // One pass over the running timers (called every frame while the component is active).
    void UpdateTimer();

    const std::vector<TimerPtr>& list() const { return timers; }
    const std::vector<TimerPtr>& ModeList() const { return modeTimers; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override { UpdateTimer(); }

private:
    static engine::Ref<TimerSystem> mInst;

    std::vector<TimerPtr> timers;      // running, in the order added
    std::vector<TimerPtr> modeTimers;  // the current game mode's (also in timers)
};

}  // namespace core
