/*
 * Checks the preference store: typed values by key, held in memory and written as JSON to
 * prefs.json in the opened folder. A change marks the store as unsaved. The file is then written
 * at a frame end, at most once a wall-clock second, or at once on Save, pause, focus loss, quit,
 * the opening of another folder or the end of the engine. The tests drive this with Frames, clock
 * jumps and Restart, then read the raw file or open it again. Failures come from a write-fault
 * hook or from obstacles on disk, and the old file and the values in memory must outlast them.
 */
#include "engine/Preferences.h"

#include <cmath>
#include <functional>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A missing file and an empty one both give "", so tests that depend on the difference ask
// fs::exists as well.
std::string Slurp(const fs::path& p) {
    return ReadFileText(p).value_or("");
}

// Binary mode keeps the bytes as given, which matters where a copy set aside is compared with
// them. The stream closes on return, so the file is complete before the store opens it.
void Spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Gives the paths rather than a count, so that a test can read the copies. Directory order is
// unspecified; the tests index the result after checking that it holds one entry.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

class PreferencesTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // Cleared before the base class tears down, so that a fault left by a test does not reach
        // later writes.
        SetWriteFaultForTests({});
        EngineTest::TearDown();
    }
    // A new engine, as a new run of the program: the store is empty until opened again.
    void Restart() {
        // Destroying the old engine first matters here: its store writes unsaved values as it
        // goes, and that must be finished before a new store reads the same file.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
    }
    fs::path File() const { return profile.path() / "prefs.json"; }
    // Frame-end writes are at least a wall-clock second apart: let one pass.
    void NextWallSecond() { E().clock().Jump(1.0); }

    testsupport::TempDir profile;
};

TEST_F(PreferencesTest, TypedValuesWithDefaults) {
    // No folder is opened in this test. Reading and writing values works in memory alone.
    EXPECT_EQ(PlayerPrefs::GetInt("RoomType", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("RoomType"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("WndNewWings_Gets", "|"), "|");
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("RoomType"));

    PlayerPrefs::SetInt("RoomType", 3);
    PlayerPrefs::SetFloat("Volume", 0.25f);
    PlayerPrefs::SetString("PlayerID", "abc");
    EXPECT_EQ(PlayerPrefs::GetInt("RoomType", 9), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerID"), "abc");
    EXPECT_TRUE(PlayerPrefs::HasKey("RoomType"));

    // Another type than the key holds gives the default.
    EXPECT_EQ(PlayerPrefs::GetFloat("RoomType", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("RoomType", "NULL"), "NULL");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerID", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Volume", 7), 7);

    // Setting with another type replaces the value.
    PlayerPrefs::SetString("RoomType", "10");
    // The text "10" is not converted to a number, so the int read falls back to its default. A key
    // holds one type at a time.
    EXPECT_EQ(PlayerPrefs::GetInt("RoomType", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("RoomType"), "10");

    // 32-bit ints at their limits.
    PlayerPrefs::SetInt("Min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("Max", std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("Max"), std::numeric_limits<int>::max());

    PlayerPrefs::DeleteKey("PlayerID");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerID"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Volume"));
    // Deleting a key that does not exist is allowed and changes nothing.
    PlayerPrefs::DeleteKey("NoSuchKey");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
    EXPECT_TRUE(PlayerPrefs::Store().Keys().empty());
}

TEST_F(PreferencesTest, BlankLedAndCaseDifferingKeysAreDistinct) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetString(" GameData_SystemRegisterDate", "20260101");
    PlayerPrefs::SetString("GameData_SystemRegisterDate", "other");
    PlayerPrefs::SetString("Gamedata_PlayerDailyTasks", "lower d");
    PlayerPrefs::SetString("GameData_PlayerDailyTasks", "upper D");
    EXPECT_EQ(PlayerPrefs::GetString(" GameData_SystemRegisterDate"), "20260101");
    EXPECT_EQ(PlayerPrefs::GetString("GameData_SystemRegisterDate"), "other");
    // Neither blanks nor case are normalised: a trailing blank makes another key, just as the
    // leading one does.
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData_SystemRegisterDate "));
    EXPECT_FALSE(PlayerPrefs::HasKey("gamedata_playerdailytasks"));
    Frames(1);

    Restart();
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetString(" GameData_SystemRegisterDate"), "20260101");
    EXPECT_EQ(PlayerPrefs::GetString("GameData_SystemRegisterDate"), "other");
    EXPECT_EQ(PlayerPrefs::GetString("Gamedata_PlayerDailyTasks"), "lower d");
    EXPECT_EQ(PlayerPrefs::GetString("GameData_PlayerDailyTasks"), "upper D");
    // Four keys after the reload, so none of the near-twins was merged on the way through the
    // file.
    EXPECT_EQ(PlayerPrefs::Store().Keys().size(), 4u);
}

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("GuideLevel", 10);
    PlayerPrefs::SetFloat("Music", 0.1f);
    // Non-ASCII text, quotes and a line break have to pass through the JSON escaping and come back
    // the same.
    PlayerPrefs::SetString("PlayerName", "熔岩\"勇者\"\n第二行");
    // The number is 2^53 + 1, the first whole number a double cannot hold, so reading it as a JSON
    // number through a double would change its last digit.
    PlayerPrefs::SetString("Big", "9007199254740993");  // 64-bit values are kept as decimal text
    Frames(1);
    EXPECT_FALSE(PlayerPrefs::Store().HasUnsavedChanges());

    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("GuideLevel"));  // a new engine's store is empty until opened
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("GuideLevel"), 10);
    EXPECT_EQ(PlayerPrefs::GetFloat("Music"), 0.1f);  // the same float, bit for bit
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "熔岩\"勇者\"\n第二行");
    EXPECT_EQ(PlayerPrefs::GetString("Big"), "9007199254740993");
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(PreferencesTest, QuitWritesWithoutWaitingForTheFrameEnd) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetString("OutGameTime", "1767225600");
    // The change is still in memory alone here, which makes the file found after Quit the work of
    // Quit.
    EXPECT_FALSE(fs::exists(File()));
    E().Quit();
    ASSERT_TRUE(fs::exists(File()));
    EXPECT_NE(Slurp(File()).find("1767225600"), std::string::npos);
}

TEST_F(PreferencesTest, UnsavedValuesAreWrittenWhenTheEngineGoes) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("LastWords", 1);
    Restart();  // no frame ended, no quit: the store still writes as it goes away
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("LastWords"), 1);
}

TEST_F(PreferencesTest, WritesAtMostOncePerFrameAndOnlyOnChange) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PreferencesStore& store = PlayerPrefs::Store();
    for (int i = 0; i < 100; ++i) PlayerPrefs::SetInt("K" + std::to_string(i), i);
    EXPECT_EQ(store.WriteCount(), 0);  // nothing written inside the frame
    Frames(1);
    // A hundred changes in one frame make one write, since the whole store goes into a single
    // file.
    EXPECT_EQ(store.WriteCount(), 1);
    Frames(3);
    EXPECT_EQ(store.WriteCount(), 1);  // nothing changed

    // K5 already holds 5 from the loop above, so this does not mark the store as unsaved; nor does
    // deleting a key it does not have.
    PlayerPrefs::SetInt("K5", 5);  // the same value: no change
    PlayerPrefs::DeleteKey("absent");
    Frames(1);
    EXPECT_EQ(store.WriteCount(), 1);

    PlayerPrefs::SetInt("K5", 6);
    PlayerPrefs::SetInt("K5", 5);  // back to what the file holds, still a write (cheap, and safe)
    // Without the jump this frame would end within a second of the first write, the new one would
    // be put off, and the count would stay at 1.
    NextWallSecond();
    Frames(1);
    EXPECT_EQ(store.WriteCount(), 2);

    // A change made by a component during a frame is written at that frame's end.
    struct Setter : Component {
        void Update() override { PlayerPrefs::SetInt("FromUpdate", static_cast<int>(Time::frameCount())); }
    };
    GameObject::Create("setter")->AddComponent<Setter>();
    // The frame number differs each time round, so each pass is a real change, and each has its
    // own second: 2 writes so far and 3 more make 5.
    for (int i = 0; i < 3; ++i) {
        NextWallSecond();
        Frames(1);
    }
    EXPECT_EQ(store.WriteCount(), 5);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

// Frame-end writes come at most once a wall-clock second, so a change every frame costs a
// flag; what asks for a write (pause, focus loss, Save, quit) still writes at once.
TEST_F(PreferencesTest, FrameEndWritesAreCoalescedToOneAWallClockSecond) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PreferencesStore& store = PlayerPrefs::Store();
    // Reads the disk anew at each call, so it shows what was written, while the store's own
    // getters show what is in memory.
    auto fileValue = [&] { return nlohmann::json::parse(Slurp(File()))["int"]["Coins"].get<int>(); };

    PlayerPrefs::SetInt("Coins", 1);
    Frames(1);
    EXPECT_EQ(store.WriteCount(), 1);  // the first change after a quiet second: at its frame end

    int coins = 1;
    for (int i = 0; i < 50; ++i) {  // 0.83 s of frames, each with a change
        PlayerPrefs::SetInt("Coins", ++coins);
        Frames(1);
    }
    EXPECT_EQ(store.WriteCount(), 1);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(fileValue(), 1);
    // 50 frames at 60 a second are about 0.83 s; with these 0.25 s the total is about 1.08 s, just
    // past the limit. The delayed write carries the last value, not the one that first asked for
    // it.
    Seconds(0.25);  // a second after the write the last change is on disk
    EXPECT_EQ(store.WriteCount(), 2);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(fileValue(), coins);
    Seconds(2.0);
    EXPECT_EQ(store.WriteCount(), 2);  // nothing changed

    // Game time does not count: a frozen game still writes a second later.
    Time::SetTimeScale(0.0f);
    PlayerPrefs::SetInt("Coins", ++coins);
    // Two quiet seconds have passed, so this change is written at its first frame end. The next
    // one comes within the same second and has to wait.
    Frames(1);
    EXPECT_EQ(store.WriteCount(), 3);
    PlayerPrefs::SetInt("Coins", ++coins);
    Seconds(1.1);
    EXPECT_EQ(store.WriteCount(), 4);
    Time::SetTimeScale(1.0f);

    // Within the same second, what asks for a write gets it at once.
    struct Case {
        const char* what;
        std::function<void()> ask;
        bool writes;
    };
    // The order of rows matters: the resume needs the pause before it, the focus gain needs the
    // loss, and quit comes last because it ends the run.
    const Case cases[] = {
        {"pause", [&] { E().SendApplicationPause(true); }, true},
        {"resume", [&] { E().SendApplicationPause(false); }, false},
        {"focus loss", [&] { E().SendApplicationFocus(false); }, true},
        {"focus gain", [&] { E().SendApplicationFocus(true); }, false},
        {"Save", [&] { EXPECT_TRUE(PlayerPrefs::Save()); }, true},
        {"quit", [&] { E().Quit(); }, true},
    };
    for (const Case& c : cases) {
        // Starts each row with nothing unsaved; the rows that do not write leave a change behind.
        // No frame runs between the new value and the check, so a frame-end write cannot be
        // mistaken for the one asked for.
        ASSERT_TRUE(PlayerPrefs::Save());
        const int before = store.WriteCount();
        PlayerPrefs::SetInt("Coins", ++coins);
        c.ask();
        EXPECT_EQ(store.WriteCount(), before + (c.writes ? 1 : 0)) << c.what;
        // Checked in both directions: a row that should not write must also leave the older value
        // in the file.
        EXPECT_EQ(fileValue() == coins, c.writes) << c.what;
    }
}

TEST_F(PreferencesTest, SaveWritesAtOnce) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("A", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(PlayerPrefs::Store().WriteCount(), 1);
    Frames(1);
    EXPECT_EQ(PlayerPrefs::Store().WriteCount(), 1);  // the frame end finds nothing left
    // With nothing unsaved, Save reports success without touching the file.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::Store().WriteCount(), 1);
}

TEST_F(PreferencesTest, AStoreNeverOpenedWritesNothing) {
    PlayerPrefs::SetInt("A", 1);
    Frames(2);
    // Without a folder there is nowhere to write. Save still returns true, and the value stays in
    // memory.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::Store().WriteCount(), 0);
    EXPECT_FALSE(PlayerPrefs::Store().IsOpen());
    EXPECT_TRUE(fs::is_empty(profile.path()));
}

TEST_F(PreferencesTest, TheFileIsReadableJsonInAStableOrder) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    // The keys are set out of order on purpose. In the file each section is sorted by byte value,
    // so "B" (0x42) comes before "a" (0x61), and " blank" before "b", because a blank is 0x20.
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("c", 0.1f);
    PlayerPrefs::SetString(" blank", "x");
    PlayerPrefs::SetInt("B", 3);
    Frames(1);
    std::string text = Slurp(File());
    // The text is compared whole, indentation and final line break included. The float is written
    // as 0.1 and not as 0.10000000149011612, its exact value widened to a double.
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": \"lava-arena preferences\",\n"
              "  \"version\": 1,\n"
              "  \"int\": {\n"
              "    \"B\": 3,\n"
              "    \"a\": 1\n"
              "  },\n"
              "  \"float\": {\n"
              "    \"c\": 0.1\n"
              "  },\n"
              "  \"string\": {\n"
              "    \" blank\": \"x\",\n"
              "    \"b\": \"2\"\n"
              "  }\n"
              "}\n");
    // Writing the same values again gives the same bytes.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("B", 3);
    PlayerPrefs::SetString(" blank", "x");
    PlayerPrefs::SetFloat("c", 0.1f);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "2");
    Frames(1);
    EXPECT_EQ(Slurp(File()), text);
    EXPECT_TRUE(FilesStartingWith(profile.path(), "prefs.json.tmp").empty());
}

TEST_F(PreferencesTest, OddFloatsRoundTrip) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    // JSON has no number for NaN or the infinities, so these three need a form of their own in the
    // file. The test fixes what comes back, not how they are written.
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("-inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("negzero", -0.0f);
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("max", std::numeric_limits<float>::max());
    PlayerPrefs::SetFloat("third", 1.0f / 3.0f);
    Frames(1);
    Restart();
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    // NaN is unequal to itself, so it needs isnan and not EXPECT_EQ.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("-inf"), -std::numeric_limits<float>::infinity());
    // -0.0f equals 0.0f, so a comparison could not see a lost sign; signbit can. The default of
    // 1.0f is positive, which makes a missing key fail as well.
    EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("negzero", 1.0f)));
    // The smallest float above zero, about 1.4e-45, would become 0 if it were written with too few
    // digits or flushed on reading.
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("max"), std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("third"), 1.0f / 3.0f);
}

TEST_F(PreferencesTest, AWriteThatFailsBeforeTheRenameLeavesTheOldFileWhole) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("Coins", 100);
    Frames(1);
    const std::string before = Slurp(File());

    int attempts = 0;
    // The hook is asked at the stages of a write, and true makes that stage fail. It counts only
    // at Rename, so one attempt to save adds one, however many stages it passes.
    SetWriteFaultForTests([&](const fs::path&, WriteStage stage) {
        if (stage == WriteStage::Rename) ++attempts;
        return stage == WriteStage::Rename;
    });
    PlayerPrefs::SetInt("Coins", 250);
    NextWallSecond();
    Frames(1);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Preferences: could not save"));
    EXPECT_EQ(Slurp(File()), before);  // byte for byte
    EXPECT_TRUE(FilesStartingWith(profile.path(), "prefs.json.tmp").empty());
    // A failed save takes nothing back: the new value stays readable, and the store stays marked
    // as unsaved so that a later write can carry it.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);  // kept in memory
    EXPECT_TRUE(PlayerPrefs::Store().HasUnsavedChanges());
    EXPECT_EQ(PlayerPrefs::Store().FailedWriteCount(), 1);

    Frames(5);
    EXPECT_EQ(attempts, 1);  // not retried every frame (no log flood) ...

    SetWriteFaultForTests({});
    // A write holds the whole store, so the change to Gems also brings the failed Coins value to
    // disk, as the reload below shows.
    PlayerPrefs::SetInt("Gems", 3);  // ... but on the next change
    NextWallSecond();
    Frames(1);
    EXPECT_FALSE(PlayerPrefs::Store().HasUnsavedChanges());
    Restart();
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
    EXPECT_EQ(PlayerPrefs::GetInt("Gems"), 3);
}

TEST_F(PreferencesTest, EveryStageBeforeTheRenameCanFailSafely) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetString("v", "original");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = Slurp(File());
    int n = 0;
    // The stages in the order a write goes through them. Wherever it stops, the target must be
    // untouched and the temporary file gone, including the case where it was already complete and
    // only the rename failed.
    for (WriteStage failing : {WriteStage::Open, WriteStage::Write, WriteStage::Sync, WriteStage::Rename}) {
        SetWriteFaultForTests([failing](const fs::path&, WriteStage stage) { return stage == failing; });
        // The text differs on each pass, so each Save has something to write. The numbers run from
        // 0 to 3.
        PlayerPrefs::SetString("v", "attempt " + std::to_string(n++));
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(Slurp(File()), before);
        EXPECT_TRUE(FilesStartingWith(profile.path(), "prefs.json.tmp").empty());
    }
    SetWriteFaultForTests({});
    EXPECT_TRUE(PlayerPrefs::Save());  // Save retries what is unsaved
    // The four failures left "attempt 3" in memory as the newest value, and that is what the first
    // working Save writes.
    EXPECT_NE(Slurp(File()).find("attempt 3"), std::string::npos);
}

TEST_F(PreferencesTest, ARealFailureToCreateTheTemporaryFileIsReportedAndRetried) {
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("x", 1);
    Frames(1);
    const std::string before = Slurp(File());
    // A folder where the temporary file must go: open() fails even for root.
    fs::create_directory(profile.path() / "prefs.json.tmp");
    // The folder just made stands in the way of the temporary file, so the failure comes from the
    // file system and not from the hook. The message has to name the path that could not be
    // opened.
    PlayerPrefs::SetInt("x", 2);
    NextWallSecond();
    Frames(1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "prefs.json.tmp"));
    EXPECT_EQ(Slurp(File()), before);
    // The way is cleared again, or the retry at quit would fail as the frame-end write did.
    fs::remove(profile.path() / "prefs.json.tmp");
    E().Quit();  // quit retries what is unsaved
    Restart();
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
}

TEST_F(PreferencesTest, ACorruptFileIsKeptAsideAndReported) {
    const std::string garbage = "{\"int\": {\"Coins\": 12";  // cut short
    Spit(File(), garbage);
    EXPECT_FALSE(PlayerPrefs::Open(profile.path()));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "moved aside"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));  // the store starts empty ...
    auto aside = FilesStartingWith(profile.path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);  // ... and the broken file is kept
    EXPECT_EQ(Slurp(aside[0]), garbage);
    // The file was moved and not copied, so the original name is free for the next write.
    EXPECT_FALSE(fs::exists(File()));
    // The name carries a UTC time stamp: prefs.json.corrupt-yyyyMMddTHHmmssZ
    std::string name = aside[0].filename().string();
    EXPECT_EQ(name.size(), std::string("prefs.json.corrupt-20260101T000000Z").size()) << name;
    EXPECT_EQ(name.back(), 'Z');

    // The store can be used after a failed Open: this value goes to a new prefs.json, and the
    // restart below opens it without complaint.
    PlayerPrefs::SetInt("Coins", 1);
    Frames(1);
    Restart();
    EXPECT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);

    // A second corrupt file in the same second gets its own name.
    Spit(File(), "not json at all");
    Restart();
    EXPECT_FALSE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(FilesStartingWith(profile.path(), "prefs.json.corrupt-").size(), 2u);
}

TEST_F(PreferencesTest, FilesOfTheWrongShapeAreCorruptToo) {
    // Valid JSON is not enough: the root must be an object and a section must be one as well, so
    // {"int": [1]} costs the whole file and not one entry. Another version number and an empty
    // file are refused too.
    for (const char* text : {"[1, 2, 3]", "\"just a string\"", "{\"version\": 2}", "{\"int\": [1]}", ""}) {
        Spit(File(), text);
        log->Clear();
        EXPECT_FALSE(PlayerPrefs::Open(profile.path())) << text;
        // One error for one file, so a single cause is not reported twice. Open can be called
        // again on the same folder without a restart.
        EXPECT_EQ(log->Count(LogLevel::Error), 1u) << text;
        EXPECT_FALSE(fs::exists(File())) << text;
    }
    // Five files in quick succession give five copies, so none has overwritten another.
    EXPECT_EQ(FilesStartingWith(profile.path(), "prefs.json.corrupt-").size(), 5u);
}

TEST_F(PreferencesTest, BadEntriesAreDroppedOneByOneAndTheOriginalKept) {
    // Each bad entry fails in its own way: 4294967296 is 2^32 and too big for a 32-bit int, 1.5 is
    // not whole, "x" is not a number, 1e39 is above the largest float of about 3.4e38, and 3 is
    // not a string. Each section also has one good entry.
    const std::string text = R"({"int": {"ok": 1, "big": 4294967296, "frac": 1.5},
        "float": {"f": 0.5, "s": "x", "huge": 1e39}, "string": {"name": "n", "num": 3}})";
    Spit(File(), text);
    EXPECT_FALSE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "n");
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    EXPECT_FALSE(PlayerPrefs::HasKey("num"));
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "\"big\""));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "\"frac\""));
    auto aside = FilesStartingWith(profile.path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The copy set aside holds the text as it was found, dropped entries included.
    EXPECT_EQ(Slurp(aside[0]), text);
    Frames(1);  // the cleaned store is written back
    Restart();
    EXPECT_TRUE(PlayerPrefs::Open(profile.path()));
    // The keys of all three types come in one sorted list, and the dropped ones have not returned.
    EXPECT_EQ(PlayerPrefs::Store().Keys(), (std::vector<std::string>{"f", "name", "ok"}));
}

TEST_F(PreferencesTest, OpeningAnotherFolderSavesTheFirstOne) {
    testsupport::TempDir other;
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("first", 1);
    // No frame has ended since "first" was set. Open itself must save the old folder before it
    // replaces the values, or the change would be lost.
    ASSERT_TRUE(PlayerPrefs::Open(other.path()));
    EXPECT_FALSE(PlayerPrefs::HasKey("first"));
    PlayerPrefs::SetInt("second", 2);
    Frames(1);
    // Opening the first folder again reads it from disk, which shows that "first" was saved there
    // and that "second" went to the other folder.
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("first"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("second"));
}

TEST_F(PreferencesTest, TheProfileFolderIsMadeWhenMissing) {
    // Two levels are missing, so the whole chain of folders has to be made and not just the last
    // one.
    fs::path nested = profile.path() / "a" / "b";
    ASSERT_TRUE(PlayerPrefs::Open(nested));
    PlayerPrefs::SetInt("x", 1);
    Frames(1);
    EXPECT_TRUE(fs::exists(nested / "prefs.json"));
}

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporary) {
    testsupport::TempDir dir;
    fs::path target = dir.path() / "file.txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "one", &error)) << error;
    // The first call creates the file and this one replaces it; replacing an existing target is
    // the case that matters for preferences.
    ASSERT_TRUE(WriteFileAtomically(target, "two", &error)) << error;
    EXPECT_EQ(Slurp(target), "two");
    // Counts the entries of the folder, whatever a leftover might be called. It has to come before
    // the next file is added.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // A target whose folder cannot be made (a file stands in the way).
    Spit(dir.path() / "blocker", "x");
    // The parent in this path is a regular file, so no folder can be made there. The call returns
    // false and fills in the error text instead of throwing.
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "blocker" / "f", "x", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
