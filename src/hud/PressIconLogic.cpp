/*
 * Runs a press indicator from touch to release. MoveStart shows it and starts the clock, Update
 * grows the foreground toward the background's size and then starts one pulse, and End hides it
 * and kills the tween. _press gates Update, while _openAnim keeps the pulse from being started
 * again on each later frame.
 */
#include "hud/PressIconLogic.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace hud {

namespace {

constexpr int kPulseLoops = 999999;
constexpr float kPulseScale = 1.3f;
constexpr float kPulseSeconds = 0.3f;

}  // namespace

void PressIconLogic::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("PressIconBg")) PressIconBg = fields.ComponentOf<engine::Image>("PressIconBg");
    if (fields.Has("PressIconFg")) PressIconFg = fields.ComponentOf<engine::Image>("PressIconFg");
}

void PressIconLogic::Awake() {
    // This size is the starting point of the growth in Update; without a foreground it stays at
    // zero.
    if (engine::Image* fg = PressIconFg.Get())
        if (engine::RectTransform* rt = fg->rectTransform()) _initVec2 = rt->sizeDelta();
    gameObject().SetActive(false);
}

void PressIconLogic::MoveStart(engine::Vec2 position) {
    gameObject().SetActive(true);
    transform().SetPosition(engine::Vec3(position, 0.0f));
    // A pulse can be killed in mid-swing, so the scale returns to 1 before the next press.
    transform().SetLocalScale(engine::Vec3(1.0f));
    _pressTime = 0.0f;
    _press = true;
}

void PressIconLogic::Move(engine::Vec2 position) {
    transform().SetPosition(engine::Vec3(position, 0.0f));
}

void PressIconLogic::End(bool /*isFire*/) {
    gameObject().SetActive(false);
    StopPulse();
    _press = false;
    _pressTime = 0.0f;
}

void PressIconLogic::StopPulse() {
    if (_tweener) _tweener.Kill();
    _openAnim = false;
}

void PressIconLogic::Update() {
    if (!_press) return;
    _pressTime += engine::Time::deltaTime();
    engine::Image* fg = PressIconFg.Get();
    engine::Image* bg = PressIconBg.Get();
    engine::RectTransform* fgRect = fg ? fg->rectTransform() : nullptr;
    engine::RectTransform* bgRect = bg ? bg->rectTransform() : nullptr;
    if (fgRect && bgRect) {
        // The cap stops the growth at the background's size: 0.175 s gives t = 0.5, halfway
        // between the two sizes, and 0.7 s gives 1, not 2.
        const float t = std::min(_pressTime / kGrowSeconds, 1.0f);
        fgRect->SetSizeDelta(_initVec2 + (bgRect->sizeDelta() - _initVec2) * t);
    }
    if (_pressTime >= kGrowSeconds && !_openAnim) {
        _openAnim = true;
        _tweener = engine::Tweens::Scale(transform(), kPulseScale, kPulseSeconds)
                       .SetLoops(kPulseLoops, engine::LoopType::Yoyo)
                       .SetLink(&gameObject());
    }
}

}  // namespace hud
