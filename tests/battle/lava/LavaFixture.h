#pragma once
// A lava rank match entered from the battle button, with the ten heroes spawned: the mode,
// the arena, the heroes, and helpers to hold the heroes out of the lava, to eliminate one
// through the message the characters send (ModeMsg 403), and to run to "GO!".

#include <string>
#include <vector>

#include "../manager/BattleFixture.h"
#include "battle/MyGameMgr_Extensions.h"
#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "characters/PlayerCtrl.h"
#include "core/events/ModeMsg.h"
#include "engine/Time.h"
#include "match/RoomDataManager.h"

namespace lavatest {

class LavaTest : public battletest::BattleTest {
protected:
    void EnterLavaMatch() {
        L().GameStartButton(match::RoomType::LavaRank);
        FramesUntil([&] { return Mode() && battle::WarLockScene::Instance(); }, 60 * 10);
        ASSERT_NE(Mode(), nullptr);
        FramesUntil([&] { return Heroes().size() == 10; }, 60 * 4);
        ASSERT_EQ(Heroes().size(), 10u);
    }
    // Heroes float where they were placed: no one reaches the lava unless a test puts it there.
    void HoldHeroes() {
        for (characters::PlayerCtrl* h : Heroes()) h->Gravity = 0.0f;
    }
    void RunToGo() {
        FramesUntil([&] { return Mode()->ModeState1() == battle::ModeState::Start; }, 60 * 5);
        ASSERT_EQ(Mode()->ModeState1(), battle::ModeState::Start);
    }
    battle::GameMode_WarlockBattle* Mode() {
        battle::GameModeManager* m = battle::GameModeManager::Instance();
        return m ? dynamic_cast<battle::GameMode_WarlockBattle*>(m->GameMode()) : nullptr;
    }
    battle::WarLockScene& Arena() { return *battle::WarLockScene::Instance(); }
    std::vector<characters::PlayerCtrl*> Heroes() {
        std::vector<characters::PlayerCtrl*> out;
        if (auto* mgr = battle::MyGameManager::Instance())
            for (const auto& ref : mgr->SpawnedHeroes())
                if (auto* h = ref.Get()) out.push_back(h);
        return out;
    }
    std::vector<std::string> RobotIds() {
        std::vector<std::string> ids;
        for (characters::PlayerCtrl* h : Heroes())
            if (h != characters::PlayerCtrl::LocalPlayerInstance()) ids.push_back(h->ppData()->PlayerID);
        return ids;
    }
    std::string LocalId() { return characters::PlayerCtrl::LocalPlayerInstance()->ppData()->PlayerID; }
    void Die(const std::string& playerId) { Mode()->Notify()->broadcast(core::ModeMsg::PlayerDie, playerId); }
    std::vector<int> Ranks() {
        std::vector<int> ranks;
        for (const auto& [id, record] : Mode()->AllDeathData()) ranks.push_back(record.Rank);
        return ranks;
    }
};

}  // namespace lavatest
