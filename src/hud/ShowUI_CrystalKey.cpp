#include "hud/ShowUI_CrystalKey.h"

#include "characters/PlayerCtrl.h"
#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"

#include <string>

namespace hud {

void ShowUI::Start() {
    StartCoroutine(WaitForLocalHero());
}

engine::Routine ShowUI::WaitForLocalHero() {
    while (!characters::PlayerCtrl::LocalPlayerInstance()) co_await engine::NextFrame();
    initialised = true;
    Init();
}

void ShowUI::Open() {
    if (openAction) openAction();
    gameObject().SetActive(true);
}

void ShowUI::Close() {
    if (closeAction) closeAction();
    gameObject().SetActive(false);
}

void ShowUI_CrystalKey::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("crystalCountText"))
        crystalCountText = fields.ComponentOf<engine::Text>("crystalCountText");
}

void ShowUI_CrystalKey::Init() {
    characters::PlayerCtrl* hero = characters::PlayerCtrl::LocalPlayerInstance();
    if (!hero) return;
    if (listening) *listening = false;
    listening = std::make_shared<bool>(true);
    engine::Ref<ShowUI_CrystalKey> self(this);
    std::shared_ptr<bool> on = listening;
    hero->RegisterCrystalUpdate([self, on](int count) {
        if (!*on) return;
        if (ShowUI_CrystalKey* widget = self.Get()) widget->ShowCount(count);
    });
}

void ShowUI_CrystalKey::OnUIDestroy() {
    if (listening) *listening = false;
    listening.reset();
}

void ShowUI_CrystalKey::ShowCount(int count) {
    core::CommonFunction::SetText(crystalCountText.Get(), std::to_string(count));
}

}  // namespace hud
