#pragma once
// Frame time as the game sees it. Scaled values follow the time scale (0 pauses game time
// and scaled waits); unscaled values follow real time. All of them are driven by the
// engine's tick, so a test or the headless runner decides how time passes.

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();  // seconds, scaled; fixedDeltaTime inside FixedUpdate (in line)
    static float unscaledDeltaTime();
    static float time();                 // game time since start, seconds
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup(); // real seconds since start, including background gaps
    static double realtimeSinceStartupAsDouble();
    static float fixedDeltaTime();       // the physics step: 1/60 s
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static bool inFixedTimeStep();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // The largest game-time step a frame takes, so a long stall does not teleport the game.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
    static constexpr double kFixedStep = 1.0 / 60.0;
};

}  // namespace engine

#include "engine/Engine.h"

namespace engine {

inline float Time::deltaTime() {
    const Engine::TimeState& t = Engine::Get().time();
    return static_cast<float>(t.inFixedStep ? kFixedStep : t.deltaTime);
}

}  // namespace engine
