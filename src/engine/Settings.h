#pragma once
// Named settings of the program, read once at start:
//   1. Set() overrides (tests)                      highest
//   2. environment LAVA_ARENA_<NAME> (NAME upper-cased: "package_id" -> LAVA_ARENA_PACKAGE_ID)
//   3. <profile>/settings.json, a flat JSON object  {"platform": "desktop", "ads_delay": 2}
//   4. the default registered by Define()
//   5. the default given to the Get call            (only for names nobody defined)
// Names are lower-case words joined by '_'. A malformed settings.json is reported on the
// engine log and ignored; a value that does not parse as the asked type is reported and the
// default is used. Nothing here is fatal.
//
// Secret settings (signing salt, SDK keys) are never printed: Describe() shows "<secret>"
// and messages about them never quote the value. A name is secret when it was defined so,
// or when it contains "salt", "secret", "token", "password" or "key" (a safety net for
// values that arrive from the file or environment before their owner defines them).
//
// The platform layer's own settings are defined here (see the k* names below); the game's
// subsystems Define theirs where they use them. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    // The platform layer's settings and their defaults.
    static constexpr const char* kPlatform = "platform";  // "android" | "iphone" | "editor" | "desktop"
    static constexpr const char* kReachability =
        "reachability";                                 // "reachable" (local network) | "carrier" | "none"
    static constexpr const char* kCountry = "country";  // "US": the native plug-in's country code
    static constexpr const char* kPackageId = "package_id";  // "com.lava.arena"
    static constexpr const char* kAds = "ads";  // "grant" | "never" | "abandon" | "scripted": the fake ad SDK
    static constexpr const char* kAdsDelay = "ads_delay";  // "0": seconds before a rewarded video completes
    static constexpr const char* kAttributionDevKey =
        "attribution_dev_key";                                // secret, "" (the 22-char dev key)
    static constexpr const char* kAdsAppKey = "ads_app_key";  // secret, "" (the ad mediation's app key)
    static constexpr const char* kEnvPrefix = "LAVA_ARENA_";

    // Registers a setting's default (and whether it is secret). Defining again replaces the
    // default; a name once secret stays secret.
    static void Define(std::string_view name, std::string_view defaultValue, bool secret = false);
    static bool IsDefined(std::string_view name);
    static bool IsSecret(std::string_view name);
    // Limits a defined setting to the values `valid` accepts; `expected` says which in
    // warnings ("grant, never, abandon or scripted").
    static void Constrain(std::string_view name, std::function<bool(std::string_view)> valid,
                          std::string expected);
    // Warns once about every constrained setting whose value is outside its set and about
    // every name in settings.json that no one defined (naming the default that is used).
    // Called once every setting the program knows has been defined.
    static void Validate();
    // The one warning about a bad value of a setting: "setting 'ads' (settings.json): "xyz"
    // is not <expected>; the default "grant" is used". Once per setting and value.
    static void ReportBadValue(std::string_view name, std::string_view value, std::string_view expected,
                               std::string_view defaultUsed);

    // Reads <profileDir>/settings.json (missing is fine) and the environment. Returns false
    // when the file was there but could not be used (reported on the log).
    static bool Load(const std::filesystem::path& profileDir);
    static bool LoadFile(const std::filesystem::path& file);
    // Takes every LAVA_ARENA_* variable of the process environment (or of `envp`).
    static void LoadEnvironment(char** envp = nullptr);

    // The value from the highest source that has one; nothing when no source has it.
    static std::optional<std::string> Find(std::string_view name);
    static std::string GetString(std::string_view name, std::string_view def = {});
    static int GetInt(std::string_view name, int def = 0);
    static float GetFloat(std::string_view name, float def = 0.0f);
    // true/false, 1/0, yes/no, on/off (any case).
    static bool GetBool(std::string_view name, bool def = false);
    // Where the value comes from: "override", "environment", "settings.json", "default" or "".
    static std::string SourceOf(std::string_view name);

    // Test overrides, above every other source.
    static void Set(std::string_view name, std::string_view value);
    static void Unset(std::string_view name);
    // Forgets what Load and Set brought; the definitions (and their defaults) stay.
    static void Reset();

    // One line per known setting, sorted: "name = value  (source)"; secrets as "<secret>".
    static std::string Describe();
    static std::vector<std::string> Names();
};

}  // namespace engine
