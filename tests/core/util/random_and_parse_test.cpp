/*
 * Checks the seeded random helpers, the identifiers built on them and the strict text parsers.
 * RandomTool keeps a static seed counter: a Range call draws from the shared engine generator and
 * then reseeds it from the raised counter, so a fixed order of calls gives repeatable results
 * after the first draw. For that reason the fixture resets the counter before each test. The
 * parser tests need no engine state and run without the fixture.
 */
#include "core/util/RandomTool.h"

#include "support/EngineFixture.h"

#include <vector>

#include "core/util/CommonFunction.h"
#include "core/util/Errors.h"
#include "core/util/UUID.h"
#include "core/util/ValueParseTool.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

using core::RandomTool;
using core::ValueParseTool;

namespace {

// Isolates the tests from each other, since the seed counter and the name source are both static.
class RandomToolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RandomTool::ResetSeed();
    }
    void TearDown() override {
        // The source is a pointer to a table on a test's stack, so it is cleared before another
        // test can draw names.
        RandomTool::SetNameSource(nullptr);
        EngineTest::TearDown();
    }
};

// A run: some unrelated state of the shared generator, then a fixed order of calls.
std::vector<float> PlayARun(int engineSeed) {
    // The counter goes back to 1000, while the generator state is deliberately made different for
    // each run.
    RandomTool::ResetSeed();
    engine::Random::InitState(engineSeed);
    std::vector<float> draws;
    draws.push_back(static_cast<float>(RandomTool::Range(0, 1000)));
    draws.push_back(RandomTool::Range(0.0f, 1.0f));
    draws.push_back(engine::Random::value());  // a draw outside RandomTool follows the seeds too
    draws.push_back(static_cast<float>(RandomTool::Range(5, 5)));
    draws.push_back(static_cast<float>(RandomTool::Range(-50, 50)));
    return draws;
}

TEST_F(RandomToolTest, EveryDrawAfterTheFirstFollowsTheSeedCounter) {
    const std::vector<float> one = PlayARun(12345);
    const std::vector<float> two = PlayARun(999);
    ASSERT_EQ(one.size(), two.size());
    // Starts at 1 because the first draw still comes from the engine seed, before any reseeding.
    for (size_t i = 1; i < one.size(); ++i) EXPECT_EQ(one[i], two[i]) << "draw " << i;
    // Equal bounds return the bound itself.
    EXPECT_EQ(one[3], 5.0f);
    // Four Range calls raise the counter from 1000 to 1004; the direct engine draw does not count.
    EXPECT_EQ(RandomTool::Seed(), 1004);

    // The second draw is exactly what a generator seeded with 1001 gives.
    engine::RandomGenerator expected(1001);
    EXPECT_EQ(one[1], expected.Range(0.0f, 1.0f));
}

TEST_F(RandomToolTest, RangeOfEqualBoundsStillReseeds) {
    EXPECT_EQ(RandomTool::Range(5, 5), 5);
    EXPECT_EQ(RandomTool::Seed(), 1001);
    // The state is that of a fresh generator, so nothing is drawn after the reseed.
    EXPECT_EQ(engine::Random::state(), engine::RandomGenerator(1001).state());
}

// A name table in memory. Removing a row shortens it, which lets the test follow how names are
// used up.
struct FakeNames : core::RandomNameSource {
    std::vector<std::string> rows;
    int Count() const override { return static_cast<int>(rows.size()); }
    std::string DisplayNameAt(int i) const override { return rows.at(static_cast<size_t>(i)); }
    void RemoveAt(int i) override { rows.erase(rows.begin() + i); }
};

TEST_F(RandomToolTest, RandomNamesSkipEmptyAndTheNicknameAndRunOutSafely) {
    // The player's own name is read from this key and must not be handed to anyone else.
    engine::PlayerPrefs::SetString("GameData_PlayerName", "Me");
    FakeNames names;
    names.rows = {"", "Me", "Alice", "Bob", "", "Me"};
    RandomTool::SetNameSource(&names);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) {
        const size_t before = names.rows.size();
        const std::string name = RandomTool::GetRandomName();
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name, "Me");
        EXPECT_LT(names.rows.size(), before);
        got.push_back(name);
    }
    // Skipped rows are removed along with the chosen ones, which is how three calls empty a table
    // of six.
    EXPECT_TRUE(names.rows.empty());
    // Alice and Bob first; once the table is used up, a made-up name of five characters.
    EXPECT_EQ(got[2].size(), 5u);
    // The order of the two usable names depends on the draw, so both are accepted.
    EXPECT_TRUE((got[0] == "Alice" && got[1] == "Bob") || (got[0] == "Bob" && got[1] == "Alice"));
}

TEST_F(RandomToolTest, IdentifiersHaveNineDigitsAfterTheirPrefix) {
    const std::string id = core::UUID::RandomID("robot", "_", 3);
    ASSERT_EQ(id.size(), std::string("robot_3").size() + 9);
    EXPECT_EQ(id.substr(0, 7), "robot_3");
    // A leading zero is ruled out, so the digits always form a nine-digit number.
    EXPECT_NE(id[7], '0');
    for (char c : id.substr(7)) EXPECT_TRUE(c >= '0' && c <= '9');
    // Nine digits cost nine Range calls: 1000 + 9.
    EXPECT_EQ(RandomTool::Seed(), 1009);
    for (int v : {core::UUID::RandomID(), core::UUID::URandomID()}) {
        EXPECT_GE(v, 100000000);
        EXPECT_LE(v, 999999999);
    }
}

TEST(ValueParseToolTest, NumbersVectorsAndLists) {
    // Blanks around the number and a leading sign are accepted; blanks inside it are not, as "1 2"
    // shows below.
    EXPECT_EQ(ValueParseTool::ToInt(" -12 "), -12);
    EXPECT_EQ(ValueParseTool::ToInt("+7"), 7);
    EXPECT_FLOAT_EQ(ValueParseTool::ToFloat("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(ValueParseTool::ToFloat("-2e-1"), -0.2f);
    EXPECT_EQ(ValueParseTool::ToVector("1.5,2,3", ','), engine::Vec3(1.5f, 2.0f, 3.0f));
    // Components after the third are ignored, whereas fewer than three are an error.
    EXPECT_EQ(ValueParseTool::ToVector("1|2|3|4", '|'), engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(ValueParseTool::ToInts("1,2,-3", ','), (std::vector<int>{1, 2, -3}));
    EXPECT_TRUE(ValueParseTool::ToBool("1"));
    // The text must be a whole number, and of those tried only 1 is true; 2 does not count as
    // true.
    EXPECT_FALSE(ValueParseTool::ToBool("2"));
    EXPECT_FALSE(ValueParseTool::ToBool("0"));

    for (const char* bad : {"", "  ", "true", "1.5", "12a", "1 2", "inf"})
        EXPECT_THROW(ValueParseTool::ToInt(bad), core::FormatError) << '"' << bad << '"';
    // The decimal separator is a point in every case, so "1,5" is refused, and so are the words
    // for infinity and not-a-number.
    for (const char* bad : {"", "abc", "1,5", "nan", "inf", "1.5x"})
        EXPECT_THROW(ValueParseTool::ToFloat(bad), core::FormatError) << '"' << bad << '"';
    EXPECT_THROW(ValueParseTool::ToBool("true"), core::FormatError);
    // One more than the largest int. The text is well formed, so the error type differs from that
    // for unreadable text.
    EXPECT_THROW(ValueParseTool::ToInt("2147483648"), core::OverflowError);
    EXPECT_THROW(ValueParseTool::ToVector("1,2", ','), core::FormatError);
    // An empty element is an error here, unlike in CommonFunction::ParseString, which keeps it as
    // an empty string.
    EXPECT_THROW(ValueParseTool::ToInts("1,,2", ','), core::FormatError);
}

}  // namespace
