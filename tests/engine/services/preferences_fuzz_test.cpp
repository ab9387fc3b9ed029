// Fuzzing the preferences loader: random documents and mutations of a file the store wrote
// itself. Whatever the file holds, opening it neither crashes nor throws, and what the store
// then holds is written back and reads back the same. LAVA_FUZZ_RUNS / LAVA_FUZZ_SEED run
// longer or elsewhere.

#include "engine/Preferences.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"
#include "support/JsonFuzz.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PreferencesFuzzTest : public testsupport::EngineTest {
protected:
    void Restart() {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
    }
    // Every key with its type and value, as text, to compare two stores.
    static std::vector<std::string> Snapshot() {
        std::vector<std::string> out;
        PreferencesStore& s = PlayerPrefs::Store();
        for (const std::string& key : s.Keys()) {
            float f = s.GetFloat(key, -7.25f);
            out.push_back(key + "=" + std::to_string(s.GetInt(key, -7)) + "|" +
                          (std::isnan(f) ? "nan" : std::to_string(f)) + "|" + s.GetString(key, "\x01"));
        }
        return out;
    }
    testsupport::TempDir profile;
};

}  // namespace

TEST_F(PreferencesFuzzTest, AnyFileOpensAndWhatLoadedIsWrittenBackWhole) {
    // A file as the store writes it, with the values that round-trip narrowly.
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("Coins", 2147483647);
    PlayerPrefs::SetInt(" GameData_SystemRegisterDate", -2147483647 - 1);
    PlayerPrefs::SetFloat("Volume", 0.1f);
    PlayerPrefs::SetFloat("Odd", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("PlayerID", "abc\n\"quoted\"");
    ASSERT_TRUE(PlayerPrefs::Save());
    const fs::path file = profile.path() / "prefs.json";
    const std::vector<std::string> corpus = {
        *ReadFileText(file), R"({"int": {"a": 1}, "cloud": {"x": [1, {"y": null}]}, "version": 1})"};

    testsupport::JsonFuzzer fuzz(testsupport::FuzzSeed());
    const int runs = testsupport::FuzzRuns(150);
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(testsupport::FuzzSeed()));
        for (auto& e : fs::directory_iterator(profile.path())) fs::remove_all(e.path());
        {
            const std::string text = fuzz.Next(corpus);
            testsupport::KeepLastFuzzInput(text);
            std::ofstream out(file, std::ios::binary);
            out << text;
        }
        Restart();
        log->Clear();
        std::vector<std::string> loaded;
        EXPECT_NO_THROW({
            PlayerPrefs::Open(profile.path());
            loaded = Snapshot();
            PlayerPrefs::SetInt("fuzz_marker", run);
            ASSERT_TRUE(PlayerPrefs::Save());
        });
        for (const auto& line : log->Lines()) ASSERT_LT(line.text.size(), 2000u) << line.text.substr(0, 300);

        // What the store held is what the next run finds, and that file is clean.
        Restart();
        log->Clear();
        ASSERT_TRUE(PlayerPrefs::Open(profile.path())) << (log->Lines().empty() ? "" : log->Lines()[0].text);
        EXPECT_EQ(PlayerPrefs::GetInt("fuzz_marker", -1), run);
        PlayerPrefs::DeleteKey("fuzz_marker");
        EXPECT_EQ(Snapshot(), loaded);
    }
}
