// Rune skills: parsing the eleven rune tables (part of the start-up), and the per-cast copy
// and charge of a weapon skill's definition (every weapon cast makes one).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/RuneTables.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "skills/runes/RuneSkillData.h"

namespace {

std::vector<data::RefBase*> RuneTables() {
    return {&data::RefRuneSkillDataList::Instance(), &data::RefElementRuneList::Instance(),
            &data::RefBuffRuneDataList::Instance(),  &data::RefSpecialRuneDataList::Instance(),
            &data::RefFlyRuneDataList::Instance(),   &data::RefFlyPerformanceRuneList::Instance(),
            &data::RefRuneFxDataList::Instance(),    &data::RefPropertyRuneList::Instance(),
            &data::RefAreaRuneList::Instance(),      &data::RefAreaPerformanceRuneList::Instance(),
            &data::RefRuneList::Instance()};
}

void UseShippedAssets() {
    if (!std::getenv("LAVA_ARENA_ASSETS"))
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
}

// The eleven texts already read; what is measured is parsing them into typed rows.
void BM_RuneTables_ParseAll(benchmark::State& state) {
    UseShippedAssets();
    const std::vector<data::RefBase*> tables = RuneTables();
    std::vector<std::string> texts;
    for (data::RefBase* t : tables)
        texts.push_back(engine::Assets::ReadText(
                            std::string(data::RefBase::kFolder) + std::string(t->AssetPath()), ".json")
                            .value_or("[]"));
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (size_t i = 0; i < tables.size(); ++i) {
            tables[i]->InitLogout();
            benchmark::DoNotOptimize(tables[i]->Add(texts[i]));
            rows += tables[i]->Count();
        }
    }
    state.counters["rows"] = rows;
    for (data::RefBase* t : tables) t->InitLogout();
    data::RefRuneList::Instance().ElementDataList.clear();
    data::RefRuneList::Instance().BuffRuneList.clear();
    data::RefRuneList::Instance().ActionList.clear();
    data::RefRuneList::Instance().PropertyList.clear();
}
BENCHMARK(BM_RuneTables_ParseAll)->Unit(benchmark::kMicrosecond);

// A weapon skill as the weapon builders make it: a Special with a charge by size, distance
// and shot count; each cast copies it with the caster's bonuses and charges the copy.
void BM_RuneSkillData_CopyFromAndSetPropertyData(benchmark::State& state) {
    auto special = std::make_shared<data::SpecialRuneData>(0, 6, 4.0f, 1, 6.0f, 8.0f);
    special->MutipleInterval = 0.1f;
    auto fx = std::make_shared<data::RuneFxData>("", "Fireball_new02_2", "FireBall_new01_explision", 0.0f,
                                                 0.0f, "skill2", "0|0|0.7", 0, 1.0f);
    fx->FxSound = "8";
    fx->HitSound = "11";
    skills::RuneSkillData stored("30000004", std::make_shared<data::ElementRuneData>(0, 0),
                                 std::make_shared<data::BuffRuneData>(), data::RuneSkillType::Special,
                                 data::FunctionType::Damage, skills::DamageType::Fixed, 10.0f, 0.8f, special,
                                 nullptr, fx, std::make_shared<data::PropertyRuneData>(), 8004);
    stored.InitThrust = 8.0f;
    stored.SetSkillLvls({skills::RuneSkillData::SkillLvlUp::Size, skills::RuneSkillData::SkillLvlUp::Distance,
                         skills::RuneSkillData::SkillLvlUp::PerfCount});
    float press = 0.0f;
    for (auto _ : state) {
        skills::RuneSkillData cast;
        cast.CopyFrom(stored, 0.1f, 0.05f, 0.0f, 0.2f, 0.0f);
        cast.SetPropertyData(press, 1.0f);
        benchmark::DoNotOptimize(cast.SpecialId());
        press = press >= 5.0f ? 0.0f : press + 0.25f;
    }
}
BENCHMARK(BM_RuneSkillData_CopyFromAndSetPropertyData);

}  // namespace
