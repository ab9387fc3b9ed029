/*
 * Runs the dependency check on a worker thread and keeps a list of logged events. The worker
 * publishes the ready flag before it calls the continuation, and one thread member is reused, so
 * each check joins the previous one first. The mutex guards the event list alone.
 */
#include "engine/sdk/Analytics.h"

#include "engine/sdk/SdkRecorder.h"

namespace engine {

namespace {
constexpr const char* kSdk = "analytics";
}  // namespace

Analytics::~Analytics() { WaitForCheck(); }

void Analytics::CheckDependenciesAsync(std::function<void(bool available)> continuation) {
    recorder.Record(kSdk, "checkDependencies");
    // Assigning to a std::thread that is still joinable terminates the process, so the old worker
    // is joined first.
    WaitForCheck();
    const bool available = willBeAvailable;
    worker = std::thread([this, available, next = std::move(continuation)] {
        ready.store(available, std::memory_order_release);
        if (!next) return;
        // The continuation belongs to the caller; a throw must not end the process.
        try {
            next(available);
        } catch (...) {
            recorder.Record(kSdk, "continuationFailed");
        }
    });
}

// Must not be called from the continuation, since a thread cannot join itself.
void Analytics::WaitForCheck() {
    if (worker.joinable()) worker.join();
}

void Analytics::LogEvent(std::string_view name) {
    recorder.Record(kSdk, "logEvent", name);
    std::lock_guard lock(mutex);
    events.push_back({std::string(name), {}, 0});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, int value) {
    recorder.Record(kSdk, "logEvent", std::string(name) + " " + std::string(parameter) + "=" + std::to_string(value));
    std::lock_guard lock(mutex);
    events.push_back({std::string(name), std::string(parameter), value});
}

// Returns a copy, because a reference would be read outside the lock.
std::vector<AnalyticsEvent> Analytics::Events() const {
    std::lock_guard lock(mutex);
    return events;
}

}  // namespace engine
