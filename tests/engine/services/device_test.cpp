/*
 * Checks what the engine tells a game about its device and its run: an id kept in the profile
 * folder, a language worked out from locale names, platform and reachability read from settings,
 * and pause, quit and back key events. The fixture's tests share settings, the random source and
 * the write fault, which are put back in TearDown. Restart stands for a new run of the program,
 * after which the profile folder has to be set again before an id can be read from it. The
 * language tests use no fixture and change the environment through an object that undoes it.
 */
#include "engine/Device.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) { return ReadFileText(p).value_or(""); }

// Sixteen bytes at two digits each make 32 characters. Upper case fails, so this also checks that
// ids are given in lower case.
bool IsHexId(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // not outlast a setenv. A null value removes the variable, which is not the same as setting it
    // to "".
    ScopedEnv(const char* name, const char* value) : key(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Scopes on the same variable nest, since locals are destroyed in reverse order: the inner one
    // puts back what the outer one had set.
    ~ScopedEnv() {
        if (previous)
            ::setenv(key.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(key.c_str());
    }

private:
    std::string key;
    // Empty means the variable did not exist; a held "" means it existed without text. The
    // destructor needs the difference to choose between unsetenv and setenv.
    std::optional<std::string> previous;
};

class DeviceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Reset before the test as well as after it, because several tests here check the defaults
        // and would fail on a value set earlier in the process.
        Settings::Reset();
    }
    // A test may replace the random source or install a write fault and then stop at a failed
    // check, so they are undone here and not at the end of the test bodies.
    void TearDown() override {
        Settings::Reset();
        CryptoRandom::ResetSource();
        SetWriteFaultForTests({});
        EngineTest::TearDown();
    }
    void Restart() {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
    }
    testsupport::TempDir profile;
};

TEST_F(DeviceTest, DeviceIdWithoutAProfileIsRandomAndLastsTheRun) {
    EXPECT_TRUE(Application::persistentDataPath().empty());
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    Restart();
    // With no folder to keep it in, a new run draws another id. Two random 128-bit ids agree by
    // chance about once in 2^128 draws.
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), id);
}

TEST_F(DeviceTest, DeviceIdIsKeptInTheProfileFolder) {
    Application::SetPersistentDataPath(profile.path());
    EXPECT_FALSE(fs::exists(profile.path() / "device_id"));  // made on first use
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(Slurp(profile.path() / "device_id"), id + "\n");

    Restart();
    // The new engine has no profile folder until it is given one, so without this line the id
    // would be a fresh random one.
    Application::SetPersistentDataPath(profile.path());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);  // the same installation

    testsupport::TempDir other;
    // The folder changes within the same run here, so the id cannot simply be remembered for the
    // life of the engine: it belongs to the folder.
    Application::SetPersistentDataPath(other.path());
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), id);  // another installation
}

TEST_F(DeviceTest, DeviceIdComesFromTheCryptographicSource) {
    // The fake source numbers its bytes from 0xA0. Sixteen of them, in order and in lower-case
    // hex, give exactly the string below, so no bits are overwritten the way a version 4 UUID
    // fixes some of its own.
    CryptoRandom::SetSource([](uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(0xA0 + i);
    });
    Application::SetPersistentDataPath(profile.path());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
}

TEST_F(DeviceTest, AMalformedDeviceIdFileIsSetAsideAndReplaced) {
    {
        // The inner block closes the stream, so the text is in the file before the engine looks
        // for it.
        std::ofstream out(profile.path() / "device_id");
        out << "not-an-id";
    }
    Application::SetPersistentDataPath(profile.path());
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "does not hold a device id"));
    // Starts as false, so a missing copy fails the test just as a copy with other content does.
    bool keptAside = false;
    for (auto& e : fs::directory_iterator(profile.path()))
        if (e.path().filename().string().rfind("device_id.corrupt-", 0) == 0)
            keptAside = Slurp(e.path()) == "not-an-id";
    EXPECT_TRUE(keptAside);

    // Upper case and surrounding blanks are accepted as the same id.
    {
        std::ofstream out(profile.path() / "device_id");
        out << "  0123456789ABCDEF0123456789ABCDEF\r\n";
    }
    // A new engine holds no id from the first half of the test, so the one below has to come from
    // the rewritten file.
    Restart();
    Application::SetPersistentDataPath(profile.path());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");
}

TEST_F(DeviceTest, AFailedDeviceIdWriteIsReportedAndTheIdHoldsForTheRun) {
    // The write fails at its last step, after the new content has been prepared, so no device_id
    // file appears. The id is then held in memory, and asking twice must give the same one.
    SetWriteFaultForTests([](const fs::path&, WriteStage stage) { return stage == WriteStage::Rename; });
    Application::SetPersistentDataPath(profile.path());
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "could not keep the device id"));
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_FALSE(fs::exists(profile.path() / "device_id"));
}

TEST(SystemLanguage, FromTheLocale) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        const char* name;
    };
    // A script outranks a region: "zh-Hant-CN" is Traditional although "zh_CN" is Simplified. Both
    // separators work, letter case does not matter, and what follows the dot is ignored. A
    // language without its own entry is Other, yet its name is still "English", so the two columns
    // are checked separately.
    const Case cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "Chinese"},
        {"zh_SG", SystemLanguage::ChineseSimplified, "Chinese"},
        {"zh_Hans", SystemLanguage::ChineseSimplified, "Chinese"},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified, "Chinese"},  // the script decides
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional, "Chinese2"},
        {"zh_HK.Big5HKSCS", SystemLanguage::ChineseTraditional, "Chinese2"},
        {"zh_MO", SystemLanguage::ChineseTraditional, "Chinese2"},
        {"zh_Hant", SystemLanguage::ChineseTraditional, "Chinese2"},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional, "Chinese2"},
        {"ZH_tw", SystemLanguage::ChineseTraditional, "Chinese2"},
        {"zh", SystemLanguage::Chinese, "Chinese"},
        {"zh.UTF-8", SystemLanguage::Chinese, "Chinese"},
        {"en_US.UTF-8", SystemLanguage::English, "English"},
        {"en", SystemLanguage::English, "English"},
        {"fr_FR.UTF-8", SystemLanguage::Other, "English"},
        {"zu_ZA", SystemLanguage::Other, "English"},  // not "zh"
        {"C", SystemLanguage::English, "English"},
        {"C.UTF-8", SystemLanguage::English, "English"},
        {"POSIX", SystemLanguage::English, "English"},
        {"", SystemLanguage::English, "English"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemInfo::LanguageFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(SystemInfo::LanguageName(SystemInfo::LanguageFromLocale(c.locale)), c.name) << c.locale;
    }
}

TEST(SystemLanguage, LcAllThenLcMessagesThenLang) {
    // The first two are removed so that the settings of the machine running the test cannot decide
    // the result; LANG alone is left.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "zh_TW.UTF-8");
    EXPECT_EQ(SystemInfo::LanguageName(), "Chinese2");
    {
        ScopedEnv m("LC_MESSAGES", "zh_CN.UTF-8");
        EXPECT_EQ(SystemInfo::LanguageName(), "Chinese");
        // LC_MESSAGES is still set to Chinese at this point, so "English" shows that LC_ALL wins
        // over it and over LANG.
        ScopedEnv a("LC_ALL", "en_GB.UTF-8");
        EXPECT_EQ(SystemInfo::LanguageName(), "English");
        EXPECT_EQ(SystemInfo::LocaleName(), "en_GB.UTF-8");
    }
    ScopedEnv empty("LC_ALL", "");  // set but empty: skipped
    // The inner scope has ended and LC_MESSAGES is unset again, so the search passes the empty
    // LC_ALL and reaches zh_TW in LANG.
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::ChineseTraditional);
}

TEST_F(DeviceTest, PlatformKindIsASettingDefaultAndroid) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::IsAndroid());
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_FALSE(Application::IsDesktop());

    Settings::Set(Settings::kPlatform, "desktop");
    EXPECT_TRUE(Application::IsDesktop());
    EXPECT_FALSE(Application::IsAndroid());
    EXPECT_FALSE(Application::IsMobilePlatform());
    Settings::Set(Settings::kPlatform, "iOS");
    EXPECT_TRUE(Application::IsIPhone());
    Settings::Set(Settings::kPlatform, "editor");
    EXPECT_TRUE(Application::IsEditor());

    // An unknown name gives the default Android, not the "editor" that was set before it. It is
    // read twice below to show that the warning does not repeat with each query.
    Settings::Set(Settings::kPlatform, "gameboy");
    EXPECT_TRUE(Application::IsAndroid());
    EXPECT_TRUE(Application::IsAndroid());
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);  // said once
    EXPECT_TRUE(log->Contains("gameboy"));
}

TEST_F(DeviceTest, ReachabilityIsASettingDefaultReachable) {
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Settings::Set(Settings::kReachability, "carrier");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    Settings::Set(Settings::kReachability, "none");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Settings::Set(Settings::kReachability, "wifi");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // An unknown word counts as reachable, like the default, and the warning quotes it.
    Settings::Set(Settings::kReachability, "sometimes");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "sometimes"));
}

TEST_F(DeviceTest, FoldersAndIdentifier) {
    EXPECT_EQ(Application::identifier(), "com.lava.arena");
    Settings::Set(Settings::kPackageId, "com.example.other");
    EXPECT_EQ(Application::identifier(), "com.example.other");
    EXPECT_EQ(Application::dataPath(), Assets::Root());

    // This one call both sets the data path and opens the preferences in that folder, as the next
    // three checks show.
    EXPECT_TRUE(Application::OpenProfile(profile.path()));
    EXPECT_EQ(Application::persistentDataPath(), profile.path());
    EXPECT_TRUE(PlayerPrefs::Store().IsOpen());
    EXPECT_EQ(PlayerPrefs::Store().FilePath(), profile.path() / "prefs.json");

    Restart();  // a new run starts with no profile until one is set
    EXPECT_TRUE(Application::persistentDataPath().empty());
}

// Records the events it receives, in order. The journal must point to a living vector before a
// pause, focus or quit event arrives, since those handlers use it without a check; Update does not
// touch it, so the back key tests leave it null.
struct AppProbe : Component {
    std::vector<std::string>* journal = nullptr;
    std::vector<int64_t> backDownFrames;
    bool pressInUpdateOfFrame2 = false;
    void Update() override {
        // The key is read before the press on the next line, so a press made in frame 2 can be
        // recorded from frame 3 on.
        if (Application::GetBackKeyDown()) backDownFrames.push_back(Time::frameCount());
        if (pressInUpdateOfFrame2 && Time::frameCount() == 2) Application::PressBack();
    }
    void OnApplicationPause(bool paused) override { journal->push_back(paused ? "pause" : "unpause"); }
    void OnApplicationFocus(bool focused) override { journal->push_back(focused ? "focus" : "unfocus"); }
    void OnApplicationQuit() override { journal->push_back("quit"); }
};

TEST_F(DeviceTest, PauseAndResumeSendTheEventsAndMoveTheClocks) {
    std::vector<std::string> journal;
    auto* probe = GameObject::Create("probe")->AddComponent<AppProbe>();
    probe->journal = &journal;
    Frames(1);
    int64_t wall = E().clock().UtcNowMs();
    double real = Time::realtimeSinceStartupAsDouble();
    float game = Time::time();

    Application::Pause();
    Application::Pause();  // already paused: nothing more
    EXPECT_TRUE(Application::isPaused());
    Application::Resume(90.0);
    EXPECT_FALSE(Application::isPaused());
    Application::Resume(5.0);  // not paused: nothing
    // One sequence in spite of the doubled calls: the second Pause and the second Resume send
    // nothing. Focus goes before the pause and comes back after the resume.
    EXPECT_EQ(journal, (std::vector<std::string>{"unfocus", "pause", "unpause", "focus"}));
    // The 90 seconds passed to Resume become 90000 ms of wall time. Had the ignored Resume(5.0)
    // counted, this would be 95000.
    EXPECT_EQ(E().clock().UtcNowMs() - wall, 90000);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble() - real, 90.0, 1e-9);
    EXPECT_EQ(Time::time(), game);  // game time does not run in the background

    journal.clear();
    Application::SimulateBackground(10.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"unfocus", "pause", "unpause", "focus"}));
    // Still measured from the first reading: 90 s and then 10 s make 100000 ms.
    EXPECT_EQ(E().clock().UtcNowMs() - wall, 100000);
}

TEST_F(DeviceTest, QuitEndsTheRunAndSavesPreferences) {
    std::vector<std::string> journal;
    GameObject::Create("probe")->AddComponent<AppProbe>()->journal = &journal;
    Application::OpenProfile(profile.path());
    Frames(1);
    PlayerPrefs::SetInt("OutGameTime", 5);
    EXPECT_FALSE(Application::isQuitting());
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(journal, (std::vector<std::string>{"quit"}));
    // No frame runs after Quit, so the value can have reached the file only through the quit
    // itself.
    EXPECT_NE(Slurp(profile.path() / "prefs.json").find("OutGameTime"), std::string::npos);
}

TEST_F(DeviceTest, BackKeyIsDownInTheOneFrameAfterThePress) {
    auto* probe = GameObject::Create("probe")->AddComponent<AppProbe>();
    Frames(2);
    EXPECT_FALSE(Application::GetBackKeyDown());
    Application::PressBack();  // between frame 2 and 3 (the front-end's input poll)
    // The press is held for the next frame; asking right after it still gives false.
    EXPECT_FALSE(Application::GetBackKeyDown());
    Frames(3);
    // Frames 3, 4 and 5 have run. The single entry shows both that frame 3 saw the key and that it
    // was released again by frame 4.
    EXPECT_EQ(probe->backDownFrames, (std::vector<int64_t>{3}));
}

TEST_F(DeviceTest, BackKeyPressedDuringAnUpdateIsSeenInTheNextFrame) {
    auto* probe = GameObject::Create("probe")->AddComponent<AppProbe>();
    probe->pressInUpdateOfFrame2 = true;
    Frames(5);
    EXPECT_EQ(probe->backDownFrames, (std::vector<int64_t>{3}));
}

}  // namespace
