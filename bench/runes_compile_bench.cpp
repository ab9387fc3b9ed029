// Rune skill compilation: one cast compiled and its sub-skills initialised (each text written,
// stored and parsed), as every cast does; the time includes releasing the cast again. Reports
// the heap allocations of compiling one cast. What remains per sub-skill: the object, its
// target record and finish strategy, its ids where they pass the short-string size, and its
// parse (the record, its copy of the text, its statement slots); per cast the SkillMain and
// its lists.

#include <benchmark/benchmark.h>

#include <memory>

#include "support/alloc/AllocCounter.h"
#include "data/tables/RuneTables.h"
#include "skills/casting/SkillMain.h"
#include "skills/runes/ParseRuneSkill.h"
#include "skills/runes/RuneSkillData.h"

namespace {

std::shared_ptr<data::RuneFxData> Fx() {
    auto fx = std::make_shared<data::RuneFxData>("", "Rune_Ball_Fire", "Rune_Hit_Fire", 0.0f, 0.1f, "skill2",
                                                 "0|0|0.7", 0, 1.0f);
    fx->FxSound = "8";
    return fx;
}

void Run(benchmark::State& state, const skills::RuneSkillData& dt) {
    uint64_t allocations = 0;
    int64_t casts = 0;
    for (auto _ : state) {
        const uint64_t before = support::AllocationCount();
        std::shared_ptr<skills::SkillMain> main = skills::ParseRuneSkill::ParseRune("p1", dt);
        allocations += support::AllocationCount() - before;
        ++casts;
        benchmark::DoNotOptimize(main.get());
    }
    state.counters["allocs/cast"] = casts ? static_cast<double>(allocations) / static_cast<double>(casts) : 0.0;
}

void BM_RuneCompile_BallFan3(benchmark::State& state) {
    skills::RuneSkillData dt(
        "1001400100000000", std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Ball, data::FunctionType::Damage, skills::DamageType::Fixed, 10.0f, 3.0f,
        std::make_shared<data::FlyRuneData>(1001, 1, 10.0f, 8.0f, 8.0f, 12.0f, 3),
        std::make_shared<data::FlyPerformanceRuneData>("12|13", 1, 1, 1, 1), Fx(), nullptr, 0);
    Run(state, dt);
}
BENCHMARK(BM_RuneCompile_BallFan3)->Unit(benchmark::kMicrosecond);

void BM_RuneCompile_Special3004(benchmark::State& state) {
    auto action = std::make_shared<data::SpecialRuneData>(3004, 3, 3.0f, 1, 6.0f, 8.0f);
    skills::RuneSkillData dt("3004400400000000", std::make_shared<data::ElementRuneData>(0, 4),
                             std::make_shared<data::BuffRuneData>(), data::RuneSkillType::Special,
                             data::FunctionType::Damage, skills::DamageType::Fixed, 10.0f, 6.0f, action, nullptr,
                             Fx(), nullptr, 3004);
    Run(state, dt);
}
BENCHMARK(BM_RuneCompile_Special3004)->Unit(benchmark::kMicrosecond);

// The weapon skill 30000004 held 5 s: the per-cast copy, its charge (special id 80045) and
// its seven shots.
void BM_RuneCompile_Weapon8004Held5s(benchmark::State& state) {
    auto special = std::make_shared<data::SpecialRuneData>(0, 6, 4.0f, 1, 6.0f, 8.0f);
    special->MutipleInterval = 0.1f;
    skills::RuneSkillData stored("30000004", std::make_shared<data::ElementRuneData>(0, 0),
                                 std::make_shared<data::BuffRuneData>(), data::RuneSkillType::Special,
                                 data::FunctionType::Damage, skills::DamageType::Fixed, 10.0f, 0.8f, special,
                                 nullptr, Fx(), std::make_shared<data::PropertyRuneData>(), 8004);
    stored.SetSkillLvls({skills::RuneSkillData::SkillLvlUp::Size, skills::RuneSkillData::SkillLvlUp::Distance,
                         skills::RuneSkillData::SkillLvlUp::PerfCount});
    uint64_t allocations = 0;
    int64_t casts = 0;
    size_t shots = 0;
    for (auto _ : state) {
        const uint64_t before = support::AllocationCount();
        skills::RuneSkillData cast;
        cast.CopyFrom(stored, 0.1f, 0.05f, 0.0f, 0.2f, 0.0f);
        cast.SetPropertyData(5.0f, 1.0f);
        std::shared_ptr<skills::SkillMain> main = skills::ParseRuneSkill::ParseRune("p1", cast);
        allocations += support::AllocationCount() - before;
        ++casts;
        shots = main->SkillFirsts().size();
    }
    state.counters["allocs/cast"] = casts ? static_cast<double>(allocations) / static_cast<double>(casts) : 0.0;
    state.counters["shots"] = static_cast<double>(shots);
}
BENCHMARK(BM_RuneCompile_Weapon8004Held5s)->Unit(benchmark::kMicrosecond);

}  // namespace
