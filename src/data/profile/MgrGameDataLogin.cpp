/*
 * Brings the player's stored profile into a usable state at start-up, then keeps its login date
 * and play counters current. Init gets the reference tables loaded first, because the first-run
 * profile is built from the model and task rows. Login then decides on a wipe, writes the version
 * mark, creates a profile if no player id is stored, and runs the callback. Profile values go
 * through GameDataManager into the preferences; the object itself holds just the callback and two
 * flags describing the last Login.
 */
#include "data/profile/MgrGameDataLogin.h"

#include "core/audio/MgrMusic.h"
#include "core/json/JsonValue.h"
#include "core/util/CommonFunction.h"
#include "data/DataSeams.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace data {

MgrGameDataLogin& MgrGameDataLogin::CreateInstance() {
    if (!instance) instance = new MgrGameDataLogin();  // kept for the whole run
    return *instance;
}

std::string MgrGameDataLogin::DeviceUniqueId() {
    std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    if (engine::Application::IsEditor()) id += "editor";
    // Both platform checks just log an error; the device id is returned all the same, so login
    // continues with it.
    if (loginPlatform == LoginPlatform::WeChat)
        engine::Debug::LogError("选择微信平台却未获取openid，请检查！");
    if (loginPlatform == LoginPlatform::QQ) engine::Debug::LogError("选择qq平台却未获取openid，请检查！");
    return id;
}

void MgrGameDataLogin::Init(std::function<void()> _ac) {
    PlugCoreSeams();
    MgrRefData::CreateInstance();
    if (core::MgrMusic* music = core::MgrMusic::Instance()) {
        music->Init(std::move(_ac));
    } else {
        // The audio manager is a scene object of the lobby; without it the tables still load.
        engine::Debug::LogWarning(
            "MgrGameDataLogin.Init: no audio manager; the reference tables load without it");
        LoadAllReferenceTables(std::move(_ac));
    }
    // Cleared after the load, so a callback left from an earlier Login does not linger. A Login
    // made from inside `_ac` has already run its callback by this point.
    loginSuccess = nullptr;
}

bool MgrGameDataLogin::ShouldWipe() const {
    const char* key = GameDataParamName::gameDataRetryInitData;
    if (engine::PlayerPrefs::HasKey(key)) {
        const int mark = engine::PlayerPrefs::GetInt(key, -1);
        // Reading twice with different defaults tells a stored -1 from an unreadable value. A real
        // -1 gives -1 both times and falls through to the comparison below; an unreadable entry
        // gives -1, then -2, and the profile is kept.
        if (mark == -1 && engine::PlayerPrefs::GetInt(key, -2) == -2) {
            engine::Debug::LogError(std::string("login: the data-version mark \"") + key +
                                    "\" holds no whole number; the profile is kept");
            return false;
        }
        // Login leaves 0 here, so later starts keep the profile; a stored 1 asks for a wipe.
        return mark == 1;
    }
    // No mark: a fresh store (nothing to wipe) or a profile of an older data version. A store
    // whose file failed to load may simply have lost the mark with the broken entries.
    if (!storeOpenedCleanly && engine::PlayerPrefs::Store().Keys().size() > 0) {
        engine::Debug::LogError(
            "login: the preferences did not load cleanly; the profile is kept, not wiped");
        return false;
    }
    // An empty store also ends here. Wiping it is harmless, and Login reports it as not wiped
    // because there were no keys.
    return true;
}

void MgrGameDataLogin::Login(std::function<void()> _action) {
    wipedLastLogin = false;
    createdProfileLastLogin = false;
    if (ShouldWipe()) {
        // Has to be read before CleanAllKey, since afterwards the store could no longer show
        // whether it held anything.
        wipedLastLogin = !engine::PlayerPrefs::Store().Keys().empty();
        GameDataManager::CleanAllKey();
    }
    // Written after the wipe, which would otherwise remove the mark and make the next login wipe
    // again. It is also written when the profile was kept, so an unreadable or missing mark is
    // replaced by 0.
    GameDataManager::SetRetryInitData(0);
    loginSuccess = std::move(_action);
    // A wiped profile has lost its id and is created anew here, just like a first run.
    if (GameDataManager::PlayerID().empty()) {
        OnInitData();
        createdProfileLastLogin = true;
    }
    // Runs inside this call, after both result flags have their final values, so the callback can
    // read them.
    if (loginSuccess) loginSuccess();
}

void MgrGameDataLogin::OnInitData() {
    using GDM = GameDataManager;
    // Login tests this id to decide whether a profile exists; as long as it is empty, each Login
    // writes the first-run values again.
    GDM::SetPlayerID(DeviceUniqueId());
    GDM::SetIsTempData(1);
    GDM::SetPlayerCurrencyCT(0);

    core::JsonValue gold;
    // Each unit gets an entry, with K at 20 and the rest at 0. The string_view makes the
    // comparison go by text; comparing the raw pointers would compare addresses.
    for (const char* unit : {"A", "K", "M", "B", "T", "AA", "AB", "AC", "AD", "AE", "AF", "AG"})
        gold.Add(unit, core::JsonValue(std::string_view(unit) == "K" ? 20 : 0));
    GDM::SetJson(GameDataParamName::gameDataPlayerGDData, gold);

    core::JsonValue level;
    level.Add("Level", core::JsonValue(1));
    level.Add("Exp", core::JsonValue(0));
    GDM::SetJson(GameDataParamName::gameDataPlayerLevelUpData, level);

    core::JsonValue board;
    board.Add("1", core::JsonValue(1));
    GDM::SetJson(GameDataParamName::gameDataPlayerModelData, board);

    core::JsonValue records;
    // One record per model row, keyed by the id as text: row 1 starts with AllHadCount 1, row 2
    // with 0. The price is copied now, so a later change to the table does not alter a stored
    // record by itself. With no rows loaded, no records are written.
    for (const ModelData& row : RefModelList::Instance().refList) {
        core::JsonValue record;
        record.Add("Id", core::JsonValue(row.Id));
        record.Add("GDPrice", core::JsonValue(row.CurrencyGD));
        record.Add("GDBuyCount", core::JsonValue(0));
        record.Add("AllBuyCount", core::JsonValue(0));
        record.Add("AllHadCount", core::JsonValue(row.Id == 1 ? 1 : 0));
        records.Add(std::to_string(row.Id), record);
    }
    GDM::SetJson(GameDataParamName::gameDataPlayerModelRecords, records);

    GDM::SetPlayerLastIncomeTimeStamp(0);
    GDM::SetPlayerMaxModelId(1);
    GDM::SetPlayerCurrModelId(1);
    GDM::SetPlayerRank(0);
    GDM::SetMaxRankLevel(1);
    // This date is in Unix seconds, whereas SystemLoginDate holds yyyyMMdd; the two cannot be
    // compared. The login date's 0 lies below any real day, so the first OnRefreshLogin replaces
    // it.
    GDM::SetSystemRegisterDate(core::CommonFunction::NowUnixSeconds());
    GDM::SetSystemLoginDate(0);
    GDM::SetSystemLoginNum(0);
    GDM::SetSystemAdsRewardDate(0);
    GDM::SetPlayerRecordsMax("");
    // Some first-run values differ from the defaults in ProfileKeys.h: this count starts at 1 and
    // the two reward counts below at 3, while all three default to 0. Leaving out a write would
    // therefore change what a new player gets.
    GDM::SetPlayerRecordsCount(1);
    GDM::SetEndlessGameVideoGetCount(2);
    GDM::SetPlayerAdsRewardCount(3);
    GDM::SetPlayerAdsRewardTime(0);
    GDM::SetPlayerCapsuleToysRewardCount(3);
    GDM::SetPlayerCapsuleToysRewardTime(0);
    GDM::SetPlayerSeasonAiLevel(0);
    GDM::SetPlayerNickname("Player" + core::CommonFunction::GetRandomString2(4));

    switch (engine::SystemInfo::systemLanguage()) {
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified:
            GDM::SetSystemLanguage(GameDataParamName::gameDataLanguage_Chinese);
            break;
        case engine::SystemLanguage::ChineseTraditional:
            GDM::SetSystemLanguage(GameDataParamName::gameDataLanguage_Chinese2);
            break;
        // Any system language other than the Chinese ones starts in English.
        default:
            GDM::SetSystemLanguage(GameDataParamName::gameDataLanguage_English);
            break;
    }

    GDM::SetSystemGiftBuyTime1(0);
    GDM::SetSystemGiftBuyTime2(0);
    GDM::SetSystemGiftBuyTime3(0);
    GDM::SetBattleWinningStreak(0);
    GDM::SetBattleLevel(0);
    OnInitTaskData();
    GDM::SetPlayerDaliyAdsNum(0);
    GDM::SetPlayerDaliySynthesisNum(0);
    // Reported whenever a profile is created, so again after a wipe. The level 1 matches the level
    // record written above.
    Android2Vessa::AppLog_Register();
    Android2Vessa::AppLog_UpdateLevel(1);
}

// Sorts the task rows by taskType: 1 goes to the daily record, 2 to the achievements, and other
// types are left out. Both records are built from scratch with status 0, so calling this on an
// existing profile resets its task progress.
void MgrGameDataLogin::OnInitTaskData() {
    core::JsonValue daily;
    core::JsonValue achievements;
    for (const RefTask& row : RefTaskList::Instance().refList) {
        const std::string id = std::to_string(row.id);
        if (row.taskType == 1) {
            core::JsonValue entry;
            entry.Add("TaskId", core::JsonValue(id));
            // Holds the row's iconName text, not the numeric taskType tested above.
            entry.Add("TaskType", core::JsonValue(row.iconName));
            entry.Add("TaskDate", core::JsonValue(0));
            entry.Add("TaskStatus", core::JsonValue(0));
            daily.Add(id, entry);
        } else if (row.taskType == 2) {
            core::JsonValue entry;
            entry.Add("TaskId", core::JsonValue(id));
            entry.Add("TaskStatus", core::JsonValue(0));
            achievements.Add(id, entry);
        }
    }
    GameDataManager::SetJson(GameDataParamName::gamedataPlayerDailyTasks, daily);
    GameDataManager::SetJson(GameDataParamName::gameDataPlayerTasks, achievements);
}

void MgrGameDataLogin::OnRefreshLogin() {
    const int today = core::CommonFunction::getWebDate();
    // With the year first, comparing the integers follows the calendar. If getWebDate gives an
    // earlier day, the stored date stays.
    if (GameDataManager::SystemLoginDate() < today) GameDataManager::SetSystemLoginDate(today);
}

// Type 1 overwrites the stored value with the count, while types 2 to 4 add to it: with 7 battles
// stored, a count of 3 makes 10, but a login count of 3 is stored as 3. Unknown types change
// nothing.
void MgrGameDataLogin::OnRefreshAddNum(int _currType, int _currCount) {
    switch (_currType) {
        case 1:
            GameDataManager::SetPlayerLoginNum(_currCount);
            break;
        case 2:
            GameDataManager::SetPlayerBattleNum(GameDataManager::PlayerBattleNum() + _currCount);
            break;
        case 3:
            GameDataManager::SetPlayerKillsNum(GameDataManager::PlayerKillsNum() + _currCount);
            break;
        case 4:
            GameDataManager::SetPlayerOnesNum(GameDataManager::PlayerOnesNum() + _currCount);
            break;
        default:
            break;
    }
}

}  // namespace data
