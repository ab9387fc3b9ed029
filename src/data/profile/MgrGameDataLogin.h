#pragma once
// The login: local, with the device's unique id as the player's id. It loads the reference
// tables, wipes the stored preferences once per data version, creates the first-run profile
// when no player id is stored, and hands control back to the lobby.
//
// The data-version wipe runs only on a store that really holds an older version: the version
// mark reads 1, or it is missing from a store holding an older profile that loaded cleanly.
// A profile whose file failed to load (kept aside by the store) is never wiped on a guess.

#include <functional>
#include <string>

namespace data {

enum class LoginPlatform { Tourist = 0, WeChat = 1, QQ = 2 };

class MgrGameDataLogin {
public:
    // The single instance; null until the lobby's first start creates it.
    static MgrGameDataLogin* Instance() { return instance; }
    static MgrGameDataLogin& CreateInstance();

    static inline LoginPlatform loginPlatform = LoginPlatform::Tourist;
    // The device's unique identifier ("editor" appended inside the desktop editor).
    static std::string DeviceUniqueId();

    // The runner says whether the preference store opened cleanly (false: its file was
    // unreadable or had bad entries and was kept aside); a failed store is never wiped.
    static void NoteProfileStoreOpened(bool ok) { storeOpenedCleanly = ok; }

    // Loads all reference tables and runs `_ac` (inside this call); then clears loginSuccess.
    void Init(std::function<void()> _ac);
    // The data-version wipe, the first run when there is no profile, then `_action`.
    void Login(std::function<void()> _action);
    // Writes the first-run profile.
    void OnInitData();
    // Writes the daily and achievement quest records.
    void OnInitTaskData();
    // Stores today as yyyyMMdd in SystemLoginDate unless it already holds today or later.
    void OnRefreshLogin();
    // 1 login count, 2 battles, 3 kills, 4 first places; the record requests are never sent.
    void OnRefreshAddNum(int _currType, int _currCount);
    void Http_GetPlayerData() {}
    void OnInitRefreshTasks() {}
    void AddRewardNewInfo(const std::string&, const std::string&) {}
    void OnRefreshTaskData(int, int, int) {}

    std::function<void()> loginSuccess;
    // Whether the last Login wiped the store, and whether it created a profile.
    bool wipedLastLogin = false;
    bool createdProfileLastLogin = false;

private:
    bool ShouldWipe() const;

    static inline MgrGameDataLogin* instance = nullptr;
    static inline bool storeOpenedCleanly = true;
};

}  // namespace data
