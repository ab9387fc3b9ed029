#pragma once
// The match road up to the match scene: offline rooms and a launcher (the match fixture),
// the battle components, and small model and weapon tables naming the shipped hero
// templates, so a lava room can be started from the battle button and played on.

#include <string>

#include "battle/MyGameManager.h"
#include "data/tables/RefTables.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "match/MatchFixture.h"

namespace battletest {

class BattleTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        battle::RegisterBattleComponents();
        auto& models = data::RefModelList::Instance();
        models.InitLogout();
        std::string rows = "[";
        for (int id = 1; id <= 8; ++id) {
            char name[16];
            std::snprintf(name, sizeof name, "Hero_%03d", id);
            rows += std::string(id > 1 ? "," : "") + "{\"Id\":" + std::to_string(id) + ",\"ModelName\":\"" +
                    name + "\",\"WeaponId\":" + std::to_string(id) + "}";
        }
        models.Add(rows + "]");
        auto& weapons = data::RefWeaponList::Instance();
        weapons.InitLogout();
        weapons.Add(R"([{"Id":1},{"Id":2},{"Id":3},{"Id":4},{"Id":5},{"Id":6},{"Id":7},{"Id":8}])");
    }
    void TearDown() override {
        data::RefModelList::Instance().InitLogout();
        data::RefWeaponList::Instance().InitLogout();
        MatchTest::TearDown();
    }
};

}  // namespace battletest
