/*
 * Tests how scenes and templates described in JSON become live objects, and what a scene load does
 * to the objects already there. The fixture writes the descriptions into a temporary directory and
 * makes it the asset root before a test asks for a load. A load runs at once through LoadSceneNow,
 * or at the start of the next frame through LoadScene followed by Frames. Marker components note
 * their Awake and Start in a journal shared through a static pointer, so the tests can check order
 * as well as results.
 */
#include "support/EngineFixture.h"

#include <fstream>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// A component described in data: a number, a text and a reference to another object.
struct Marker : Component {
    // Static because the engine creates Markers from their type name, which leaves no moment to
    // hand each one a pointer before its Awake. Null means nothing is recorded.
    static inline std::vector<std::string>* journal = nullptr;
    int hp = 0;
    std::string label;
    Ref<GameObject> target;
    bool targetSeenInAwake = false;
    void ApplyFields(const FieldReader& f) override {
        // The 7 is used when the field is absent and also when it has the wrong type, as with
        // "many" below.
        hp = f.Int("hp", 7);
        label = f.String("label");
        target = f.Object("target");
    }
    void Awake() override {
        // Keeps the answer as it was at this moment. Looking at target after the load could not
        // tell a reference wired before Awake from one wired later.
        targetSeenInAwake = static_cast<bool>(target);
        if (journal) journal->push_back(gameObject().name() + ".Awake");
    }
    void Start() override {
        if (journal) journal->push_back(gameObject().name() + ".Start");
    }
};

// Keeps objects registered until the engine reports them destroyed, as the network state
// does with its views.
struct Registrar : EngineSystem {
    static constexpr int kPriority = 0;
    std::vector<GameObject*> registered;
    // Compares addresses only, and removes every entry equal to this one.
    void OnObjectDestroyed(GameObject& object) override { std::erase(registered, &object); }
    bool Has(const GameObject* object) const {
        return std::find(registered.begin(), registered.end(), object) != registered.end();
    }
};

// A character's stand-in: counts the frames its routine resumes, and destroys a target when
// the app pauses, when its own object is destroyed, or at the end of the frame.
struct Doomsayer : Component {
    Ref<GameObject> target;
    bool onPause = false;
    bool onDestroy = false;
    // Points to a counter outside the component, so the count can still be read once the component
    // is gone. It must be set before Count starts, which dereferences it without a check.
    int* resumes = nullptr;
    void OnApplicationPause(bool paused) override {
        if (paused && onPause) Destroy(target.Get());
    }
    void OnDestroy() override {
        if (onDestroy) Destroy(target.Get());
    }
    // Never finishes by itself: it adds one per resume until the engine stops resuming it, which
    // is how the last test sees that a destroyed object's routine has ended.
    Routine Count() {
        for (;;) {
            ++*resumes;
            co_await NextFrame();
        }
    }
    // The target may be the object this routine runs on, as it is for "AtEndOfFrame" below.
    Routine DestroyAtEndOfFrame() {
        co_await WaitForEndOfFrame();
        Destroy(target.Get());
    }
};

class SceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<Marker>("Marker");
        Assets::SetRoot(dir.path());
        Marker::journal = &journal;
        // The position in this list is the build index: Lobby is 0 and Arena is 1.
        Write("scenes/build.json", R"({"scenes": ["Lobby", "Arena"]})");
        Write("scenes/Lobby.json", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Marker", "hp": 3}]},
            {"name": "Panel", "children": [{"name": "Button", "tag": "UiButton", "layer": "UI"}]}]})");
        // Hero names a target that is listed after it, so the reference can be resolved only once
        // the later objects exist. Spark's entry gives its own name in place of the template's
        // "SparkRoot".
        Write("scenes/Arena.json", R"({"objects": [
            {"name": "Hero", "position": [1, 2, 3],
             "components": [{"type": "Marker", "label": "hero", "target": "Floor/Tile_30"}]},
            {"name": "Floor", "children": [{"name": "Tile_30"}]},
            {"template": "Fx/Spark", "name": "Spark", "position": [0, 1, 0]}]})");
        Write("Fx/Spark.prefab.json", R"({"name": "SparkRoot", "components": [{"type": "Marker", "hp": 9}],
            "children": [{"name": "Glow", "active": false}]})");
    }
    void TearDown() override {
        // The journal is a member of this fixture, so a pointer left behind would dangle when the
        // next test begins.
        Marker::journal = nullptr;
        EngineTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) {
        auto p = dir.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before a load reads it.
        std::ofstream(p) << text;
    }
    testsupport::TempDir dir;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(SceneTest, LoadBuildsObjectsWiresReferencesBeforeAwakeAndFiresLoadedEvent) {
    std::vector<std::string> events;
    // Copies the journal at the moment the event fires. Whatever stands in events after the
    // scene's line had therefore run before the event.
    E().scenes().AddSceneLoaded([&](const Scene& s, LoadSceneMode) {
        events.push_back(s.name + "#" + std::to_string(s.buildIndex));
        events.insert(events.end(), journal.begin(), journal.end());
    });
    ASSERT_TRUE(E().scenes().LoadSceneNow("Arena"));
    GameObject* hero = E().FindByName("Hero");
    ASSERT_NE(hero, nullptr);
    auto* m = hero->GetComponent<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->label, "hero");
    EXPECT_EQ(m->hp, 7);  // default when the field is absent
    EXPECT_TRUE(m->targetSeenInAwake);
    EXPECT_EQ(m->target->name(), "Tile_30");
    EXPECT_EQ(hero->transform().position(), Vec3(1, 2, 3));
    // Awake ran before the loaded event; Start waits for the first frame.
    EXPECT_EQ(events[0], "Arena#1");
    EXPECT_NE(std::find(events.begin(), events.end(), "Hero.Awake"), events.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "Hero.Start"), journal.end());
    Frames(1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Hero.Start"), journal.end());

    GameObject* spark = E().FindByName("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetComponent<Marker>()->hp, 9);
    EXPECT_FALSE(spark->transform().Find("Glow")->gameObject().activeSelf());
}

TEST_F(SceneTest, LoadDuringFrameHappensNextFrameAndDestroysNonSurvivors) {
    ASSERT_TRUE(E().scenes().LoadSceneNow("Lobby"));
    GameObject* keeper = E().FindByName("Keeper");
    DontDestroyOnLoad(*keeper);
    // A Ref turns false when its object is destroyed, which a raw pointer could not show after the
    // load.
    Ref<GameObject> panel(E().FindByName("Panel"));
    EXPECT_EQ(E().scenes().GetActiveScene().buildIndex, 0);
    EXPECT_EQ(panel->transform().Find("Button")->gameObject().layer(), 5);

    E().scenes().LoadScene("Arena");
    EXPECT_TRUE(panel);  // nothing happens until the next frame starts
    Frames(1);
    EXPECT_FALSE(panel);
    EXPECT_NE(E().FindByName("Keeper"), nullptr);
    EXPECT_NE(E().FindByName("Hero"), nullptr);
    EXPECT_EQ(E().scenes().GetActiveScene().name, "Arena");
}

TEST_F(SceneTest, BadDescriptionsAreReportedAndDoNotCrash) {
    Write("scenes/Broken.json", "{ not json");
    EXPECT_FALSE(E().scenes().LoadSceneNow("Broken"));
    EXPECT_FALSE(E().scenes().LoadSceneNow("Missing"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene 'Broken'"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene 'Missing'"));

    // One description with four mistakes, each handled by itself: the unknown layer becomes 0, the
    // unregistered component is left out, and the Marker after it is still added, with hp 7 in
    // place of the text and a target that finds nothing.
    Json d = Json::parse(R"({"name": "X", "layer": "NoSuchLayer",
        "components": [{"type": "Unregistered"}, {"type": "Marker", "hp": "many", "target": "Nowhere"}]})");
    GameObject* x = SceneBuilder::BuildOne(d, nullptr, "test");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->layer(), 0);
    EXPECT_EQ(x->GetComponent<Marker>()->hp, 7);
    EXPECT_TRUE(log->Contains("Unknown component type 'Unregistered'"));
    EXPECT_TRUE(log->Contains("field 'hp' should be a number"));
    EXPECT_TRUE(log->Contains("names no object \"Nowhere\""));
}

TEST_F(SceneTest, TemplatesByPathAndCopies) {
    GameObject* a = SceneBuilder::Instantiate("Fx/Spark", Vec3(5, 0, 0), kQuatIdentity);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "SparkRoot(Clone)");
    EXPECT_EQ(a->transform().position(), Vec3(5, 0, 0));
    // Copies the live object, not the template file, so the position given to the first copy comes
    // along with hp 9.
    GameObject* b = Instantiate(*a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Marker>()->hp, 9);
    EXPECT_EQ(b->transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(SceneBuilder::Instantiate("Fx/None"), nullptr);
    // A path that climbs out of the asset root gives null, just as a missing template does.
    EXPECT_EQ(SceneBuilder::Instantiate("../secret"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Refused"));
}

TEST_F(SceneTest, ALoadCarriesOutDestructionsAskedForBetweenTicksAndDuringTheUnload) {
    // Asked for before any character exists, so that the system is in place to hear of their
    // destruction.
    auto& registrar = E().Service<Registrar>();
    ASSERT_TRUE(E().scenes().LoadSceneNow("Lobby"));
    // Four characters that survive loads; three are destroyed on the way to the next scene.
    const char* names[] = {"ByPause", "AtEndOfFrame", "DuringUnload", "Kept"};
    std::vector<Ref<GameObject>> heroes;
    std::vector<Doomsayer*> sayers;
    int resumes[4] = {};
    for (int i = 0; i < 4; ++i) {
        GameObject* go = GameObject::Create(names[i]);
        // Ten units apart, so that each radius 1 probe further down looks at one character's place
        // only.
        go->transform().SetPosition(Vec3(10.0f * i, 0, 0));
        go->AddComponent<SphereCollider>();
        DontDestroyOnLoad(*go);
        auto* d = go->AddComponent<Doomsayer>();
        d->resumes = &resumes[i];
        d->StartCoroutine(d->Count());
        registrar.registered.push_back(go);
        heroes.emplace_back(go);
        sayers.push_back(d);
    }
    sayers[0]->target = heroes[0].Get();
    sayers[0]->onPause = true;
    sayers[1]->target = heroes[1].Get();
    sayers[1]->StartCoroutine(sayers[1]->DestroyAtEndOfFrame());
    // A lobby object that takes a character with it when the lobby unloads.
    auto* panelSayer = E().FindByName("Panel")->AddComponent<Doomsayer>();
    // This character is kept across loads, so its destruction is asked for only while the unload
    // is already destroying Panel.
    panelSayer->target = heroes[2].Get();
    panelSayer->onDestroy = true;

    Frames(1);                       // the end-of-frame routine destroys its character
    E().SendApplicationPause(true);  // between ticks
    E().SendApplicationPause(false);
    // Both are only marked so far: the objects can still be reached, and the load has to finish
    // the work.
    EXPECT_TRUE(heroes[0]->IsDestroyRequested());
    EXPECT_TRUE(heroes[1]->IsDestroyRequested());
    E().scenes().LoadScene("Arena");
    Frames(1);
    ASSERT_EQ(E().scenes().GetActiveScene().name, "Arena");

    std::vector<Collider*> touched;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(heroes[i]);
        // Finding nothing here shows that the collider has left the physics world too, not just
        // that the name is gone.
        EXPECT_EQ(Physics::OverlapSphere(Vec3(10.0f * i, 0, 0), 1.0f, touched), 0);
        EXPECT_EQ(E().FindByName(names[i]), nullptr);
    }
    ASSERT_TRUE(heroes[3]);
    // An exact match: the three others were each reported destroyed, and the kept one was not.
    EXPECT_EQ(registrar.registered, (std::vector<GameObject*>{heroes[3].Get()}));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(30, 0, 0), 1.0f, touched), 1);
    // Only the kept character's routine goes on.
    const std::vector<int> before(resumes, resumes + 4);
    Frames(3);
    EXPECT_EQ(std::vector<int>(resumes, resumes + 3), std::vector<int>(before.begin(), before.begin() + 3));
    // One resume a frame, so three frames add exactly three.
    EXPECT_EQ(resumes[3], before[3] + 3);
}
