// One battle HUD frame of a ten-hero lava match: every hero's bar refreshed and placed over
// its moving hero (the local hero's ring running), and the edge arrows of three team mates
// off screen. The whole match frame has about 8 us; the HUD's share
// should stay under 2 us and allocate nothing.

#include "support/alloc/AllocCounter.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/ui/UiRegistry.h"
#include "hud/ArrowSystem.h"
#include "hud/HpUIRoot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Hud {
    std::unique_ptr<engine::Engine> engine;
    std::vector<characters::PlayerCtrl*> heroes;
    std::vector<hud::HpItem*> bars;
    hud::HpUIRoot* root = nullptr;

    Hud() {
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
        engine = std::make_unique<engine::Engine>();
        engine::RegisterUiComponents();
        hud::RegisterHudComponents();
        engine::Screen::SetResolution(1920, 1080);
        // The match scene's camera.
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->fieldOfView = 50.0f;
        cam->transform().SetPosition({0.0f, 18.0f, -14.0f});
        cam->transform().SetEulerAngles({55.0f, 0.0f, 0.0f});
        for (int i = 0; i < 10; ++i) {
            const std::string id = std::to_string(10001 + i);
            engine::GameObject* go = engine::GameObject::Create("Hero_" + id);
            auto* pc = go->AddComponent<characters::PlayerCtrl>();
            pc->SetEnabled(false);  // no set-up: the benchmark drives the bar itself
            pc->SetOwnerID(id);
            pc->SetIsRobot(i != 0);
            pc->ppData()->TeamID = i < 4 ? 10001 : 10001 + i;  // the local hero and three team mates
            pc->Init();
            heroes.push_back(pc);
            if (i == 0) characters::PlayerCtrl::SetLocalPlayerInstance(pc);
            hud::HpItem* bar = hud::HpUIRoot::Get(id);
            bar->NameText = "Hero " + id;
            bar->HpText = "200";
            bar->Init(pc, 4.0f);
            bars.push_back(bar);
        }
        root = hud::HpUIRoot::Instance();
        for (int i = 1; i < 4; ++i) hud::HpUIRoot::AddPlayer(heroes[static_cast<size_t>(i)]);
        engine->RunFrames(2);
    }
    ~Hud() { characters::PlayerCtrl::SetLocalPlayerInstance(nullptr); }

    // Heroes circle the arena; the team mates' circles reach well off screen.
    bool crossing = false;  // the team mates walk in and out of the screen, else stay off it

    void Frame(int step) {
        const float t = static_cast<float>(step) * (1.0f / 60.0f);
        for (size_t i = 0; i < heroes.size(); ++i) {
            const float wave = 0.5f + 0.5f * std::sin(t * 0.9f + static_cast<float>(i));
            const float r = i >= 1 && i < 4 ? (crossing ? 8.0f + 30.0f * wave : 40.0f) : 6.0f;
            const float a = t * 0.7f + static_cast<float>(i) * 0.63f;
            heroes[i]->transform().SetPosition({r * std::cos(a), 1.69f, r * std::sin(a)});
        }
        if (step % 240 == 0) heroes[0]->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);
        for (size_t i = 0; i < heroes.size(); ++i) bars[i]->RefreshPos(heroes[i]->transform().position());
        root->RefreshArrows();
    }
};

void BM_HudFrame(benchmark::State& state) {
    Hud hud;
    hud.crossing = state.range(0) != 0;
    int step = 0;
    for (int i = 0; i < 600; ++i) hud.Frame(step++);  // warm: every arrow shown and hidden once
    const uint64_t before = support::AllocationCount();
    int shown = 0;
    for (auto _ : state) {
        hud.Frame(step++);
        for (const auto& arrow : hud.root->allShowArrowSystem) shown += arrow->IsEnabled() ? 1 : 0;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(support::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["arrows_shown/frame"] =
        benchmark::Counter(static_cast<double>(shown) / static_cast<double>(state.iterations()));
}
// 0: every team mate off screen, a steady frame; 1: they cross the screen's edge, so arrows
// show and hide (an activation change allocates in the engine's object activation).
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
