#pragma once
// The player-profile values the match scene reads and writes, taken from the same preference
// keys (with the same defaults) as the profile's own accessors, which also read and write the
// store on every access. Going to the store directly keeps the battle and character code
// independent of the lobby-side profile class.

#include <string>

#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace battle {

struct BattleProfile {
    static int GetInt(const char* key, int def) {
        return engine::Engine::Current() ? engine::PlayerPrefs::GetInt(key, def) : def;
    }
    static void SetInt(const char* key, int value) {
        if (engine::Engine::Current()) engine::PlayerPrefs::SetInt(key, value);
    }

    static int RoomType() { return GetInt("GameData_RoomType", 9); }
    static std::string PlayerID() {
        return engine::Engine::Current() ? engine::PlayerPrefs::GetString("GameData_PlayerId", "") : std::string();
    }
    static int GuideLevel() { return GetInt("GameData_PlayerGuideLevel", 10); }
    static bool IsOpenGuide() { return GetInt("GameData_PlayerGuideOpen", 0) > 0; }
    static int PlayerMaxModelId() { return GetInt("GameDataPlayerMaxModelId", 1); }
    static int LevelUpCardNum() { return GetInt("GameDataLevelUpCardNum", 0); }
    static void SetLevelUpCardNum(int value) { SetInt("GameDataLevelUpCardNum", value); }
    static int PlayerBattleBuffType() { return GetInt("GameDataPlayerBattleBuffType", 0); }
    static void SetPlayerBattleBuffType(int value) { SetInt("GameDataPlayerBattleBuffType", value); }
};

}  // namespace battle
