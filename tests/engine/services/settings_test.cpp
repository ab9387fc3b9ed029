/*
 * Fixes the rules by which a named setting gets its value: Set wins over the environment, the
 * environment over settings.json, the file over the defined default, and the fallback passed to a
 * getter comes last. Typed getters parse the text and fall back when it does not fit, while
 * Validate warns about values outside their permitted set. Settings is shared by the process, and
 * Reset drops loaded and set values but keeps definitions. Names defined by a test therefore stay
 * defined for later tests, which is why they carry the test_ prefix.
 */
#include "engine/Settings.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Reset runs on both sides of a test, so values neither arrive from an earlier one nor reach a
    // later one.
    void SetUp() override { Settings::Reset(); }
    void TearDown() override { Settings::Reset(); }

    // Replaces the whole file, so a test can write several versions in turn. Nothing takes effect
    // until Load or LoadFile reads it.
    void WriteSettings(const std::string& text) {
        std::ofstream out(profile.path() / "settings.json", std::ios::binary);
        out << text;
    }
    // Searches lines of every level, so a match says nothing about severity; Count checks that.
    bool LogMentions(const std::string& fragment) const {
        for (const auto& line : log.Lines())
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir profile;
    // Google Test builds a new fixture object for each test, so each has its own capture and
    // counts do not add up across tests.
    LogCapture log;
};

TEST_F(SettingsTest, ThePlatformLayersDefaults) {
    EXPECT_EQ(Settings::GetString(Settings::kPlatform), "android");
    EXPECT_EQ(Settings::GetString(Settings::kReachability), "reachable");
    EXPECT_EQ(Settings::GetString(Settings::kCountry), "US");
    EXPECT_EQ(Settings::GetString(Settings::kPackageId), "com.lava.arena");
    EXPECT_EQ(Settings::GetString(Settings::kAds), "grant");
    // The fallback 5 must lose to the defined default 0.
    EXPECT_EQ(Settings::GetFloat(Settings::kAdsDelay, 5.0f), 0.0f);
    EXPECT_EQ(Settings::GetString(Settings::kAttributionDevKey), "");
    // Secrecy belongs to the definition, so it holds before any value has been loaded.
    EXPECT_TRUE(Settings::IsSecret(Settings::kAttributionDevKey));
    EXPECT_TRUE(Settings::IsSecret(Settings::kAdsAppKey));
    EXPECT_FALSE(Settings::IsSecret(Settings::kPlatform));
    EXPECT_EQ(Settings::SourceOf(Settings::kPlatform), "default");
}

TEST_F(SettingsTest, DefaultsComeFromTheDefinitionThenTheCall) {
    // Reading an unknown name returns the call's fallback and leaves the name unknown, as the next
    // two checks show.
    EXPECT_EQ(Settings::GetInt("test_undefined_number", 42), 42);
    EXPECT_FALSE(Settings::Find("test_undefined_number"));
    EXPECT_EQ(Settings::SourceOf("test_undefined_number"), "");
    Settings::Define("test_port", "9966");
    EXPECT_EQ(Settings::GetInt("test_port", 1), 9966);  // the defined default wins over the call's
    EXPECT_TRUE(Settings::IsDefined("test_port"));
}

TEST_F(SettingsTest, EnvironmentWinsOverTheFileAndOverridesOverBoth) {
    WriteSettings(R"({"country": "CN", "ads_delay": 2.5, "test_flag": true, "package_id": "from.file"})");
    ASSERT_TRUE(Settings::LoadFile(profile.path() / "settings.json"));
    // The variable name loses its prefix and is lower-cased, so LAVA_ARENA_COUNTRY sets country.
    // The entries form a null-terminated array, like the process environment.
    char a[] = "LAVA_ARENA_COUNTRY=JP";
    char b[] = "LAVA_ARENA_PACKAGE_ID=from.env";
    // Comes after the JP entry, so matching on the ending alone could leave XX as the value.
    char c[] = "OTHER_COUNTRY=XX";
    char d[] = "LAVA_ARENA_=ignored";
    char* env[] = {a, b, c, d, nullptr};
    Settings::LoadEnvironment(env);

    EXPECT_EQ(Settings::GetString(Settings::kCountry), "JP");
    // The source is the full variable name for an environment value, the file name for a file
    // value and "default" for a definition.
    EXPECT_EQ(Settings::SourceOf(Settings::kCountry), "LAVA_ARENA_COUNTRY");
    EXPECT_EQ(Settings::GetString(Settings::kPackageId), "from.env");
    EXPECT_EQ(Settings::GetFloat(Settings::kAdsDelay), 2.5f);
    EXPECT_EQ(Settings::SourceOf(Settings::kAdsDelay), "settings.json");
    EXPECT_TRUE(Settings::GetBool("test_flag"));
    EXPECT_EQ(Settings::GetString(Settings::kPlatform), "android");

    Settings::Set(Settings::kCountry, "DE");
    EXPECT_EQ(Settings::GetString(Settings::kCountry), "DE");
    // Removing the override uncovers JP again, not the default: each layer keeps its own value.
    Settings::Unset(Settings::kCountry);
    EXPECT_EQ(Settings::GetString(Settings::kCountry), "JP");

    Settings::Reset();
    EXPECT_EQ(Settings::GetString(Settings::kCountry), "US");  // definitions stay
    EXPECT_EQ(Settings::GetFloat(Settings::kAdsDelay), 0.0f);
}

TEST_F(SettingsTest, LoadReadsTheProfilesFileAndTheProcessEnvironment) {
    WriteSettings(R"({"platform": "desktop", "reachability": "carrier"})");
    ::setenv("LAVA_ARENA_REACHABILITY", "none", 1);
    // The environment is read during this call, so the variable can be removed right after it and
    // does not leak into later tests that call Load.
    EXPECT_TRUE(Settings::Load(profile.path()));
    ::unsetenv("LAVA_ARENA_REACHABILITY");
    EXPECT_EQ(Settings::GetString(Settings::kPlatform), "desktop");
    EXPECT_EQ(Settings::GetString(Settings::kReachability), "none");
}

TEST_F(SettingsTest, AMissingFileIsFine) {
    // The folder itself does not exist, not just the file; Load still succeeds because the file is
    // optional.
    EXPECT_TRUE(Settings::Load(profile.path() / "nowhere"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(Settings::GetString(Settings::kPlatform), "android");
}

TEST_F(SettingsTest, AMalformedFileIsReportedAndIgnored) {
    // An unclosed object, an array at the top level, text that is not JSON, and a number too large
    // for a double. In the last case platform is well-formed, yet it stays android: a bad file is
    // rejected whole, not applied in part.
    for (const char* text :
         {"{\"platform\": \"desktop\"", "[\"platform\", \"desktop\"]", "platform=desktop",
          "{\"platform\": \"desktop\", \"ads_delay\": 1e400}"}) {
        WriteSettings(text);
        log.Clear();
        EXPECT_FALSE(Settings::Load(profile.path())) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << text;
        EXPECT_TRUE(LogMentions("settings.json")) << text;
        EXPECT_EQ(Settings::GetString(Settings::kPlatform), "android") << text;
    }
}

TEST_F(SettingsTest, NestedValuesAreSkippedWithAWarning) {
    WriteSettings(R"({"platform": {"name": "desktop"}, "country": ["CN"], "ads": null, "ads_delay": 1})");
    EXPECT_TRUE(Settings::Load(profile.path()));
    // One warning each for the object and the array. The null counts as not set and passes
    // silently, which leaves ads at its default.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(Settings::GetString(Settings::kPlatform), "android");
    EXPECT_EQ(Settings::GetString(Settings::kCountry), "US");
    EXPECT_EQ(Settings::GetString(Settings::kAds), "grant");
    EXPECT_EQ(Settings::GetInt(Settings::kAdsDelay), 1);
}

TEST_F(SettingsTest, TypedReadsParseOrFallBack) {
    Settings::Define("test_int", "7");
    Settings::Set("test_int", "12");
    EXPECT_EQ(Settings::GetInt("test_int"), 12);
    // Blanks around the number are accepted.
    Settings::Set("test_int", " -3 ");
    EXPECT_EQ(Settings::GetInt("test_int"), -3);
    Settings::Set("test_int", "+4");
    EXPECT_EQ(Settings::GetInt("test_int"), 4);
    Settings::Set("test_int", "12abc");
    // The whole text must be a number, so 12abc is not read as 12. The result is the defined 7,
    // not the 99 passed here.
    EXPECT_EQ(Settings::GetInt("test_int", 99), 7);  // the defined default, with a warning
    EXPECT_TRUE(LogMentions("test_int"));
    EXPECT_TRUE(LogMentions("\"12abc\""));
    // Far above 2147483647, the largest 32-bit int; it falls back instead of wrapping.
    Settings::Set("test_int", "99999999999");
    EXPECT_EQ(Settings::GetInt("test_int"), 7);

    Settings::Set("test_float", "0.25");
    EXPECT_EQ(Settings::GetFloat("test_float"), 0.25f);
    Settings::Set("test_float", "nan");
    // test_float has no definition, so the fallback in the call applies. nan is refused although
    // common float parsers accept it.
    EXPECT_EQ(Settings::GetFloat("test_float", 1.5f), 1.5f);

    // Upper and lower case are treated alike.
    for (const char* yes : {"true", "TRUE", "1", "yes", "On"}) {
        Settings::Set("test_bool", yes);
        EXPECT_TRUE(Settings::GetBool("test_bool")) << yes;
    }
    for (const char* no : {"false", "0", "no", "OFF"}) {
        Settings::Set("test_bool", no);
        EXPECT_FALSE(Settings::GetBool("test_bool", true)) << no;
    }
    Settings::Set("test_bool", "maybe");
    EXPECT_TRUE(Settings::GetBool("test_bool", true));
}

TEST_F(SettingsTest, SecretsAreNeverPrintedOrLogged) {
    const std::string salt = "S3CR3T-salt-0123456789abcdefghijklmnopqrstuv";
    Settings::Define("test_leaderboard_signing", "", /*secret=*/true);
    // Three cases in one file: a name defined as secret, an undefined name that is hidden because
    // it looks like a key, and an ordinary value that must stay visible.
    WriteSettings("{\"test_leaderboard_signing\": \"" + salt + "\", \"test_sdk_api_key\": \"K3Y-VALUE\", " +
                  "\"test_port\": \"77\"}");
    ASSERT_TRUE(Settings::Load(profile.path()));
    EXPECT_EQ(Settings::GetString("test_leaderboard_signing"), salt);  // the code gets it ...

    std::string listing = Settings::Describe();
    EXPECT_EQ(listing.find(salt), std::string::npos);         // ... a listing never shows it
    EXPECT_EQ(listing.find("K3Y-VALUE"), std::string::npos);  // not even undefined key-like names
    EXPECT_NE(listing.find("test_leaderboard_signing = <secret>"), std::string::npos) << listing;
    EXPECT_NE(listing.find("test_sdk_api_key = <secret>"), std::string::npos) << listing;
    EXPECT_NE(listing.find("test_port = 77"), std::string::npos) << listing;
    EXPECT_NE(listing.find("platform = android  (default)"), std::string::npos) << listing;

    // An error about a secret's value does not quote it.
    EXPECT_EQ(Settings::GetInt("test_leaderboard_signing", 5), 5);
    EXPECT_TRUE(LogMentions("test_leaderboard_signing"));
    EXPECT_FALSE(LogMentions(salt));
    // A shortened quote would escape the search for the full value, so its first characters are
    // searched for as well.
    EXPECT_FALSE(LogMentions("S3CR3T"));

    // Nor does a parse error of a file that holds one.
    log.Clear();
    // The secret stands just before the syntax error, where a parser message that quotes the text
    // last read would reveal it.
    WriteSettings("{\"test_leaderboard_signing\": \"" + salt + "\" oops}");
    EXPECT_FALSE(Settings::Load(profile.path()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(LogMentions("S3CR3T"));
}

TEST_F(SettingsTest, ASecretStaysSecretWhenDefinedAgain) {
    Settings::Define("test_once_secret", "a", true);
    // The second definition replaces the default but cannot take the secret flag away.
    Settings::Define("test_once_secret", "b", false);
    EXPECT_TRUE(Settings::IsSecret("test_once_secret"));
    EXPECT_EQ(Settings::GetString("test_once_secret"), "b");
}

TEST_F(SettingsTest, NamesListsEveryKnownSettingOnce) {
    // platform is both defined and set here, while test_extra is known only from the environment;
    // each must be listed once.
    char a[] = "LAVA_ARENA_PLATFORM=desktop";
    char b[] = "LAVA_ARENA_TEST_EXTRA=1";
    char* env[] = {a, b, nullptr};
    Settings::LoadEnvironment(env);
    auto names = Settings::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "platform"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "test_extra"), 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace

TEST_F(SettingsTest, ValuesOutsideTheirSetAndUnknownNamesGetOneWarningEach) {
    Settings::Define("test_zone", "60");
    // The last argument completes the warning's sentence: 900 yields "is not 60 or -60".
    Settings::Constrain(
        "test_zone", [](std::string_view v) { return v == "60" || v == "-60"; }, "60 or -60");
    // Seven entries are wrong and country is the good one that must stay unmentioned. Test_Zone
    // differs from test_zone only in case, which makes it an unknown name.
    WriteSettings(R"({"platform": "xyz", "ads": "xyz", "ads_delay": -5, "reachability": "zzz",
        "ads_cover_app": "perhaps", "test_zone": 900, "Test_Zone": 60, "country": "FR"})");
    ASSERT_TRUE(Settings::LoadFile(profile.path() / "settings.json"));
    Settings::Validate();
    struct Expected {
        const char* name;
        const char* line;
    };
    const Expected expected[] = {
        {"platform",
         "setting 'platform' (settings.json): \"xyz\" is not android, iphone, editor or desktop; "
         "the default \"android\" is used"},
        {"ads", "\"xyz\" is not grant, never, abandon or scripted; the default \"grant\" is used"},
        {"ads_delay", "\"-5\" is not a number of seconds, 0 or more; the default \"0\" is used"},
        {"reachability", "\"zzz\" is not reachable, carrier or none; the default \"reachable\" is used"},
        {"ads_cover_app", "\"perhaps\" is not true or false; the default \"true\" is used"},
        {"test_zone", "\"900\" is not 60 or -60; the default \"60\" is used"},
        {"Test_Zone",
         "'Test_Zone' in settings.json is not a setting of this program (names are lower-case: "
         "'test_zone'); it has no effect"},
    };
    for (const Expected& e : expected) EXPECT_TRUE(LogMentions(e.line)) << e.name;
    // The count equals the size of the table, so any warning beyond the seven expected would fail
    // here.
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected));
    EXPECT_FALSE(LogMentions("country"));

    // Reading them later says nothing more; a good value says nothing at all.
    Settings::Validate();
    EXPECT_EQ(Settings::GetFloat(Settings::kAdsDelay), -5.0f);  // the reader clamps; the warning was given
    EXPECT_TRUE(Settings::GetBool("ads_cover_app", true));
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected));
    // ads_delay already had its warning, but each newly set bad value earns another, three in all.
    // 1e39 is a valid number yet exceeds the float maximum of about 3.4e38.
    for (const char* bad : {"nan", "inf", "1e39"}) {
        Settings::Set(Settings::kAdsDelay, bad);
        Settings::Validate();
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected) + 3);
    Settings::Set(Settings::kAdsDelay, "2.5");
    Settings::Validate();
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected) + 3);
}

TEST_F(SettingsTest, AnIntegerBeyondItsRangeIsCalledSo) {
    Settings::Define("test_int", "7");
    Settings::Set("test_int", "99999999999");
    EXPECT_EQ(Settings::GetInt("test_int"), 7);
    EXPECT_TRUE(LogMentions("\"99999999999\" is not within the integer range; the default \"7\" is used"));
    // A very long value is shortened in the warning and its length given instead, which keeps each
    // log line under 1000 characters.
    Settings::Set("test_int", std::string(5000, '9'));
    EXPECT_EQ(Settings::GetInt("test_int"), 7);
    EXPECT_TRUE(LogMentions("(5000 bytes)\" is not within the integer range"));
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 1000u);
}
