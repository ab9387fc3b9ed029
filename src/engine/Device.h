#pragma once
// The device and the application as the phone engine shows them to the game.
//   SystemInfo   unique id of this installation, the system language.
//   Application  platform kind, reachability, folders, package id, quit, pause/resume, Back.
// Platform kind, reachability and package id are settings (see Settings.h); the profile
// folder is set by the program (its --profile) or a test. State that belongs to one run
// (profile folder, device id, Back key, pause) lives in the live engine, so a fresh engine
// starts clean and, until a profile folder is set, nothing touches the disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Engine.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The kinds the Parts tell apart. Android and IPhonePlayer take the phone paths against our
// stand-in SDKs; WindowsEditor is "the editor on Windows" (ad callbacks run at once);
// Desktop is every other build (no SDK starts, rewarded ads never ready).
enum class RuntimePlatform { Android, IPhonePlayer, WindowsEditor, Desktop };

// What the locale says, as far as the game cares.
enum class SystemLanguage { English, Chinese, ChineseSimplified, ChineseTraditional, Other };

class SystemInfo {
public:
    static constexpr const char* kDeviceIdFile = "device_id";

    // 32 lower-case hex characters, random per installation: kept in <profile>/device_id,
    // made on first use (from CryptoRandom) and written atomically. A malformed file is set
    // aside (reported) and a new id is made. Without a profile folder the id lives only as
    // long as the engine.
    static std::string deviceUniqueIdentifier();

    // From LC_ALL, else LC_MESSAGES, else LANG (the first one set and not empty).
    static SystemLanguage systemLanguage();
    // The game's language key: simplified Chinese (zh, zh_CN, zh_SG, zh_Hans...) -> "Chinese",
    // traditional (zh_TW, zh_HK, zh_MO, zh_Hant...) -> "Chinese2", anything else -> "English".
    static std::string LanguageName();
    static SystemLanguage LanguageFromLocale(std::string_view locale);  // "zh_TW.UTF-8" -> ChineseTraditional
    static std::string LanguageName(SystemLanguage language);
    static std::string LocaleName();  // the locale text the language is read from ("" when none)
};

class Application {
public:
    // The profile folder. Empty until the program or a test sets it.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& folder);
    // Sets the profile folder and opens the preferences there (PlayerPrefs::Open).
    static bool OpenProfile(const std::filesystem::path& folder);
    // The asset root (Assets::Root()).
    static std::filesystem::path dataPath();
    // The package id: setting "package_id", default "com.lava.arena".
    static std::string identifier();

    // Setting "platform": "android" (default), "iphone" (or "ios"), "editor", "desktop".
    static RuntimePlatform platform();
    static bool IsAndroid() { return platform() == RuntimePlatform::Android; }
    static bool IsIPhone() { return platform() == RuntimePlatform::IPhonePlayer; }
    static bool IsEditor() { return platform() == RuntimePlatform::WindowsEditor; }
    static bool IsDesktop() { return platform() == RuntimePlatform::Desktop; }
    static bool IsMobilePlatform() { return IsAndroid() || IsIPhone(); }
    static RuntimePlatform ParsePlatform(std::string_view name, bool* known = nullptr);

    // Setting "reachability": "reachable" (default; also "lan", "wifi"), "carrier", "none".
    static NetworkReachability internetReachability();
    static NetworkReachability ParseReachability(std::string_view name, bool* known = nullptr);

    // Quit: Engine::Quit (OnApplicationQuit, then the systems' OnQuit: preferences are saved).
    static void Quit();
    static bool isQuitting();

    // The app leaves the foreground: focus(false), then pause(true). Nothing if already paused.
    static void Pause();
    // It comes back after `awaySeconds` (the wall clock and real time jump by that much):
    // pause(false), then focus(true). Nothing if not paused.
    static void Resume(double awaySeconds = 0.0);
    static bool isPaused();
    // Pause, `seconds` away, resume (Engine::SimulateBackground); when already paused, Resume(seconds).
    static void SimulateBackground(double seconds);

    // The Back key: PressBack() is the press the front-end or a test injects; the game reads
    // GetBackKeyDown(), true during the one frame after the press and false from then on.
    static void PressBack();
    static bool GetBackKeyDown();
};

// The per-engine state behind SystemInfo and Application (Engine::Service<ApplicationState>()).
class ApplicationState : public EngineSystem {
public:
    static constexpr int kPriority = 0;

    std::filesystem::path profileFolder;
    std::string deviceId;         // cached after first use
    int64_t backPressFrame = -1;  // frame count at the last press
    bool paused = false;
};

}  // namespace engine
