// The skill button's count-down at 60 frames a second: what the fill and the number show,
// its ends (by time, by shortening, by reset, by time in the background) and its action;
// and the aim marker's parts read from its template.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/util/DebugGame.h"
#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"
#include "skills/casting/SkillAimShow.h"
#include "skills/casting/SkillClockSystem.h"
#include "skills/casting/SkillComponents.h"
#include "support/EngineFixture.h"

namespace {

using skills::SkillClockSystem;

// Builds a skill button from JSON, starts its count-down with NeedShowClock and steps frames,
// reading the outcome from the fill's active flag, the number text, isCD and countDown. SetUp
// registers the component types first, because the template names them as strings. Counter hands
// out an action that raises ends, so a test can tell whether and how often a count-down ran it. A
// count-down finishes either inside a shortening or reset call, or in a frame step once no time is
// left. The last test uses the same template route for an aim marker.
class SkillClockTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        skills::RegisterSkillComponents();
        // The switch is static and outlives the fixture, so TearDown turns it off again.
        core::DebugGame::SetEcho(true);
        // The button as its template wires it: background, fill image and number.
        button = engine::SceneBuilder::BuildOne(engine::Json::parse(R"({"name": "SkillBtn",
            "components": [{"type": "SkillClockSystem", "fillImage_Bg": "SkillBtn/Bg",
                            "fillImage_T": "SkillBtn/Fill", "showNum_Text": "SkillBtn/Num"}],
            "children": [{"name": "Bg"},
                         {"name": "Fill", "active": false, "components": [{"type": "Image"}]},
                         {"name": "Num", "components": [{"type": "Text"}]}]})"),
                                                nullptr, "test");
        // A fatal failure in SetUp keeps the test body from running, so the tests use button and
        // clock without checking them.
        ASSERT_NE(button, nullptr);
        clock = button->GetComponent<SkillClockSystem>();
        ASSERT_NE(clock, nullptr);
        // The template's paths begin with the root's own name, and the fill resolves although it
        // is built inactive.
        ASSERT_TRUE(clock->fillImage_T && clock->showNum_Text && clock->fillImage_Bg);
    }
    void TearDown() override {
        core::DebugGame::SetEcho(false);
        EngineTest::TearDown();
    }
    // Dereferences the wired part, so it works for the template's button but not for a clock added
    // to a bare object.
    engine::GameObject& Fill() { return clock->fillImage_T->gameObject(); }
    std::string Number() { return clock->showNum_Text->text(); }
    // The action captures the fixture, so it must not run after the test has ended.
    std::function<void()> Counter() {
        return [this] { ++ends; };
    }

    engine::GameObject* button = nullptr;
    SkillClockSystem* clock = nullptr;
    int ends = 0;
};

TEST_F(SkillClockTest, CountsTheShortenedCooldownDownToItsAction) {
    EXPECT_FALSE(clock->isCD());
    // Before the first start the full time stands at 3600; NeedShowClock replaces it.
    EXPECT_FLOAT_EQ(clock->maxCDTime, 3600.0f);
    clock->NeedShowClock(5.0f, 0.2f, Counter());
    EXPECT_TRUE(log->Contains("缩减CD冷却时间比例：0.2"));
    EXPECT_TRUE(clock->isCD());
    EXPECT_TRUE(Fill().activeSelf());
    // The rate is the share taken off: 5 * (1 - 0.2) = 4.
    EXPECT_FLOAT_EQ(clock->maxCDTime, 4.0f);

    std::vector<std::string> shown;
    int frames = 0;
    // The cap of 600 frames, ten seconds, keeps a clock that never ends from hanging the test.
    while (clock->isCD() && frames < 600) {
        Frames(1);
        ++frames;
        // Read only while still counting, because the ending frame clears the text.
        if (clock->isCD()) shown.push_back(Number());
    }
    ASSERT_FALSE(shown.empty());
    // The number is rounded up: 3.98 s left after the first frame reads "4", and the last fraction
    // of a second still reads "1", not "0".
    EXPECT_EQ(shown.front(), "4");
    EXPECT_EQ(shown.back(), "1");
    // 4 s at 60 frames a second is 240; one frame of slack covers rounding in the summed frame
    // times.
    EXPECT_NEAR(frames, 240, 1);
    // Each whole second is shown for about a second's frames.
    EXPECT_NEAR(std::count(shown.begin(), shown.end(), "3"), 60, 1);
    EXPECT_FALSE(Fill().activeSelf());
    EXPECT_EQ(Number(), "");
    EXPECT_EQ(ends, 1);
    Frames(30);
    EXPECT_EQ(ends, 1) << "the action runs once per count-down";
}

TEST_F(SkillClockTest, TheFillEmptiesWithTheShareLeft) {
    clock->NeedShowClock(2.0f, 0.0f, Counter());
    Seconds(0.5);
    // 1.5 of 2 s are left, a share of 0.75, and 1.5 rounds up to "2".
    EXPECT_NEAR(Fill().GetComponent<engine::Image>()->fillAmount(), 0.75f, 0.01f);
    EXPECT_EQ(Number(), "2");
}

TEST_F(SkillClockTest, AFullRateEndsOnTheNextFrameAndANewStartReplacesTheOld) {
    int firstEnds = 0;
    clock->NeedShowClock(8.0f, 0.0f, [&] { ++firstEnds; });
    Seconds(1.0);
    // Replaces a count-down with about 7 s left. A rate of 1 leaves 3 * (1 - 1) = 0 s.
    clock->NeedShowClock(3.0f, 1.0f, Counter());
    EXPECT_FLOAT_EQ(clock->countDown(), 0.0f);
    // A start with no time left does not end inside the call; the next frame does that and runs
    // the action.
    EXPECT_TRUE(clock->isCD());
    Frames(1);
    EXPECT_FALSE(clock->isCD());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(firstEnds, 0) << "the replaced count-down's action is gone with it";
}

TEST_F(SkillClockTest, ShorteningAndResetting) {
    // Idle: shortening changes nothing; a reset still runs the stored action.
    clock->DecreaseCDTime(3.0f);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(clock->isCD());
    clock->NeedShowClock(6.0f, 0.0f, Counter());
    clock->DecreaseCDTime(2.5f);
    EXPECT_FLOAT_EQ(clock->countDown(), 3.5f);
    // No frame has passed: the shortening itself refreshes the number, and 3.5 rounds up to "4".
    EXPECT_EQ(Number(), "4");
    clock->DecreaseCDTime(3.5f);  // exactly to zero ends it
    EXPECT_FALSE(clock->isCD());
    EXPECT_EQ(ends, 1);
    // The action is still stored here, yet shortening an idle clock must not run it a second time.
    clock->DecreaseCDTime(1.0f);
    EXPECT_EQ(ends, 1);
    clock->ReSetClick();
    EXPECT_EQ(ends, 2) << "the action stays stored";
    EXPECT_FALSE(Fill().activeSelf());
    EXPECT_EQ(Number(), "");
}

TEST_F(SkillClockTest, TimeInTheBackgroundComesOffTheCountDown) {
    clock->NeedShowClock(4.0f, 0.0f, Counter());
    Seconds(1.0);
    E().SimulateBackground(1.5);
    // 4 s less 1 s of frames and 1.5 s in the background.
    EXPECT_NEAR(clock->countDown(), 1.5f, 0.02f);
    E().SimulateBackground(10.0);
    // 10 s away exceed the 1.5 s left, so the rest stops at zero instead of going negative, and
    // the end waits for a frame.
    EXPECT_FLOAT_EQ(clock->countDown(), 0.0f);
    EXPECT_TRUE(clock->isCD());
    Frames(1);
    EXPECT_FALSE(clock->isCD());
    EXPECT_EQ(ends, 1);
}

TEST_F(SkillClockTest, ACountDownIsGameTimeButTheBackgroundIsRealTime) {
    clock->NeedShowClock(4.0f, 0.0f, Counter());
    engine::Time::SetTimeScale(0.5f);
    Seconds(2.0);
    // At half speed 2 s of frames take off only 1 s, while the 2 s in the background below come
    // off in full: 4 - 1 - 2 = 1.
    EXPECT_NEAR(clock->countDown(), 3.0f, 0.02f);
    E().SimulateBackground(2.0);
    EXPECT_NEAR(clock->countDown(), 1.0f, 0.02f);
    // The scale is static, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1.0f);
}

// A button whose template lacks the fill and the number shows nothing but still counts.
TEST_F(SkillClockTest, AClockWithoutItsPartsStillEndsAndRunsItsAction) {
    auto* bare = engine::GameObject::Create("BareBtn")->AddComponent<SkillClockSystem>();
    bare->NeedShowClock(1.0f, 0.0f, Counter());
    Seconds(0.5);
    // Leaves 1 - 0.5 - 0.2 = 0.3 s, which the next half second uses up. Shortening also has to
    // cope with the absent number text.
    bare->DecreaseCDTime(0.2f);
    Seconds(0.5);
    EXPECT_FALSE(bare->isCD());
    EXPECT_EQ(ends, 1);
}

TEST_F(SkillClockTest, TheAimMarkersPartsComeFromItsTemplateAndKeepTheirLooks) {
    engine::GameObject* marker = engine::SceneBuilder::BuildOne(engine::Json::parse(R"({"name": "Aim",
        "components": [{"type": "SkillAimShow", "needChangeColorImageList": ["Aim/Ring", "Aim/Arrow"]}],
        "children": [{"name": "Ring", "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
                     {"name": "Arrow", "components": [{"type": "Image"}]}]})"),
                                                                nullptr, "test");
    ASSERT_NE(marker, nullptr);
    auto* aim = marker->GetComponent<skills::SkillAimShow>();
    ASSERT_NE(aim, nullptr);
    // Both paths must resolve, since the elements are dereferenced by index below.
    ASSERT_EQ(aim->needChangeColorImageList.size(), 2u);
    engine::Image* ring = aim->needChangeColorImageList[0]->gameObject().GetComponent<engine::Image>();
    ASSERT_NE(ring, nullptr);
    // The ring is red in the template, so restoring its own colour can be told from setting some
    // fixed one.
    const engine::Color before = ring->color();
    aim->SetShowColor(true);
    aim->SetShowColor(false);
    EXPECT_EQ(ring->color(), before);
}

}  // namespace
