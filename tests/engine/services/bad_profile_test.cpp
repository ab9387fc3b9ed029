// Broken and unusual preference files from users' machines: each gives its message, the
// good entries survive, and nothing the file held is lost without a copy.

#include "engine/Preferences.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// rfind with position 0 can match at the very start of the name and nowhere else, so this is a
// prefix test. No match gives 0.
size_t CountStartingWith(const fs::path& dir, const std::string& prefix) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

class BadProfileTest : public testsupport::EngineTest {
protected:
    // The fault hook is set through a free function and is not held by the fixture, so it is
    // cleared here, where it also runs after a test that stopped half way.
    void TearDown() override {
        SetWriteFaultForTests({});
        EngineTest::TearDown();
    }
    void Restart() {
        // The old engine goes before the new one is built. The assignment below would by itself
        // construct the second engine while the first was still alive.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
    }
    fs::path File() const { return profile.path() / "prefs.json"; }
    // A missing file parses as JSON null, so a test that expected a write fails on its comparison
    // rather than on an empty optional.
    Json Saved() const { return Json::parse(ReadFileText(File()).value_or("null")); }

    testsupport::TempDir profile;
};

struct ProfileCase {
    const char* label;
    std::string text;     // prefs.json as found
    const char* message;  // a fragment of the error line
    bool keptWhole;       // the file is moved aside and the store starts empty (else: bad entries dropped)
};

}  // namespace

TEST_F(BadProfileTest, EachBrokenFileIsReportedAndWhatIsGoodSurvives) {
    // 1 << 20 is 1048576, the byte count that the two messages about shortened text must show.
    const std::string huge(1 << 20, 'x');
    const std::vector<ProfileCase> cases = {
        {"int at 2^63", R"({"int": {"Keep": 3, "Big": 9223372036854775808}})",
         "the int entry \"Big\" has the value 9223372036854775808, which is out of range; it is dropped",
         false},
        {"int at 2^64-1", R"({"int": {"Keep": 3, "Big": 18446744073709551615}})",
         "has the value 18446744073709551615, which is out of range", false},
        {"int beyond 64 bits", R"({"int": {"Keep": 3, "Big": 99999999999999999999999}})",
         "which is out of range", false},
        {"a megabyte of text where an int goes", R"({"int": {"Keep": 3, "Big": ")" + huge + R"("}})",
         "... (1048576 bytes), which is not of its type; it is dropped", false},
        {"a megabyte key", R"({"int": {"Keep": 3, ")" + huge + R"(": "x"}})",
         "... (1048576 bytes) has the value", false},
        {"nested 10000 deep",
         R"({"int": {"Keep": 3}, "cloud": )" + std::string(10000, '[') + std::string(10000, ']') + "}",
         "nests values deeper than 256 levels; it was moved aside", true},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The restart comes before the folder is emptied: a store with unsaved changes still
        // writes as its engine goes, and that file must not be left for this case. The log is
        // cleared after it for the same reason.
        Restart();
        log->Clear();
        for (auto& e : fs::directory_iterator(profile.path())) fs::remove(e.path());
        Spit(File(), c.text);

        // Open returns false for both outcomes, a file set aside whole and a file with single
        // entries dropped. False means that something was reported, not that the store is
        // unusable.
        EXPECT_FALSE(PlayerPrefs::Open(profile.path()));
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.message))
            << (log->Lines().empty() ? "(no log)" : log->Lines().front().text.substr(0, 300));
        // Values and keys are quoted shortened: the megabyte inputs would otherwise put 1048576
        // bytes into one log line.
        for (const auto& line : log->Lines()) EXPECT_LT(line.text.size(), 1000u);
        EXPECT_EQ(CountStartingWith(profile.path(), "prefs.json.corrupt-"), 1u);
        // The default of -1 tells the outcomes apart: 3 when the good entry survived, -1 when the
        // store started empty.
        EXPECT_EQ(PlayerPrefs::GetInt("Keep", -1), c.keptWhole ? -1 : 3);
        EXPECT_FALSE(PlayerPrefs::HasKey("Big"));
        Frames(1);
        if (!c.keptWhole) {
            // The cleaned store was written back without the bad entry.
            Json saved = Saved();
            // The whole section is compared, so a leftover under some other name, such as the
            // megabyte key, fails here too.
            EXPECT_EQ(saved["int"], Json::parse(R"({"Keep": 3})"));
        }
    }
}

TEST_F(BadProfileTest, SectionsOfOtherVersionsAreKeptOnEveryWrite) {
    Spit(File(), R"({"format": "lava-arena preferences", "version": 1, "int": {"Coins": 5},
        "cloud": {"synced": [1, 2, {"at": "2026-01-01"}]}, "notes": "by hand"})");
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    // This change is what causes the rewrite. Without it the file would stay as it was found and
    // the checks on "cloud" and "notes" would prove nothing.
    PlayerPrefs::SetInt("Coins", 6);
    Frames(1);
    Json saved = Saved();
    EXPECT_EQ(saved["int"]["Coins"], 6);
    EXPECT_EQ(saved["cloud"], Json::parse(R"({"synced": [1, 2, {"at": "2026-01-01"}]})"));
    EXPECT_EQ(saved["notes"], "by hand");
    // A folder opened afterwards does not inherit them.
    testsupport::TempDir other;
    // The sections carried along belong to the file they came from, so this open has to forget
    // them although the engine is still the same.
    ASSERT_TRUE(PlayerPrefs::Open(other.path()));
    PlayerPrefs::SetInt("x", 1);
    Frames(1);
    EXPECT_FALSE(Json::parse(*ReadFileText(other.path() / "prefs.json")).contains("cloud"));
}

TEST_F(BadProfileTest, ALinkedFileIsWrittenThroughAndStaysALink) {
    testsupport::TempDir elsewhere;
    fs::path real = elsewhere.path() / "real-prefs.json";
    Spit(real, R"({"int": {"Coins": 5}})");
    fs::create_symlink(real, File());
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
    PlayerPrefs::SetInt("Coins", 7);
    Frames(1);
    // A rename onto the link's own path would put a regular file in its place. The link must still
    // be one, with the new value in the file it points to.
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(Json::parse(*ReadFileText(real))["int"]["Coins"], 7);
    EXPECT_FALSE(fs::exists(elsewhere.path() / "real-prefs.json.tmp"));

    // A link to a file not made yet is written through as well.
    fs::remove(File());
    // The remove above takes away the link and not its target. A relative target is resolved from
    // the folder that holds the link, so ".." leads to the parent that both temporary folders are
    // expected to share.
    fs::create_symlink(fs::path("..") / elsewhere.path().filename() / "later.json", File());
    Restart();
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("Gems", 2);
    Frames(1);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(Json::parse(*ReadFileText(elsewhere.path() / "later.json"))["int"]["Gems"], 2);
}

TEST_F(BadProfileTest, AWriteThatFailsAtQuitSaysTheChangesAreLost) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    // Returning true makes that stage fail, so here the earlier stages succeed and the final
    // replacement does not.
    SetWriteFaultForTests([](const fs::path&, WriteStage stage) { return stage == WriteStage::Rename; });
    PlayerPrefs::SetInt("Coins", 1);
    Frames(1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "saved on the next change"));
    // Cleared so that the checks after Quit see the quit's own message: with no next change to
    // come, the promise made above would be false.
    log->Clear();
    PlayerPrefs::SetInt("Coins", 2);
    E().Quit();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "the changes of this run are lost"));
    EXPECT_FALSE(log->Contains("saved on the next change"));
}
