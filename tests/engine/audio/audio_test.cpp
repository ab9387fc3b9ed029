// Audio sources as state, with clip lengths from the asset manifest.

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneBuilder.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

// Steps the engine through spans of time and checks what AudioSource reports after each: whether
// it plays, its position, its clamped settings and its one-shots. The fixture hand-builds one clip
// 0.8 seconds long, and the durations in the timing tests are chosen around that length. Only the
// manifest test gets its clip by path, from a JSON description.
class Audio : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUiComponents();
        clip = std::make_shared<AudioClip>(AudioClip{"Combine", "Audio/Combine", 0.8f});
    }
    std::shared_ptr<const AudioClip> clip;
};

TEST_F(Audio, ASourcePlaysForItsClipsLengthInRealTime) {
    auto* src = GameObject::Create("Sfx")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->Play();
    Time::SetTimeScale(0.0f);  // sound goes on while the game is paused
    Seconds(0.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
    src->Pause();
    Seconds(1.0);
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    // Half a second was played before the pause and the paused second doesn't count, so this
    // reaches 0.75 of 0.8; the 0.1 that follows passes the end.
    Seconds(0.25);
    EXPECT_TRUE(src->isPlaying());
    Seconds(0.1);
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    // More than six clip lengths, so only looping can keep it playing.
    Seconds(5);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(Audio, SettingsAreClampedAndAClipFromTheManifestHasItsLength) {
    Json d = Json::parse(R"({"name": "Bgm", "components": [{"type": "AudioSource", "clip": "Audio/BuyHero",
                              "volume": 1.5, "loop": true, "spatialBlend": 0, "playOnAwake": false}]})");
    GameObject* go = SceneBuilder::BuildOne(d, nullptr, "test");
    auto* src = go->GetComponent<AudioSource>();
    ASSERT_NE(src->clip(), nullptr);
    EXPECT_FLOAT_EQ(src->clip()->length, 1.2f);
    // The description asks for 1.5, which is cut to 1, just as the pitch of 9 below is cut to 3.
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);
    EXPECT_FALSE(src->isPlaying());
    src->SetPitch(9.0f);
    EXPECT_FLOAT_EQ(src->pitch(), 3.0f);
}

TEST_F(Audio, DeactivatingStopsAndPlayOnAwakeRestarts) {
    GameObject* go = GameObject::Create("Sfx");
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->loop = true;
    src->Play();
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    // Play isn't called again and no frame runs: activation alone must restart the source.
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(Audio, OneShotsAtAPointCleanUpAfterThemselves) {
    AudioSource* shot = AudioSource::PlayClipAtPoint(clip, Vec3(1, 2, 3), 0.5f);
    ASSERT_NE(shot, nullptr);
    // Taken while the shot still exists. After the full second below, the raw pointer must not be
    // used, but the handle can still say that the object is gone.
    Ref<AudioSource> ref(shot);
    EXPECT_EQ(shot->transform().position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(shot->spatialBlend, 1.0f);
    EXPECT_TRUE(shot->isPlaying());
    Seconds(1.0);
    EXPECT_TRUE(ref.IsGone());
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vec3(0)), nullptr);

    auto* src = GameObject::Create("Ui")->AddComponent<AudioSource>();
    src->PlayOneShot(clip);
    src->PlayOneShot(nullptr);
    // The null clip only logs a warning; it neither counts nor replaces the last one-shot.
    EXPECT_EQ(src->oneShotCount(), 1);
    EXPECT_EQ(src->lastOneShot(), clip);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "without a clip"));
}

TEST_F(Audio, PlayingWithoutAClipIsReported) {
    auto* src = GameObject::Create("Silent")->AddComponent<AudioSource>();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "has no clip"));
}

}  // namespace
