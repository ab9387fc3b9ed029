/*
 * Runs millisecond timers from one list, each measuring real time from a stored UTC start rather
 * than adding up frame times. UpdateTimer drives each Timer, which reports intervals until its
 * lifetime is reached and then calls its callback and marks itself complete. Completed timers
 * leave the list on a later visit, and one that throws is dropped at once. Mode timers sit in a
 * second list as well, so they can be ended together.
 */
#include "core/timers/TimerSystem.h"

#include "core/util/DateHandle.h"
#include "core/util/DebugGame.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace core {

engine::Ref<TimerSystem> TimerSystem::mInst;

// ---- Timer

TimerSystem::Timer::Timer() : uOffset(DateHandle::UtcNowTicks()) {}

TimerSystem::Timer::Timer(engine::GameObject* boundObject) : Timer() {
    hasBoundObject = true;
    go = boundObject;
}

int TimerSystem::Timer::ElapsedMs() const {
    // Kept in range: a run longer than 24 days, or a clock set back, must not wrap around.
    const int64_t ms = DateHandle::GetTimeStampMs(uOffset);
    return static_cast<int>(
        std::clamp<int64_t>(ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TimerSystem::Timer::OnUpdate() {
    if (canCallbak()) {
        const int elapsed = ElapsedMs();
        // The final callback runs once elapsed reaches lifeTime, and that update makes no interval
        // call. When canCallbak refuses, the timer ends without its callback.
        if (elapsed < lifeTime) {
            Interval(elapsed);
            return;
        }
        if (callback) callback();
    }
    // Dropping the callbacks releases whatever they captured even if someone still holds the
    // timer. A throwing callback skips these lines, and UpdateTimer then removes the timer.
    go = nullptr;
    callback = {};
    intervalCallback = {};
    complete = true;
}

void TimerSystem::Timer::Interval(int data) {
    if (!intervalCallback) return;
    // Widened first so that two far-apart int values cannot overflow.
    const int64_t gap = static_cast<int64_t>(data) - preSec;
    // The callback gets the milliseconds since its last call, not the total. With an interval of
    // 1000 and updates at 600, 1010, 1900 and 2020, it runs at 1010 and 2020, with 1010 each time.
    if (gap > interval) {
        intervalCallback(static_cast<int>(gap));
        preSec = data;
    }
}

// Keeps lifeTime and the callbacks, but a timer that has finished has lost its callbacks and needs
// new ones.
void TimerSystem::Timer::Reset() {
    complete = false;
    uOffset = DateHandle::UtcNowTicks();
    preSec = 0;
    offset = 0;
}

void TimerSystem::Timer::Reset(engine::GameObject* boundObject) {
    go = boundObject;
    uOffset = DateHandle::UtcNowTicks();
    preSec = 0;
}

// Ends the timer without running its callback.
void TimerSystem::Timer::OnComplete() {
    Clear();
    complete = true;
}

void TimerSystem::Timer::Clear() {
    callback = {};
    intervalCallback = {};
    go = nullptr;
}

std::string TimerSystem::Timer::ToString() const {
    const engine::GameObject* bound = go.Get();
    return "[Timer: offset=" + std::to_string(offset) + ", lifeTime=" + std::to_string(lifeTime) +
           ", interval=" + std::to_string(interval) +
           ", go=" + (bound ? bound->name() : std::string("null")) + "]";
}

// ---- TimerSystem

void TimerSystem::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void TimerSystem::OnEnable() {
    mInst = this;
}

TimerSystem::TimerPtr TimerSystem::AddTimer(TimerPtr timer) {
    // Null timers are kept out here, so UpdateTimer can use entries untested.
    if (timer) timers.push_back(timer);
    return timer;
}

TimerSystem::TimerPtr TimerSystem::AddModeTimer(TimerPtr timer) {
    if (timer) {
        timers.push_back(timer);
        modeTimers.push_back(timer);
    }
    return timer;
}

TimerSystem::TimerPtr TimerSystem::AddTimer(int lifeTime, Callback<> callback) {
    auto timer = std::make_shared<Timer>();
    timer->lifeTime = lifeTime;
    timer->callback = std::move(callback);
    return AddTimer(std::move(timer));
}

TimerSystem::TimerPtr TimerSystem::AddModeTimer(int lifeTime, Callback<> callback) {
    auto timer = std::make_shared<Timer>();
    timer->lifeTime = lifeTime;
    timer->callback = std::move(callback);
    return AddModeTimer(std::move(timer));
}

TimerSystem::TimerPtr TimerSystem::AddTimer(engine::GameObject* go, int lifeTime, Callback<> callback) {
    auto timer = std::make_shared<Timer>(go);
    timer->lifeTime = lifeTime;
    timer->callback = std::move(callback);
    return AddTimer(std::move(timer));
}

TimerSystem::TimerPtr TimerSystem::AddTimer(int lifeTime, Callback<> callback, Callback<int> interval) {
    auto timer = std::make_shared<Timer>();
    timer->lifeTime = lifeTime;
    timer->callback = std::move(callback);
    timer->intervalCallback = std::move(interval);
    return AddTimer(std::move(timer));
}

bool TimerSystem::Remove(const TimerPtr& timer) {
    auto it = std::find(timers.begin(), timers.end(), timer);
    if (it == timers.end()) return false;
    timers.erase(it);
    return true;
}

void TimerSystem::RemoveAllModeList() {
    // Marking instead of erasing leaves the main list unshifted, so a callback may call this
    // during UpdateTimer, which drops the timers when it reaches them.
    for (const TimerPtr& t : modeTimers) t->SetIsComplete(true);
    modeTimers.clear();
}

void TimerSystem::RemoveAll() {
    timers.clear();
}

void TimerSystem::UpdateTimer() {
    size_t i = 0;
    // The size is read anew each round, so timers added by a callback are visited in the same
    // pass.
    while (i < timers.size()) {
        TimerPtr timer = timers[i];  // kept alive while its callbacks run
        if (timer->isComplete()) {
            timer->Clear();
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
            // The next timer has moved into place i, so i stays.
            continue;
        }
        try {
            timer->OnUpdate();
            // Skipped when OnUpdate throws; Remove then brings the next timer into this place.
            ++i;
        } catch (const std::exception& e) {
            // Searches by pointer, as the callback may have changed positions before it threw.
            Remove(timer);
            DebugGame::LogError("关闭了一个报错的计时器");
            DebugGame::LogError(e.what());
        } catch (...) {
            Remove(timer);
            DebugGame::LogError("关闭了一个报错的计时器");
            DebugGame::LogError("unknown error");
        }
    }
}

}  // namespace core
