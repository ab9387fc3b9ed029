// The data set the program ships with loads without a single error line, with the
// component types registered that its scenes use so far. Scenes that name the game layers'
// component types (the match scenes) are checked by those layers' tests, which register them.

#include "support/EngineFixture.h"

#include "core/audio/MgrMusic.h"
#include "engine/Assets.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

// Whether every component type a description names (templates it places aside) is registered.
bool UsesOnlyRegisteredTypes(const Json& d) {
    if (d.is_array()) {
        for (const Json& e : d)
            if (!UsesOnlyRegisteredTypes(e)) return false;
        return true;
    }
    if (!d.is_object()) return true;
    if (auto c = d.find("components"); c != d.end() && c->is_array())
        for (const Json& comp : *c)
            if (comp.is_object() && !ComponentRegistry::Has(comp.value("type", std::string()))) return false;
    for (const char* key : {"objects", "children"})
        if (auto it = d.find(key); it != d.end() && !UsesOnlyRegisteredTypes(*it)) return false;
    return true;
}

}  // namespace

class ShippedAssetsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPhysicsComponents();
        RegisterUiComponents();
        core::MgrMusic::Register();
    }
};

TEST_F(ShippedAssetsTest, LobbyIsBuildIndexZeroAndEveryDescribedSceneLoads) {
    EXPECT_EQ(E().scenes().NameOfBuildIndex(0), "Scene_Ui_New");
    for (int i = 0; i < E().scenes().sceneCountInBuildSettings(); ++i) {
        std::string name = E().scenes().NameOfBuildIndex(i);
        if (!Assets::Exists("scenes/" + name, ".json")) continue;  // built by code
        auto text = Assets::ReadText("scenes/" + name, ".json");
        if (text && !UsesOnlyRegisteredTypes(Json::parse(*text))) continue;  // a game layer's scene
        EXPECT_TRUE(E().scenes().LoadSceneNow(name)) << name;
        Frames(2);
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    EXPECT_EQ(log->Count(LogLevel::Exception), 0u);
}

TEST_F(ShippedAssetsTest, LavaArenaTemplateBuildsCleanly) {
    GameObject* arena = SceneBuilder::Instantiate("scenes/LavaArena");
    ASSERT_NE(arena, nullptr);
    Frames(2);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}
