// The data set the program ships with loads without a single error line, with the
// component types registered that its scenes use so far.

#include "support/EngineFixture.h"

#include "core/audio/MgrMusic.h"
#include "engine/Assets.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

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
