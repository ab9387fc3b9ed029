/*
 * Checks how assets are found by path, cached and refused: sprites and clips through
 * manifest.json, texts and JSON as files under the asset root, and object templates as
 * .prefab.json files. One fixture reads the repository's assets, the other writes a small root
 * into a temporary directory and points Assets at it. The root and the caches outlive a test, so
 * setup and teardown clear the caches and teardown puts the repository root back. The last tests
 * step frames by hand to show when an asynchronous clip load finishes.
 */
#include "engine/Resources.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/SceneBuilder.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps each \n as the single byte given, so texts can be compared exactly. The stream
// closes on return, so the file is complete before anything loads it.
void Spit(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The repository's assets/ (its manifest lists a few sprites and clips).
class ResourcesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Handles loaded by an earlier test would otherwise still be served here.
        Resources::ClearCaches();
    }
    void TearDown() override {
        // Members are destroyed only after TearDown, so the root moves away from the temporary
        // directory while that still exists.
        Assets::SetRoot(testsupport::SourceDir() / "assets");
        Resources::ClearCaches();
        EngineTest::TearDown();
    }
};

// A small asset root of its own, made by the test.
class OwnAssetsTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        root = dir.path() / "assets";
        Spit(root / "RefPlayFabData/WeaponList.json", R"([{"Id": 2, "Name": "b"}, {"Id": 1, "Name": "a"}])");
        // The member names are not in alphabetical order, so a parser that sorts them would be
        // noticed.
        Spit(root / "RefPlayFabData/Ordered.json", R"({"zeta": 1, "alpha": 2, "mid": 3})");
        Spit(root / "Texts/badwords.txt", "bad\nworse\n");
        // Two files share one name, to show which extension is tried first.
        Spit(root / "Texts/both.json", "{\"from\": \"json\"}");
        Spit(root / "Texts/both.txt", "from txt");
        Spit(root / "Data/v1.2.json", "{\"v\": 12}");
        // Cut off inside the array: the file is found but cannot be parsed.
        Spit(root / "Broken/table.json", "{\"rows\": [1, 2");
        Spit(root / "Kq_Skill/CaptureTower/CaptureTower _hold.prefab.json",
             R"({"name": "CaptureTower _hold"})");
        // Each section pairs a good entry with one of the wrong shape: a sprite needs two numbers,
        // a clip needs one.
        Spit(root / "manifest.json", R"({"sprites": {"Sprite/A": [10, 20], "Sprite/Bad": [1]},
                                         "clips": {"Audio/Hit": 0.5, "Audio/Bad": "long"}})");
        // This file really exists beside the root, so a refused ../outside cannot be confused with
        // a plain miss.
        Spit(dir.path() / "outside.txt", "must never be read");
        // The root is switched only once all files are written, so no lookup sees it half made.
        Assets::SetRoot(root);
    }
    testsupport::TempDir dir;
    fs::path root;
};

TEST_F(ResourcesTest, SpritesAndClipsFromTheRepositoryManifest) {
    auto sprite = Resources::LoadSprite("Sprite/Combat_2");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "Combat_2");
    EXPECT_EQ(sprite->path, "Sprite/Combat_2");
    EXPECT_EQ(sprite->size, Vec2(128, 128));
    EXPECT_EQ(Resources::LoadSprite("Sprite/Combat_2"), sprite);  // one handle per path

    auto clip = Resources::LoadClip("Audio/Combine");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Combine");
    EXPECT_FLOAT_EQ(clip->length, 0.8f);

    EXPECT_FALSE(Resources::LoadSprite("Sprite/NoSuchSprite"));
    EXPECT_FALSE(Resources::LoadClip("Audio/NoSuchClip"));
    EXPECT_FALSE(Resources::LoadSprite("Audio/Combine"));  // a clip is not a sprite
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);            // a miss is not an error
    EXPECT_EQ(log->Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(Resources::SpritePaths().empty());
}

TEST_F(OwnAssetsTest, TextAssetsByPath) {
    auto weapons = Resources::LoadText("RefPlayFabData/WeaponList");
    ASSERT_TRUE(weapons);
    EXPECT_EQ(weapons->name, "WeaponList");
    EXPECT_EQ(weapons->text, R"([{"Id": 2, "Name": "b"}, {"Id": 1, "Name": "a"}])");

    auto words = Resources::LoadText("Texts/badwords.txt");  // a packaged file by its own name
    ASSERT_TRUE(words);
    EXPECT_EQ(words->name, "badwords");
    EXPECT_EQ(words->text, "bad\nworse\n");
    EXPECT_EQ(Resources::LoadText("Texts/badwords")->text, "bad\nworse\n");  // .txt when no .json

    EXPECT_EQ(Resources::LoadText("Texts/both")->text, "{\"from\": \"json\"}");  // .json first
    EXPECT_EQ(Resources::LoadText("Texts/both.txt")->text, "from txt");

    auto dotted = Resources::LoadText("Data/v1.2");  // a dot in the name is not an extension here
    ASSERT_TRUE(dotted);
    // Only the .json added by the lookup is cut off; stripping one more extension would leave v1.
    EXPECT_EQ(dotted->name, "v1.2");

    EXPECT_FALSE(Resources::LoadText("Texts/missing"));
    EXPECT_FALSE(Resources::LoadText("Texts"));  // a folder is not an asset
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(OwnAssetsTest, JsonAssetsAreParsedOnceKeepingMemberOrder) {
    auto doc = Resources::LoadJson("RefPlayFabData/Ordered");
    ASSERT_TRUE(doc);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    // This compares pointers, so an equal document parsed a second time would fail.
    EXPECT_EQ(Resources::LoadJson("RefPlayFabData/Ordered"), doc);  // cached

    // The cache holds until cleared: a changed file is seen only after ClearCaches.
    Spit(root / "RefPlayFabData/Ordered.json", "{\"changed\": true}");
    EXPECT_EQ(Resources::LoadJson("RefPlayFabData/Ordered"), doc);
    Resources::ClearCaches();
    EXPECT_TRUE(Resources::LoadJson("RefPlayFabData/Ordered")->contains("changed"));

    // A missing file gives null silently; one that exists but does not parse gives null and an
    // error naming its path.
    EXPECT_FALSE(Resources::LoadJson("RefPlayFabData/Missing"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    EXPECT_FALSE(Resources::LoadJson("Broken/table"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Broken/table"));
}

TEST_F(OwnAssetsTest, UnsafePathsAreRefusedWithALogLine) {
    // Covers parent steps, an absolute path, a backslash, a dot segment and a doubled slash. Some
    // would reach existing files if resolved: Texts/../../outside leads to outside.txt.
    const char* unsafe[] = {"../outside",          "../outside.txt",   "/etc/passwd",     "Texts\\badwords",
                            "Texts/../../outside", "./Texts/badwords", "Texts//badwords", ""};
    for (const char* path : unsafe) {
        // Cleared for each path, so the count below covers just the six calls of this round.
        log->Clear();
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_FALSE(Resources::LoadJson(path)) << path;
        EXPECT_FALSE(Resources::LoadSprite(path)) << path;
        EXPECT_FALSE(Resources::LoadClip(path)) << path;
        EXPECT_FALSE(Resources::HasTemplate(path)) << path;
        EXPECT_FALSE(Resources::Instantiate(path)) << path;
        // Every call logs its own refusal; remembering the first one would give fewer lines.
        EXPECT_EQ(log->Count(LogLevel::Error), 6u) << path;  // one line for each refusal
        EXPECT_TRUE(log->Contains(LogLevel::Error, "Refused")) << path;
    }
    EXPECT_TRUE(E().AllObjects().empty());
    // Blanks are fine: the Parts use "Kq_Skill/CaptureTower/CaptureTower _hold".
    EXPECT_TRUE(Resources::HasTemplate("Kq_Skill/CaptureTower/CaptureTower _hold"));
}

TEST_F(OwnAssetsTest, TemplatesByPath) {
    EXPECT_TRUE(Resources::HasTemplate("Kq_Skill/CaptureTower/CaptureTower _hold"));
    EXPECT_FALSE(Resources::HasTemplate("Texts/badwords"));  // not an object template: a miss
    EXPECT_FALSE(Resources::HasTemplate("Kq_Skill/NewEffect/none"));
    GameObject* go = Resources::Instantiate("Kq_Skill/CaptureTower/CaptureTower _hold");
    ASSERT_TRUE(go);
    // The name comes from the template's own name field, with (Clone) appended and the blank kept.
    EXPECT_EQ(go->name(), "CaptureTower _hold(Clone)");
    EXPECT_FALSE(Resources::Instantiate("Kq_Skill/NewEffect/none"));
}

TEST_F(OwnAssetsTest, ManifestEntriesOfTheWrongShapeAreReportedAndSkipped) {
    EXPECT_TRUE(Resources::LoadSprite("Sprite/A"));
    EXPECT_EQ(Resources::LoadSprite("Sprite/A")->size, Vec2(10, 20));
    EXPECT_FALSE(Resources::LoadSprite("Sprite/Bad"));
    EXPECT_FALSE(Resources::LoadClip("Audio/Bad"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Sprite/Bad"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Audio/Bad"));
    // The malformed entry is left out of the listing too, not only out of lookups.
    EXPECT_EQ(Resources::ClipPaths(), (std::vector<std::string>{"Audio/Hit"}));
}

TEST_F(OwnAssetsTest, ABrokenManifestIsReportedOnce) {
    Spit(root / "manifest.json", "{\"sprites\": ");
    // Makes the next lookup read the manifest again, now in its cut-off form.
    Resources::ClearCaches();
    EXPECT_FALSE(Resources::LoadSprite("Sprite/A"));
    EXPECT_FALSE(Resources::LoadClip("Audio/Hit"));
    // Two lookups but one error: the failed read is remembered and not repeated for the clip.
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST_F(OwnAssetsTest, CachesFollowTheAssetRoot) {
    EXPECT_TRUE(Resources::LoadSprite("Sprite/A"));
    // ClearCaches is deliberately absent here: changing the root must be enough to drop the cached
    // Sprite/A.
    Assets::SetRoot(testsupport::SourceDir() / "assets");
    EXPECT_FALSE(Resources::LoadSprite("Sprite/A"));  // not in the repository's manifest
    EXPECT_TRUE(Resources::LoadSprite("Sprite/Combat_2"));
}

TEST_F(OwnAssetsTest, UnloadUnusedAssetsDropsOnlyWhatNobodyHolds) {
    auto held = Resources::LoadSprite("Sprite/A");
    // The returned shared pointer dies with this statement, so the weak pointer watches the
    // document without keeping it alive. The sprite above stays held and must survive the unload.
    std::weak_ptr<const Json> dropped = Resources::LoadJson("RefPlayFabData/Ordered");
    std::weak_ptr<const AudioClip> clip = Resources::LoadClip("Audio/Hit");
    EXPECT_FALSE(dropped.expired());  // the cache holds it
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(clip.expired());
    EXPECT_EQ(Resources::LoadSprite("Sprite/A"), held);
}

TEST_F(OwnAssetsTest, ClipLoadsFinishOnTheNextFrame) {
    auto request = Resources::LoadClipAsync("Audio/Hit");
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isDone);
    EXPECT_FALSE(request->clip);
    Frames(1);
    EXPECT_TRUE(request->isDone);
    EXPECT_EQ(request->progress, 1.0f);
    ASSERT_TRUE(request->clip);
    EXPECT_FLOAT_EQ(request->clip->length, 0.5f);
    EXPECT_EQ(request->clip, Resources::LoadClip("Audio/Hit"));

    // Failed requests must finish as well, with a null clip, or a routine waiting on them would
    // never resume. The refusal is logged during the call, before the next frame.
    auto missing = Resources::LoadClipAsync("Audio/None");
    auto unsafe = Resources::LoadClipAsync("../Audio/Hit");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Refused"));
    Frames(1);
    EXPECT_TRUE(missing->isDone);
    EXPECT_FALSE(missing->clip);
    EXPECT_TRUE(unsafe->isDone);
    EXPECT_FALSE(unsafe->clip);
}

// Starts a load from a coroutine and records the frame number before and after the wait. A value
// of -1 means that step has not been reached.
struct ClipLoader : Component {
    std::shared_ptr<ResourceRequest> request;
    int64_t askedIn = -1;
    int64_t resumedIn = -1;
    std::shared_ptr<const AudioClip> got;
    void Start() override { StartCoroutine(IE_Load()); }
    Routine IE_Load() {
        askedIn = Time::frameCount();
        request = Resources::LoadClipAsync("Audio/Hit");
        // Suspends here until the request is done; only then is clip read.
        co_await WaitForAsync(request);
        resumedIn = Time::frameCount();
        got = request->clip;
    }
};

TEST_F(OwnAssetsTest, ARoutineWaitingForAClipLoadResumesTheFrameAfter) {
    auto* loader = GameObject::Create("loader")->AddComponent<ClipLoader>();
    Frames(1);  // Start runs in frame 1 and asks from inside the frame
    EXPECT_EQ(loader->askedIn, 1);
    EXPECT_FALSE(loader->request->isDone);  // not in the frame it was asked in
    Frames(1);
    // The load completes in frame 2 and the routine resumes in that same frame, not one later.
    EXPECT_EQ(loader->resumedIn, 2);
    ASSERT_TRUE(loader->got);
    EXPECT_EQ(loader->got->name, "Hit");
}

}  // namespace
