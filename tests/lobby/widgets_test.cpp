/*
 * Drives the lobby's small UI widgets frame by frame: button scale animations, a stepped
 * scrollbar, translated labels, clicks passed through a covering panel, the merge animation and
 * the drag events of scroll views. Objects come from inline JSON, bare GameObjects or the lobby's
 * own layout; a test then calls the widget or sends a touch, runs frames and reads the result.
 * Widgets reach the outside through two shared places, the data sources and the broadcast manager,
 * so a test fills them before the widget needs them and TearDown empties them.
 */
#include "lobby/widgets/BtnScaleMono.h"

#include "support/EngineFixture.h"

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "core/events/MgrBroadCast.h"
#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistry.h"
#include "lobby/DataAccess.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/EventTriggerListener.h"
#include "lobby/widgets/ScrollRectMe.h"
#include "lobby/widgets/SliderControl.h"
#include "lobby/widgets/TextTranslation.h"
#include "lobby/widgets/UI_Penetrate.h"
#include "lobby/widgets/UpAniMono.h"

namespace {

class WidgetsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        lobby::RegisterLobby();
    }
    void TearDown() override {
        lobby::SetDataSources({});
        // The listeners registered by the tests capture local variables by reference, so they have
        // to be gone before another test can broadcast the same types.
        for (int t : {0, 23, 24}) core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
        EngineTest::TearDown();
    }
    engine::GameObject* Build(const char* json) {
        return engine::SceneBuilder::BuildOne(engine::Json::parse(json), nullptr, "test");
    }
    // The button's scale after each frame until `seconds` have passed.
    std::vector<float> Scales(lobby::BtnScaleMono& button, double seconds) {
        std::vector<float> out;
        // Rounds to the nearest frame at 60 a second: 0.1 s gives 6 frames, and 0.1 - 1/60 gives
        // 5. Plain truncation could lose a frame to floating-point error. A time that rounds to
        // zero frames returns an empty list, on which callers must not use back().
        for (int frames = static_cast<int>(seconds * 60.0 + 0.5); frames > 0; --frames) {
            Frames(1);
            out.push_back(button.transform().localScale().x);
        }
        return out;
    }
};

TEST_F(WidgetsTest, TheSettlingAnimationOvershootsOnlyWhileThePointerIsOverTheButton) {
    struct Case {
        bool over;
        double settleSeconds;
        bool overshoots;
    };
    for (const Case c : {Case{false, 0.1, false}, Case{true, 0.3, true}}) {
        SCOPED_TRACE(c.over ? "pointer over" : "pointer left");
        auto* button = engine::GameObject::Create("Button")->AddComponent<lobby::BtnScaleMono>();
        button->PlayScaleAnim();
        // The press animation runs to its end, so both cases settle from the same scale of 0.9.
        Scales(*button, 0.1);
        EXPECT_FLOAT_EQ(button->transform().localScale().x, 0.9f);
        // Set by hand in place of pointer events; PlayScaleAnimSmall picks its way of settling
        // from it.
        button->isEnter = c.over;
        button->PlayScaleAnimSmall();
        // Stops one frame short of the expected end, after 5 frames for 0.1 s and 17 for 0.3 s, so
        // an animation that is too short is caught here.
        auto settling = Scales(*button, c.settleSeconds - 1.0 / 60.0);
        EXPECT_NE(settling.back(), 1.0f) << "settled early";
        // One frame to reach the end and one to spare for rounding of the frame times.
        auto after = Scales(*button, 2.0 / 60.0);
        EXPECT_FLOAT_EQ(after.back(), 1.0f);
        // The peak is taken over the whole way, because an overshoot is already gone again by the
        // last frame.
        EXPECT_EQ(*std::max_element(settling.begin(), settling.end()) > 1.0f, c.overshoots);
    }
}

TEST_F(WidgetsTest, StartingAnAnimationKillsTheRunningChainWhereItIs) {
    auto* button = engine::GameObject::Create("Button")->AddComponent<lobby::BtnScaleMono>();
    button->PlayScaleItemAnim();
    auto chain = Scales(*button, 0.2);
    // The peak of 1.2 can fall between two frames, so the highest sampled value may lie slightly
    // below it.
    EXPECT_NEAR(*std::max_element(chain.begin(), chain.end()), 1.2f, 0.02f);
    EXPECT_FLOAT_EQ(chain.back(), 1.0f);

    button->PlayScaleAnim_Battle();
    Scales(*button, 5.0 / 60.0);  // inside the second step, on its way to 1.1
    button->PlayScaleAnim();
    // Half a second gives a surviving step of the battle chain time to pull the scale away from
    // 0.9.
    auto after = Scales(*button, 0.5);
    EXPECT_FLOAT_EQ(after.back(), 0.9f);
    EXPECT_FALSE(button->_tweener2.IsActive());
    EXPECT_FALSE(button->_tweener3.IsActive());
}

TEST_F(WidgetsTest, TheScrollbarStepsMoveTheTargetAndGlideThere) {
    auto* go = Build(R"({"name": "Bar", "transform": {"type": "RectTransform"},
                         "components": [{"type": "Image"}, {"type": "Scrollbar"}, {"type": "SliderControl"}]})");
    auto* slider = go->GetComponent<lobby::SliderControl>();
    // The JSON gives the control no reference to a scrollbar, so this shows that it found the one
    // on its own object. The rest of the test dereferences it.
    ASSERT_TRUE(slider->m_Scrollbar);
    struct Step {
        const char* op;
        float from;
        float to;
    };
    // The stops are 1, 0.6667, 0.3333 and 0; up goes towards 0 and down towards 1. Both ends hold,
    // and a target that is no stop, such as 0.5, stays as it is.
    for (const Step s : {Step{"up", 1.0f, 0.6667f}, Step{"up", 0.6667f, 0.3333f}, Step{"up", 0.3333f, 0.0f},
                         Step{"up", 0.0f, 0.0f}, Step{"down", 0.0f, 0.3333f}, Step{"down", 0.6667f, 1.0f},
                         Step{"down", 1.0f, 1.0f}, Step{"up", 0.5f, 0.5f}}) {
        SCOPED_TRACE(std::string(s.op) + " from " + std::to_string(s.from));
        slider->mTargetValue = s.from;
        if (std::string(s.op) == "up")
            slider->OnMoveUp();
        else
            slider->OnMoveDown();
        // Exact comparison works because the target is set to the rounded stop itself: 1 - 1/3
        // computed in float would not equal 0.6667f.
        EXPECT_EQ(slider->mTargetValue, s.to);
        // A step changes the target alone; the glide is started by OnButtonClick or OnPointerUp.
        EXPECT_FALSE(slider->mNeedMove);
    }

    std::vector<float> announced;
    core::MgrBroadCast::ReginBroadCast(
        core::BroadCastType::UIRefreshButton,
        [&](const core::BroadCastArgs& args) { announced.push_back(std::any_cast<float>(args.at(0))); });
    slider->m_Scrollbar->SetValue(1.0f);
    slider->OnButtonClick(2);
    EXPECT_TRUE(slider->mNeedMove);
    // Two seconds are enough for the glide to finish. The value must then equal the stop exactly,
    // so the last bit is snapped and not merely approached.
    Frames(120);
    EXPECT_EQ(slider->m_Scrollbar->value(), 0.3333f);
    EXPECT_FALSE(slider->mNeedMove);

    slider->OnButtonClick(5);  // keeps the target, still glides
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "!!!!!"));
    EXPECT_EQ(slider->mTargetValue, 0.3333f);
    EXPECT_TRUE(slider->mNeedMove);

    engine::PointerEventData event;
    // Taking hold of the bar stops the glide left running by the click above; otherwise it would
    // pull against the finger.
    slider->OnPointerDown(event);
    EXPECT_FALSE(slider->mNeedMove);
    slider->mTargetValue = 1.0f;
    slider->OnPointerUp(event);
    // Releasing sends the target, 1.0, while the bar itself still stands at 0.3333. The single
    // entry also shows that the clicks and the finished glide before it announced nothing.
    EXPECT_EQ(announced, (std::vector<float>{1.0f}));
    // After three frames the bar must be strictly between start and target, which rules out both a
    // jump and a glide that did not start.
    Frames(3);
    const float early = slider->m_Scrollbar->value();
    EXPECT_GT(early, 0.3333f);
    EXPECT_LT(early, 1.0f);
}

TEST_F(WidgetsTest, ALabelTranslatesOnceTheLanguageTableHasLoaded) {
    bool loaded = false;
    // The sources are, in order, the text for an id, whether the language table is loaded, and the
    // icon lookup, unused here. The second reads the local flag by reference, so the test can load
    // the table midway.
    lobby::SetDataSources({[](int id) { return id == 1201 ? std::string("Battle") : std::string(); },
                           [&] { return loaded; }, nullptr});
    auto* go = Build(R"({"name": "Label", "transform": {"type": "RectTransform"},
                         "components": [{"type": "Text", "text": "?"},
                                        {"type": "TextTranslation", "TransNumber": 1201, "exStr": "!"}]})");
    auto* label = go->GetComponent<engine::Text>();
    // While the table is not loaded the label keeps its own text, and the component has to go on
    // asking in later frames.
    Frames(2);
    EXPECT_EQ(label->text(), "?");
    loaded = true;
    Frames(1);
    EXPECT_EQ(label->text(), "Battle!");
    label->SetText("changed");
    go->SetActive(false);
    go->SetActive(true);  // set again on every activation
    EXPECT_EQ(label->text(), "Battle!");
}

TEST_F(WidgetsTest, APassThroughClickReachesBothButtonsBelowInRaycastOrder) {
    engine::Screen::SetResolution(800, 600);
    // Later siblings are drawn on top, so the order from the top is Veil, Upper, Lower. The veil
    // covers both buttons and takes the touch first.
    Build(R"({"name": "Canvas", "transform": {"type": "RectTransform"},
              "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
              "children": [
                {"name": "Lower", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
                 "components": [{"type": "Image"}]},
                {"name": "Upper", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
                 "components": [{"type": "Image"}]},
                {"name": "Veil", "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
                 "components": [{"type": "Image"}, {"type": "UI_Penetrate"}]}]})");
    std::vector<std::string> journal;
    for (const char* name : {"Lower", "Upper"}) {
        auto* listener =
            lobby::EventTriggerListener::Get(engine::GameObject::Find(std::string("Canvas/") + name));
        listener->onClick = [&journal](engine::GameObject* go) { journal.push_back("click " + go->name()); };
        listener->onDown = [&journal](engine::GameObject* go) { journal.push_back("down " + go->name()); };
    }
    Frames(1);
    // The middle of the 800 by 600 screen, where all three images overlap. Press and release fall
    // in separate frames, so each is handled as an event of its own.
    engine::Input::System().BeginTouch(0, {400, 300});
    Frames(1);
    engine::Input::System().EndTouch(0);
    Frames(1);
    // Each event goes through to both buttons, topmost first, before the next event begins: both
    // downs, then both clicks.
    EXPECT_EQ(journal, (std::vector<std::string>{"down Upper", "down Lower", "click Upper", "click Lower"}));
}

TEST_F(WidgetsTest, TheMergeAnimationShowsTheHeroAndRunsItsCallbackAtTheEndEvent) {
    lobby::SetDataSources({nullptr, nullptr, [](int id) -> std::optional<std::string> {
                               if (id == 3) return "Icon_3";
                               return std::nullopt;
                           }});
    // The object starts inactive and away from the origin, so the checks after OnData show that it
    // was activated and moved to zero.
    auto* go = Build(
        R"({"name": "UpAni", "active": false, "position": [5, 5, 0], "transform": {"type": "RectTransform"},
                         "components": [{"type": "UpAniMono", "img_Item_R": "UpAni/R", "img_Item_L": "UpAni/L",
                                         "objAni": "UpAni"}, {"type": "Animator"}],
                         "children": [{"name": "R", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]},
                                      {"name": "L", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]})");
    auto* widget = go->GetComponent<lobby::UpAniMono>();
    int done = 0;
    widget->OnData(3, [&] { ++done; });
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform().localPosition(), engine::Vec3(0.0f));
    EXPECT_TRUE(go->GetComponent<engine::Animator>()->enabled());
    // The animator has no clip in this JSON, so the end event is delivered by hand.
    engine::AnimationEvent end;
    end.functionName = "Ani_ShowResult";
    EXPECT_TRUE(widget->ReceiveAnimationEvent(end));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(go->GetComponent<engine::Animator>()->enabled());
}

TEST_F(WidgetsTest, TheLobbysMergeAnimationEndsWithItsEvent) {
    engine::Screen::SetResolution(1080, 1920);
    auto* canvas = Build(
        R"({"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]})");
    ASSERT_NE(engine::UiLayout::Instantiate("Ui_Offline", &canvas->transform()), nullptr);
    auto* go = engine::GameObject::Find("Canvas/Ui_Offline/WndNewMain");
    ASSERT_NE(go, nullptr);
    auto* widget = go->GetComponentInChildren<lobby::UpAniMono>(true);
    ASSERT_NE(widget, nullptr);
    int done = 0;
    // The second round shows that the widget can play again after it has hidden itself and
    // switched its animator off.
    for (int merge = 0; merge < 2; ++merge) {
        widget->OnData(1, [&] { ++done; });
        // The clip's own event must fire between 0.5 and 0.7 s after OnData, once in each round:
        // done is 0 then 1, and in the second round 1 then 2.
        Seconds(0.5);
        EXPECT_EQ(done, merge);
        Seconds(0.2);
        EXPECT_EQ(done, merge + 1);
        EXPECT_FALSE(widget->gameObject().activeSelf());
    }
}

TEST_F(WidgetsTest, CarouselScrollViewsAnnounceTheEndOfADrag) {
    std::vector<int> sent;
    for (int t : {23, 24})
        core::MgrBroadCast::ReginBroadCast(static_cast<core::BroadCastType>(t),
                                           [&sent, t](const core::BroadCastArgs&) { sent.push_back(t); });
    auto* go = engine::GameObject::Create("Scroll");
    engine::PointerEventData event;
    go->AddComponent<lobby::ScrollRectMe>()->OnEndDrag(event);
    engine::GameObject::Create("Wings")->AddComponent<lobby::ScrollRectWings>()->OnEndDrag(event);
    // Each class reports the end of a drag under its own broadcast type, once and in the order of
    // the calls.
    EXPECT_EQ(sent, (std::vector<int>{23, 24}));
}

}  // namespace
