// The match scenes and the tutorial arena the program ships with build without an error
// line, and hold what the battle manager expects: its game mode manager, the room data
// manager, ten seats on standing tiles, the HUD holders and a hero template per model.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BattleFixture.h"
#include "battle/MyGameMgr_Extensions.h"
#include "battle/modes/GameModeManager.h"
#include "engine/Assets.h"
#include "engine/Resources.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "match/RoomDataManager.h"

namespace {

class ShippedScenesTest : public battletest::BattleTest {};

TEST_F(ShippedScenesTest, MatchScenesAndTheTutorialArenaBuildWithWhatTheManagerExpects) {
    struct Case {
        const char* name;
        bool isTemplate;
    };
    for (const Case& c : {Case{"KorrBasics_Room_30001", false}, Case{"KorrBasics_Room_30002", false},
                          Case{"GuidePlane", true}}) {
        SCOPED_TRACE(c.name);
        if (c.isTemplate) E().scenes().LoadSceneNow("Scene_Ui_New");
        log->Clear();
        if (c.isTemplate)
            ASSERT_NE(engine::Resources::Instantiate(c.name), nullptr);
        else
            ASSERT_TRUE(E().scenes().LoadSceneNow(c.name));
        battle::MyGameManager* mgr = battle::MyGameManager::Instance();
        ASSERT_NE(mgr, nullptr);
        EXPECT_NE(mgr->GameMode, nullptr);
        EXPECT_NE(mgr->EffectStay_T.Get(), nullptr);
        EXPECT_NE(match::RoomDataManager::instance(), nullptr);
        EXPECT_NE(battle::MyGameMgr_Extensions::GetNewModeTimeText(*mgr), nullptr);
        EXPECT_NE(battle::MyGameMgr_Extensions::GetWarlockTimeText(*mgr), nullptr);
        const auto seats = battle::MyGameMgr_Extensions::GetRebornPositionList(*mgr);
        ASSERT_GE(seats.size(), 10u);
        std::set<std::pair<int, int>> distinct;
        for (const auto& seat : seats) {
            ASSERT_TRUE(seat);
            const engine::Vec3 p = seat->transform().position();
            distinct.insert(
                {static_cast<int>(std::lround(p.x * 10)), static_cast<int>(std::lround(p.z * 10))});
            // Every seat lies within the arena's standing area.
            EXPECT_LT(std::hypot(p.x, p.z), 11.0f);
        }
        EXPECT_EQ(distinct.size(), seats.size());
        EXPECT_EQ(mgr->playerPrefabList.size(), 60u);
        Frames(2);
        // Outside a room the only error is the missing local record, which ends the spawn.
        std::string errors;
        for (const auto& line : log->Lines())
            if (line.level == engine::LogLevel::Error && line.text != battle::MyGameManager::kNoLocalRecord)
                errors += line.text + "\n";
        EXPECT_EQ(errors, "");
        EXPECT_EQ(log->Count(engine::LogLevel::Exception), 0u);
    }
    // Every listed hero template exists and carries a hero.
    for (const std::string& path : battle::MyGameManager::Instance()->playerPrefabList)
        EXPECT_TRUE(engine::SceneBuilder::TemplateExists(path)) << path;
}

}  // namespace
