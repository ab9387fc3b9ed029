// The battle HUD in a seeded lava match: the move stick as event sequences with the callback
// traces they give; the controller's binding (order, rebinding, one cast per touch through
// the offline room); the chat bubbles; the warning banner; the wide-screen fit; the layout.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "StickFixture.h"
#include "core/events/FightMsg.h"
#include "data/tables/RefTables.h"
#include "engine/render/RenderState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "hud/ChatInGameItemMono.h"
#include "skills/casting/SkillClockSystem.h"

namespace {

using sticktest::StickMatchTest;

// Two decimals keep float noise out of the trace, so that directions can be compared as text.
std::string Dir(engine::Vec2 d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "move %.2f,%.2f", static_cast<double>(d.x), static_cast<double>(d.y));
    return buf;
}

// Records the stick's callbacks as a list of words, so that a whole gesture can be compared with
// one expected list. Tests describe gestures as steps and run them through Play.
class StickTraceTest : public StickMatchTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the stick is reached through the HUD that it brings
        // up.
        StickMatchTest::SetUp();
        hud::TOLV_JoyStick& s = Stick();
        s.onTouchStart +=
            core::Callback<engine::Vec2>([this](const engine::Vec2&) { trace.push_back("start"); });
        s.onMoveStart += core::Callback<>([this] { trace.push_back("moveStart"); });
        s.onMove += core::Callback<engine::Vec2>([this](const engine::Vec2& d) {
            // Every frame while dragging: only the changes are traced.
            if (trace.empty() || trace.back() != Dir(d)) trace.push_back(Dir(d));
        });
        s.OnLongPress += core::Callback<>([this] { trace.push_back("long"); });
        s.OnCancelSkill += core::Callback<bool>([this](const bool&) { trace.push_back("cancel"); });
        // The armed flag is read inside the callback, while it still tells about this press; once
        // the touch is over it is false again.
        s.onTouchEnd += core::Callback<bool>([this](const bool&) {
            trace.push_back(std::string("end, armed ") + (Stick()._isInitDrag ? "yes" : "no"));
        });
    }

    enum class Op { Down, To, Up, Wait, Silence, Unsilence };
    // To reads x and y, Wait reads x as a whole number of frames, and the other steps ignore both.
    struct Step {
        Op op;
        float x = 0.0f, y = 0.0f;  // clamp radii (To); frames (Wait)
    };
    // Down, To and Up each take one frame, while Silence and Unsilence take none and so act
    // between two frames.
    void Play(const std::vector<Step>& steps) {
        for (const Step& s : steps) switch (s.op) {
                case Op::Down:
                    Down();
                    break;
                case Op::To:
                    To({s.x, s.y});
                    break;
                case Op::Up:
                    Up();
                    break;
                case Op::Wait:
                    Frames(static_cast<int>(s.x));
                    break;
                case Op::Silence:
                    Stick().SetSlient(true);
                    break;
                case Op::Unsilence:
                    Stick().SetSlient(false);
                    break;
            }
    }

    std::vector<std::string> trace;
};

TEST_F(StickTraceTest, EventSequencesGiveTheirCallbackTraces) {
    // The match has to be running; during the count-down a press gives no "start", as the next
    // test shows.
    RunToGo();
    using O = Op;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // The rows share one stick and their order matters. The third expects the 1.00,0.00 that the
    // second left behind, and the fifth the -0.60,0.80 left by the fourth, so moving or adding a
    // row changes what its neighbours must expect. In the first row 60 frames are one second, well
    // past the 0.8 s of a long press.
    const Case cases[] = {
        {"held still past 0.8 s: one long press",
         {{O::Down}, {O::Wait, 60}, {O::Up}},
         {"start", "long", "end, armed no"}},
        // 0.2 radii is a drag inside the dead zone (0.5 radii); 0.8 leaves it; 1.0 steers.
        {"the event leaving the dead zone only arms; the next one steers",
         {{O::Down}, {O::To, 0.2f}, {O::To, 0.8f}, {O::To, 1.0f}, {O::Up}},
         {"start", "moveStart", "move 0.00,0.00", "cancel", "move 1.00,0.00", "end, armed yes"}},
        // Until a press steers, the stick still reports the direction of the press before.
        {"a thumb pulled to the rim long-presses no more",
         {{O::Down}, {O::To, 0.2f}, {O::To, 3.0f}, {O::Wait, 60}, {O::Up}},
         {"start", "moveStart", "move 1.00,0.00", "end, armed yes"}},
        {"steering up-left reads the offset over the clamp radius",
         {{O::Down}, {O::To, -0.2f}, {O::To, -0.6f, 0.6f}, {O::To, -0.6f, 0.8f}, {O::Up}},
         {"start", "moveStart", "move 1.00,0.00", "cancel", "move -0.60,0.80", "end, armed yes"}},
        // Silencing zeroes the stick's count of fingers; the release that follows must not
        // take it below zero, or the next press would count as a second finger.
        {"silenced mid-press the release ends nothing; unsilenced the next press steers",
         {{O::Down},
          {O::To, 0.2f},
          {O::Silence},
          {O::Up},
          {O::Unsilence},
          {O::Down},
          {O::To, 0.2f},
          {O::To, 0.8f},
          {O::To, 1.0f},
          {O::Up}},
         {"start", "moveStart", "start", "moveStart", "move -0.60,0.80", "cancel", "move 1.00,0.00",
          "end, armed yes"}},
        {"a silenced stick takes no press",
         {{O::Silence}, {O::Down}, {O::Wait, 60}, {O::Up}, {O::Unsilence}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the trace is cleared between rows; the stick keeps its last direction.
        trace.clear();
        Play(c.steps);
        Frames(10);  // the thumb glides home
        EXPECT_EQ(trace, c.expected);
        EXPECT_FALSE(Stick()._isInitDrag);
    }
}

TEST_F(StickTraceTest, APressInTheCountDownStartsNoAimButStillSteers) {
    // Guards the premise: should the match already have started, the missing "start" below would
    // mean nothing.
    ASSERT_NE(Mode()->ModeState1(), battle::ModeState::Start);
    // This is the same gesture as the second row of the table above. Only "start" is missing from
    // its trace, so steering works before the match begins while aiming does not, and no cast goes
    // out.
    Play({{Op::Down}, {Op::To, 0.2f}, {Op::To, 0.8f}, {Op::To, 1.0f}, {Op::Up}});
    EXPECT_EQ(trace, (std::vector<std::string>{"moveStart", "move 0.00,0.00", "cancel", "move 1.00,0.00",
                                               "end, armed yes"}));
    EXPECT_TRUE(spy->casts.empty());
}

TEST_F(StickTraceTest, TheThumbClampsAtTheRimAndGlidesHomeByHalvesThenSnaps) {
    RunToGo();
    const float w = Stick().bgRect()->rect().width;
    Down();
    // A small move begins the drag, then the finger goes to three radii, where the thumb has to
    // stop at one.
    To({0.2f, 0.0f});
    To({3.0f, 0.0f});
    EXPECT_NEAR(glm::length(Stick().ThumbOffset()), 0.3f * w, 1e-3f);
    // Up() spends a frame itself, and the thumb is still at the rim after it: the first frame of
    // the loop is the one that reads r / 2.
    Up();
    std::vector<float> home;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        home.push_back(glm::length(Stick().ThumbOffset()));
    }
    // Halving each frame from the rim (90 -> 45 -> 22.5 -> 11.25), then under 9 it snaps home.
    const float r = 0.3f * w;
    EXPECT_NEAR(home[0], r / 2, 1e-3f);
    EXPECT_NEAR(home[1], r / 4, 1e-3f);
    EXPECT_NEAR(home[2], r / 8, 1e-3f);
    // On the fourth frame 11.25 would halve to 5.625, which is under 9, so the thumb is put
    // exactly at rest and the return ends.
    EXPECT_EQ(home[3], 0.0f);
    EXPECT_FALSE(Stick().isReturnning);
}

// The three radii are fixed shares of the stick's width, and for a width of 300 they are 68.4, 45
// and 90 pixels. Switching the stick off and on must not derive the keyboard clamp anew.
TEST_F(StickTraceTest, ADisabledStickKeepsItsKeyboardClampAtCreationSize) {
    const float w = Stick().bgRect()->rect().width;
    EXPECT_FLOAT_EQ(Stick().radius, 0.228f * w);
    EXPECT_FLOAT_EQ(Stick()._dragRadius, 0.15f * w);
    EXPECT_FLOAT_EQ(Stick()._skillRadius, 0.3f * w);
    Stick().gameObject().SetActive(false);
    Stick().gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(Stick().radius, 0.228f * w) << "half the width would let the thumb past the rim";
    // Being switched off also has to drop the fingers and the direction, or the next press would
    // count as a second finger.
    EXPECT_EQ(Stick()._clickAxisFingerCount, 0);
    EXPECT_EQ(Stick().draggingDir, engine::Vec3(0.0f));
}

TEST_F(StickTraceTest, InKeyboardModeAKeyAndATouchAreTwoInputsAndTheKeyEndsBoth) {
    RunToGo();
    // In this mode a held axis is counted like a finger and steers by itself.
    Stick().UseVessaAxis = true;
    In().SetAxis("Horizontal", 1.0f);
    Frames(2);
    EXPECT_EQ(Stick()._clickAxisFingerCount, 1);
    EXPECT_NEAR(Stick().draggingDir.x, 1.0f, 1e-5f);
    // The touch alone would steer to (0, -1). With the key held the count is two, so the direction
    // stays where the key had put it.
    Down();
    To({0.2f, 0.0f});
    To({0.0f, -0.9f});
    To({0.0f, -1.0f});
    EXPECT_EQ(Stick()._clickAxisFingerCount, 2);
    EXPECT_NEAR(Stick().draggingDir.x, 1.0f, 1e-5f) << "two inputs: neither steers";
    // Letting go of the key ends the drag although the finger is still down.
    In().ClearAxis("Horizontal");
    Frames(2);
    EXPECT_EQ(trace.back(), "end, armed no");
    EXPECT_FALSE(Stick().inDrag);
    // The finger is lifted and the mode switched back, so neither the touch nor the keyboard mode
    // outlasts the checks.
    Up();
    Stick().UseVessaAxis = false;
}

// ---- the controller

class ControllerTest : public StickMatchTest {};

// Init has to be repeatable: it replaces its callbacks and its skill input instead of adding to
// them. Both onMove and onTouchEnd hold two entries, the hero's and the skill input's.
TEST_F(ControllerTest, InitRunsTheHerosCallbacksFirstAndTwiceLeavesOneOfEach) {
    Hud().Init(&Hero());
    Hud().Init(&Hero());
    Frames(1);  // the replaced skill inputs go at the frame's end
    hud::TOLV_JoyStick& s = Stick();
    skills::SkillEventComponent* input = Hud().SkillInput();
    ASSERT_NE(input, nullptr);
    characters::PlayerCtrl* hero = &Hero();
    using SEC = skills::SkillEventComponent;
    EXPECT_EQ(s.onMoveStart.Count(), 1);
    EXPECT_EQ(s.onTouchStart.Count(), 1);
    EXPECT_EQ(s.OnUpdate.Count(), 1);
    EXPECT_EQ(s.onMove.Count(), 2);
    EXPECT_EQ(s.onTouchEnd.Count(), 2);
    // The order is part of the rule: the hero handles a move or a release before the skill input
    // does. Binding the same object and method again yields an equal callback, which is how
    // IndexOf finds it.
    EXPECT_EQ(s.onMove.IndexOf(core::Bind(hero, &characters::PlayerCtrl::JoyStickControlMove)), 0);
    EXPECT_EQ(s.onMove.IndexOf(core::Bind(input, &SEC::InDirectionAimByRune)), 1);
    EXPECT_EQ(s.onTouchEnd.IndexOf(core::Bind(hero, &characters::PlayerCtrl::JoyStickMoveEnd)), 0);
    EXPECT_EQ(s.onTouchEnd.IndexOf(core::Bind(input, &SEC::TouchEndDirectionAimByRune)), 1);
    // This count is right only after the frame above, when the replaced inputs have left the
    // object.
    EXPECT_EQ(Hero().gameObject().GetComponents<SEC>().size(), 1u);
    EXPECT_EQ(Hud().SkillButtonPosIndex, 1);
    EXPECT_EQ(input->RuneSkill_(), Hero().SkillComponent()->ActiveSkills().front());
    // The cooldown refresh is heard once: a clock of 10 s loses 2 s, not 4.
    auto* widget = engine::GameObject::Create("widget");
    auto* clock = widget->AddComponent<skills::SkillClockSystem>();
    clock->NeedShowClock(10.0f, 0.0f, {});
    // The list of widgets is empty in this HUD, so the clock is put on it by hand for the
    // broadcast to reach.
    Hud().allSkillButtonJoystick.emplace_back(widget);
    Hero().Notify()->broadcast(core::FightMsg::RefreshCd, std::string("all"), 2.0f);
    EXPECT_FLOAT_EQ(clock->countDown(), 8.0f);
}

// The release is what casts. If rebinding the skills left an old touch-end callback in place, one
// flick would send two casts, so both the casts and the callbacks are counted.
TEST_F(ControllerTest, OneFlickSendsOneCastThroughTheRoomEvenAfterTheSuitRebindsTheSkills) {
    RunToGo();
    struct Case {
        const char* name;
        int rebinds;  // InitSkillButtonByRune without Init, as the mech suit does
    };
    for (const Case c : {Case{"as set up", 0}, Case{"rebound twice without Init", 2}}) {
        SCOPED_TRACE(c.name);
        // Only the skills are bound again here, as opposed to a full Init, so this path has to
        // remove its own old callbacks.
        for (int i = 0; i < c.rebinds; ++i)
            Hud().InitSkillButtonByRune(Hero().SkillComponent()->ActiveSkills());
        Frames(1);
        // The cooldown and the attack flag are reset by hand, since the cast of the previous round
        // could otherwise hold this one back.
        Skill(1)->SetNextSkillTime(0.0f);
        Hero().isAttack = false;
        spy->casts.clear();
        Down();
        // The three moves begin the drag, leave the dead zone and then steer, so the release finds
        // the stick armed and aimed.
        To({0.2f, 0.0f});
        To({0.8f, 0.0f});
        To({1.0f, 0.0f});
        Up();
        // A few frames are allowed for the cast to travel through the room and come back to the
        // spy on the hero.
        Frames(3);
        ASSERT_EQ(spy->casts.size(), 1u);
        EXPECT_EQ(spy->casts[0].skill, Skill(1)->RuneSkillId());
        EXPECT_EQ(Stick().onTouchEnd.Count(), 2);
        Seconds(2.0);  // the cast plays out
    }
}

// The pointer's entry and exit both set the flag and tell the listeners, once each and in that
// order.
TEST_F(ControllerTest, CancelAreaFlagsFollowThePointerAndSilenceIsRecordedWithoutWidgets) {
    std::vector<bool> told;
    Hud().setSkillCancel += core::Callback<bool>([&](const bool& b) { told.push_back(b); });
    engine::PointerEventData e;
    Hud().SkillCancelPointEnter(e);
    EXPECT_TRUE(Hud().inSkillCancel);
    Hud().SkillCancelPointExit(e);
    EXPECT_FALSE(Hud().inSkillCancel);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Two different calls write the same flag: what SilenceAllRuneSkill sets, SilenceAllSkill
    // clears. With no widgets on the list neither has anything else to change.
    Hud().SilenceAllRuneSkill(true, "");
    EXPECT_TRUE(Hud().inSilence);
    Hud().SilenceAllSkill(false, 0);
    EXPECT_FALSE(Hud().inSilence);
    EXPECT_TRUE(Hud().allSkillButtonJoystick.empty());
}

TEST_F(ControllerTest, SilenceReachesTheWidgetsOnlyWhileTheHudIsTheLocalHeros) {
    // Two widgets: one with a stick, one with a plain button; each with its silence overlay.
    auto widget = [&](bool withStick) {
        auto* go = engine::GameObject::Create(withStick ? "stickWidget" : "buttonWidget");
        auto* overlay = engine::GameObject::Create("slienceShow_Trans", &go->transform());
        // The overlay starts hidden, so it can only be seen on because the HUD switched it.
        overlay->SetActive(false);
        // The two kinds of widget are silenced in different ways: a stick takes the isSlient flag,
        // a plain button stops being interactable.
        if (withStick)
            go->AddComponent<hud::TOLV_JoyStick>();
        else
            go->AddComponent<engine::Button>();
        Hud().allSkillButtonJoystick.emplace_back(go);
        return go;
    };
    engine::GameObject* a = widget(true);
    engine::GameObject* b = widget(false);
    auto overlayOn = [](engine::GameObject* go) {
        // The overlay is the widget's only child, so the first child is the right one.
        return go->transform().children().front()->gameObject().activeSelf();
    };
    Hud().SilenceAllRuneSkill(true, "");
    EXPECT_TRUE(overlayOn(a) && overlayOn(b));
    EXPECT_TRUE(a->GetComponent<hud::TOLV_JoyStick>()->isSlient);
    EXPECT_FALSE(b->GetComponent<engine::Button>()->interactable());
    Hud().SilenceAllSkill(false, 0);
    EXPECT_FALSE(overlayOn(a) || overlayOn(b));
    EXPECT_FALSE(a->GetComponent<hud::TOLV_JoyStick>()->isSlient);
    EXPECT_TRUE(b->GetComponent<engine::Button>()->interactable());
    // Bound to another hero (a robot), the flag follows but no widget changes.
    characters::PlayerCtrl* robot = Heroes()[1];
    // The rest of the test needs a hero that is not the local one.
    ASSERT_NE(robot, &Hero());
    Hud().Init(robot);
    // The widgets were left unsilenced above, so an overlay that stays hidden shows that this call
    // did not reach them.
    Hud().SilenceAllRuneSkill(true, "");
    EXPECT_TRUE(Hud().inSilence);
    EXPECT_FALSE(overlayOn(a) || overlayOn(b));
}

// ---- chat bubbles

class ChatTest : public StickMatchTest {
protected:
    // A chat message has four fields parted by bars: team, name, icon and text. The hero's own
    // team is filled in because messages of other teams are dropped.
    std::string Msg(const std::string& name, const std::string& text) {
        return std::to_string(Hero().ppData()->TeamID) + "|" + name + "|Head_1|" + text;
    }
    // Gives null when the entry's object is gone, while an index past the end throws and fails the
    // test.
    hud::ChatInGameItemMono* View(size_t i) {
        engine::GameObject* go = Hud().chatItemList.at(i).Get();
        return go ? go->GetComponent<hud::ChatInGameItemMono>() : nullptr;
    }
};

TEST_F(ChatTest, BadMessagesAreIgnored) {
    const std::string team = std::to_string(Hero().ppData()->TeamID);
    const std::string otherTeam = std::to_string(Hero().ppData()->TeamID + 1);
    // In order: nothing at all, too few fields, a team that is no number, a team that is no whole
    // number, another team, and the right team without a text.
    const std::vector<std::string> bad = {"",
                                          "a|b|c",
                                          "x|name|icon|text",
                                          "1.5|name|icon|text",
                                          otherTeam + "|name|icon|text",
                                          team + "|name|icon"};
    for (const std::string& msg : bad) {
        SCOPED_TRACE(msg);
        Hud().AddChatMsg(msg);
        // The list is never emptied between rows, so a single accepted message would also fail the
        // rows after it.
        EXPECT_TRUE(Hud().chatItemList.empty());
    }
}

// There are two places for bubbles. A third message takes the oldest off the list at once, lets it
// fade, and keeps its object in the pool for a later message.
TEST_F(ChatTest, AThirdBubbleFadesTheOldestWhileTheMiddleMovesUp) {
    Hud().AddChatMsg(Msg("<b>Ann</b>", "hi <color=red>all</color>"));
    ASSERT_EQ(Hud().chatItemList.size(), 1u);
    hud::ChatInGameItemMono* first = View(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->MissingControls().empty());
    // The tags stay in the text as plain letters because rich text is off for the name and the
    // content.
    EXPECT_EQ(first->nameText->text(), "<b>Ann</b>");
    EXPECT_FALSE(first->nameText->supportRichText());
    EXPECT_FALSE(first->chatContentText->supportRichText());
    Seconds(0.6);
    Hud().AddChatMsg(Msg("Bo", "two"));
    engine::GameObject* middle = Hud().chatItemList.back().Get();
    Seconds(0.6);
    Hud().AddChatMsg(Msg("Cy", "three"));
    // The list is down to two right away, although the first bubble is still visible while it
    // fades.
    ASSERT_EQ(Hud().chatItemList.size(), 2u);
    EXPECT_EQ(Hud().chatItemList.front().Get(), middle);
    Seconds(0.25);
    EXPECT_GT(first->canvasGroup->alpha(), 0.0f);
    EXPECT_LT(first->canvasGroup->alpha(), 1.0f) << "fading over 0.5 s";
    // Together 0.25 s and 0.35 s pass the half second of the fade, so the bubble is now hidden and
    // waiting in the pool.
    Seconds(0.35);
    EXPECT_FALSE(first->gameObject().activeSelf());
    ASSERT_EQ(Hud().chatItemPool.size(), 1u);
    const engine::Vec3 d = middle->transform().position() - Hud().chatShowPosList[1]->transform().position();
    EXPECT_LT(glm::length(d), 1e-3f) << "the older bubble sits in slot 1";
    // The pooled bubble serves the next message.
    Hud().AddChatMsg(Msg("Di", "four"));
    EXPECT_TRUE(Hud().chatItemPool.empty());
    EXPECT_EQ(Hud().chatItemList.back().Get(), &first->gameObject());
}

// A bubble can start to fade because its time is up just before a new message pushes it out. The
// running fade has to go on; starting over would keep the bubble on screen longer.
TEST_F(ChatTest, ABubbleAlreadyFadingIsNotFadedAgain) {
    Hud().AddChatMsg(Msg("Ann", "one"));
    hud::ChatInGameItemMono* first = View(0);
    Hud().AddChatMsg(Msg("Bo", "two"));
    Seconds(first->showTime + 0.25);  // its own fade is under way
    // The handle is kept to compare with later: a new fade would put another tween in its place.
    const engine::Tween fading = first->tweener;
    ASSERT_TRUE(fading.IsActive());
    Hud().AddChatMsg(Msg("Cy", "three"));
    EXPECT_TRUE(first->tweener == fading);
    // 0.25 s and 0.3 s complete the first fade of 0.5 s. A fade begun again at the third message
    // would still be running here.
    Seconds(0.3);
    EXPECT_FALSE(first->gameObject().activeSelf());
}

// ---- banner, wide screens, layout

TEST_F(ControllerTest, TheWarningBannerShowsItsTextForTheRoundedUpTime) {
    std::string boss, own;
    // The phrase is read from the language table, so the test holds for whichever language is set.
    const std::string phrase = data::RefLanguageList::Instance().GetNewLanguage(101002) + "！";
    for (int i = 0; i < 10; ++i) {
        // The text is repeated ten times with five spaces between the copies and none in front of
        // the first.
        boss += std::string(i ? "     " : "") + "BOSS降临！";
        own += std::string(i ? "     " : "") + phrase;
    }
    EXPECT_EQ(hud::PlayerButtonEventReg::WarningText(2), boss);
    EXPECT_EQ(hud::PlayerButtonEventReg::WarningText(1), own);
    EXPECT_EQ(hud::PlayerButtonEventReg::WarningText(3), "");
    EXPECT_EQ(hud::PlayerButtonEventReg::WarningMilliseconds(2.3f), 2300);
    // 2.0001 s is 2000.1 ms, and the part of a millisecond counts as a whole one.
    EXPECT_EQ(hud::PlayerButtonEventReg::WarningMilliseconds(2.0001f), 2001);
    Hud().SetWarningPanelText(2, 2.3f);
    engine::GameObject* panel = Hud().WarningPanel.Get();
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->GetComponentInChildren<engine::Text>(true)->text(), boss);
    EXPECT_FALSE(panel->GetComponentInChildren<engine::Text>(true)->supportRichText());
    // The banner was asked for 2.3 s: after 2.2 s it still shows, after 2.4 s it is gone.
    Seconds(2.2);
    EXPECT_TRUE(panel->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(panel->activeSelf());
}

// Each side is moved in by half of what the width exceeds twice the height: (2400 - 2 * 1080) / 2
// = 120. At 2160 the screen is exactly two to one and nothing moves.
TEST_F(ControllerTest, AScreenWiderThanTwoToOneInsetsTheControls) {
    struct Case {
        int width;
        float inset;
    };
    for (const Case c : {Case{2400, 120.0f}, Case{2160, 0.0f}}) {
        SCOPED_TRACE(c.width);
        engine::Screen::SetResolution(c.width, 1080);
        // No frame passes after the change of resolution, so the canvases are refreshed by hand
        // before the fit is tried.
        engine::EventSystem::current()->RefreshCanvases(true);
        auto* root = static_cast<engine::RectTransform*>(&Hud().UIObj->transform());
        // The offsets are cleared for each row; otherwise the second row would still find the 120
        // of the first.
        root->SetOffsetMin(engine::Vec2(0.0f));
        root->SetOffsetMax(engine::Vec2(0.0f));
        Hud().FitWideScreen();
        EXPECT_FLOAT_EQ(root->offsetMin().x, c.inset);
        EXPECT_FLOAT_EQ(root->offsetMax().x, -c.inset);
    }
}

TEST_F(ControllerTest, TheLayoutBindsEveryControlAndShowsNamesAsPlainText) {
    EXPECT_TRUE(Hud().MissingControls().empty());
    EXPECT_TRUE(Stick().bgRect() && Stick().thumbRect());
    EXPECT_EQ(Hud().chatShowPosList.size(), 2u);
    // The size alone would not tell an unbound slot from a bound one, so each is tested.
    for (const auto& slot : Hud().chatShowPosList) EXPECT_TRUE(slot);
    engine::GameObject* bubble = Hud().GetOneChatItem();
    ASSERT_NE(bubble, nullptr);
    bubble->SetActive(true);
    auto* view = bubble->GetComponent<hud::ChatInGameItemMono>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->MissingControls().empty());
    EXPECT_TRUE(view->canvasGroup);
    // Both labels carry text that players write, so neither may read tags in it as formatting.
    for (engine::Text* label : {view->nameText.Get(), view->chatContentText.Get()}) {
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->supportRichText());
    }
}

}  // namespace
