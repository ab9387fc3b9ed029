// The robot AI's share of a lava rank match frame: the rule engine, the mover and the skill
// component of the nine robots (with their condition, navigation and physics queries), over
// the first sinking stage (14 s), the character's own capsule mover left out. The rest of the
// frame runs as usual outside the timed part. The match is set up as the program sets one up
// (the weapons' own skills, the scene's effect pools) from fixed seeds: every run plays the
// same match and makes the same casts.
//
// The frame's own update leaves the rules and the mover to the timed part; it charges the skill
// component itself, so the timed part charges it a second time, which makes the robots cast a
// little more often than in play and only makes the figures worse.
//
// BM_RobotAi_NineRobotsOverAStage, the figures asked of the AI:
//   ai_mean_us, ai_worst_us   the AI's share of a frame on the wall clock, mean and worst
//                             (ai_worst_frame: which frame; ai_frames_over_100us)
//   ai_worst_cpu_us           the worst frame on the thread's own clock, which a loaded
//                             machine's preemption does not inflate (the capsule still comes
//                             off on the wall clock)
//   ai_allocs_per_frame       the AI's own heap allocations per frame after the first second,
//                             a cast's left out (ai_alloc_frames: frames that allocated)
// Apart from them: casts (of them move_skill_casts) and cast_allocs_per_frame, what the casts
// allocate in the skill system and the engine (the call's routine, its scheduling); capsule_us
// and capsule_allocs_per_frame, the character's capsule mover (all of the character's SmartMove),
// which the AI asks for and which is not the AI's.
// BM_RobotAi_NineRobotsOverAStage_Parts plays the same match and times each component apart
// (part_rules_us, part_mover_us, part_skills_us; the clock reads themselves add to them).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/alloc/AllocCounter.h"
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
    // The three components of every living robot, as the character's update runs them; with
    // `parts`, each component on its own clock (microseconds in part[]).
    double part[3] = {0, 0, 0};
    void RunAi(bool parts) {
        using Clock = std::chrono::steady_clock;
        for (characters::PlayerCtrl* r : robots) {
            if (r->HasDead()) continue;
            r->TestAI = false;
            const auto t0 = parts ? Clock::now() : Clock::time_point{};
            if (ai::AIComponent* a = r->AiComponent()) a->OnUpdate();
            const auto t1 = parts ? Clock::now() : Clock::time_point{};
            if (ai::AIMoveComponent* m = r->AiMoveComponent()) m->OnUpdate();
            const auto t2 = parts ? Clock::now() : Clock::time_point{};
            if (skills::SkillComponentBase* s = r->SkillComponent()) s->OnUpdate();
            if (parts) {
                part[0] += std::chrono::duration<double, std::micro>(t1 - t0).count();
                part[1] += std::chrono::duration<double, std::micro>(t2 - t1).count();
                part[2] += std::chrono::duration<double, std::micro>(Clock::now() - t2).count();
            }
            r->TestAI = true;
        }
    }
};

// The character's capsule mover, timed and counted apart.
struct Capsule {
    static inline double seconds = 0.0;
    static inline uint64_t allocs = 0;
    static inline uint64_t allocsAt = 0;
    static inline std::chrono::steady_clock::time_point startedAt{};
    static void Probe(bool begin) {
        if (begin) {
            allocsAt = support::AllocationCount();
            startedAt = std::chrono::steady_clock::now();
        } else {
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
            allocs += support::AllocationCount() - allocsAt;
        }
    }
};

// Allocations made inside casts, counted apart.
struct CastAllocations {
    static inline uint64_t total = 0;
    static inline uint64_t startedAt = 0;
    static inline int depth = 0;
    static void Probe(bool begin) {
        if (begin) {
            if (depth++ == 0) startedAt = support::AllocationCount();
        } else if (--depth == 0) {
            total += support::AllocationCount() - startedAt;
        }
    }
};

void RunStage(benchmark::State& state, bool parts) {
    LavaMatch match;
    if (match.robots.size() != 9) {
        state.SkipWithError("the lava match did not start with nine robots");
        return;
    }
    for (characters::PlayerCtrl* r : match.robots) r->TestAI = true;
    ai::AIMoveComponent::SteerProbe = &Capsule::Probe;
    Capsule::seconds = 0.0;
    Capsule::allocs = 0;
    ai::AIControlComponent::CastProbe = &CastAllocations::Probe;
    CastAllocations::total = 0;
    using Clock = std::chrono::steady_clock;
    double total = 0.0, worst = 0.0, worstCpu = 0.0;
    int frames = 0, worstFrame = 0, slowFrames = 0;
    uint64_t aiAllocs = 0, castAllocs = 0, capsuleAllocs = 0;
    int aiAllocFrames = 0;
    for (auto _ : state) {
        match.e->RunFrames(1);
        const uint64_t before = support::AllocationCount();
        const uint64_t castBefore = CastAllocations::total;
        const double steerBefore = Capsule::seconds;
        const uint64_t capsuleAllocsBefore = Capsule::allocs;
        const double cpu0 = ThreadCpuMicros();
        const auto t0 = Clock::now();
        match.RunAi(parts);
        const auto t1 = Clock::now();
        const double cpu1 = ThreadCpuMicros();
        const double capsule = (Capsule::seconds - steerBefore) * 1e6;
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() - capsule;
        worstCpu = std::max(worstCpu, cpu1 - cpu0 - capsule);
        const uint64_t castMade = CastAllocations::total - castBefore;
        const uint64_t capsuleMade = Capsule::allocs - capsuleAllocsBefore;
        const uint64_t made = support::AllocationCount() - before - castMade - capsuleMade;
        state.SetIterationTime(std::max(us, 0.0) * 1e-6);
        if (++frames > 60) {
            aiAllocs += made;
            castAllocs += castMade;
            capsuleAllocs += capsuleMade;
            aiAllocFrames += made > 0 ? 1 : 0;
        }
        total += us;
        slowFrames += us > 100.0 ? 1 : 0;
        if (us > worst) {
            worst = us;
            worstFrame = frames;
        }
    }
    ai::AIMoveComponent::SteerProbe = nullptr;
    ai::AIControlComponent::CastProbe = nullptr;
    const double n = std::max(frames, 1);
    const double counted = std::max(frames - 60, 1);
    int casts = 0, moveSkillCasts = 0;
    for (characters::PlayerCtrl* r : match.robots)
        if (auto* c = r->GetComponent<ai::AIControlComponent>()) {
            casts += c->Casts;
            moveSkillCasts += c->MoveSkillCasts;
        }
    state.counters["casts"] = casts;
    state.counters["move_skill_casts"] = moveSkillCasts;
    state.counters["cast_allocs_per_frame"] = static_cast<double>(castAllocs) / counted;
    state.counters["capsule_us"] = Capsule::seconds * 1e6 / n;
    state.counters["capsule_allocs_per_frame"] = static_cast<double>(capsuleAllocs) / counted;
    if (parts) {
        state.counters["part_rules_us"] = match.part[0] / n;
        state.counters["part_mover_us"] = match.part[1] / n - Capsule::seconds * 1e6 / n;
        state.counters["part_skills_us"] = match.part[2] / n;
        return;
    }
    state.counters["ai_mean_us"] = total / n;
    state.counters["ai_worst_us"] = worst;
    state.counters["ai_worst_frame"] = worstFrame;
    state.counters["ai_frames_over_100us"] = slowFrames;
    state.counters["ai_worst_cpu_us"] = worstCpu;
    state.counters["ai_allocs_per_frame"] = static_cast<double>(aiAllocs) / counted;
    state.counters["ai_alloc_frames"] = aiAllocFrames;
}

void BM_RobotAi_NineRobotsOverAStage(benchmark::State& state) {
    RunStage(state, false);
}
BENCHMARK(BM_RobotAi_NineRobotsOverAStage)
    ->UseManualTime()
    ->Iterations(14 * 60)
    ->Unit(benchmark::kMicrosecond);

void BM_RobotAi_NineRobotsOverAStage_Parts(benchmark::State& state) {
    RunStage(state, true);
}
BENCHMARK(BM_RobotAi_NineRobotsOverAStage_Parts)
    ->UseManualTime()
    ->Iterations(14 * 60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
