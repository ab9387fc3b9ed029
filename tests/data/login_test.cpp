// The login: the data-version wipe, the first-run profile, and a second start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/audio/MgrMusic.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "data/platform/Android2Vessa.h"
#include "data/DataFixture.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/MgrGameDataLogin.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/sdk/PlatformSdk.h"

namespace {

using data::GameDataManager;
using data::MgrGameDataLogin;
using engine::PlayerPrefs;

// Drives the login against the preferences store. Whether that store opened cleanly is a static
// note which decides if a wipe may run, so it is set to true before and after each test; one test
// here sets it to false.
class LoginTest : public datatest::DataTest {
protected:
    void SetUp() override {
        datatest::DataTest::SetUp();
        MgrGameDataLogin::NoteProfileStoreOpened(true);
    }
    void TearDown() override {
        MgrGameDataLogin::NoteProfileStoreOpened(true);
        datatest::DataTest::TearDown();
    }
    // The lobby's first start: load the tables, then log in.
    int Boot() {
        // Both callbacks hold this local by reference, so the table load and the login have to
        // finish before Boot returns. The result is 1 when the completion ran exactly once.
        int logins = 0;
        MgrGameDataLogin& login = MgrGameDataLogin::CreateInstance();
        login.Init([&] { login.Login([&] { ++logins; }); });
        // The completion is released after it ran, so a later event cannot call it again.
        EXPECT_EQ(login.loginSuccess, nullptr);
        return logins;
    }
};

// Starts from a store without a profile and checks what one login writes.
TEST_F(LoginTest, FirstRunCreatesTheWholeProfile) {
    EXPECT_EQ(Boot(), 1);
    MgrGameDataLogin& login = *MgrGameDataLogin::Instance();
    EXPECT_TRUE(login.createdProfileLastLogin);
    // The login leaves the data-version mark at 0, which keeps the next start from wiping this
    // profile.
    EXPECT_EQ(GameDataManager::RetryInitData(), 0);
    EXPECT_EQ(GameDataManager::PlayerID(), MgrGameDataLogin::DeviceUniqueId());
    EXPECT_FALSE(GameDataManager::PlayerID().empty());
    // Compared as text, so the member names, their order and the start values are all fixed. A
    // change to any of them changes the stored form.
    EXPECT_EQ(PlayerPrefs::GetString("GameDataPlayerGDData"),
              R"({"A":0,"K":20,"M":0,"B":0,"T":0,"AA":0,"AB":0,"AC":0,"AD":0,"AE":0,"AF":0,"AG":0})");
    EXPECT_EQ(PlayerPrefs::GetString("GameDataPlayerLevelUpData"), R"({"Level":1,"Exp":0})");
    EXPECT_EQ(PlayerPrefs::GetString("GameDataPlayerModelData"), R"({"1":1})");
    // One record per row of the model table, keyed by the Id as text. Only hero 1 starts as owned,
    // matching the model data above.
    const core::JsonValue records = GameDataManager::GetJson("GameDataPlayerModelRecords");
    const auto& heroes = data::RefModelList::Instance().refList;
    ASSERT_EQ(records.GetLength(), static_cast<int>(heroes.size()));
    for (const data::ModelData& hero : heroes) {
        const core::JsonValue r = records.Get(std::to_string(hero.Id));
        // The price is copied from the table into the record as text, so the comparison is between
        // strings.
        EXPECT_EQ(r.Get("GDPrice").GetString(), hero.CurrencyGD);
        EXPECT_EQ(r.Get("AllHadCount").GetInt(), hero.Id == 1 ? 1 : 0);
        EXPECT_EQ(r.Get("GDBuyCount").GetInt(), 0);
    }
    const std::string nick = GameDataManager::PlayerNickname();
    // Six letters of "Player" and four digits make 10. The size is asserted first because
    // substr(6) throws on a shorter name.
    ASSERT_EQ(nick.size(), 10u);
    EXPECT_EQ(nick.substr(0, 6), "Player");
    for (char c : nick.substr(6)) EXPECT_TRUE(c >= '0' && c <= '9') << nick;
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 1);
    EXPECT_EQ(GameDataManager::PlayerAdsRewardCount(), 3);
    EXPECT_EQ(GameDataManager::PlayerCapsuleToysRewardCount(), 3);
    EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), 0);
    // An exact match is possible because the test clock does not move on during the login.
    EXPECT_EQ(GameDataManager::SystemRegisterDate(), E().clock().UnixSeconds());
    // Quests: daily entries carry the row's kind; achievements only their status.
    const core::JsonValue daily = GameDataManager::GetJson("Gamedata_PlayerDailyTasks");
    const core::JsonValue lasting = GameDataManager::GetJson("GameData_PlayerTasks");
    for (const data::RefTask& task : data::RefTaskList::Instance().refList) {
        // Kind 1 goes to the daily store and every other kind to the lasting one; both use the
        // task id as text for the key.
        const core::JsonValue entry = (task.taskType == 1 ? daily : lasting).Get(std::to_string(task.id));
        ASSERT_FALSE(entry.IsNull()) << task.id;
        EXPECT_EQ(entry.Get("TaskId").GetString(), std::to_string(task.id));
        EXPECT_EQ(entry.Get("TaskStatus").GetInt(), 0);
        if (task.taskType == 1) {
            // TaskType holds the row's iconName, not the number in taskType.
            EXPECT_EQ(entry.Get("TaskType").GetString(), task.iconName);
        }
    }
    // The registration reaches the analytics stand-in.
    bool registered = false;
    for (const auto& event : engine::PlatformSdk::Get().analytics().Events())
        registered |= event.name == "Register";
    EXPECT_TRUE(registered);
}

// The changed currency is the proof: a profile created anew would not hold 77.
TEST_F(LoginTest, ASecondStartKeepsTheProfile) {
    Boot();
    GameDataManager::SetPlayerCurrencyCT(77);
    const std::string nick = GameDataManager::PlayerNickname();
    // Puts the tables back to not loaded, as a new process would find them, while the preferences
    // stay. The second Boot then loads them again.
    for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
    EXPECT_EQ(Boot(), 1);
    EXPECT_FALSE(MgrGameDataLogin::Instance()->wipedLastLogin);
    EXPECT_FALSE(MgrGameDataLogin::Instance()->createdProfileLastLogin);
    EXPECT_EQ(GameDataManager::PlayerCurrencyCT(), 77);
    EXPECT_EQ(GameDataManager::PlayerNickname(), nick);
}

// A wipe needs a cleanly opened store, an existing profile and a mark that is absent or reads 1. A
// mark of 0 keeps the profile, and so does one stored as text, since it is present though not
// readable as a number.
TEST_F(LoginTest, WhenTheDataVersionWipeRuns) {
    const struct {
        const char* label;
        // Fills the emptied store for the case.
        std::function<void()> store;
        // False stands for a store whose file was broken. The missing mark then proves nothing
        // about the version, and the profile is kept.
        bool storeClean;
        bool wiped;
    } cases[] = {
        {"older profile without the mark", [] { PlayerPrefs::SetString("GameData_PlayerId", "old"); }, true,
         true},
        {"mark reads 1",
         [] {
             PlayerPrefs::SetString("GameData_PlayerId", "old");
             PlayerPrefs::SetInt("GameData_RetryInitData_6", 1);
         },
         true, true},
        {"mark reads 0",
         [] {
             PlayerPrefs::SetString("GameData_PlayerId", "old");
             PlayerPrefs::SetInt("GameData_RetryInitData_6", 0);
         },
         true, false},
        {"mark lost with a broken file", [] { PlayerPrefs::SetString("GameData_PlayerId", "old"); }, false,
         false},
        {"mark of the wrong type",
         [] {
             PlayerPrefs::SetString("GameData_PlayerId", "old");
             PlayerPrefs::SetString("GameData_RetryInitData_6", "0");
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the mark and the profile written by the previous round before this case stores
        // its own.
        PlayerPrefs::DeleteAll();
        c.store();
        // Has to come before Login, which reads the note when it decides about the wipe.
        MgrGameDataLogin::NoteProfileStoreOpened(c.storeClean);
        int done = 0;
        MgrGameDataLogin::CreateInstance().Login([&] { ++done; });
        // The completion runs once on both paths, with or without a wipe.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(MgrGameDataLogin::Instance()->wipedLastLogin, c.wiped);
        // A wiped profile is created anew with the device id; a kept one keeps its id.
        EXPECT_EQ(GameDataManager::PlayerID(), c.wiped ? MgrGameDataLogin::DeviceUniqueId() : "old");
        // The default of 5 would show a mark that is absent or not a number, so 0 means that Login
        // wrote a proper one, also over the text mark.
        EXPECT_EQ(PlayerPrefs::GetInt("GameData_RetryInitData_6", 5), 0);
    }
}

TEST_F(LoginTest, TheProfileReachesTheDiskAndABrokenFileIsKeptAside) {
    // Declared first and therefore destroyed last, after the stores opened on its path.
    testsupport::TempDir profile;
    ASSERT_TRUE(engine::Application::OpenProfile(profile.path()));
    Boot();
    // The file is checked and read only after this explicit save.
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string id = GameDataManager::PlayerID();
    const auto file = profile.path() / engine::PreferencesStore::kFileName;
    ASSERT_TRUE(std::filesystem::exists(file));

    // The next run reads it back.
    {
        // A store of its own, apart from PlayerPrefs, so the values come from the file and not
        // from memory. The block ends its life before the file is overwritten.
        engine::PreferencesStore nextRun;
        ASSERT_TRUE(nextRun.Open(profile.path()));
        EXPECT_EQ(nextRun.GetString("GameData_PlayerId"), id);
        // The default is 1, so a mark that never reached the file would fail here.
        EXPECT_EQ(nextRun.GetInt("GameData_RetryInitData_6", 1), 0);
    }

    // A file that no longer parses: the store starts empty, keeps the file aside, and the
    // login does not take the empty store for an old version to wipe.
    { std::ofstream(file, std::ios::trunc) << "{\"int\": {"; }
    engine::PreferencesStore brokenRun;
    // Open returns false for a file it cannot parse.
    EXPECT_FALSE(brokenRun.Open(profile.path()));
    bool keptAside = false;
    // Only a part of the name is looked for, so the rest of the kept file's name is free to
    // change.
    for (const auto& entry : std::filesystem::directory_iterator(profile.path()))
        keptAside |= entry.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_TRUE(keptAside);
}

TEST_F(LoginTest, CounterUpdates) {
    MgrGameDataLogin& login = MgrGameDataLogin::CreateInstance();
    // The first argument picks the counter and the second is added to it: 3 + 1 gives 4 battles
    // for kind 2, and kind 1 gives 9 logins. Kind 5 matches neither and changes nothing.
    login.OnRefreshAddNum(2, 3);
    login.OnRefreshAddNum(2, 1);
    login.OnRefreshAddNum(1, 9);
    login.OnRefreshAddNum(5, 9);
    EXPECT_EQ(GameDataManager::PlayerBattleNum(), 4);
    EXPECT_EQ(GameDataManager::PlayerLoginNum(), 9);
    login.OnRefreshLogin();
    const int today = GameDataManager::SystemLoginDate();
    // The date is kept as one number, year, month and day in turn, so 1 January 2026 is 20260101
    // and later days compare as larger.
    EXPECT_EQ(today, 20260101);
    GameDataManager::SetSystemLoginDate(20991231);
    login.OnRefreshLogin();
    // A stored date ahead of the clock stays, so setting the clock back does not move the login
    // date back.
    EXPECT_EQ(GameDataManager::SystemLoginDate(), 20991231);
}

}  // namespace

namespace {

class LoginSeamsTest : public datatest::DataTest {};

TEST_F(LoginSeamsTest, TheLoadRunsThroughTheAudioManagerWhichGetsTheMusicTable) {
    engine::GameObject* holder = engine::GameObject::Create("MgrMusic");
    // The audio manager must exist before Init, since the load hands it the music table. The check
    // below makes sure that the login will find this very component.
    core::MgrMusic* music = holder->AddComponent<core::MgrMusic>();
    ASSERT_EQ(core::MgrMusic::Instance(), music);
    int logins = 0;
    MgrGameDataLogin& login = MgrGameDataLogin::CreateInstance();
    login.Init([&] { login.Login([&] { ++logins; }); });
    EXPECT_EQ(logins, 1);
    Frames(3);  // clips load in the background
    EXPECT_TRUE(music->musicLoaded());
    // One clip for each row of the music table.
    EXPECT_EQ(music->clipDic.size(), static_cast<size_t>(data::RefMusicList::Instance().Count()));
    EXPECT_NE(music->GetABaudioClip(0), nullptr);  // the lobby music
    // Every A/B switch reads off: the bridge has no configuration.
    EXPECT_FALSE(core::CommonFunction::GetABTestValue("offline"));
    // A switch is read from this JSON on each call: once the member is 1, the same question
    // answers true without a new login.
    data::Android2Vessa::abtestJson = R"({"offline":1})";
    EXPECT_TRUE(core::CommonFunction::GetABTestValue("offline"));
    // The field is static, so the switch would stay on for later tests.
    data::Android2Vessa::abtestJson.clear();
}

}  // namespace

namespace {

// The device language comes from the LC_ALL environment variable, which belongs to the whole
// process, so the value found at the start is put back afterwards.
class FirstRunLanguageTest : public datatest::DataTest {
protected:
    void TearDown() override {
        // A variable that was not set is removed again, since setting it to an empty text would
        // not be the same state.
        if (saved)
            setenv("LC_ALL", saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
        datatest::DataTest::TearDown();
    }
    // Read while the fixture is constructed, before the test changes the variable. The copy is
    // needed because setenv can invalidate the pointer that getenv returned.
    std::optional<std::string> saved =
        std::getenv("LC_ALL") ? std::optional<std::string>(std::getenv("LC_ALL")) : std::nullopt;
};

TEST_F(FirstRunLanguageTest, TheDeviceLanguagePicksTheProfileLanguage) {
    // The region matters for Chinese: zh_CN and zh_TW give different languages. A language without
    // a case of its own, such as Japanese, falls back to English.
    const std::pair<const char*, const char*> cases[] = {{"zh_CN.UTF-8", "Chinese"},
                                                         {"zh_TW.UTF-8", "Chinese2"},
                                                         {"ja_JP.UTF-8", "English"},
                                                         {"en_US.UTF-8", "English"}};
    for (auto [locale, language] : cases) {
        SCOPED_TRACE(locale);
        setenv("LC_ALL", locale, 1);
        // The language is chosen when a profile is created, so each round has to begin without
        // one; otherwise the first round's choice would remain.
        engine::PlayerPrefs::DeleteAll();
        // Login accepts a null completion.
        MgrGameDataLogin::CreateInstance().Login(nullptr);
        EXPECT_EQ(GameDataManager::SystemLanguage(), language);
    }
}

}  // namespace
