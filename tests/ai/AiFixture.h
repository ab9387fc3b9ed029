#pragma once
// Robots set up from their records in an offline room (no game mode, so their AI runs only
// when a test calls it), small AI tables, and two skills built in code: a ball weapon skill
// and a jump move skill. The random generator starts from its first seed in every test.

#include <memory>
#include <string>

#include "ai/AIBase.h"
#include "ai/AIComponent.h"
#include "characters/life/HeroFixture.h"
#include "core/util/RandomTool.h"
#include "data/tables/SkillTables.h"
#include "engine/Random.h"
#include "match/RoomDataManager.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/AISkillComponent.h"
#include "skills/casting/SkillEntity.h"
#include "skills/runes/RuneSkillData.h"

namespace aitest {

inline constexpr const char* kWeaponSkill = "9100000000000001";
inline constexpr const char* kMoveSkill = "9200000000000001";

class AiTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        core::RandomTool::ResetSeed();
        // The room registry the conditions and the target search read.
        engine::GameObject::Create("RoomData")->AddComponent<match::RoomDataManager>();
        auto& registry = skills::ParseSkillTxt::Instance();
        auto weapon = skilltest::CodeSkill(kWeaponSkill, data::RuneSkillType::Ball, 1.0f);
        weapon->Distance = 10.0f;
        registry.AddDefinition(kWeaponSkill, weapon);
        auto move = skilltest::CodeSkill(kMoveSkill, data::RuneSkillType::Special, 4.0f);
        move->Distance = 6.0f;
        registry.AddDefinition(kMoveSkill, move);
        auto& weapons = data::RefWeaponList::Instance();
        weapons.InitLogout();
        weapons.Add(std::string(R"([{"Id":1,"SkillId":")") + kWeaponSkill + "\"}]");
        auto& models = data::RefModelList::Instance();
        models.InitLogout();
        models.Add(std::string(R"([{"Id":1,"ModelName":"Hero_001","WeaponId":1,"MoveSkillId":")") +
                   kMoveSkill + "\"}]");
        data::AIDataList::Instance().InitLogout();
        data::AIConfigList::Instance().InitLogout();
        AddRules(std::string(R"([
{"Id":1,"Priority":10,"Probability":100,"ActionType":5,"ActionParam1":"3","InterruptType":1,"InterruptActionType":-1},
{"Id":3,"Priority":90,"Conditional1":8,"Probability":100,"ActionType":7,"InterruptActionType":-1},
{"Id":11,"Priority":50,"Conditional1":3,"Con1Param":"30|1","Conditional2":5,"Con2Param":")") +
                 kWeaponSkill + R"(|1","Probability":100,"ActionType":1,"ActionParam1":")" + kWeaponSkill +
                 R"(","InterruptType":1,"InterruptActionType":-1},
{"Id":30,"Priority":40,"Conditional1":6,"Probability":50,"ActionType":8,"ActionParam1":")" +
                 kMoveSkill + R"(","InterruptType":1,"InterruptActionType":-1}])");
        data::AIConfigList::Instance().Add(R"([{"ID":1,"AIIds":"1"}])");
        // The local hero, far off: robots register once there is one, and it is a target.
        local = Hero("player-1", false);
        Seconds(0.3);
        local->transform().SetPosition(engine::Vec3(0.0f, 0.0f, 100.0f));
    }
    void TearDown() override {
        data::AIDataList::Instance().InitLogout();
        data::AIConfigList::Instance().InitLogout();
        HeroTest::TearDown();
    }
    characters::PlayerCtrl* local = nullptr;
    static void AddRules(const std::string& json) { data::AIDataList::Instance().Add(json); }
    static void AddConfig(int id, const std::string& ids) {
        data::AIConfigList::Instance().Add("[{\"ID\":" + std::to_string(id) + ",\"AIIds\":\"" + ids + "\"}]");
    }

    // A robot set up from its record, then its AI built again with this level and configuration.
    characters::PlayerCtrl* Robot(const std::string& id, int level = 1, int config = 1) {
        characters::PlayerCtrl* robot = Hero(id, true);
        Seconds(0.3);
        Rebuild(*robot, level, config);
        return robot;
    }
    static void Rebuild(characters::PlayerCtrl& robot, int level, int config) {
        robot.AiLevel = level;
        robot.AIConfigId = config;
        robot.AI_Init();
        robot.AiComponent()->Pause = false;
    }
    static ai::AIBase* Rule(characters::PlayerCtrl& robot, int id) {
        for (const auto& r : robot.AiComponent()->Rules())
            if (r->Data()->Id == id) return r.get();
        return nullptr;
    }
    static skills::AISkillComponent& Skills(characters::PlayerCtrl& robot) {
        return *dynamic_cast<skills::AISkillComponent*>(robot.SkillComponent());
    }
    // The next integer draw of the shared generator, without spending it.
    static int PeekRoll() {
        const int seed = core::RandomTool::Seed();
        engine::Random::InitState(seed);
        const int roll = engine::Random::Range(0, 100);
        engine::Random::InitState(seed);
        return roll;
    }
};

}  // namespace aitest
