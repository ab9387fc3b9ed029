/*
 * Plays an icon animation in two halves: OnData prepares and shows the object, and the animation
 * event Ani_ShowResult reports back and hides it.
 */
#include "lobby/widgets/UpAniMono.h"

#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "lobby/DataAccess.h"

namespace lobby {

void UpAniMono::ApplyFields(const engine::FieldReader& fields) {
    img_Item_R = fields.ComponentOf<engine::Image>("img_Item_R");
    img_Item_L = fields.ComponentOf<engine::Image>("img_Item_L");
    objAni = fields.Object("objAni");
}

void UpAniMono::Awake() {
    // The event is bound by its name, so the string must match the event name in the animation.
    AddAnimationEvent("Ani_ShowResult", [this] { Ani_ShowResult(); });
}

void UpAniMono::OnData(int modelId, std::function<void()> callback) {
    // Stored before the object is activated, so the event can't reach an earlier caller's
    // callback.
    completion = std::move(callback);
    transform().SetLocalPosition(engine::Vec3(0.0f));
    // Without an icon name both images keep their old icon, and the animation still plays.
    if (auto icon = HeroIconName(modelId)) {
        core::CommonFunction::SetIcon(img_Item_R.Get(), *icon);
        core::CommonFunction::SetIcon(img_Item_L.Get(), *icon);
    }
    gameObject().SetActive(true);
    SetAnimatorEnabled(true);
}

void UpAniMono::Ani_ShowResult() {
    // The callback runs while the object is still active; hiding comes after it.
    if (completion) completion();
    gameObject().SetActive(false);
    SetAnimatorEnabled(false);
}

void UpAniMono::SetAnimatorEnabled(bool on) {
    if (!objAni) return;
    if (auto* animator = objAni->GetComponent<engine::Animator>()) animator->SetEnabled(on);
}

}  // namespace lobby
