// Fuzzing the description reader: random documents and mutations of the shipped scene,
// template and layout files go through the scene loader, the template loader and the
// builder. Nothing may crash, throw, or recurse without a bound (the sanitizer build turns
// a stack overflow into a failure). LAVA_FUZZ_RUNS=20000 LAVA_FUZZ_SEED=N run longer.

#include "support/EngineFixture.h"
#include "support/JsonFuzz.h"

#include <fstream>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

std::string Slurp(const std::filesystem::path& p) {
    return ReadFileText(p).value_or("");
}

class DescriptionFuzzTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPhysicsComponents();
        RegisterUiComponents();
        const auto shipped = testsupport::SourceDir() / "assets";
        for (const char* file :
             {"scenes/Scene_Ui_New.json", "scenes/LavaArena.prefab.json", "ui/ExampleWindow.json"})
            corpus.push_back(Slurp(shipped / file));
        corpus.push_back(R"({"objects": [{"name": "A", "tag": "Player", "layer": "UI", "active": false,
            "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
            "transform": {"type": "RectTransform", "sizeDelta": [10, 20]},
            "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Animator", "defaultState": "Idle",
              "states": [{"name": "Idle", "length": 1, "next": "Run"}, {"name": "Run", "loop": true}]}],
            "children": [{"name": "B", "children": [{"template": "Fx/T"}]}]}, {"template": "Fx/T", "name": "C"}]})");
        Assets::SetRoot(dir.path());
        Write("scenes/build.json", R"({"scenes": ["Fuzz"]})");
        Write("Fx/T.prefab.json",
              R"({"name": "T", "components": [{"type": "SphereCollider", "radius": 0.5}]})");
    }
    void Write(const std::string& rel, const std::string& text) {
        auto p = dir.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    testsupport::TempDir dir;
    std::vector<std::string> corpus;
};

}  // namespace

TEST_F(DescriptionFuzzTest, NoInputCrashesThrowsOrRecursesWithoutBound) {
    testsupport::JsonFuzzer fuzz(testsupport::FuzzSeed());
    const int runs = testsupport::FuzzRuns(150);
    for (int run = 0; run < runs; ++run) {
        const std::string text = fuzz.Next(corpus);
        testsupport::KeepLastFuzzInput(text);
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(testsupport::FuzzSeed()));
        log->Clear();
        EXPECT_NO_THROW({
            switch (fuzz.Draw(3)) {
                case 0:  // a scene file
                    Write("scenes/Fuzz.json", text);
                    E().scenes().LoadSceneNow("Fuzz");
                    break;
                case 1:  // a template file, placed and instantiated (its copy too)
                    Write("Fx/T.prefab.json", text);
                    SceneBuilder::ClearCache();
                    if (GameObject* go = SceneBuilder::Instantiate("Fx/T")) Instantiate(*go);
                    break;
                default: {  // a description handed to the builder
                    // Through the engine's own reader: the bare parser recurses on deep text.
                    std::optional<Json> d = ParseJsonText(text);
                    if (!d) break;
                    if (d->is_object() && d->contains("objects"))
                        SceneBuilder::Build((*d)["objects"], nullptr, "fuzz");
                    else
                        SceneBuilder::BuildOne(*d, nullptr, "fuzz");
                }
            }
            Frames(1);
        });
        for (const auto& line : log->Lines()) ASSERT_LT(line.text.size(), 2000u) << line.text.substr(0, 300);
        // Start from an empty world each run: the next load destroys what this one built.
        Write("scenes/Fuzz.json", R"({"objects": []})");
        ASSERT_TRUE(E().scenes().LoadSceneNow("Fuzz"));
        Frames(1);
    }
}
