#pragma once
// The social SDK's stand-in. Init completes at the next frame step on the main thread: the
// SDK then reports itself initialised (unless the setting "social_available" says it never
// will) and calls the init callback either way, as the real one does. App events logged
// before it is initialised wait, in order, and are sent when it is; an SDK that never
// initialises keeps them waiting. ShowOverlay plays the SDK covering the game with its
// interface (the hide/show callback gets false, then true).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SdkRecorder;

class Social {
public:
    explicit Social(SdkRecorder& sink) : recorder(sink) {}

    void SetWillInitialise(bool value) { willInitialise = value; }

    bool IsInitialized() const { return initialized; }
    // `onHideUnity(isGameShown)`: false when the SDK's interface covers the game, true after.
    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideUnity);
    void ActivateApp();
    void LogAppEvent(std::string_view name);
    // Events sent, and events waiting for the initialisation.
    const std::vector<std::string>& AppEvents() const { return appEvents; }
    const std::vector<std::string>& WaitingAppEvents() const { return waiting; }

    void ShowOverlay(bool covering);

    void Update();

private:
    SdkRecorder& recorder;
    bool willInitialise = true;
    bool initialized = false;
    bool initPending = false;
    std::function<void()> initComplete;
    std::function<void(bool)> hideUnity;
    std::vector<std::string> appEvents;
    std::vector<std::string> waiting;
};

}  // namespace engine
