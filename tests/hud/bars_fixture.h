#pragma once
// A battle HUD of bars and arrows on a 1920 x 1080 screen: the main camera stands at
// (0, 0, -10) looking along +z, so the world origin is the screen centre and a point far to
// the right is off the right edge. Heroes are bare PlayerCtrl components (switched off, so no
// set-up runs); the local hero is set by hand.

#include <string>

#include "support/EngineFixture.h"

#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/ui/UiRegistry.h"
#include "hud/HpUIRoot.h"

namespace barstest {

class BarsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        hud::RegisterHudComponents();
        engine::Screen::SetResolution(1920, 1080);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
    }
    void TearDown() override {
        characters::PlayerCtrl::SetLocalPlayerInstance(nullptr);
        EngineTest::TearDown();
    }

    characters::PlayerCtrl* Hero(const std::string& id, int team, engine::Vec3 at = engine::Vec3(0.0f)) {
        engine::GameObject* go = engine::GameObject::Create("Hero_" + id);
        auto* pc = go->AddComponent<characters::PlayerCtrl>();
        pc->SetEnabled(false);
        pc->SetOwnerID(id);
        pc->SetIsRobot(true);
        pc->ppData()->TeamID = team;
        pc->Init();
        go->transform().SetPosition(at);
        return pc;
    }
    characters::PlayerCtrl* LocalHero(const std::string& id, int team = 10001) {
        characters::PlayerCtrl* pc = Hero(id, team);
        characters::PlayerCtrl::SetLocalPlayerInstance(pc);
        return pc;
    }
    // A frame, then the bar's per-frame refresh as its character calls it.
    void Frame(hud::HpItem* bar, engine::Vec3 at = engine::Vec3(0.0f)) {
        Frames(1);
        bar->RefreshPos(at);
    }
};

}  // namespace barstest
