// The animator as a state holder: parameters, states from a template, events by name at
// their times, triggers and transitions.

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/render/Animator.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

// A component whose methods animation events call by name, as game code registers them.
class HandGuideProbe : public Component, public AnimationEventReceiver {
public:
    // Each handler writes the event's name and the state current at that moment as one entry, such
    // as "PlayEnd@newbie1", so comparing the list checks the order and the state together.
    HandGuideProbe() {
        AddAnimationEvent("PlayEnd", [this] { calls.push_back("PlayEnd@" + Stamp()); });
        // This handler takes the event itself, so the "int" of the description shows in the entry:
        // "int": 4 is noted as UseSkill(4).
        AddAnimationEvent("UseSkill", [this](const AnimationEvent& e) {
            calls.push_back("UseSkill(" + std::to_string(e.intParameter) + ")@" + Stamp());
        });
    }
    // In the order the events came. No test empties it, so each comparison covers all calls since
    // Build.
    std::vector<std::string> calls;
    Animator* animator = nullptr;

private:
    // Read during the call, which is how a test tells an event fired in its own state from one
    // fired after the hand-over. Without an animator the stamp is empty.
    std::string Stamp() const { return animator ? animator->currentStateName() : ""; }
};

class Animation : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUiComponents();
    }
    // The text is put between the brackets of "components", so it must be a whole component with
    // its braces. The probe goes on the same object as the animator so that events sent by name
    // find it. It is added after the object is built, so it hears nothing sent during the
    // building.
    Animator* Build(const char* fields) {
        Json d = Json::parse(std::string(R"({"name": "Hand", "components": [)") + fields + "]}");
        GameObject* go = SceneBuilder::BuildOne(d, nullptr, "test");
        probe = go->AddComponent<HandGuideProbe>();
        auto* a = go->GetComponent<Animator>();
        // Set before any time runs, or the first entries would carry no state name.
        probe->animator = a;
        return a;
    }
    HandGuideProbe* probe = nullptr;
};

// Idle loops without events; newbie1 and Attack run once and go on to Idle. newbie1 has one event
// at its middle and one exactly at its length of 1.0, the edge where firing and handing over meet.
// Attack can be entered from any state by its trigger.
constexpr const char* kGuide = R"({"type": "Animator", "defaultState": "Idle",
    "parameters": {"Speed": 0.0, "SkillNum": 0, "IsOpen": false},
    "states": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "newbie1", "length": 1.0, "next": "Idle",
       "events": [{"time": 0.5, "function": "UseSkill", "int": 4}, {"time": 1.0, "function": "PlayEnd"}]},
      {"name": "Attack", "length": 0.25, "next": "Idle"}],
    "transitions": [{"from": "Any", "to": "Attack", "trigger": "Attack"}]})";

TEST_F(Animation, EventsFireAtTheirTimesAndTheStateHandsOver) {
    Animator* a = Build(kGuide);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->Play("newbie1", 0, 0.0f);
    // The waits add up to 0.45, 0.55 and 1.05, so the checks stand just before and after the event
    // at 0.5, then just past the end at 1.0.
    Seconds(0.45);
    EXPECT_TRUE(probe->calls.empty());
    Seconds(0.1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"UseSkill(4)@newbie1"}));
    Seconds(0.5);
    // The event at the very end fires before the hand-over to the next state.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"UseSkill(4)@newbie1", "PlayEnd@newbie1"}));
    EXPECT_EQ(a->currentStateName(), "Idle");
    Seconds(2);
    // Idle loops on in these two seconds, and the finished state's events must not come again.
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(Animation, PlayingFromANormalisedTimeSkipsEarlierEvents) {
    Animator* a = Build(kGuide);
    // The third argument is a share of the length. From 0.6 the event at 0.5 is already behind and
    // is not made up for; half a second more reaches 1.1 and passes only PlayEnd at 1.0.
    a->Play("newbie1", 0, 0.6f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-5f);
    Seconds(0.5);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"PlayEnd@newbie1"}));
}

TEST_F(Animation, SpeedAndDisablingControlTheClock) {
    Animator* a = Build(kGuide);
    a->Play("newbie1");
    a->speed = 0.5f;
    Seconds(0.9);  // 0.45 of animation time
    EXPECT_TRUE(probe->calls.empty());
    // The clock stands at 0.45, so any leak of these five seconds would fire the event at 0.5.
    a->speed = 0.0f;
    Seconds(5);
    EXPECT_TRUE(probe->calls.empty());
    // Back to full speed first, so that only the disabling can be what holds the clock below.
    a->speed = 1.0f;
    a->SetEnabled(false);
    Seconds(5);
    EXPECT_TRUE(probe->calls.empty());
    // Enabled again it starts over from its default state, as the phone engine does.
    a->SetEnabled(true);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(Animation, TriggersStartTransitionsAndWaitWhenNothingTakesThem) {
    Animator* a = Build(kGuide);
    a->SetTrigger("Attack");
    // The trigger is taken while a frame runs, and starting the transition uses it up.
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Attack");
    EXPECT_FALSE(a->IsTriggerSet("Attack"));
    Seconds(0.5);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // Starts made by a transition count as plays too. A count of 1 also shows that the used
    // trigger did not start Attack again after its 0.25 seconds.
    EXPECT_EQ(a->playCount("Attack"), 1);

    a->SetTrigger("Open");  // no transition uses it: it stays set
    Frames(3);
    EXPECT_TRUE(a->IsTriggerSet("Open"));
    EXPECT_EQ(a->TriggerCount("Open"), 1);
    a->ResetTrigger("Open");
    EXPECT_FALSE(a->IsTriggerSet("Open"));
}

TEST_F(Animation, ParametersAreRecordedWithTheirTypes) {
    Animator* a = Build(kGuide);
    EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
    a->SetFloat("Speed", 2.0f);
    a->SetInteger("SkillNum", 6);
    a->SetBool("IsOpen", true);
    a->SetInteger("step", 3);  // undeclared parameters are taken as set
    EXPECT_EQ(a->GetFloat("Speed"), 2.0f);
    EXPECT_EQ(a->GetInteger("SkillNum"), 6);
    EXPECT_TRUE(a->GetBool("IsOpen"));
    EXPECT_EQ(a->GetInteger("step"), 3);
    // A parameter neither declared nor set reads as 0.
    EXPECT_EQ(a->GetInteger("missing"), 0);
    // Deactivating the object puts declared parameters back to their template values.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    // It was set to 6 above, and the template declares 0.
    EXPECT_EQ(a->GetInteger("SkillNum"), 0);
}

TEST_F(Animation, UnknownStatesAndUnreceivedEventsAreReported) {
    // No default state is named, so the first state runs. The second entry lacks a name and is
    // reported while the first still loads.
    Animator* a = Build(R"({"type": "Animator", "states": [
        {"name": "Open", "length": 0.2, "events": [{"time": 0.1, "function": "Ani_ShowResult"}]},
        {"length": 1}]})");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "needs a name"));
    a->Play("Nope");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no state \"Nope\""));
    // Asking for an unknown state leaves the running one in place.
    EXPECT_EQ(a->currentStateName(), "Open");
    // This passes the event at 0.1, for which the probe has no handler.
    Seconds(0.3);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'Ani_ShowResult' of state 'Open' has no receiver"));
}

TEST_F(Animation, LoopingStatesFireTheirEventsEveryCycle) {
    Animator* a = Build(R"({"type": "Animator", "states": [
        {"name": "Spin", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "PlayEnd"}]}]})");
    // Two seconds of a 0.5 second state are four cycles with one event each.
    Seconds(2.0);
    EXPECT_EQ(probe->calls.size(), 4u);
    // The normalised time keeps growing over the cycles instead of wrapping: 2.0 / 0.5 is 4.0,
    // with a little room for rounding.
    EXPECT_GT(a->GetCurrentAnimatorStateInfo().normalizedTime, 3.9f);
}

TEST_F(Animation, AnEventMayPlayAnotherState) {
    Animator* a = Build(kGuide);
    // The handler changes the state from inside the event call, so the animator must cope with its
    // current state being replaced while it is firing that state's events.
    probe->AddAnimationEvent("UseSkill", [a] { a->Play("Attack"); });
    a->Play("newbie1");
    // Attack starts at about 0.5 and lasts 0.25, so at 0.6 it is still running.
    Seconds(0.6);
    EXPECT_EQ(a->currentStateName(), "Attack");
    Seconds(1);
    // newbie1's later event never came: the state was left before its time.
    EXPECT_EQ(std::count(probe->calls.begin(), probe->calls.end(), "PlayEnd@newbie1"), 0);
}

TEST_F(Animation, AnimatorsWithoutStatesOnlyRecord) {
    auto* a = GameObject::Create("Plain")->AddComponent<Animator>();
    // With no states to look in, the call leaves the state name empty, and with no transitions the
    // trigger below is never used up.
    a->Play("Cd1_ani", 0, 0.0f);
    a->SetTrigger("Attack");
    Frames(5);
    EXPECT_TRUE(a->IsTriggerSet("Attack"));
    EXPECT_EQ(a->currentStateName(), "");
}

}  // namespace

TEST_F(Animation, NamesOfMissingStatesAreReportedAtLoad) {
    // Four separate mistakes: an unknown default, an unknown next state, an unknown transition
    // target and a length too large for a float, whose limit is about 3.4e38.
    Animator* a = Build(R"({"type": "Animator", "defaultState": "Idel",
        "states": [{"name": "Idle", "length": 0.5, "next": "Rn"}, {"name": "Run", "length": 1e300}],
        "transitions": [{"from": "Any", "to": "Jmp", "trigger": "Jump"}]})");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "the default state \"Idel\" is not one of its states"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "state 'Idle' goes on to \"Rn\", which is not one of its states"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "the transition on 'Jump' leads to \"Jmp\""));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "field 'length' is out of range (1e+300)"));
    // Exactly one report for each mistake, with no further errors following from them.
    EXPECT_EQ(log->Count(LogLevel::Error), 4u);
    // Nothing plays by itself; a state played by name runs as usual.
    Seconds(0.1);
    // A wrong default name does not fall back to the first state, unlike a description that names
    // no default.
    EXPECT_EQ(a->currentStateName(), "");
    a->Play("Run");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().length, 1.0f);  // the default length
    // A description whose names all resolve says nothing.
    log->Clear();
    Build(kGuide);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}
