/*
 * Gives static access to the live engine's render state. Each Screen call looks the state up
 * afresh and keeps nothing itself; without an engine, reads return fixed defaults and writes have
 * no effect.
 */
#include "engine/render/RenderState.h"

#include "engine/Log.h"
#include "engine/render/Material.h"

namespace engine {

RenderState* RenderState::Current() {
    Engine* e = Engine::Current();
    return e ? &e->Service<RenderState>() : nullptr;
}

// Repeated names return the same object, so a change made through one holder shows for all. The
// map's own reference keeps a material alive when no renderer uses it.
std::shared_ptr<Material> RenderState::SharedMaterial(std::string_view name) {
    if (auto it = materials.find(name); it != materials.end()) return it->second;
    auto m = std::make_shared<Material>(std::string(name));
    materials.emplace(std::string(name), m);
    return m;
}

namespace {
// These match RenderState's initial size, so a read before an engine exists gives the same answer.
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;
}  // namespace

int Screen::width() {
    RenderState* s = RenderState::Current();
    return s ? s->screenWidth : kDefaultWidth;
}

int Screen::height() {
    RenderState* s = RenderState::Current();
    return s ? s->screenHeight : kDefaultHeight;
}

float Screen::dpi() {
    RenderState* s = RenderState::Current();
    return s ? s->dpi : 326.0f;
}

void Screen::SetResolution(int w, int h) {
    if (w < 1 || h < 1) {
        Debug::LogError("Screen.SetResolution: " + std::to_string(w) + "x" + std::to_string(h) + " is not a screen size");
        return;
    }
    RenderState* s = RenderState::Current();
    // Setting the current size again leaves the serial alone, while changing width and height
    // together raises it by one. Comparing ChangeCount with a remembered value relies on this.
    if (!s || (s->screenWidth == w && s->screenHeight == h)) return;
    s->screenWidth = w;
    s->screenHeight = h;
    ++s->screenSerial;
}

uint64_t Screen::ChangeCount() {
    RenderState* s = RenderState::Current();
    return s ? s->screenSerial : 0;
}

int Screen::sleepTimeout() {
    RenderState* s = RenderState::Current();
    return s ? s->sleepTimeout : SleepTimeout::SystemSetting;
}

void Screen::SetSleepTimeout(int value) {
    if (RenderState* s = RenderState::Current()) s->sleepTimeout = value;
}

}  // namespace engine
