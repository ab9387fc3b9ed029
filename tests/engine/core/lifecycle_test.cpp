#include "support/EngineFixture.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Records every hook it receives into a shared journal, tagged with its label.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
    int IndexOf(const std::string& s) const {
        auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
};

struct Probe : Component {
    Probe(Journal& j, std::string l) : journal(j), label(std::move(l)) {}
    Journal& journal;
    std::string label;
    std::function<void()> onUpdate;
    int updates = 0;
    void Awake() override { journal.Add(label + ".Awake"); }
    void OnEnable() override { journal.Add(label + ".OnEnable"); }
    void Start() override { journal.Add(label + ".Start"); }
    void Update() override {
        ++updates;
        journal.Add(label + ".Update@" + std::to_string(Time::frameCount()));
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { journal.Add(label + ".LateUpdate"); }
    void OnDisable() override { journal.Add(label + ".OnDisable"); }
    void OnDestroy() override { journal.Add(label + ".OnDestroy"); }
};

class LifecycleTest : public testsupport::EngineTest {
protected:
    Journal j;
};

}  // namespace

TEST_F(LifecycleTest, AwakeAndEnableRunInsideAddStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Probe>(j, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update@1", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* spawner = GameObject::Create("Spawner");
    auto* p = spawner->AddComponent<Probe>(j, "s");
    bool spawned = false;
    p->onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        GameObject::Create("Child")->AddComponent<Probe>(j, "c");
    };
    Frames(1);
    EXPECT_TRUE(j.Has("c.Awake"));
    EXPECT_FALSE(j.Has("c.Start"));
    EXPECT_FALSE(j.Has("c.Update@1"));
    Frames(1);
    EXPECT_TRUE(j.Has("c.Start"));
    EXPECT_TRUE(j.Has("c.Update@2"));
    EXPECT_LT(j.IndexOf("c.Start"), j.IndexOf("c.Update@2"));
}

TEST_F(LifecycleTest, DestructionIsDeferredToFrameEndAndHandlesGoStale) {
    GameObject* go = GameObject::Create("Doomed");
    auto* p = go->AddComponent<Probe>(j, "d");
    Ref<GameObject> ref(go);
    Ref<Probe> probeRef(p);
    Frames(1);
    p->onUpdate = [&] { Destroy(go); };
    Frames(1);  // destroyed during Update: still answers in LateUpdate, gone after the frame
    EXPECT_TRUE(j.Has("d.LateUpdate"));
    EXPECT_LT(j.IndexOf("d.OnDisable"), j.IndexOf("d.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(ref.IsGone());
}

TEST_F(LifecycleTest, DestroyingParentTakesChildrenAndStaleSlotIsNotConfused) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    Ref<GameObject> childRef(child);
    Destroy(parent);
    Frames(1);
    EXPECT_FALSE(childRef);
    // A new object may reuse the freed slot; the old handle must still test as gone.
    GameObject* fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(LifecycleTest, DeactivationCallsDisableOnHierarchyAndReactivationEnables) {
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<Probe>(j, "p");
    GameObject* child = GameObject::Create("C", &parent->transform());
    auto* c = child->AddComponent<Probe>(j, "c");
    Frames(1);
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(j.Has("p.OnDisable"));
    EXPECT_TRUE(j.Has("c.OnDisable"));
    int before = c->updates;
    Frames(2);
    EXPECT_EQ(c->updates, before);
    j.lines.clear();
    parent->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
    GameObject* go = GameObject::Create("Sleeper");
    go->SetActive(false);
    go->AddComponent<Probe>(j, "z");
    EXPECT_TRUE(j.lines.empty());
    Frames(1);
    EXPECT_TRUE(j.lines.empty());
    go->SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"z.Awake", "z.OnEnable"}));
    Frames(1);
    EXPECT_TRUE(j.Has("z.Start"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    GameObject* go = GameObject::Create("G");
    auto* p = go->AddComponent<Probe>(j, "g");
    p->SetEnabled(false);
    Frames(2);
    EXPECT_FALSE(j.Has("g.Start"));
    EXPECT_EQ(p->updates, 0);
    p->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(j.Has("g.Start"));
    EXPECT_EQ(p->updates, 1);
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndOthersStillRun) {
    auto* bad = GameObject::Create("Bad")->AddComponent<Probe>(j, "bad");
    auto* good = GameObject::Create("Good")->AddComponent<Probe>(j, "good");
    bad->onUpdate = [] { throw std::runtime_error("boom"); };
    Frames(2);
    EXPECT_EQ(good->updates, 2);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "boom"));
}

// A hook that throws, in each per-frame pass: it is logged with the hook and its object's
// name, and the pass goes on with the next component, of the same object and of the later
// ones, every frame.
TEST_F(LifecycleTest, AThrowingHookInEachPassIsLoggedAndThePassGoesOn) {
    struct Thrower : Component {
        Journal* journal = nullptr;
        std::string throwIn;  // the hook that throws
        std::string label;
        void Hook(const char* name, bool standard) {
            journal->Add(label + "." + name);
            if (throwIn != name) return;
            if (standard) throw std::runtime_error(label + " broke in " + name);
            throw 42;
        }
        void Update() override { Hook("Update", true); }
        void LateUpdate() override { Hook("LateUpdate", false); }
        void FixedUpdate() override { Hook("FixedUpdate", true); }
    };
    for (const char* hook : {"Update", "LateUpdate", "FixedUpdate"}) {
        SCOPED_TRACE(hook);
        j.lines.clear();
        log->Clear();
        GameObject* first = GameObject::Create("First");
        auto* a = first->AddComponent<Thrower>();
        auto* b = first->AddComponent<Thrower>();
        auto* c = GameObject::Create("Second")->AddComponent<Thrower>();
        for (auto [t, label] : {std::pair{a, "a"}, std::pair{b, "b"}, std::pair{c, "c"}}) {
            t->journal = &j;
            t->label = label;
            t->throwIn = hook;
        }
        b->throwIn.clear();
        Frames(2);
        for (const char* label : {"a", "b", "c"}) {
            const std::string line = std::string(label) + "." + hook;
            EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), line), 2) << line;
        }
        EXPECT_LT(j.IndexOf(std::string("a.") + hook), j.IndexOf(std::string("b.") + hook));
        EXPECT_LT(j.IndexOf(std::string("b.") + hook), j.IndexOf(std::string("c.") + hook));
        const bool standard = std::string(hook) != "LateUpdate";
        EXPECT_TRUE(log->Contains(LogLevel::Exception,
                                  std::string(hook) + " of 'First': " +
                                      (standard ? "a broke in " + std::string(hook) : "unknown exception")));
        EXPECT_TRUE(log->Contains(LogLevel::Exception, std::string(hook) + " of 'Second'"));
        EXPECT_FALSE(log->Contains(LogLevel::Exception, "b broke"));
        Destroy(first);
        Destroy(&c->gameObject());
        Frames(1);
    }
}

// A steady frame makes the calls the previous pass recorded without judging them again; a
// hook that throws there is logged with its own object, not a neighbour's, in every pass.
TEST_F(LifecycleTest, AThrowingHookInASteadyFrameNamesItsOwnObject) {
    struct Thrower : Component {
        const char* throwIn = "";
        void Check(const char* name) {
            if (std::string(throwIn) == name) throw std::runtime_error(gameObject().name() + " threw");
        }
        void Update() override { Check("Update"); }
        void LateUpdate() override { Check("LateUpdate"); }
        void FixedUpdate() override { Check("FixedUpdate"); }
    };
    const char* names[] = {"Calm", "Alpha", "Quiet", "Beta"};  // every other one throws
    for (const char* hook : {"Update", "LateUpdate", "FixedUpdate"}) {
        SCOPED_TRACE(hook);
        std::vector<GameObject*> made;
        for (int i = 0; i < 4; ++i) {
            made.push_back(GameObject::Create(names[i]));
            made.back()->AddComponent<Thrower>()->throwIn = i % 2 ? hook : "";
        }
        Frames(2);  // started, and a pass recorded with nothing changing
        log->Clear();
        Frames(1);
        for (const char* name : {"Alpha", "Beta"})
            EXPECT_TRUE(log->Contains(LogLevel::Exception,
                                      std::string(hook) + " of '" + name + "': " + name + " threw"))
                << name;
        for (const char* name : {"Calm", "Quiet"})
            EXPECT_FALSE(log->Contains(LogLevel::Exception, std::string("of '") + name + "'")) << name;
        for (GameObject* go : made) Destroy(go);
        Frames(1);
    }
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderEvenAtTimeScaleZero) {
    GameObject::Create("1")->AddComponent<Probe>(j, "one");
    GameObject::Create("2")->AddComponent<Probe>(j, "two");
    Time::SetTimeScale(0.0f);
    Frames(1);
    EXPECT_LT(j.IndexOf("one.Update@1"), j.IndexOf("two.Update@1"));
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_GT(Time::unscaledTime(), 0.0f);
}

TEST_F(LifecycleTest, ComponentLookupsAcrossHierarchy) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &mid->transform());
    auto* atRoot = root->AddComponent<Probe>(j, "r");
    auto* atLeaf = leaf->AddComponent<Probe>(j, "l");
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), atLeaf);
    EXPECT_EQ(mid->GetComponentInParent<Probe>(), atRoot);
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(), atLeaf);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    leaf->SetActive(false);
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Probe>(true), atLeaf);
    EXPECT_EQ(E().FindObjectOfType<Probe>(), atRoot);
    EXPECT_EQ(root->transform().Find("Mid/Leaf"), &leaf->transform());
    EXPECT_EQ(root->GetComponent<Transform>(), &root->transform());
    atLeaf->SetName("Renamed");
    EXPECT_EQ(leaf->name(), "Renamed");
    EXPECT_EQ(atLeaf->name(), "Renamed");
    mid->SetTag("Player");
    EXPECT_EQ(GameObject::FindWithTag("Player"), mid);
    EXPECT_EQ(GameObject::Find("Root/Mid"), mid);
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), nullptr);  // inactive
    EXPECT_EQ(GameObject::Find("Mid"), mid);
}

// Lookups remember each dynamic type's answer: asked again, on other objects, for a base,
// an interface held beside Component (its part lies at another address) or an unrelated
// type, they must give what dynamic_cast gives.
TEST_F(LifecycleTest, RepeatedLookupsByBaseInterfaceAndMissingType) {
    struct Marked {
        virtual ~Marked() = default;
        int mark = 0;
    };
    struct Base : Component {};
    struct Derived : Base {};
    struct MarkedProbe : Marked, Component {};  // Marked first: Component is not at offset 0
    struct Never : Component {};

    for (int round = 0; round < 3; ++round) {
        GameObject* a = GameObject::Create("A");
        auto* derived = a->AddComponent<Derived>();
        auto* marked = a->AddComponent<MarkedProbe>();
        marked->mark = 10 + round;
        GameObject* b = GameObject::Create("B");
        auto* plain = b->AddComponent<Base>();
        auto* markedB = b->AddComponent<MarkedProbe>();
        markedB->mark = 20 + round;

        EXPECT_EQ(a->GetComponent<Base>(), derived) << round;
        EXPECT_EQ(a->GetComponent<Derived>(), derived) << round;
        EXPECT_EQ(b->GetComponent<Base>(), plain) << round;
        EXPECT_EQ(b->GetComponent<Derived>(), nullptr) << round;
        ASSERT_NE(a->GetComponent<Marked>(), nullptr);
        EXPECT_EQ(a->GetComponent<Marked>(), static_cast<Marked*>(marked)) << round;
        EXPECT_EQ(a->GetComponent<Marked>()->mark, 10 + round);
        EXPECT_EQ(b->GetComponent<Marked>()->mark, 20 + round);
        EXPECT_EQ(a->GetComponent<MarkedProbe>(), marked);
        EXPECT_EQ(a->GetComponent<Never>(), nullptr);
        EXPECT_EQ(a->GetComponents<Component>().size(), 3u);  // the transform too
        EXPECT_EQ(b->GetComponents<Marked>().size(), 1u);
        EXPECT_EQ(a->GetComponent<Transform>(), &a->transform());
    }
}

TEST_F(LifecycleTest, RemovedComponentIsDestroyedAtFrameEnd) {
    GameObject* go = GameObject::Create("G");
    auto* p = go->AddComponent<Probe>(j, "g");
    Ref<Probe> ref(p);
    Destroy(p);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);  // lookups skip it at once
    EXPECT_TRUE(ref);                               // but it still answers until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(j.Has("g.OnDestroy"));
    EXPECT_TRUE(go->components().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    GameObject* go = GameObject::Create("Later");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    Seconds(0.4);
    EXPECT_TRUE(ref);
    Seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ApplicationPauseAndQuitReachActiveComponents) {
    struct AppProbe : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* a = GameObject::Create("App")->AddComponent<AppProbe>();
    const int64_t before = E().clock().UtcNowMs();
    E().SimulateBackground(3600);
    EXPECT_EQ(E().clock().UtcNowMs() - before, 3600000);
    E().Quit();
    E().Quit();
    EXPECT_EQ(a->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
}

// The engine lists objects by the per-frame hooks their components have; the lists must
// keep creation order however and whenever the hooks arrive, and follow components going.
TEST_F(LifecycleTest, HookListsKeepCreationOrderAsHooksComeAndGo) {
    struct Still : Component {};  // no per-frame hook
    struct LateOnly : Component {
        Journal* journal = nullptr;
        void LateUpdate() override { journal->Add(gameObject().name() + ".Late"); }
    };
    struct FixedOnly : Component {
        Journal* journal = nullptr;
        void FixedUpdate() override { journal->Add(gameObject().name() + ".Fixed"); }
    };
    EXPECT_EQ(Component::FrameHooksOf<Still>(), 0);
    EXPECT_EQ(Component::FrameHooksOf<LateOnly>(), Component::kLateUpdateHook);
    EXPECT_EQ(Component::FrameHooksOf<Probe>(), Component::kUpdateHook | Component::kLateUpdateHook);

    GameObject* a = GameObject::Create("a");
    a->AddComponent<Still>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Probe>(j, "b1");
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Still>();
    Frames(1);

    // Hooks arriving later on older objects still run in creation order, components in the
    // order they were added.
    c->AddComponent<LateOnly>()->journal = &j;
    a->AddComponent<Probe>(j, "a1");
    a->AddComponent<Still>();
    a->AddComponent<Probe>(j, "a2");
    a->AddComponent<FixedOnly>()->journal = &j;
    // A component of unknown type gets every hook called (its empty base ones do nothing).
    auto* opaque = static_cast<Probe*>(b->AddComponentInstance(std::make_unique<Probe>(j, "b2")));
    j.lines.clear();
    Frames(1);
    const std::vector<std::string> frame2 = {
        "a1.Start",      "a2.Start",      "b2.Start",    "a.Fixed",       "a1.Update@2",
        "a2.Update@2",   "b1.Update@2",   "b2.Update@2", "a1.LateUpdate", "a2.LateUpdate",
        "b1.LateUpdate", "b2.LateUpdate", "c.Late"};
    EXPECT_EQ(j.lines, frame2);

    // A hooked component added during an update pass to an object the pass has not reached
    // starts next frame; one destroyed takes its hooks along, the others stay.
    b->GetComponent<Probe>()->onUpdate = [&] {
        if (!c->GetComponent<Probe>()) c->AddComponent<Probe>(j, "c1");
    };
    Destroy(opaque);
    Destroy(a->GetComponent<FixedOnly>());
    j.lines.clear();
    Frames(1);
    EXPECT_FALSE(j.Has("c1.Update@3"));
    EXPECT_FALSE(j.Has("b2.Update@3"));  // a requested destruction stops the updates at once
    EXPECT_FALSE(j.Has("a.Fixed"));
    EXPECT_TRUE(j.Has("b1.Update@3"));
    b->GetComponent<Probe>()->onUpdate = nullptr;
    j.lines.clear();
    Frames(1);
    const std::vector<std::string> frame4 = {"c1.Start",    "a1.Update@4",   "a2.Update@4",   "b1.Update@4",
                                             "c1.Update@4", "a1.LateUpdate", "a2.LateUpdate", "b1.LateUpdate",
                                             "c.Late",      "c1.LateUpdate"};
    EXPECT_EQ(j.lines, frame4);

    // An object destroyed at once in the middle of the pass is skipped, and a new object with
    // the same hooks joins at the end.
    b->GetComponent<Probe>()->onUpdate = [&] { DestroyImmediate(c); };
    GameObject::Create("d")->AddComponent<Probe>(j, "d1");
    j.lines.clear();
    Frames(1);
    EXPECT_FALSE(j.Has("c1.Update@5"));
    EXPECT_LT(j.IndexOf("b1.Update@5"), j.IndexOf("d1.Update@5"));
    EXPECT_FALSE(j.Has("c.Late"));
}

// An object is judged once per pass, when its first hooked component comes up: destroying it
// from one of its components leaves its later components their update of this frame, while
// deactivating it takes them out at once (and its other objects' components are untouched).
TEST_F(LifecycleTest, OwnObjectDestroyedOrDeactivatedDuringItsUpdates) {
    GameObject* a = GameObject::Create("a");
    auto* a1 = a->AddComponent<Probe>(j, "a1");
    a->AddComponent<Probe>(j, "a2");
    GameObject* b = GameObject::Create("b");
    auto* b1 = b->AddComponent<Probe>(j, "b1");
    b->AddComponent<Probe>(j, "b2");
    GameObject::Create("c")->AddComponent<Probe>(j, "c1");
    Frames(1);

    a1->onUpdate = [&] { Destroy(a); };
    b1->onUpdate = [&] { b->SetActive(false); };
    j.lines.clear();
    Frames(1);
    EXPECT_TRUE(j.Has("a2.Update@2"));
    EXPECT_FALSE(j.Has("a1.LateUpdate"));  // the later pass sees the request
    EXPECT_TRUE(j.Has("b1.Update@2"));
    EXPECT_FALSE(j.Has("b2.Update@2"));
    EXPECT_TRUE(j.Has("c1.Update@2"));
    EXPECT_TRUE(j.Has("a2.OnDestroy"));
}

// Steady frames may repeat the last update pass's calls without judging each component
// again; a change made by a hook in the middle of such a frame must still be seen by the
// rest of that pass, and by the frames after it.
TEST_F(LifecycleTest, AChangeInTheMiddleOfASteadyPassReachesTheRestOfIt) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(GameObject& a, GameObject& b, GameObject& c)> change;
        Lines thatFrame, nextFrame;
    };
    const std::vector<Case> cases = {
        {"nothing",
         [](GameObject&, GameObject&, GameObject&) {},
         {"a1", "a2", "b1", "c1"},
         {"a1", "a2", "b1", "c1"}},
        {"a later object goes inactive",
         [](GameObject&, GameObject&, GameObject& c) { c.SetActive(false); },
         {"a1", "a2", "b1"},
         {"a1", "a2", "b1"}},
        {"a later component is disabled",
         [](GameObject&, GameObject& b, GameObject&) { b.GetComponent<Probe>()->SetEnabled(false); },
         {"a1", "a2", "c1"},
         {"a1", "a2", "c1"}},
        {"a later object is destroyed",
         [](GameObject&, GameObject& b, GameObject&) { Destroy(&b); },
         {"a1", "a2", "c1"},
         {"a1", "a2", "c1"}},
        {"a later object is destroyed at once",
         [](GameObject&, GameObject& b, GameObject&) { DestroyImmediate(&b); },
         {"a1", "a2", "c1"},
         {"a1", "a2", "c1"}},
        {"its own object goes inactive",
         [](GameObject& a, GameObject&, GameObject&) { a.SetActive(false); },
         {"a1", "b1", "c1"},
         {"b1", "c1"}},
        {"a later object gets a component",
         [this](GameObject&, GameObject&, GameObject& c) { c.AddComponent<Probe>(j, "c2"); },
         {"a1", "a2", "b1", "c1"},
         {"a1", "a2", "b1", "c1", "c2"}},
    };
    auto updates = [this] {
        Lines out;
        for (const std::string& l : j.lines)
            if (auto at = l.find(".Update@"); at != std::string::npos) out.push_back(l.substr(0, at));
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        GameObject* c = GameObject::Create("C");
        const ObjectId ids[] = {a->Id(), b->Id(), c->Id()};
        auto* a1 = a->AddComponent<Probe>(j, "a1");
        a1->onUpdate = [&] {
            if (a1->updates == 4) k.change(*a, *b, *c);
        };
        a->AddComponent<Probe>(j, "a2");
        b->AddComponent<Probe>(j, "b1");
        c->AddComponent<Probe>(j, "c1");
        Frames(3);  // steady from the second frame on
        j.lines.clear();
        Frames(1);
        EXPECT_EQ(updates(), k.thatFrame);
        j.lines.clear();
        Frames(1);
        EXPECT_EQ(updates(), k.nextFrame);
        j.lines.clear();
        Frames(1);
        EXPECT_EQ(updates(), k.nextFrame) << "and steady again";
        a1->onUpdate = nullptr;
        for (ObjectId id : ids)
            if (Object* o = ObjectRegistry::Resolve(id)) Destroy(o);
        Frames(1);
    }
}

namespace {
// Waits for a change: its update sleeps until `Wake` is called, then runs once more.
struct Waiter : Probe {
    using Probe::Probe;
    using Probe::UpdateAsleep;
    void Update() override {
        Probe::Update();
        SleepUpdate();
    }
    void Wake() { WakeUpdate(); }
};
}  // namespace

// A sleeping update is left out of the passes, steady or not; a wake from a component
// before it in the same pass reaches it in that pass, one from after it in the next.
TEST_F(LifecycleTest, ASleepingUpdateRunsAgainOnlyOnceWokenAndInItsPlace) {
    GameObject* a = GameObject::Create("A");
    GameObject* w = GameObject::Create("W");
    GameObject* b = GameObject::Create("B");
    auto* pa = a->AddComponent<Probe>(j, "a");
    auto* waiter = w->AddComponent<Waiter>(j, "w");
    auto* pb = b->AddComponent<Probe>(j, "b");
    int wakeFromA = -1, wakeFromB = -1;
    pa->onUpdate = [&] {
        if (Time::frameCount() == wakeFromA) waiter->Wake();
    };
    pb->onUpdate = [&] {
        if (Time::frameCount() == wakeFromB) waiter->Wake();
    };
    auto waiterFrames = [&] {
        std::vector<int> out;
        for (int f = 1; f <= Time::frameCount(); ++f)
            if (j.Has("w.Update@" + std::to_string(f))) out.push_back(f);
        return out;
    };
    Frames(4);
    EXPECT_EQ(waiterFrames(), (std::vector<int>{1}));
    EXPECT_TRUE(waiter->UpdateAsleep());
    wakeFromA = 6;
    wakeFromB = 9;
    Frames(8);
    EXPECT_EQ(waiterFrames(), (std::vector<int>{1, 6, 10}));
    // The others ran every frame, in creation order, through all of it.
    for (int f = 1; f <= 12; ++f) {
        const int ia = j.IndexOf("a.Update@" + std::to_string(f)),
                  ib = j.IndexOf("b.Update@" + std::to_string(f));
        ASSERT_GE(ia, 0) << f;
        ASSERT_GT(ib, ia) << f;
        const int iw = j.IndexOf("w.Update@" + std::to_string(f));
        if (iw >= 0) {
            EXPECT_GT(iw, ia) << f;
            EXPECT_LT(iw, ib) << f;
        }
    }
    // Woken while disabled, it runs once it is enabled again.
    waiter->SetEnabled(false);
    waiter->Wake();
    Frames(2);
    EXPECT_EQ(waiterFrames().size(), 3u);
    waiter->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(waiterFrames(), (std::vector<int>{1, 6, 10, 15}));
}
