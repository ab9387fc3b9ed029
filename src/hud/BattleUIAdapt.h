#pragma once
// Fits the battle HUD panel to very tall screens: once, when its view is created, a canvas
// taller than twice its width keeps the panel exactly twice as high as wide, centred, by
// insetting it at the bottom and the top.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class RectTransform;
}

namespace hud {

class BattleUIAdapt : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleUIAdapt";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::RectTransform> _rectInfo_1;  // the canvas
    engine::Ref<engine::RectTransform> _rectInfo_2;  // the HUD panel to fit

    // The fit itself, with the canvas's size: true when the panel was inset.
    bool Adapt();

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override { Adapt(); }
};

}  // namespace hud
