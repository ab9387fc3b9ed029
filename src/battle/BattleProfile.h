#pragma once
// The profile values the match scene reads and writes, as plain ints (the profile class
// reads and writes its preference key on every access). Outside a live engine (no store)
// each answers its default.

#include <string>

#include "data/profile/GameDataManager.h"
#include "engine/Engine.h"

namespace battle {

struct BattleProfile {
    static bool Live() { return engine::Engine::Current() != nullptr; }
    static int RoomType() { return Live() ? static_cast<int>(data::GameDataManager::RoomType()) : 9; }
    static std::string PlayerID() { return Live() ? data::GameDataManager::PlayerID() : std::string(); }
    static int GuideLevel() { return Live() ? data::GameDataManager::GuideLevel() : 10; }
    static bool IsOpenGuide() { return Live() && data::GameDataManager::IsOpenGuide(); }
    static int PlayerMaxModelId() { return Live() ? data::GameDataManager::PlayerMaxModelId() : 1; }
    static int LevelUpCardNum() { return Live() ? data::GameDataManager::GameDataLevelUpCardNum() : 0; }
    static void SetLevelUpCardNum(int value) {
        if (Live()) data::GameDataManager::SetGameDataLevelUpCardNum(value);
    }
    static int PlayerBattleBuffType() { return Live() ? data::GameDataManager::PlayerBattleBuffType() : 0; }
    static void SetPlayerBattleBuffType(int value) {
        if (Live()) data::GameDataManager::SetPlayerBattleBuffType(value);
    }
};

}  // namespace battle
