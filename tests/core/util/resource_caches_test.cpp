// The model and sprite caches against a small asset folder of their own: what is cached,
// what is kept apart, and that a miss answers nothing and is tried again.

#include "core/util/MgrModel.h"
#include "core/util/MgrSprite.h"

#include "support/EngineFixture.h"

#include "engine/Assets.h"
#include "engine/SceneBuilder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using core::MgrModel;

namespace {

class ResourceCachesTest : public testsupport::EngineTest {
protected:
    // The model and sprite managers are singletons, so an entry left by an earlier test would
    // answer a lookup here. They are emptied, together with the engine's template cache, once the
    // root points at the temporary folder.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Assets::SetRoot(assets.path());
        engine::SceneBuilder::ClearCache();
        MgrModel::Instance().InitLogout();
        core::MgrSprite::Instance().InitLogout();
    }
    // Runs the same clearing before the shipped asset root comes back, so nothing read from the
    // temporary folder can answer under a name that the shipped assets use too.
    void TearDown() override {
        MgrModel::Instance().InitLogout();
        core::MgrSprite::Instance().InitLogout();
        engine::SceneBuilder::ClearCache();
        engine::Assets::SetRoot(testsupport::SourceDir() / "assets");
        EngineTest::TearDown();
    }
    // Takes a path relative to the asset root and without its ending: "Motion/Hero_2" with "smile"
    // writes Motion/Hero_2.prefab.json holding {"name": "smile"}. The object name goes into the
    // JSON unescaped, so it must hold no quote or backslash. The stream is a temporary, closed at
    // the end of its statement, so a lookup right after sees the whole file.
    void WriteTemplate(const std::string& path, const std::string& objectName) {
        const std::filesystem::path file = assets.path() / (path + ".prefab.json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"name": ")" << objectName << R"("})";
    }
    void RemoveTemplate(const std::string& path) {
        std::filesystem::remove(assets.path() / (path + ".prefab.json"));
        engine::SceneBuilder::ClearCache();  // the engine's own template cache must not answer
    }
    // Every item a lookup calls back with.
    std::vector<MgrModel::Item> answers;
    // Appends to what is already there, so a test that counts from one has to clear the answers
    // first. The stored copies also keep a hold on the items after the caches are emptied.
    MgrModel::ItemCallback Collect() {
        return [this](const MgrModel::Item& item) { answers.push_back(item); };
    }

    // Destroyed with the fixture, after TearDown, so the asset root has moved elsewhere before
    // this folder object ends.
    testsupport::TempDir assets;
};

using Lookup = void (MgrModel::*)(std::string_view, const MgrModel::ItemCallback&);

// Ties a lookup to the folder it must read and the map it must fill. Member pointers let one test
// body run against all three kinds.
struct KindCase {
    const char* label;
    Lookup lookup;
    const char* folder;
    MgrModel::ItemMap MgrModel::*map;
};

// The folder is part of the item's path but not of the map key: a weapon "Hero_3" has the path
// "Hero_Weapon/Hero_3" and the key "Hero_3".
const KindCase kKinds[] = {
    {"preview", &MgrModel::GetModelObj, "", &MgrModel::list},
    {"expression", &MgrModel::GetExpressionModelObj, "Motion/", &MgrModel::expressionList},
    {"weapon", &MgrModel::GetArmsModelObj, "Hero_Weapon/", &MgrModel::armsList},
};

TEST_F(ResourceCachesTest, EachKindLoadsFromItsFolderOnceAndSharesTheItem) {
    MgrModel& models = MgrModel::Instance();
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        answers.clear();
        const std::string path = std::string(kind.folder) + "Hero_3";
        WriteTemplate(path, kind.label);

        (models.*kind.lookup)("Hero_3", Collect());
        // Fatal, as the lines below index the first answer.
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_NE(answers[0]->obj, nullptr);
        EXPECT_EQ(answers[0]->obj->value("name", ""), kind.label);
        EXPECT_EQ(answers[0]->path, path);
        EXPECT_EQ((models.*kind.map).count("Hero_3"), 1u);

        // Gone from disk and from the engine's cache: only the model cache can answer now.
        RemoveTemplate(path);
        (models.*kind.lookup)("Hero_3", Collect());
        ASSERT_EQ(answers.size(), 2u);
        // Compares the items themselves, not their contents: a second, equal load would fail here.
        EXPECT_EQ(answers[1], answers[0]);
    }
}

// Both lookups use the key "Hero_1", so one map for both kinds would hand the sword to the
// preview. The order of the calls makes the weapon answers[0].
TEST_F(ResourceCachesTest, WeaponAndPreviewOfOneNameAreCachedApart) {
    WriteTemplate("Hero_Weapon/Hero_1", "sword");
    WriteTemplate("Hero_1", "hero");
    MgrModel& models = MgrModel::Instance();
    models.GetArmsModelObj("Hero_1", Collect());
    models.GetModelObj("Hero_1", Collect());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0], answers[1]);
    EXPECT_EQ(answers[0]->obj->value("name", ""), "sword");
    EXPECT_EQ(answers[1]->obj->value("name", ""), "hero");
    EXPECT_TRUE(models.expressionList.empty());
}

// The miss must leave no trace in the map or in the engine's template cache: the file is written
// afterwards and the second lookup has to find it with no cache cleared in between.
TEST_F(ResourceCachesTest, MissingTemplateCallsNothingBackAndIsTriedAgain) {
    MgrModel& models = MgrModel::Instance();
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.label);
        answers.clear();
        (models.*kind.lookup)("Hero_9", Collect());
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE((models.*kind.map).empty());

        WriteTemplate(std::string(kind.folder) + "Hero_9", kind.label);
        (models.*kind.lookup)("Hero_9", Collect());
        EXPECT_EQ(answers.size(), 1u);
    }
    // A name that would leave the asset folder loads nothing.
    WriteTemplate("Motion/Hero_9", "outside");
    answers.clear();
    // Joined to "Hero_Weapon/" this name would lead to Motion/Hero_9, which exists, so an empty
    // answer means that the name was refused and not that the file was absent.
    models.GetArmsModelObj("../Motion/Hero_9", Collect());
    EXPECT_TRUE(answers.empty());
}

TEST_F(ResourceCachesTest, LogoutEmptiesTheCachesButHeldItemsStayWhole) {
    WriteTemplate("Hero_2", "hero");
    WriteTemplate("Motion/Hero_2", "smile");
    MgrModel& models = MgrModel::Instance();
    // A caller that logs out from inside its callback still gets a whole item.
    models.GetModelObj("Hero_2", [&](const MgrModel::Item& item) {
        // Empties the map before the item is copied. If the callback were given a reference into
        // the map, the copy below would read a destroyed entry.
        models.InitLogout();
        answers.push_back(item);
    });
    models.GetExpressionModelObj("Hero_2", Collect());
    ASSERT_EQ(answers.size(), 2u);
    models.InitLogout();
    EXPECT_TRUE(models.list.empty());
    EXPECT_TRUE(models.expressionList.empty());
    EXPECT_EQ(answers[0]->obj->value("name", ""), "hero");

    // After a logout the next lookup loads afresh.
    models.GetModelObj("Hero_2", Collect());
    ASSERT_EQ(answers.size(), 3u);
    // The old item is still held in answers[0], so its address cannot be reused and the inequality
    // does prove a new load.
    EXPECT_NE(answers[2], answers[0]);
}

TEST_F(ResourceCachesTest, StartLoadSkipsTheCacheButNeverReplacesTheSharedItem) {
    WriteTemplate("Hero_4", "first");
    MgrModel& models = MgrModel::Instance();
    models.GetModelObj("Hero_4", Collect());
    models.StartLoadObj("Hero_4", Collect());
    ASSERT_EQ(answers.size(), 2u);
    // Although the template is read again, the caller gets the item already in the map, so holders
    // of "Hero_4" keep sharing one object.
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(models.list.at("Hero_4"), answers[0]);

    // It does load: without the template it calls nothing back, cache or not.
    RemoveTemplate("Hero_4");
    models.StartLoadObj("Hero_4", Collect());
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(ResourceCachesTest, MissingSpriteIsNotCachedAndLogoutEmptiesTheSprites) {
    core::MgrSprite& sprites = core::MgrSprite::Instance();
    EXPECT_EQ(sprites.GetSprite("Nowhere"), nullptr);
    EXPECT_TRUE(sprites.list.empty());

    // The temporary folder holds no sprites, so the hit is tried on the shipped assets. TearDown
    // sets this same root, so nothing needs restoring here.
    engine::Assets::SetRoot(testsupport::SourceDir() / "assets");
    auto sprite = sprites.GetSprite("Combat_2");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprites.list.count("Combat_2"), 1u);
    sprites.InitLogout();
    EXPECT_TRUE(sprites.list.empty());
    EXPECT_EQ(sprites.GetSprite("Combat_2"), sprite);  // the engine still holds the same handle
}

}  // namespace
