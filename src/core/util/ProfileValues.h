#pragma once
// The few player-profile values the common functions read, taken from the same preference
// keys (with the same defaults) as the profile's own accessors, which read the store on
// every access too. Reading the store here keeps the core free of the data layer above it.

#include <string>

namespace core {

struct ProfileValues {
    static constexpr const char* kSystemLanguageKey = "GameData_SystemLanguage";
    static constexpr const char* kSystemLanguageDefault = "Chinese";
    static constexpr const char* kPlayerNameKey = "GameData_PlayerName";
    static constexpr const char* kPlayerNameDefault = "未设置昵称";
    static constexpr const char* kPlayerLevelUpDataKey = "GameDataPlayerLevelUpData";

    static std::string SystemLanguage();  // "Chinese", "Chinese2" or "English"
    static std::string PlayerNickname();
    static std::string PlayerLevelUpData();  // JSON {"Level":..,"Exp":..}, empty when never set
    // Whole seconds of real time since the application started.
    static long long LocalServerTime();
};

}  // namespace core
