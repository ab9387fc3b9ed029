// Broken scene and template descriptions: each is reported with where it is and what is
// wrong, and the rest of the scene still stands. None may crash, throw or recurse without end.

#include "support/EngineFixture.h"

#include <fstream>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"

using namespace engine;

namespace {

// Writes broken JSON scenes and templates into a temporary asset root, loads them through the
// scene manager or the builder, and compares the log and the surviving objects with what is
// expected. This small component copies its fields from the description, so a test can tell
// whether a component was built and which values reached it. The helpers generate nesting far
// beyond the limits. Most broken scenes also hold a healthy object after the bad one, which shows
// that building went on past the error.
struct Probe : Component {
    std::string label;
    Vec3 at{0.0f};
    void ApplyFields(const FieldReader& f) override {
        // Both members are assigned from the reader, so a field it rejects shows up here as the
        // value it falls back to.
        label = f.String("label");
        at = f.Vector3("at");
    }
};

// `levels` objects each the only child of the one above.
std::string NestedChildren(int levels) {
    // Each level opens an object and a list, so the text nests 2 * levels + 1 values but only
    // levels + 1 objects. The tests use this difference to hit the object limit of 64 and the
    // value limit of 256 separately.
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"name\": \"L" + std::to_string(i) + "\", \"children\": [";
    text += "{\"name\": \"Bottom\"}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

std::string NestedArrays(int levels) {
    // One list inside another with nothing in the innermost: 300 levels give 300 nested values and
    // no objects at all.
    return std::string(levels, '[') + std::string(levels, ']');
}

// Each test gets its own asset root, filled with the same faulty templates before it runs.
class BadDescriptionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<Probe>("Probe");
        // From here on, resource paths such as Fx/A and scene names resolve inside the temporary
        // directory.
        Assets::SetRoot(dir.path());
        // The shortest cycle, a template that is its own child; the next two files form a cycle of
        // two links.
        Write("Fx/Self.prefab.json", R"({"name": "Self", "children": [{"template": "Fx/Self"}]})");
        Write("Fx/A.prefab.json", R"({"name": "A", "children": [{"template": "Fx/B"}]})");
        Write("Fx/B.prefab.json", R"({"name": "B", "children": [{"template": "Fx/A"}]})");
        // Valid JSON of the wrong shape, so it gets past the parser and has to be refused as a
        // description.
        Write("Fx/List.prefab.json", "[1, 2]");
        Write("Fx/Deep.prefab.json", R"({"name": "Deep", "children": [)" + NestedChildren(10000) + "]}");
    }
    void Write(const std::string& rel, const std::string& text) {
        auto p = dir.path() / rel;
        // An output stream doesn't create missing directories, so without this the file would
        // silently not be written.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary: it is closed at the end of this statement, so the text is on
        // file before a test loads it.
        std::ofstream(p) << text;
    }
    testsupport::TempDir dir;
};

// One row of the table: what is loaded, whether loading succeeds, what must be logged and what
// must exist afterwards.
struct DescriptionCase {
    const char* label;
    std::string scene;                   // the text of scenes/Case.json
    bool loads;                          // whether the scene loads at all
    const char* message;                 // a fragment of the error line it must give
    std::vector<std::string> survivors;  // objects that must stand after the load
};

}  // namespace

TEST_F(BadDescriptionTest, EachBrokenDescriptionIsReportedAndTheRestOfTheSceneStands) {
    const std::string keep = R"({"name": "Keep", "components": [{"type": "Probe", "label": "kept"}]})";
    // The bad object comes first, so Keep is built only if the builder carries on after the error.
    auto scene = [&](const std::string& bad) { return R"({"objects": [)" + bad + ", " + keep + "]}"; };
    // Two limits meet in the deep rows. NestedChildren(70) inside a scene nests 143 values, under
    // 256, so the file loads; its 71 objects exceed 64, so L63, the 64th, is the last one built.
    // With 10000 levels the value limit refuses the file before anything is built, and Keep is
    // lost too.
    const std::vector<DescriptionCase> cases = {
        {"name is a number",
         scene(R"({"name": 5})"),
         true,
         "(scenes/Case.json): member 'name' should be a text, not 5; the object is skipped",
         {"Keep"}},
        {"name is null",
         scene(R"({"name": null, "children": [{"name": "Lost"}]})"),
         true,
         "member 'name' should be a text, not null",
         {"Keep"}},
        {"child name is a list",
         scene(R"({"name": "P", "children": [{"name": [1]}, {"name": "Q"}]})"),
         true,
         "object 'P': member 'name' should be a text, not [1]",
         {"Keep", "P", "Q"}},
        {"component type is a number",
         scene(R"({"name": "C", "components": [{"type": 7}, {"type": "Probe", "label": "second"}]})"),
         true,
         "object 'C' component 1: member 'type' should be a text, not 7; the component is skipped",
         {"Keep", "C"}},
        {"component is not an object",
         scene(R"({"name": "C", "components": ["Probe"]})"),
         true,
         "a component description must be a JSON object",
         {"Keep", "C"}},
        {"transform type is null",
         scene(R"({"name": "T", "transform": {"type": null}})"),
         true,
         "object 'T' transform: member 'type' should be a text, not null; a plain transform is used",
         {"Keep", "T"}},
        {"template is a number",
         scene(R"({"template": 3, "name": "X"})"),
         true,
         "member 'template' should be a resource path, not 3",
         {"Keep"}},
        {"active is a text",
         scene(R"({"name": "Act", "active": "no"})"),
         true,
         "object 'Act': member 'active' should be true or false",
         {"Keep", "Act"}},
        {"children is not a list",
         scene(R"({"name": "Kids", "children": {"name": "K"}})"),
         true,
         "object 'Kids': member 'children' should be a list",
         {"Keep", "Kids"}},
        {"template includes itself",
         scene(R"({"template": "Fx/Self"})"),
         true,
         "templates include themselves: 'Fx/Self' -> 'Fx/Self'; the repeated template is not built",
         {"Keep", "Self"}},
        {"templates include each other",
         scene(R"({"template": "Fx/A"})"),
         true,
         "templates include themselves: 'Fx/A' -> 'Fx/B' -> 'Fx/A'",
         {"Keep", "A", "B"}},
        {"template is not an object",
         scene(R"({"template": "Fx/List"})"),
         true,
         "Template \"Fx/List\" (Fx/List.prefab.json) is not an object description",
         {"Keep"}},
        {"template nested too deep",
         scene(R"({"template": "Fx/Deep"})"),
         true,
         "Template \"Fx/Deep\" (Fx/Deep.prefab.json): the description nests values deeper than 256 levels",
         {"Keep"}},
        // Text nested this deep is refused before it is parsed: the whole file goes.
        {"children 10000 deep",
         scene(NestedChildren(10000)),
         false,
         "scenes/Case.json nests values deeper than 256 levels",
         {}},
        {"value 10000 deep",
         scene(R"({"name": "V", "components": [{"type": "Probe", "label": )" + NestedArrays(10000) + "}]}"),
         false,
         "scenes/Case.json nests values deeper than 256 levels",
         {}},
        {"objects 70 deep",
         scene(NestedChildren(70)),
         true,
         "objects are nested deeper than 64 levels; the deeper ones are not built",
         {"Keep", "L0", "L63"}},
        {"layer out of range",
         scene(R"({"name": "Big", "layer": 99999999999})"),
         true,
         "layer 99999999999",
         {"Keep", "Big"}},
        {"position out of range",
         scene(
             R"({"name": "Far", "position": [1e300, 0, 0], "components": [{"type": "Probe", "at": [0, 1e39, 0]}]})"),
         true,
         "field 'position' is out of range ([1e+300,0,0])",
         {"Keep", "Far"}},
        {"scene is a list", "[1, 2, 3]", false, "is not a scene description", {}},
        {"scene is a text", "\"hello\"", false, "is not a scene description", {}},
        {"scene is null", "null", false, "is not a scene description", {}},
        {"scene is empty", "{}", false, "is not a scene description", {}},
        {"objects is not a list", R"({"objects": {"name": "A"}})", false, "is not a scene description", {}},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Otherwise a message left by an earlier row could satisfy this one.
        log->Clear();
        Write("scenes/Case.json", c.scene);
        // Keeps a row from depending on what earlier rows left in the builder's cache.
        SceneBuilder::ClearCache();
        EXPECT_EQ(E().scenes().LoadSceneNow("Case"), c.loads);
        // A fragment is enough, since rows give only the telling part of the line. On failure the
        // first logged line is printed to show what was said instead.
        EXPECT_TRUE(log->Contains(c.message))
            << (log->Lines().empty() ? "(no log)" : log->Lines().front().text);
        for (const std::string& name : c.survivors) EXPECT_NE(E().FindByName(name), nullptr) << name;
        // A refused file builds no Keep, so the check applies only to scenes that load.
        if (c.loads) {
            GameObject* kept = E().FindByName("Keep");
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->GetComponent<Probe>()->label, "kept");
        }
        // Messages quote the offending value, and the one nested 10000 deep is 20000 characters
        // long, so quotes have to be shortened.
        for (const auto& line : log->Lines()) EXPECT_LT(line.text.size(), 1000u) << line.text.substr(0, 200);
        // The partly built scene must also survive a running frame.
        Frames(1);
    }
}

TEST_F(BadDescriptionTest, WhatAWrongMemberLeavesBehind) {
    // Several faults share one scene here, to check the values left in place rather than just the
    // messages.
    Write("scenes/Mixed.json", R"({"objects": [
        {"name": "C", "components": [{"type": 7}, {"type": "Probe", "label": "second"}]},
        {"name": "Far", "position": [1e300, 2, 3], "layer": 40,
         "components": [{"type": "Probe", "at": [0, 1e39, 0]}]},
        {"name": "T", "transform": {"type": 12}}]})");
    ASSERT_TRUE(E().scenes().LoadSceneNow("Mixed"));
    // The component with the bad type is skipped; the next one is built.
    GameObject* c = E().FindByName("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetComponent<Probe>()->label, "second");
    // A number no float holds leaves the default; an impossible layer leaves Default.
    GameObject* far = E().FindByName("Far");
    ASSERT_NE(far, nullptr);
    // One number out of range drops the whole vector: the valid 2 and 3 are not kept either.
    EXPECT_EQ(far->transform().localPosition(), Vec3(0.0f));
    EXPECT_EQ(far->layer(), 0);
    EXPECT_EQ(far->GetComponent<Probe>()->at, Vec3(0.0f));
    EXPECT_TRUE(log->Contains("field 'at' is out of range"));
    EXPECT_TRUE(log->Contains("layer 40 is not between 0 and 31"));
    // On a reference, typeid gives the dynamic type, so this demands exactly Transform and not a
    // class derived from it.
    EXPECT_EQ(typeid(E().FindByName("T")->transform()), typeid(Transform));
}

TEST_F(BadDescriptionTest, TreesUpToTheLimitAreBuiltWholeAndCopyable) {
    // 62 levels plus Bottom make 63 objects and 125 nested values, within both limits.
    Json d = Json::parse(NestedChildren(62));
    GameObject* root = SceneBuilder::BuildOne(d, nullptr, "test");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(E().FindByName("Bottom"), nullptr);
    EXPECT_FALSE(log->Contains("nested deeper"));
    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "L0(Clone)");

    // The value limit also holds for a document handed over already parsed, and the result is null
    // rather than a partial object.
    EXPECT_EQ(SceneBuilder::BuildOne(Json::parse(NestedArrays(300)), nullptr, "test"), nullptr);
    EXPECT_TRUE(log->Contains("test: the description nests values deeper than 256 levels"));
    // Handed over already parsed, only the deep object is refused.
    Json objects = Json::array({Json::parse(NestedChildren(200)), Json::parse(R"({"name": "Beside"})")});
    // 200 levels nest 401 values, so the first entry is refused and only Beside is returned. The
    // message counts entries from 1.
    log->Clear();
    EXPECT_EQ(SceneBuilder::Build(objects, nullptr, "list").size(), 1u);
    EXPECT_TRUE(log->Contains("list object 1: the description nests values deeper than 256 levels"));
    EXPECT_NE(E().FindByName("Beside"), nullptr);
}

TEST_F(BadDescriptionTest, ATemplateCycleIsCaughtWhenInstantiatedByPathToo) {
    // A and its child B are built; the link from B back to A is where it stops.
    GameObject* a = SceneBuilder::Instantiate("Fx/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "A(Clone)");
    EXPECT_TRUE(log->Contains("templates include themselves: 'Fx/A' -> 'Fx/B' -> 'Fx/A'"));
    // A copy of the built object stops at the same link.
    log->Clear();
    // The log was just cleared, so the message checked next has to come from making the copy.
    EXPECT_NE(Instantiate(*a), nullptr);
    EXPECT_TRUE(log->Contains("templates include themselves"));
}

TEST_F(BadDescriptionTest, AnUnreadableOrMissingSceneSaysSo) {
    // A directory under the scene's file name exists but can't be read as text, which makes the
    // failure independent of the file permissions of the user running the test.
    std::filesystem::create_directories(dir.path() / "scenes" / "Folder.json");
    EXPECT_FALSE(E().scenes().LoadSceneNow("Folder"));
    EXPECT_TRUE(log->Contains("Scene 'Folder' couldn't be loaded: "));
    EXPECT_TRUE(log->Contains("Folder.json cannot be read"));
    // Here there is no file at all, and the message also mentions the builder, the other way a
    // scene can be supplied.
    EXPECT_FALSE(E().scenes().LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log->Contains("Nowhere.json is missing) and no builder"));
}
