// Trigger and collision contacts: the enter/stay/exit sequence, what needs a body, what
// switching off, re-enabling and destroying report, the layer switch, and delivery after
// the step to both sides.

#include <functional>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;
using testsupport::ContactLog;
using Lines = std::vector<std::string>;

class ContactTest : public testsupport::PhysicsTest {
protected:
    // A trigger zone and a body that walks through it by hand.
    void SetUp() override {
        PhysicsTest::SetUp();
        zone = Box("Zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 0, /*trigger=*/true);
        zoneLog = zone->gameObject().AddComponent<ContactLog>();
        ball = Sphere("Ball", Vec3(10, 0, 0), 0.5f);
        ball->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        ballLog = ball->gameObject().AddComponent<ContactLog>();
    }
    void Place(const Vec3& p) { ball->transform().SetPosition(p); }

    engine::BoxCollider* zone = nullptr;
    engine::SphereCollider* ball = nullptr;
    ContactLog* zoneLog = nullptr;
    ContactLog* ballLog = nullptr;
};

TEST_F(ContactTest, EnterStayExitReachBothSidesOncePerStep) {
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});
    Place(Vec3(1.4f, 0, 0));  // touching the face (1 + 0.5 > 1.4)
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    EXPECT_EQ(ballLog->Take(), Lines{"enter:Zone"});
    Step();
    Step();
    EXPECT_EQ(zoneLog->Take(), (Lines{"stay:Ball", "stay:Ball"}));
    EXPECT_EQ(ballLog->Take(), (Lines{"stay:Zone", "stay:Zone"}));
    ASSERT_FALSE(zoneLog->stayStepTimes.empty());
    EXPECT_FLOAT_EQ(zoneLog->stayStepTimes.back(), engine::Time::fixedDeltaTime());
    Place(Vec3(1.6f, 0, 0));
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"exit:Ball"});
    EXPECT_EQ(ballLog->Take(), Lines{"exit:Zone"});
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});
}

TEST_F(ContactTest, StaysFollowPhysicsStepsNotFrames) {
    Place(Vec3(0, 0, 0));
    engine->Tick(1.0 / 30.0);  // two steps in one frame
    EXPECT_EQ(zoneLog->Take(), (Lines{"enter:Ball", "stay:Ball"}));
    engine->Tick(1.0 / 120.0);  // half a step: none
    EXPECT_EQ(zoneLog->Take(), Lines{});
    engine->Tick(1.0 / 120.0);
    EXPECT_EQ(zoneLog->Take(), Lines{"stay:Ball"});
}

TEST_F(ContactTest, ContactsArriveAfterTheStepNotInsideIt) {
    struct Spy : engine::Component {
        std::vector<bool> sawStepDone;
        bool* flag = nullptr;
        void OnTriggerEnter(engine::Collider&) override {
            // The world has finished its step: the pair counts are already final.
            sawStepDone.push_back(engine::PhysicsWorld::Get().LastStepStats().triggerPairs == 1);
        }
    };
    auto* spy = zone->gameObject().AddComponent<Spy>();
    Place(Vec3(0, 0, 0));
    Step();
    EXPECT_EQ(spy->sawStepDone, std::vector<bool>{true});
}

TEST_F(ContactTest, TriggersNeedABodyOrAMoverOnOneSide) {
    // Two body-less colliders never report, whatever they overlap.
    auto* still = Sphere("Still", Vec3(0, 0, 0), 0.5f);
    auto* stillLog = still->gameObject().AddComponent<ContactLog>();
    Step();
    EXPECT_EQ(stillLog->Take(), Lines{});
    EXPECT_EQ(zoneLog->Take(), Lines{});
    // A mover counts as a body.
    auto* hero = Mover("Hero", Vec3(0, -0.5f, 0));
    auto* heroLog = hero->gameObject().AddComponent<ContactLog>();
    Step();
    // (It also stands inside the solid sphere: a mover reports that as a collision.)
    EXPECT_EQ(heroLog->Take(), (Lines{"enter:Zone", "center:Still"}));
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Hero"});
    // So does a body on a parent: a child trigger moves with it.
    auto* collector = Sphere("Collector", Vec3(0, 0, 0), 1.0f, 0, true);
    collector->transform().SetParent(&ball->transform(), true);
    auto* collectorLog = collector->gameObject().AddComponent<ContactLog>();
    Step();
    auto lines = collectorLog->Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "enter:Zone"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "enter:Still"), lines.end());
    // Colliders of one body never touch each other: no Collector-Ball report anywhere.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "enter:Ball"), lines.end());
}

TEST_F(ContactTest, SwitchingOffForgetsSilentlyAndSwitchingOnEntersAgain) {
    Place(Vec3(0, 0, 0));
    Step();
    zoneLog->Take();
    ballLog->Take();
    zone->SetEnabled(false);
    Step();
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});  // no exit, no stay
    EXPECT_EQ(ballLog->Take(), Lines{});
    zone->SetEnabled(true);
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    EXPECT_EQ(ballLog->Take(), Lines{"enter:Zone"});
    // Off and on within one frame still counts as a new contact.
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    // Deactivating the object behaves like switching the collider off.
    ball->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});
    ball->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
}

TEST_F(ContactTest, DestroyedObjectsLeaveWithoutAnExit) {
    Place(Vec3(0, 0, 0));
    Step();
    zoneLog->Take();
    engine::Destroy(&ball->gameObject());
    // Until the frame's destruction point it still answers; the step before it still stays.
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"stay:Ball"});
    Step();
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});
    EXPECT_EQ(World().ColliderCount(), 1u);
}

// A still floor under a quiet body, a heard one and another quiet one: when the first leaves
// between steps (switched off, deactivated, destroyed) the heard one's touch, now earlier in
// the list, is still reported every step.
TEST_F(ContactTest, APairLeavingBetweenStepsLeavesTheHeardOnesReported) {
    struct Case {
        const char* what;
        std::function<void(engine::SphereCollider&)> leave;
    };
    const Case cases[] = {
        {"switched off", [](engine::SphereCollider& c) { c.SetEnabled(false); }},
        {"deactivated", [](engine::SphereCollider& c) { c.gameObject().SetActive(false); }},
        {"destroyed", [](engine::SphereCollider& c) { engine::DestroyImmediate(&c.gameObject()); }},
    };
    float x = 20.0f;
    for (const Case& c : cases) {
        Box("Floor", Vec3(x, -0.5f, 0), Vec3(4, 1, 4));
        auto body = [&](const char* name, float dx) {
            auto* s = Sphere(name, Vec3(x + dx, 0.3f, 0), 0.4f, 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            return s;
        };
        auto* quiet = body("Quiet", -1.0f);
        auto* loud = body("Loud", 1.0f);
        body("AlsoQuiet", 0.0f);
        auto* heard = loud->gameObject().AddComponent<ContactLog>();
        Step();
        Step();
        EXPECT_EQ(heard->Take(), (Lines{"enter:Floor", "stay:Floor"})) << c.what;
        c.leave(*quiet);
        for (int i = 0; i < 3; ++i) {
            Step();
            EXPECT_EQ(heard->Take(), Lines{"stay:Floor"}) << c.what << ", step " << i;
        }
        x += 20.0f;
    }
}

TEST_F(ContactTest, AHandlerThatDestroysTheOtherSideStopsItsReports) {
    struct Killer : engine::Component {
        void OnTriggerEnter(engine::Collider& other) override {
            engine::DestroyImmediate(&other.gameObject());
        }
    };
    zone->gameObject().AddComponent<Killer>();
    Place(Vec3(0, 0, 0));
    Step();  // the zone's side runs first (older collider) and removes the ball
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});
}

TEST_F(ContactTest, HandlersMayDestroyEitherSideOnTheSpot) {
    struct Killer : engine::Component {
        bool self = false;
        void OnTriggerEnter(engine::Collider& other) override {
            engine::DestroyImmediate(self ? &gameObject() : &other.gameObject());
        }
    };
    // A second zone whose first handler destroys the ball before its log would see it.
    auto* zone2 = Box("Zone2", Vec3(20, 0, 0), Vec3(2, 2, 2), 0, true);
    zone2->gameObject().AddComponent<Killer>();
    auto* log2 = zone2->gameObject().AddComponent<ContactLog>();
    Place(Vec3(20, 0, 0));
    Step();
    EXPECT_EQ(log2->Take(), Lines{});
    // And one that destroys itself (the older side, the ball, has heard of it first).
    auto* ball2 = Sphere("Ball2", Vec3(40, 0, 0), 0.5f);
    ball2->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* ball2Log = ball2->gameObject().AddComponent<ContactLog>();
    auto* zone3 = Box("Zone3", Vec3(40, 0, 0), Vec3(2, 2, 2), 0, true);
    zone3->gameObject().AddComponent<Killer>()->self = true;
    Step();
    EXPECT_EQ(ball2Log->Take(), Lines{"enter:Zone3"});
    Step();
    EXPECT_EQ(ball2Log->Take(), Lines{});    // its partner is gone: no stay, no exit
    EXPECT_EQ(World().ColliderCount(), 3u);  // Zone, Zone2, Ball2
}

// What a handler changes holds for the rest of the same delivery: a listener it gives an
// object hears that object's later reports at once, and a collider it switches off reports
// nothing more while the other pairs go on.
TEST_F(ContactTest, AHandlerChangesWhoHearsTheRestOfTheDelivery) {
    struct Handler : engine::Component {
        engine::GameObject* recruit = nullptr;  // given a log on the first enter
        ContactLog* recruited = nullptr;
        engine::Collider* switchOff = nullptr;  // switched off on the first enter
        void OnTriggerEnter(engine::Collider&) override {
            if (recruit && !recruited) recruited = recruit->AddComponent<ContactLog>();
            if (switchOff) std::exchange(switchOff, nullptr)->SetEnabled(false);
        }
    };
    // Pairs in creation order: the zone's with the drone first, then the drone's with the
    // quiet zone (nobody listening to it when the step's reports are made), then the quiet
    // zone's with a third body.
    auto* handler = zone->gameObject().AddComponent<Handler>();
    auto* drone = Sphere("Drone", Vec3(30, 0, 0), 0.5f);
    drone->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* quiet = Box("Quiet", Vec3(30, 0, 0), Vec3(2, 2, 2), 0, true);
    auto* third = Sphere("Third", Vec3(30, 0, 0), 0.5f);
    third->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    Step();

    // The drone and the third body already touch the quiet zone: its new listener hears stays.
    handler->recruit = &quiet->gameObject();
    zone->transform().SetPosition(Vec3(30, 0, 0));
    Step();
    ASSERT_NE(handler->recruited, nullptr);
    EXPECT_EQ(handler->recruited->Take(), (Lines{"stay:Drone", "stay:Third"}));
    EXPECT_EQ(zoneLog->Take(), (Lines{"enter:Drone", "enter:Third"}));
    Step();
    EXPECT_EQ(handler->recruited->Take(), (Lines{"stay:Drone", "stay:Third"}));

    // The zone leaves and comes back: its first enter switches the drone off.
    zone->transform().SetPosition(Vec3(60, 0, 0));
    Step();
    zoneLog->Take();
    handler->recruited->Take();
    handler->switchOff = drone;
    zone->transform().SetPosition(Vec3(30, 0, 0));
    Step();
    EXPECT_EQ(zoneLog->Take(), (Lines{"enter:Drone", "enter:Third"}));
    EXPECT_EQ(handler->recruited->Take(), (Lines{"stay:Third"}));
    Step();
    EXPECT_EQ(handler->recruited->Take(), (Lines{"stay:Third"}));  // gone without an exit
    drone->SetEnabled(true);
    Step();
    EXPECT_EQ(handler->recruited->Take(), (Lines{"enter:Drone", "stay:Third"}));
}

// A handler that gives another object a listener in the middle of a delivery: the rest of the
// step's reports, in pair order, reach it from the next one on, whether the handler is an enter,
// a stay or an exit, and while quiet pairs before it come and go in the same step.
TEST_F(ContactTest, AListenerGainedMidDeliveryHearsTheRestOfTheStepInOrder) {
    struct Recruiter : engine::Component {
        const char* on = "";  // the phase that recruits, once armed
        bool armed = false;
        engine::GameObject* target = nullptr;
        ContactLog* recruited = nullptr;
        void Recruit(const char* phase) {
            if (!armed || std::string(phase) != on) return;
            armed = false;
            recruited = target->AddComponent<ContactLog>();
        }
        void OnTriggerEnter(engine::Collider&) override { Recruit("enter"); }
        void OnTriggerStay(engine::Collider&) override { Recruit("stay"); }
        void OnTriggerExit(engine::Collider&) override { Recruit("exit"); }
    };
    struct Case {
        const char* on;
        bool heardBefore, heardAt;  // whether the heard body touches before and at the step
    };
    const Case cases[] = {{"enter", false, true}, {"stay", true, true}, {"exit", true, false}};
    float x = 40.0f;
    for (const Case& c : cases) {
        Box("Floor", Vec3(x, -0.5f, 0), Vec3(10, 1, 10));
        auto body = [&](const char* name, float dx, bool touching) {
            auto* s = Sphere(name, Vec3(x + dx, touching ? 0.3f : 3.0f, 0), 0.4f, 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            return s;
        };
        auto* early = body("Early", -3.0f, false);  // enters in the step, before the heard one
        auto* gone = body("Gone", -2.0f, true);     // leaves in the step, before the heard one
        auto* heard = body("Heard", -1.0f, c.heardBefore);
        body("Between", 1.0f, true);
        auto* target = body("Target", 3.0f, true);
        auto* heardLog = heard->gameObject().AddComponent<ContactLog>();
        auto* recruiter = heard->gameObject().AddComponent<Recruiter>();
        recruiter->on = c.on;
        recruiter->target = &target->gameObject();
        Step();
        Step();
        heardLog->Take();
        recruiter->armed = true;
        early->transform().SetPosition(Vec3(x - 3.0f, 0.3f, 0));
        gone->transform().SetPosition(Vec3(x - 2.0f, 3.0f, 0));
        heard->transform().SetPosition(Vec3(x - 1.0f, c.heardAt ? 0.3f : 3.0f, 0));
        Step();
        EXPECT_EQ(heardLog->Take(), Lines{std::string(c.on) + ":Floor"}) << c.on;
        ASSERT_NE(recruiter->recruited, nullptr) << c.on;
        EXPECT_EQ(recruiter->recruited->Take(), Lines{"stay:Floor"}) << c.on;  // later in pair order
        Step();
        EXPECT_EQ(recruiter->recruited->Take(), Lines{"stay:Floor"}) << c.on;
        x += 20.0f;
    }
}

TEST_F(ContactTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    zoneLog->throwOnEnter = true;
    Place(Vec3(0, 0, 0));
    Step();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "handler failed"));
    EXPECT_EQ(ballLog->Take(), Lines{"enter:Zone"});
    Step();
    EXPECT_EQ(zoneLog->Take(), (Lines{"enter:Ball", "stay:Ball"}));
}

TEST_F(ContactTest, LayerSwitchIsCountedAndAppliesToContacts) {
    ball->gameObject().SetLayer(engine::Layer::Player);
    zone->gameObject().SetLayer(engine::Layer::Player);
    Place(Vec3(0, 0, 0));
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    engine::Physics::IgnoreLayerCollision(12, 12, true);
    engine::Physics::IgnoreLayerCollision(12, 12, true);  // a second holder
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"exit:Ball"});
    engine::Physics::IgnoreLayerCollision(12, 12, false);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(12, 12));  // the other still holds it
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{});
    engine::Physics::IgnoreLayerCollision(12, 12, false);
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(12, 12));
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    // A release nobody held is reported and changes nothing.
    engine::Physics::IgnoreLayerCollision(12, 12, false);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "released more often"));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(12, 12));
    engine::Physics::IgnoreLayerCollision(40, 12, true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "layers must be 0 to 31"));
}

// Contacts of colliders that stand still are carried from step to step; any change of
// either side (the static one too) must still end or begin them.
TEST_F(ContactTest, RestingContactsFollowChangesOfEitherSide) {
    // Sides without handlers of a contact's kind are skipped; these have them.
    struct OnlyTriggers : engine::Component {
        void OnTriggerStay(engine::Collider&) override {}
    };
    EXPECT_EQ(engine::Component::ContactHooksOf<ContactLog>(), engine::Component::kAllContactHooks);
    EXPECT_EQ(engine::Component::ContactHooksOf<OnlyTriggers>(), engine::Component::kTriggerHooks);
    EXPECT_EQ(engine::Component::ContactHooksOf<engine::BoxCollider>(), 0);
    auto* holder = Object("Holder", Vec3(0, 0, 0));
    auto* far = Object("Far", Vec3(5, 0, 0));
    zone->transform().SetParent(&holder->transform());
    engine::Physics::IgnoreLayerCollision(engine::Layer::Player, 0, true);
    Place(Vec3(0, 0, 0));
    Step();
    EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"});
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        Lines seen;  // in the two steps after the change
    };
    const Case cases[] = {
        {"the static side's parent moves", [&] { holder->transform().SetPosition(Vec3(5, 0, 0)); },
         [&] { holder->transform().SetPosition(Vec3(0, 0, 0)); }, Lines{"exit:Ball"}},
        {"the static side changes layer", [&] { zone->gameObject().SetLayer(engine::Layer::Player); },
         [&] { zone->gameObject().SetLayer(0); }, Lines{"exit:Ball"}},
        {"the static side is reparented away", [&] { zone->transform().SetParent(&far->transform(), false); },
         [&] { zone->transform().SetParent(&holder->transform(), false); }, Lines{"exit:Ball"}},
        {"the body side changes layer", [&] { ball->gameObject().SetLayer(engine::Layer::Player); },
         [&] { ball->gameObject().SetLayer(0); }, Lines{"exit:Ball"}},
        // The body goes at the frame's end: one more stay, then the exit.
        {"the body leaves its object", [&] { Destroy(ball->gameObject().GetComponent<engine::Rigidbody>()); },
         [&] { ball->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true); },
         Lines{"stay:Ball", "exit:Ball"}},
    };
    for (const Case& c : cases) {
        Step();
        EXPECT_EQ(zoneLog->Take(), Lines{"stay:Ball"}) << c.what;
        c.change();
        Step();
        Step();
        EXPECT_EQ(zoneLog->Take(), c.seen) << c.what;
        c.undo();
        Step();
        EXPECT_EQ(zoneLog->Take(), Lines{"enter:Ball"}) << c.what;
    }
}

// A body that keeps moving among still triggers carries what it measured of them from step
// to step; what it touches must still be what a fresh look finds, at every step, whatever
// changes on the still side meanwhile.
TEST_F(ContactTest, AMovingBodyTouchesWhatAFreshLookFindsEveryStep) {
    std::vector<engine::Collider*> still;
    for (int i = 0; i < 8; ++i) {
        const Vec3 at(float(i) * 1.5f - 5.0f, 0.3f * float(i % 3), i % 2 ? 0.9f : -0.9f);
        auto* b = Box("Still" + std::to_string(i), at, Vec3(1.0f, 1.0f, 0.6f), 0, true);
        b->transform().SetRotation(engine::AngleAxis(float(i) * 25.0f, Vec3(0, 1, 0)));
        still.push_back(b);
    }
    still.push_back(Sphere("Round", Vec3(1.0f, 0.0f, 0.0f), 0.4f, 0, true));
    auto* walker = Sphere("Walker", Vec3(-7.0f, 0.0f, 0.0f), 0.8f);
    walker->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* walkerLog = walker->gameObject().AddComponent<ContactLog>();
    std::set<std::string> touching;  // from the walker's enters and exits
    struct Change {
        int step;
        const char* what;
        std::function<void()> apply;
    };
    // Each change lands beside the walker, where it has measured the still side already.
    auto beside = [&](engine::Collider* c, const Vec3& offset) {
        c->transform().SetPosition(walker->transform().position() + offset);
    };
    auto* box = static_cast<engine::BoxCollider*>(still[7]);
    auto* round = static_cast<engine::SphereCollider*>(still[8]);
    const Change changes[] = {
        {30, "a still box moves against it", [&] { beside(box, Vec3(1.0f, 0, 0)); }},
        {34, "the box turns", [&] { box->transform().SetRotation(engine::AngleAxis(80.0f, Vec3(0, 1, 0))); }},
        {38, "the box shrinks away", [&] { box->SetSize(Vec3(0.2f)); }},
        {42, "the box grows back", [&] { box->SetSize(Vec3(1.0f)); }},
        {46, "the box is switched off",
         [&] {
             box->SetEnabled(false);
             touching.erase(box->gameObject().name());  // switching off leaves without an exit
         }},
        {50, "the box is switched on again", [&] { box->SetEnabled(true); }},
        {54, "the box moves away", [&] { beside(box, Vec3(0, 0, 5.0f)); }},
        {58, "a still sphere moves against it", [&] { beside(round, Vec3(0.9f, 0, 0)); }},
        {62, "the sphere shrinks out of reach", [&] { round->SetRadius(0.05f); }},
        {66, "the sphere grows again", [&] { round->SetRadius(0.4f); }},
        {70, "the sphere leaves the walker's layer",
         [&] { round->gameObject().SetLayer(engine::Layer::Player); }},
        {74, "the layers are held apart",
         [&] { engine::Physics::IgnoreLayerCollision(engine::Layer::Player, 0, true); }},
        {78, "and brought together again",
         [&] { engine::Physics::IgnoreLayerCollision(engine::Layer::Player, 0, false); }},
        {82, "the box comes back under it", [&] { beside(box, Vec3(0, -0.9f, 0)); }},
        {86, "the walker grows", [&] { walker->SetRadius(1.2f); }},
        {90, "the walker shrinks", [&] { walker->SetRadius(0.3f); }},
    };
    std::vector<engine::Collider*> found;
    const char* last = "the start";
    for (int step = 0; step < 160; ++step) {
        for (const Change& c : changes)
            if (c.step == step) {
                c.apply();
                last = c.what;
            }
        // Slow, then fast, then back again: some steps stay within what was measured, some leave it.
        const float speed = step < 100 ? 0.04f : (step < 130 ? 0.3f : -0.25f);
        walker->transform().SetPosition(walker->transform().position() + Vec3(speed, 0, 0.01f));
        Step();
        for (const std::string& line : walkerLog->Take()) {
            if (line.rfind("enter:", 0) == 0) touching.insert(line.substr(6));
            if (line.rfind("exit:", 0) == 0) touching.erase(line.substr(5));
        }
        std::set<std::string> fresh;
        engine::Physics::OverlapSphere(walker->transform().position(), walker->radius(), found);
        for (engine::Collider* c : found)
            if (c != walker && engine::PhysicsWorld::Get().LayersCollide(c->gameObject().layer(), 0))
                fresh.insert(c->gameObject().name());
        ASSERT_EQ(touching, fresh) << "step " << step << ", after " << last;
    }
}

// A touch that nobody listens to is carried from step to step unmeasured; a listener that
// comes later must be told where the touch is now, as one that listened all along is.
TEST_F(ContactTest, ALateListenerOfATouchHearsWhereItIsNow) {
    struct Touches : engine::Component {
        Vec3 point{0.0f};
        float separation = 1.0f;
        int heard = 0;
        void OnCollisionStay(const engine::Collision& c) override {
            point = c.point - c.thisCollider->transform().position();
            separation = c.separation;
            ++heard;
        }
    };
    // Two equal floors far apart, a mover on each creeping the same way (less per step than
    // its touch can change in); one is heard throughout.
    // Each floor is four tiles meeting under its mover.
    for (float x : {0.0f, 100.0f})
        for (int k = 0; k < 4; ++k)
            Box("Floor", Vec3(x + (k % 2 ? 5.0f : -5.0f), -0.5f, k / 2 ? 5.0f : -5.0f), Vec3(10, 1, 10));
    auto* heardAll = Mover("HeardAll", Vec3(0, 0.01f, 0));
    auto* heardLate = Mover("HeardLate", Vec3(100, 0.01f, 0));
    auto* all = heardAll->gameObject().AddComponent<Touches>();
    Touches* late = nullptr;
    struct Case {
        const char* what;
        int walkSteps;  // walking steps before the listener comes; then both stand still
    };
    const Case cases[] = {{"standing", 0}, {"after a short walk", 3}, {"after a long walk", 40}};
    for (const Case& c : cases) {
        if (late) Destroy(late);
        late = nullptr;
        Step();
        for (int i = 0; i < c.walkSteps; ++i) {
            for (auto* m : {heardAll, heardLate}) m->Move(Vec3(0.003f, -0.001f, 0.001f * float(i % 3)));
            Step();
        }
        late = heardLate->gameObject().AddComponent<Touches>();
        const int allBefore = all->heard;
        Step();
        ASSERT_GT(late->heard, 0) << c.what;
        ASSERT_EQ(late->heard, all->heard - allBefore) << c.what;  // one stay per tile touched
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(late->point[k], all->point[k], 1e-3f) << c.what;
        EXPECT_NEAR(late->separation, all->separation, 1e-4f) << c.what;
    }
}

// A mover creeping over small tiles keeps its touches in a list, most of them standing from
// step to step unmeasured while nobody listens. A listener that comes gets each touch as
// measured from where both sides stand now, to the bit, whether the mover stood still or goes
// on creeping.
TEST_F(ContactTest, AListenerOfTouchesKeptInAListHearsThemMeasuredNow) {
    struct Heard {
        engine::Vec3 point, normal;
        float separation;
    };
    struct Touches : engine::Component {
        std::vector<std::pair<engine::Collider*, Heard>> stays;
        void OnCollisionStay(const engine::Collision& c) override {
            stays.push_back({c.collider, {c.point, c.normal, c.separation}});
        }
    };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            Box("Tile", Vec3(float(i) * 0.8f - 2.0f, -0.5f, float(j) * 0.8f - 2.0f), Vec3(0.8f, 1.0f, 0.8f));
    auto* hero = Mover("Hero", Vec3(-0.13f, 0.011f, -0.08f), 0);  // creeps to where four tiles meet
    const Vec3 creep(0.004f, -0.001f, 0.0025f);
    for (int i = 0; i < 30; ++i) {
        hero->Move(creep);
        Step();
    }
    auto* touches = hero->gameObject().AddComponent<Touches>();
    // Then, listened to, every step's touches are measured again, on over the tiles' edges
    // (while none comes or goes, the list of pairs stays in place with the new measures).
    std::vector<std::string> steps = {"standing still"};
    for (int i = 0; i < 40; ++i) steps.push_back("walking on, step " + std::to_string(i));
    for (const std::string& what : steps) {
        if (what[0] == 'w') hero->Move(Vec3(0.02f, -0.001f, 0.012f));
        touches->stays.clear();
        Step();
        ASSERT_GE(touches->stays.size(), what == steps[0] ? 2u : 1u)
            << what;  // where four tiles meet, then on
        for (const auto& [tile, got] : touches->stays) {
            // The tile is the older side: the mover hears the far end of the gap, facing back.
            const engine::geom::Shape* t = World().PlacedShape(*tile);
            const engine::geom::Shape* m = World().PlacedShape(*hero);
            ASSERT_TRUE(t && m);
            engine::geom::Separation sep;
            ASSERT_TRUE(engine::geom::Touching(*t, *m, double(hero->skinWidth() + 0.01f), sep)) << what;
            const Vec3 point(sep.point), normal(sep.normal);
            const float separation = static_cast<float>(sep.gap);
            EXPECT_EQ(got.point, point + normal * separation) << what;
            EXPECT_EQ(got.normal, -normal) << what;
            EXPECT_EQ(got.separation, separation) << what;
        }
    }
}

TEST_F(ContactTest, MoverTouchingATaggedWallGetsCollisionContacts) {
    auto* wall = Box("Wall", Vec3(0, 1, 5), Vec3(10, 2, 1), engine::Layer::Wall);
    wall->gameObject().SetTag("BoundWall");
    auto* wallLog = wall->gameObject().AddComponent<ContactLog>();
    auto* hero = Mover("Hero", Vec3(0, 0, 0));
    auto* heroLog = hero->gameObject().AddComponent<ContactLog>();
    struct TagReader : engine::Component {
        std::vector<std::string> tags;
        void OnCollisionEnter(const engine::Collision& c) override {
            tags.push_back(c.collider->tag());
            normalZ = c.normal.z;
        }
        float normalZ = 0;
    };
    auto* reader = hero->gameObject().AddComponent<TagReader>();
    hero->Move(Vec3(0, 0, 10));  // walks into the wall and stops at its face
    heroLog->Take();             // the controller hit
    Step();
    EXPECT_EQ(heroLog->Take(), Lines{"center:Wall"});
    EXPECT_EQ(wallLog->Take(), Lines{"center:Hero"});
    EXPECT_EQ(reader->tags, std::vector<std::string>{"BoundWall"});
    EXPECT_NEAR(reader->normalZ, -1.0f, 1e-3f);  // from the wall towards the hero
    Step();
    EXPECT_EQ(heroLog->Take(), Lines{"cstay:Wall"});
    hero->Move(Vec3(0, 0, -2));
    heroLog->Take();
    Step();
    EXPECT_EQ(heroLog->Take(), Lines{"cexit:Wall"});
    wallLog->Take();
    // Static against static never reports.
    Box("Block", Vec3(0, 1, 5.5f), Vec3(1, 1, 1));
    Step();
    EXPECT_EQ(wallLog->Take(), Lines{});
}

}  // namespace
