// The move stick's share of a lava match frame, in a seeded match entered from the battle
// button: the stick's per-frame steps with nobody touching it, and a frame of a held,
// steering touch (the hero walks, the skill input aims and counts the charge on the aim
// indicator). Both are steady frames and allocate nothing.

#include "support/alloc/AllocCounter.h"
#include "MatchBoot.h"
#include "battle/MyGameManager.h"
#include "battle/modes/GameModeManager.h"
#include "characters/PlayerCtrl.h"
#include "characters/PlayerState.h"
#include "core/util/RandomTool.h"
#include "data/DataSeams.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/MgrRefData.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneBuilder.h"
#include "engine/Settings.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"
#include "hud/PanelsRegistration.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/TOLV_JoyStick.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "net/NetComponents.h"
#include "net/Network.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// One lava rank match run to "GO!", the robots standing still.
struct StickMatch {
    std::unique_ptr<engine::Engine> engine;
    hud::TOLV_JoyStick* stick = nullptr;
    characters::PlayerCtrl* hero = nullptr;

    StickMatch() {
        match::LaunchManager* launch = benchsupport::BootMatchEngine(engine);
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        battle::RegisterBattleComponents();
        hud::RegisterPanels();  // the passive panel and the other widgets of the HUD's layout
        net::Network::SetOfflineMode(true);
        launch->GameStartButton(match::RoomType::LavaRank);
        for (int i = 0; i < 60 * 15 && !Started(); ++i) engine->RunFrames(1);
        hero = characters::PlayerCtrl::LocalPlayerInstance();
        if (auto* controls = hud::PlayerButtonEventReg::Instance()) stick = controls->playerMoveJS.Get();
        if (auto* mgr = battle::MyGameManager::Instance())
            for (const auto& ref : mgr->SpawnedHeroes())
                if (characters::PlayerCtrl* h = ref.Get()) {
                    h->Gravity = 0.0f;
                    if (h != hero) h->TestAI = true;
                }
    }
    static bool Started() {
        battle::GameModeManager* m = battle::GameModeManager::Instance();
        return m && m->GameMode() && m->GameMode()->ModeState1() == battle::GameModeBase::ModeState::Start;
    }
    // A finger held on the stick and steering right.
    void Hold() {
        engine::InputSystem& in = engine::Input::System();
        const engine::Vec3 c = stick->bgRect()->position();
        const float r = stick->_skillRadius * stick->bgRect()->lossyScale().x;
        in.BeginTouch(0, {c.x, c.y});
        engine->RunFrames(1);
        for (float k : {0.2f, 0.8f, 1.0f}) {
            in.MoveTouch(0, {c.x + k * r, c.y});
            engine->RunFrames(1);
        }
    }
    void Lift() {
        engine::Input::System().EndTouch(0);
        engine->RunFrames(30);
    }
};

StickMatch& Match() {
    static StickMatch m;
    return m;
}

void BM_Stick_FrameSteps_Idle(benchmark::State& state) {
    StickMatch& m = Match();
    if (!m.stick) {
        state.SkipWithError("no move stick in the match");
        return;
    }
    const uint64_t before = support::AllocationCount();
    for (auto _ : state) m.stick->RunFrameSteps();
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(support::AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Stick_FrameSteps_Idle);

// `walk` 0 holds the hero in its STOP state, so the frame is the stick, the skill input and
// the indicator without the capsule mover's sweep (the platform's share).
void BM_Stick_HeldTouchFrame(benchmark::State& state) {
    StickMatch& m = Match();
    if (!m.stick || !m.hero) {
        state.SkipWithError("no move stick or hero in the match");
        return;
    }
    const bool walk = state.range(0) != 0;
    m.hero->SetStateCount(characters::PlayerState::STOP, walk ? 0 : 1);
    m.Hold();
    if (!m.stick->inDrag || !m.stick->_isInitDrag) state.SkipWithError("the touch does not steer");
    const uint64_t before = support::AllocationCount();
    for (auto _ : state) {
        m.stick->RunFrameSteps();                   // walks the hero, aims, counts the charge
        m.hero->PressTime = m.hero->InitPressTime;  // a charge that never tops out
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(support::AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
    m.Lift();
    m.hero->SetStateCount(characters::PlayerState::STOP, 0);
}
BENCHMARK(BM_Stick_HeldTouchFrame)->ArgName("walk")->Arg(1)->Arg(0);

}  // namespace
