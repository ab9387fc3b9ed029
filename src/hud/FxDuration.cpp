/*
 * Counts up frame time on an active effect and, at the limit, offers the object to one hook shared
 * by every instance.
 */
#include "hud/FxDuration.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"

namespace hud {

namespace {
FxDuration::TakeBack& Hook() {
    static FxDuration::TakeBack hook;
    return hook;
}
}  // namespace

void FxDuration::Register() {
    engine::ComponentRegistry::Register<FxDuration>(kTypeName);
}

void FxDuration::SetTakeBack(TakeBack hook) {
    Hook() = std::move(hook);
}

void FxDuration::ApplyFields(const engine::FieldReader& fields) {
    DestroyTime = fields.Float("DestroyTime", 0.0f);
}

void FxDuration::Update() {
    if (DestroyTime <= 0.0f) return;
    elapsed += engine::Time::deltaTime();
    if (elapsed < DestroyTime) return;
    // Zeroed before the object is given away: if the hook takes it but leaves it active, a full
    // DestroyTime is counted again.
    elapsed = 0.0f;
    engine::GameObject& go = gameObject();
    if (Hook() && Hook()(go)) return;
    go.SetActive(false);
}

}  // namespace hud
