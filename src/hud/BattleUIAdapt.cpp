/*
 * Turns the canvas's proportions into a pair of equal and opposite vertical offsets on the panel.
 */
#include "hud/BattleUIAdapt.h"

#include "engine/Serialization.h"
#include "engine/ui/RectTransform.h"

namespace hud {

bool BattleUIAdapt::Adapt() {
    engine::RectTransform* canvas = _rectInfo_1.Get();
    engine::RectTransform* panel = _rectInfo_2.Get();
    if (!canvas || !panel) return false;
    const engine::Vec2 size = canvas->size();
    // The width is tested first, so the ratio never divides by zero.
    if (size.x <= 0.0f || size.y / size.x <= 2.0f) return false;
    // A 1080 by 2400 canvas gives (2400 - 2160) / 2 = 120 units at each end.
    const float off = (size.y - 2.0f * size.x) / 2.0f;
    panel->SetOffsetMin(engine::Vec2(0.0f, off));
    panel->SetOffsetMax(engine::Vec2(0.0f, -off));
    return true;
}

void BattleUIAdapt::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("_rectInfo_1")) _rectInfo_1 = fields.ComponentOf<engine::RectTransform>("_rectInfo_1");
    if (fields.Has("_rectInfo_2")) _rectInfo_2 = fields.ComponentOf<engine::RectTransform>("_rectInfo_2");
}

}  // namespace hud
