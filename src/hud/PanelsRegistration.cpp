/*
 * Connects the HUD panels to the engine, the lobby and the launcher through registries and
 * callbacks. RegisterPanels enters the component types first, then the wait window and the
 * launcher hooks, and finally subscribes to scene loads. From then on the work is driven by
 * callbacks: a hook forwards to a window singleton, and a loaded scene leads to BindKillBanner.
 */
#include "hud/PanelsRegistration.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/UiLayout.h"
#include "hud/PassiveUI.h"
#include "hud/PressIconLogic.h"
#include "hud/ShowUI_CrystalKey.h"
#include "hud/SkillJsComponent.h"
#include "hud/SkillPassiveCompoent.h"
#include "hud/WndCombo.h"
#include "hud/WndNewWait.h"
#include "hud/WndPlayerRankMono.h"
#include "lobby/WaitItem.h"
#include "lobby/ui/MgrNewUI.h"
#include "match/LaunchHooks.h"

namespace hud {

namespace {

// The hooks capture nothing and ask for the singleton when they fire, so no window pointer is held
// between calls.
void WireLauncher() {
    match::LaunchHooks& hooks = match::LaunchHooks::Get();
    hooks.waitIsOpen = [] { return WndNewWait::Instance().isOpen; };
    hooks.waitOpen = [] { WndNewWait::Instance().OnOpen(); };
    hooks.waitClose = [] { WndNewWait::Instance().OnClose(); };
    hooks.waitActiveRoot = [](bool active) { WndNewWait::Instance().ActiveRoot(active); };
    hooks.waitRefreshNum = [](int num, int total) { WndNewWait::Instance().RefreshNum(num, total); };
    hooks.waitUpdate = [](int modelId, const std::string& nickName, const std::string& country) {
        WndNewWait::Instance().Update(modelId, nickName, country);
    };
    hooks.waitSetTextInfo = [](const std::string& elapsed) { WndNewWait::Instance().SetTextInfo(elapsed); };
    hooks.comboAddRecord = [](const std::string& killer, const std::string& killed, int times, int lvl,
                              int beLvl, int health, int maxHealth) {
        WndCombo::Instance().AddRecord(killer, killed, times, lvl, beLvl, health, maxHealth);
    };
}

}  // namespace

void BindKillBanner() {
    WndCombo& combo = WndCombo::Instance();
    // A banner whose view still exists is kept, so repeated scene loads do not stack banners under
    // the canvas.
    if (combo.View()) return;
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!canvas) return;
    // If the layout yields no object, OnInit is skipped and the banner stays unbound, which lets a
    // later scene load try again.
    if (engine::GameObject* view = engine::UiLayout::Instantiate(WndComboMono::kLayout, &canvas->transform()))
        combo.OnInit(view);
}

void RegisterPanels() {
    lobby::WaitItem::Register();
    lobby::RegisterView<WndNewWaitMono>();
    lobby::RegisterView<WndComboMono>();
    lobby::RegisterView<WndComboItemMono>();
    engine::ComponentRegistry::Register<ShowUI_CrystalKey>(ShowUI_CrystalKey::kTypeName);
    engine::ComponentRegistry::Register<PassiveUI>(PassiveUI::kTypeName);
    engine::ComponentRegistry::Register<SkillJsComponent>(SkillJsComponent::kTypeName);
    engine::ComponentRegistry::Register<SkillJsOccupationComponent>(SkillJsOccupationComponent::kTypeName);
    engine::ComponentRegistry::Register<WndPlayerRankMono>(WndPlayerRankMono::kTypeName);
    engine::ComponentRegistry::Register<WndFpsMono>(WndFpsMono::kTypeName);
    engine::ComponentRegistry::Register<PressIconLogic>(PressIconLogic::kTypeName);
    engine::ComponentRegistry::Register<SkillPassiveCompoent>(SkillPassiveCompoent::kTypeName);
    engine::ComponentRegistry::Register<PassiveSkillInfoMono>(PassiveSkillInfoMono::kTypeName);
    // The factory hands out a reference to the same singleton the launcher hooks use, so the lobby
    // and the launcher act on one window state.
    lobby::MgrNewUI::RegisterWindow("WndNewWait", []() -> lobby::BaseWnd& { return WndNewWait::Instance(); });
    WireLauncher();
    // Without a current engine the registrations above still stand, but no scene load will bind
    // the banner.
    if (engine::Engine* engine = engine::Engine::Current())
        engine->scenes().AddSceneLoaded([](const engine::Scene& scene, engine::LoadSceneMode) {
            // Build index 0 is skipped even if it has a canvas; for other scenes BindKillBanner
            // decides.
            if (scene.buildIndex != 0) BindKillBanner();
        });
}

}  // namespace hud
