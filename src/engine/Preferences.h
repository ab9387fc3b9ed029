#pragma once
// The local key-value store (the phone engine's PlayerPrefs).
//
// Keys are exact byte strings: case and blanks count (" GameData_SystemRegisterDate" and
// "GameData_SystemRegisterDate" are two keys). Each key holds one typed value: a 32-bit
// int, a float or a string; setting a key with another type replaces it, and reading a key
// with another type than it holds gives the default, as the phone engine does.
//
// Values live in memory. Once a profile folder is opened they are written to
// <profile>/prefs.json (pretty-printed JSON, keys sorted bytewise) on Save(), when the
// application pauses or loses focus, at quit and when the store goes away; other changes
// are written at a frame end at most once per second of the engine's wall clock (never
// by game time, which a time scale of 0 freezes): the first change after a quiet second
// is written at the end of its frame, later ones at the first frame end a second after the
// last write. A run killed at any moment so loses at most its last second of changes.
// Every write is atomic: prefs.json.tmp in the same folder, written,
// fsync'ed, renamed over prefs.json, then the folder is fsync'ed.
// A prefs.json that cannot be read or parsed is moved aside as
// "prefs.json.corrupt-<UTC yyyyMMddTHHmmssZ>" and reported as an error on the engine log;
// the store then starts empty. Entries of the wrong type are reported one by one, the
// file is copied aside the same way and the good entries are kept.
// A failed write is reported; the values stay in memory and the write is tried again on the
// next change, Save() or quit (a failure at quit says the run's changes are lost).
// When prefs.json is a symbolic link, the file it points to is replaced (the link stays).
// Top-level members other than the ones below are kept as they were on every write.
//
// File format:
//   { "format": "lava-arena preferences", "version": 1,
//     "int": {"RoomType": 9}, "float": {"Volume": 0.5}, "string": {" GameData_...": "20260101"} }
// Non-finite floats are written as the strings "NaN", "Infinity", "-Infinity".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Engine.h"

namespace engine {

// Writes `content` to `target` atomically (temporary file beside it, flush, fsync, rename).
// On failure returns false, leaves `target` as it was and puts the reason in `error`.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content,
                         std::string* error = nullptr);

// "<file>.corrupt-<UTC yyyyMMddTHHmmssZ>" (with "-2", "-3" ... when taken): where a broken
// file is kept aside for a person to look at.
std::filesystem::path CorruptFileName(const std::filesystem::path& file);

// Test hook: called before each stage of every atomic write; returning true makes that
// stage fail as if the system had refused it. An empty function removes the hook.
enum class WriteStage { Open, Write, Sync, Rename };
using WriteFault = std::function<bool(const std::filesystem::path& target, WriteStage stage)>;
void SetWriteFaultForTests(WriteFault fault);

class PreferencesStore : public EngineSystem {
public:
    static constexpr int kPriority = 1000;  // after drawing-type systems at the end of the frame
    static constexpr const char* kFileName = "prefs.json";

    PreferencesStore();
    ~PreferencesStore() override;  // writes what is still unsaved

    // Loads <profileDir>/prefs.json and writes there from now on (unsaved values of a folder
    // opened before are written there first). Returns false when the file was unreadable or
    // had bad entries (reported; see above). A missing file is an empty store. An empty path
    // makes the store memory-only (the state of a store never opened).
    bool Open(const std::filesystem::path& profileDir);
    bool IsOpen() const { return !folder.empty(); }
    std::filesystem::path FilePath() const;

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes now when something is unsaved; true when nothing is left unsaved.
    bool Save();

    bool HasUnsavedChanges() const { return dirty; }
    int WriteCount() const { return writes; }  // successful writes since creation
    int FailedWriteCount() const { return failures; }
    std::vector<std::string> Keys() const;  // sorted

    // Least wall-clock time between two writes that no Save, pause, focus loss or quit asked for.
    static constexpr int64_t kWriteIntervalMs = 1000;

    void EndOfFrame() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnQuit() override;

private:
    using Value = std::variant<int32_t, float, std::string>;
    void Store(std::string_view key, Value value);
    bool Write();
    bool Load();
    std::string Serialize() const;
    void KeepOtherSections(const nlohmann::ordered_json& doc);
    std::filesystem::path WriteTarget() const;

    std::map<std::string, Value, std::less<>> values;
    std::filesystem::path folder;
    bool dirty = false;         // memory differs from the file
    bool due = false;           // a change since the last write attempt: write at a frame end
    bool attempted = false;     // a write was tried; lastAttemptMs holds when
    int64_t lastAttemptMs = 0;  // engine wall clock (UTC ms) of the last write attempt
    int writes = 0;
    int failures = 0;
    bool quitting = false;  // the last write of the run: a failure cannot be retried
    std::unique_ptr<nlohmann::ordered_json> otherSections;  // top-level members of the file not ours
};

// The phone engine's static facade over the live engine's store.
class PlayerPrefs {
public:
    static PreferencesStore& Store();  // Engine::Get().Service<PreferencesStore>()
    static bool Open(const std::filesystem::path& profileDir) { return Store().Open(profileDir); }

    static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = {}) {
        return Store().GetString(key, def);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
