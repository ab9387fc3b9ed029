#pragma once
// A press indicator that grows its foreground to the background's size over 0.35 s and then
// pulses. Its three operations take the stick's callbacks; nothing subscribes them.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace hud {

class PressIconLogic : public engine::Component {
public:
    static constexpr const char* kTypeName = "PressIconLogic";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kGrowSeconds = 0.35f;

    engine::Ref<engine::Image> PressIconBg;
    engine::Ref<engine::Image> PressIconFg;

    void MoveStart(engine::Vec2 position);
    void Move(engine::Vec2 position);
    void End(bool isFire);

    bool Pressed() const { return _press; }
    bool Pulsing() const { return _openAnim; }

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void StopPulse();
    engine::Vec2 _initVec2{0.0f, 0.0f};  // the foreground's size at creation
    bool _press = false;
    float _pressTime = 0.0f;
    bool _openAnim = false;
    engine::Tween _tweener;
};

}  // namespace hud
