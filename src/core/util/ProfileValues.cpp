/*
 * Every accessor reads afresh and first checks for a running engine, so each can be called without
 * one: text then falls back to its default and the time to 0.
 */
#include "core/util/ProfileValues.h"

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Time.h"

namespace core {

namespace {

std::string ReadString(const char* key, const char* def) {
    if (!engine::Engine::Current()) return def;
    return engine::PlayerPrefs::GetString(key, def);
}

}  // namespace

std::string ProfileValues::SystemLanguage() {
    return ReadString(kSystemLanguageKey, kSystemLanguageDefault);
}

std::string ProfileValues::PlayerNickname() {
    return ReadString(kPlayerNameKey, kPlayerNameDefault);
}

std::string ProfileValues::PlayerLevelUpData() {
    return ReadString(kPlayerLevelUpDataKey, "");
}

long long ProfileValues::LocalServerTime() {
    if (!engine::Engine::Current()) return 0;
    // The cast drops the fraction: 12.9 seconds gives 12.
    return static_cast<long long>(engine::Time::realtimeSinceStartupAsDouble());
}

}  // namespace core
