/*
 * Delays a widget's setup until the local hero exists, then shows that hero's crystal count. Start
 * launches the waiting routine, which calls Init; the crystal widget's Init stores the hero and
 * the listener token, and OnUIDestroy needs both to unsubscribe.
 */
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
    // Drops any earlier subscription first, so a repeated Init leaves one listener, not two.
    OnUIDestroy();
    // The listener captures a handle instead of this, so a count that arrives after the widget is
    // destroyed finds null and does nothing.
    engine::Ref<ShowUI_CrystalKey> self(this);
    _hero = hero;
    _token = hero->RegisterCrystalUpdate([self](int count) {
        if (ShowUI_CrystalKey* widget = self.Get()) widget->ShowCount(count);
    });
}

void ShowUI_CrystalKey::OnUIDestroy() {
    if (characters::PlayerCtrl* hero = _hero.Get(); hero && _token) hero->UnRegisterCrystalUpdate(_token);
    _hero = nullptr;
    _token = 0;
}

void ShowUI_CrystalKey::ShowCount(int count) {
    core::CommonFunction::SetText(crystalCountText.Get(), std::to_string(count));
}

}  // namespace hud
