/*
 * Reads and sets the frame clock kept in the engine's TimeState: the readers narrow its doubles to
 * float where the signature asks for it, the setters write straight into it, and fixedDeltaTime
 * comes from a constant without touching the engine.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {

namespace {
const Engine::TimeState& T() { return Engine::Get().time(); }
}  // namespace

float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::realtimeSinceStartupAsDouble() { return T().realtime; }
float Time::fixedDeltaTime() { return static_cast<float>(kFixedStep); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
// A negative scale is stored as 0, so -0.5 pauses game time.
void Time::SetTimeScale(float scale) { Engine::Get().time().timeScale = scale < 0 ? 0.0 : scale; }
int64_t Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Engine::Get().time().targetFrameRate = fps; }

}  // namespace engine
