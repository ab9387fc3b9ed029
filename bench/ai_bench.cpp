// The robot AI's share of a lava rank match frame: the rule engine, the mover and the skill
// component of the nine robots (with their condition, navigation and physics queries), over
// the first sinking stage (14 s). The rest of the frame runs as usual outside the timed part.
// The match is set up as the program sets one up: the weapons' own skills, the scene's effect
// pools.
//
// Counters: mean_us and worst_us per frame (worst_frame: which one; frames_over_100us);
// worst_cpu_us, the worst frame on the thread's own clock with the capsule included, which a
// loaded machine's preemption does not inflate, and worst_cpu_ai_us, the same less the
// frame's capsule time (on the wall clock: a frame preempted inside the capsule reads low) without the
// character's own capsule mover (its steps are timed apart, capsule_us); rules_us, mover_us (capsule
// included) and skills_us per component; allocs_per_frame and alloc_frames (frames that allocated) after the
// first second, and the casts sent: a cast allocates (its call's arguments, the turn routine, the compiled
// skill), a frame without one does not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "MatchBoot.h"
#include "ai/AIComponent.h"
#include "ai/AIControlComponent.h"
#include "ai/AIMoveComponent.h"
#include "battle/MyGameManager.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "core/audio/MgrMusic.h"
#include "core/util/RandomTool.h"
#include "data/DataSeams.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneBuilder.h"
#include "engine/Settings.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/CustomDepth.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "net/NetComponents.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/casting/SkillComponents.h"

namespace {

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct LavaMatch {
    std::unique_ptr<engine::Engine> e;
    std::vector<characters::PlayerCtrl*> robots;

    LavaMatch() {
        // The lava mode draws its tiles from the engine's strong generator: seeded, every run
        // sinks the same tiles and the robots make the same casts.
        engine::CryptoRandom::SetDeterministicSeed(7);
        match::LaunchManager* launcher = benchsupport::BootMatchEngine(e);
        // What the program registers before a match: the match scene's effect and building
        // pools among them, so that casts find their effects as in play.
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        hud::CustomDepth::Register();
        core::MgrMusic::Register();
        battle::GamePool::Register();
        battle::BuildingPool::Register();
        battle::RegisterBattleComponents();
        skills::RegisterSkillComponents();
        launcher->GameStartButton(match::RoomType::LavaRank);
        for (int i = 0; i < 60 * 20 && !Running(); ++i) e->RunFrames(1);
        if (auto* mgr = battle::MyGameManager::Instance())
            for (const auto& ref : mgr->SpawnedHeroes())
                if (characters::PlayerCtrl* h = ref.Get(); h && h->isRobot()) robots.push_back(h);
    }
    ~LavaMatch() {
        match::LaunchHooks::Reset();
        engine::CryptoRandom::ResetSource();
    }
    static bool Running() {
        battle::GameModeManager* m = battle::GameModeManager::Instance();
        return m && m->GameMode() && m->GameMode()->ModeState1() == battle::ModeState::Start &&
               battle::MyGameManager::Instance() &&
               battle::MyGameManager::Instance()->SpawnedHeroes().size() == 10;
    }
    // The three components of every living robot, as the character's update runs them.
    double part[3] = {0, 0, 0};  // microseconds in the rules, the mover, the skill component
    void RunAi() {
        using Clock = std::chrono::steady_clock;
        for (characters::PlayerCtrl* r : robots) {
            if (r->HasDead()) continue;
            r->TestAI = false;
            auto t0 = Clock::now();
            if (ai::AIComponent* a = r->AiComponent()) a->OnUpdate();
            auto t1 = Clock::now();
            if (ai::AIMoveComponent* m = r->AiMoveComponent()) m->OnUpdate();
            auto t2 = Clock::now();
            part[0] += std::chrono::duration<double, std::micro>(t1 - t0).count();
            part[1] += std::chrono::duration<double, std::micro>(t2 - t1).count();
            // The frame's own update has charged it once already: a second charge makes the
            // robots cast a little more often than in play, which only makes the figure worse.
            if (skills::SkillComponentBase* s = r->SkillComponent()) s->OnUpdate();
            part[2] += std::chrono::duration<double, std::micro>(Clock::now() - t2).count();
            r->TestAI = true;
        }
    }
};

void BM_RobotAi_NineRobotsOverAStage(benchmark::State& state) {
    LavaMatch match;
    if (match.robots.size() != 9) {
        state.SkipWithError("the lava match did not start with nine robots");
        return;
    }
    // The frame's own update leaves the rules and the mover to the timed part.
    for (characters::PlayerCtrl* r : match.robots) r->TestAI = true;
    ai::AIMoveComponent::TimeSteering = true;
    using Clock = std::chrono::steady_clock;
    double total = 0.0, worst = 0.0, worstCpu = 0.0, worstCpuAi = 0.0;
    int frames = 0, worstFrame = 0, slowFrames = 0;
    uint64_t allocs = 0;
    int allocFrames = 0;  // frames after the first second that allocated at all
    for (auto _ : state) {
        match.e->RunFrames(1);
        const uint64_t before = bench::AllocationCount();
        const double steerBefore = ai::AIMoveComponent::SteerSeconds;
        const double cpu0 = ThreadCpuMicros();
        const auto t0 = Clock::now();
        match.RunAi();
        const auto t1 = Clock::now();
        const double cpu = ThreadCpuMicros() - cpu0;
        worstCpu = std::max(worstCpu, cpu);
        worstCpuAi = std::max(worstCpuAi, cpu - (ai::AIMoveComponent::SteerSeconds - steerBefore) * 1e6);
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() -
                          (ai::AIMoveComponent::SteerSeconds - steerBefore) * 1e6;
        const uint64_t made = bench::AllocationCount() - before;
        state.SetIterationTime(us * 1e-6);
        if (++frames > 60) {
            allocs += made;
            allocFrames += made > 0 ? 1 : 0;
        }
        total += us;
        slowFrames += us > 100.0 ? 1 : 0;
        if (us > worst) {
            worst = us;
            worstFrame = frames;
        }
    }
    state.counters["mean_us"] = total / std::max(frames, 1);
    state.counters["worst_us"] = worst;
    state.counters["worst_frame"] = worstFrame;
    state.counters["frames_over_100us"] = slowFrames;
    state.counters["worst_cpu_us"] = worstCpu;
    state.counters["worst_cpu_ai_us"] = worstCpuAi;
    ai::AIMoveComponent::TimeSteering = false;
    state.counters["capsule_us"] = ai::AIMoveComponent::SteerSeconds * 1e6 / std::max(frames, 1);
    state.counters["alloc_frames"] = allocFrames;
    state.counters["casts"] = [&] {
        int n = 0;
        for (characters::PlayerCtrl* r : match.robots)
            if (auto* c = r->GetComponent<ai::AIControlComponent>()) n += c->Casts;
        return n;
    }();
    state.counters["rules_us"] = match.part[0] / std::max(frames, 1);
    state.counters["mover_us"] = match.part[1] / std::max(frames, 1);
    state.counters["skills_us"] = match.part[2] / std::max(frames, 1);
    state.counters["allocs_per_frame"] = frames > 60 ? static_cast<double>(allocs) / (frames - 60) : 0.0;
}
BENCHMARK(BM_RobotAi_NineRobotsOverAStage)
    ->UseManualTime()
    ->Iterations(14 * 60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
