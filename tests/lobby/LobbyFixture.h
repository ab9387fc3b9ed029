#pragma once
// A lobby canvas for window tests: the engine's UI types and the lobby's registered, a
// canvas with its ray-caster, the timer service, and the lobby layout "Ui_Offline" built
// under the canvas and bound by MgrNewUI.

#include <string_view>

#include "support/EngineFixture.h"

#include "core/timers/TimerSystem.h"
#include "engine/GameObject.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistry.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/WndNewMono.h"

namespace lobbytest {

class LobbyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        lobby::RegisterLobby();
        engine::Screen::SetResolution(1080, 1920);
        engine::GameObject::Create("TimerSystem")->AddComponent<core::TimerSystem>();
        canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
        canvas->AddComponent<engine::Canvas>();
        raycaster = canvas->AddComponent<engine::GraphicRaycaster>();
        BuildLobby();
    }

    // Builds the lobby layout under the canvas and binds the windows (a lobby scene start).
    void BuildLobby() {
        root = engine::UiLayout::Instantiate("Ui_Offline", &canvas->transform());
        ASSERT_NE(root, nullptr);
        rootView = root->GetComponent<lobby::WndNewMono>();
        ASSERT_NE(rootView, nullptr);
        lobby::MgrNewUI::Instance().Init(rootView);
    }

    static lobby::MgrNewUI& Ui() { return lobby::MgrNewUI::Instance(); }
    engine::GameObject* ViewOf(std::string_view window) const { return rootView->ViewOfWindow(window); }
    bool Shown(std::string_view window) const {
        auto* view = ViewOf(window);
        return view && view->activeSelf();
    }

    engine::GameObject* canvas = nullptr;
    engine::GraphicRaycaster* raycaster = nullptr;
    engine::GameObject* root = nullptr;
    lobby::WndNewMono* rootView = nullptr;
};

}  // namespace lobbytest
