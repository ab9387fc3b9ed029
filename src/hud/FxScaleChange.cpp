/*
 * Resets an effect's scale on each activation, then steps the transform's current scale toward the
 * target every frame, without keeping progress of its own.
 */
#include "hud/FxScaleChange.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"

namespace hud {

void FxScaleChange::Register() {
    if (!engine::ComponentRegistry::Has(kTypeName))
        engine::ComponentRegistry::Register<FxScaleChange>(kTypeName);
}

void FxScaleChange::ApplyFields(const engine::FieldReader& fields) {
    StartSize = fields.Vector3("StartSize", StartSize);
    EndSize = fields.Vector3("EndSize", EndSize);
    ChangeSpeed = fields.Float("ChangeSpeed", ChangeSpeed);
}

void FxScaleChange::OnEnable() {
    transform().SetLocalScale(StartSize);
}

void FxScaleChange::Update() {
    const float step = engine::Time::deltaTime() * ChangeSpeed;
    engine::Vec3 s = transform().localScale();
    for (int i = 0; i < 3; ++i) {
        const float d = EndSize[i] - s[i];
        // The last step lands exactly on the target: with a step of 0.1, 1.0 goes to 1.1, 1.2,
        // then 1.25.
        s[i] = std::abs(d) <= step ? EndSize[i] : s[i] + (d > 0.0f ? step : -step);
    }
    transform().SetLocalScale(s);
}

}  // namespace hud
