#pragma once
// Small definitions built in code for the compiler tests, and a plain dump of a compiled
// cast: per sub-skill one head line "Kind id d=delay y=yaw Perf" (a follow-up's head starts
// with one '>' per level) followed by its text as written.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/util/DebugGame.h"
#include "data/tables/RuneTables.h"
#include "engine/Log.h"
#include "skills/casting/SkillMain.h"
#include "skills/runes/CastDescription.h"
#include "skills/runes/ParseRuneSkill.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/runes/RuneFixture.h"

namespace runetest {

// Effect record: projectile "P", hit "H", effect delay 0.1, animation "skill3", offset
// "0|1|0", enemies, sound "S".
inline std::shared_ptr<data::RuneFxData> MakeFx(std::string projectile = "P", int side = 0) {
    auto fx = std::make_shared<data::RuneFxData>("", std::move(projectile), "H", 0.0f, 0.1f, "skill3",
                                                 "0|1|0", side, 1.0f);
    fx->FxSound = "S";
    return fx;
}

// Final values every compiler test uses: damage 10.5 (12 for specials), thrust 8.8, scale 1.2.
inline std::shared_ptr<skills::RuneSkillData> MakeBall(data::FlyRuneData action,
                                                       data::FlyPerformanceRuneData perf,
                                                       std::shared_ptr<data::RuneFxData> fx = MakeFx(),
                                                       std::string id = "B1") {
    auto dt = std::make_shared<skills::RuneSkillData>(
        std::move(id), std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Ball, data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 0.0f,
        std::make_shared<data::FlyRuneData>(action), std::make_shared<data::FlyPerformanceRuneData>(perf),
        std::move(fx), nullptr, 0);
    dt->Speed = 10.0f;
    dt->Distance = 14.0f;
    dt->Damage = 10.5f;
    dt->Thrust = 8.8f;
    dt->FxScale = 1.2f;
    return dt;
}

inline std::shared_ptr<skills::RuneSkillData> MakeArea(data::AreaRune action, data::AreaPerformanceRune perf,
                                                       int elementType = 1,
                                                       std::shared_ptr<data::RuneFxData> fx = MakeFx()) {
    auto dt = std::make_shared<skills::RuneSkillData>(
        "B1", std::make_shared<data::ElementRuneData>(0, elementType), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Area, data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 0.0f,
        std::make_shared<data::AreaRune>(action), std::make_shared<data::AreaPerformanceRune>(perf),
        std::move(fx), nullptr, 0);
    dt->Damage = 10.5f;
    dt->Thrust = 8.8f;
    dt->FxScale = 1.2f;
    return dt;
}

// A special of that id: damage 12, thrust 8.8, scale 1.2, speed 10, distance 6, duration 3;
// the action's own duration 4 and volley interval 0.1.
inline std::shared_ptr<skills::RuneSkillData> MakeSpecial(int special, int maxStep = 1, std::string id = "S1",
                                                          std::shared_ptr<data::RuneFxData> fx = MakeFx()) {
    auto action = std::make_shared<data::SpecialRuneData>(0, 1, 4.0f, 0, 0.0f, 0.0f);
    action->MutipleInterval = 0.1f;
    if (maxStep != 1) action->SetMaxSkillStep(maxStep);
    auto dt = std::make_shared<skills::RuneSkillData>(
        std::move(id), std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Special, data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 0.0f,
        action, nullptr, std::move(fx), nullptr, special);
    dt->Damage = 12.0f;
    dt->Thrust = 8.8f;
    dt->FxScale = 1.2f;
    dt->Speed = 10.0f;
    dt->Distance = 6.0f;
    dt->Duration = 3.0f;
    return dt;
}

inline void DumpInto(std::string& out, const std::vector<skills::SubSkillDescription>& list, int depth) {
    for (const skills::SubSkillDescription& d : list) {
        out += std::string(static_cast<size_t>(depth), '>') + (depth ? " " : "") + d.kind + " " + d.id +
               " d=" + skills::runetext::FloatText(d.delay) + " y=" + skills::runetext::FloatText(d.yaw) +
               (d.perf.empty() ? "" : " " + d.perf) + "\n" + d.text;
        DumpInto(out, d.next, depth + 1);
    }
}

inline std::string Dump(const std::vector<skills::SubSkillDescription>& list) {
    std::string out;
    DumpInto(out, list, 0);
    return out;
}

// Step 1 (or 2, 3) of the cast, dumped.
inline std::string DumpStep(const skills::SkillMain& main, int step = 1) {
    const skills::CastDescription d = skills::Describe(main);
    return Dump(d.steps[step - 1]);
}

// Empty rune tables and skill registry around each test; statement names checked by the
// registry's parse (an unknown one is an error in the log).
class CompilerTest : public RuneTablesTest {
protected:
    void SetUp() override {
        RuneTablesTest::SetUp();
        core::DebugGame::SetEcho(true);
    }
    void TearDown() override {
        core::DebugGame::SetEcho(false);
        RuneTablesTest::TearDown();
    }

    std::shared_ptr<skills::SkillMain> Compile(const skills::RuneSkillData& dt,
                                               const std::string& owner = "p1") {
        return skills::ParseRuneSkill::ParseRune(owner, dt);
    }
    std::string Step(const skills::RuneSkillData& dt, int step = 1, const std::string& owner = "p1") {
        std::shared_ptr<skills::SkillMain> main = Compile(dt, owner);
        EXPECT_NE(main, nullptr);
        return main ? DumpStep(*main, step) : std::string();
    }
};

}  // namespace runetest
