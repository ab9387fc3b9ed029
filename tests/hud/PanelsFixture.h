#pragma once
// The lobby on top of the match road: offline rooms and a launcher (the match fixture), the
// lobby layout bound by its window manager, the timer service, and the HUD's panels
// registered, so the launcher's hooks reach the joining window as they do in a run.

#include "match/MatchFixture.h"

#include "core/timers/TimerSystem.h"
#include "core/util/DebugGame.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistry.h"
#include "hud/PanelsRegistration.h"
#include "hud/PlayerButtonEventReg.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/WndNewMono.h"

namespace panelstest {

class PanelsTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        engine::RegisterUiComponents();
        lobby::RegisterLobby();
        hud::RegisterBattleControls();  // the hero's HUD layout holds the battle controls
        hud::RegisterPanels();
        engine::GameObject::Create("TimerSystem")->AddComponent<core::TimerSystem>();
        canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = engine::UiLayout::Instantiate("Ui_Offline", &canvas->transform());
        ASSERT_NE(root, nullptr);
        lobby::MgrNewUI::Instance().Init(root->GetComponent<lobby::WndNewMono>());
        core::DebugGame::SetEcho(true);  // the survivable faults are part of what is checked
    }
    void TearDown() override {
        core::DebugGame::SetEcho(false);
        MatchTest::TearDown();
    }

    engine::GameObject* canvas = nullptr;
};

}  // namespace panelstest
