// Flags of other leaderboard players: remembered per id in the profile's "RankFlagJson",
// drawn anew when missing, too short or when the stored text cannot be read.

#include "core/util/CommonFunction.h"

#include "support/EngineFixture.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"
#include "engine/Preferences.h"

#include <string>

using core::CommonFunction;

namespace {

// Replaces the random country with a fixed one and counts the draws, so a test can tell a
// remembered flag from a new one.
class LeaderboardFlagTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The function captures this fixture, so it must not stay installed after the fixture is
        // gone; TearDown removes it.
        CommonFunction::SetRandomCountrySource([this] {
            ++draws;
            return std::string("JP");
        });
    }
    void TearDown() override {
        CommonFunction::SetRandomCountrySource({});
        EngineTest::TearDown();
    }
    // Reads the raw text, which lets the cases compare the exact JSON that was written.
    static std::string Stored() { return engine::PlayerPrefs::GetString(CommonFunction::kRankFlagJsonKey, ""); }
    int draws = 0;
};

TEST_F(LeaderboardFlagTest, KeepsACodeOfTwoOrMoreCharactersAndDrawsOtherwise) {
    struct Case {
        const char* label;
        const char* stored;
        const char* code;   // what GetOtherFlag("dev1") gives
        bool drawn;
        const char* after;  // the stored text afterwards
    };
    // Text that is blank, broken or not an object is replaced by a new object holding just this
    // id. In a readable object the other ids survive: "D" is too short and becomes "JP", while
    // dev0 keeps "FR".
    const Case cases[] = {
        {"nothing stored", "", "JP", true, R"({"dev1":"JP"})"},
        {"blank", "  \t", "JP", true, R"({"dev1":"JP"})"},
        {"kept", R"({"dev1":"DE"})", "DE", false, R"({"dev1":"DE"})"},
        {"one letter", R"({"dev0":"FR","dev1":"D"})", "JP", true, R"({"dev0":"FR","dev1":"JP"})"},
        {"new id", R"({"dev0":"FR"})", "JP", true, R"({"dev0":"FR","dev1":"JP"})"},
        {"not JSON", "{\"dev1\":", "JP", true, R"({"dev1":"JP"})"},
        {"no object", R"(["DE"])", "JP", true, R"({"dev1":"JP"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::PlayerPrefs::SetString(CommonFunction::kRankFlagJsonKey, c.stored);
        // The counter runs on across cases, so it is cleared before each call.
        draws = 0;
        EXPECT_EQ(CommonFunction::GetOtherFlag("dev1"), c.code);
        EXPECT_EQ(draws, c.drawn ? 1 : 0);
        EXPECT_EQ(Stored(), c.after);
    }
}

TEST_F(LeaderboardFlagTest, AFlagOnceDrawnStaysWithThePlayer) {
    EXPECT_EQ(CommonFunction::GetOtherFlag("dev7"), "JP");
    // With a different source, a second draw for dev7 would give "BR" and be noticed.
    CommonFunction::SetRandomCountrySource([] { return std::string("BR"); });
    EXPECT_EQ(CommonFunction::GetOtherFlag("dev8"), "BR");
    EXPECT_EQ(CommonFunction::GetOtherFlag("dev7"), "JP");
    const core::JsonValue flags = core::JsonUtilityPlus::ToObject(Stored());
    EXPECT_EQ(flags.Get("dev7").GetString(), "JP");
    EXPECT_EQ(flags.Get("dev8").GetString(), "BR");
}

TEST_F(LeaderboardFlagTest, WithoutACountryTableTheDrawIsUS) {
    CommonFunction::SetRandomCountrySource({});
    EXPECT_EQ(CommonFunction::GetOtherFlag("dev1"), "US");
    // The fallback is stored like a drawn flag, so it would be kept from then on.
    EXPECT_EQ(Stored(), R"({"dev1":"US"})");
}

}  // namespace
