#pragma once
// Stepwise routines as C++20 coroutines. A routine is a member function returning Routine
// that `co_await`s one of the waits below:
//
//   Routine Foo::IE_Blink() {
//       co_await WaitForSeconds(0.3f);   // game time; time scale 0 freezes it
//       co_await NextFrame();            // resumes after the next frame's updates
//       co_await WaitForEndOfFrame();    // resumes at this frame's end
//       co_await IE_Other();             // runs a nested routine on the same host to its end
//   }
//
// Routines are started on a component (Component::StartCoroutine) and die with it.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Component;

struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Something that finishes on its own (a scene load, a web request, an asset load).
struct AsyncOperation {
    virtual ~AsyncOperation() = default;
    bool isDone = false;
    float progress = 0.0f;
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitForAsync {
    explicit WaitForAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    std::shared_ptr<AsyncOperation> op;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Until, Routine, Async };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;                 // Seconds: game time; RealSeconds: real time
    std::function<bool()> predicate;    // Until: resume when true
    uint32_t childId = 0;               // Routine: resume when this routine has ended
    std::shared_ptr<AsyncOperation> op; // Async: resume when done
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type* promise;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitState wait;
        Component* host = nullptr;  // valid while the routine runs (the scheduler checks)
        uint32_t id = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(WaitForFixedUpdate);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(WaitForAsync w);
        WaitAwaiter await_transform(Routine child);        // nested routine on the same host
        WaitAwaiter await_transform(RoutineHandle other);  // any running routine
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(handle); }
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

}  // namespace engine
