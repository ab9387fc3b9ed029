#pragma once
// What the renderer would read, kept per engine so every test starts clean: the screen's
// size in pixels, the enabled cameras and the materials shared by name. Nothing here draws.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class Camera;
class Material;

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class RenderState : public EngineSystem {
public:
    static constexpr int kPriority = 500;

    // The live engine's state; null when no engine exists.
    static RenderState* Current();

    int screenWidth = 1920;   // pixels
    int screenHeight = 1080;  // pixels
    float dpi = 326.0f;
    int sleepTimeout = SleepTimeout::SystemSetting;
    uint64_t screenSerial = 0;  // bumped on every size change, so layouts notice cheaply

    // Enabled cameras in the order they were enabled (maintained by Camera).
    std::vector<Camera*> cameras;

    // The material shared under `name` by every renderer that names it; made on first use.
    std::shared_ptr<Material> SharedMaterial(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
};

// The screen as the game reads it (pixels; the origin is the bottom-left corner).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetResolution(int width, int height);  // sizes below 1 are refused with a log line
    static uint64_t ChangeCount();
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace engine
