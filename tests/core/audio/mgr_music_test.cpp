/*
 * Runs the music manager through engine frames and checks what it leaves behind: which sources
 * play, on which objects, and when those objects go. Most tests begin with a finished load, then
 * start background music, table sounds by id, pooled sounds by name or flat one-shots, and step
 * time to watch them end. The music table, pool holder, voice-chat switch and table loader are
 * static on the manager, so they are reset around each test. Destruction shows after a further
 * frame, which is why checks for a gone object follow Frames or Seconds.
 */
#include "core/audio/MgrMusic.h"

#include "support/EngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/audio/PlaySound.h"
#include "core/audio/SoundDuration.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Serialization.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/EventHandlers.h"

using core::MgrMusic;
using core::MusicRow;
using engine::AudioSource;
using engine::GameObject;
using engine::Vec3;
using SoundType = MgrMusic::SoundType;

namespace {

// Clips (tests/core/audio/fixtures/assets/manifest.json), seconds: Music_Lobby 30,
// Music_Battle 40, Click 0.5, Dead 2, Combine 0.8, Hit 0.3, Other/Hit 0.6, Jump 1.
// Effect paths: Combine, Hit, Missing, Other/Hit (a second "Hit"), Jump.
const std::vector<MusicRow> kTable = {{0, "Music_Lobby"}, {4, "Music_Battle"}, {3, "Click"}, {5, "Dead"}};

// Gives each test a small asset folder with clips of known length and a table of four rows. Tests
// that need other rows call SetTable again before InitMusic, which is when the load starts.
class MgrMusicTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Assets::SetRoot(testsupport::SourceDir() / "tests/core/audio/fixtures/assets");
        SetTable(kTable);
        MgrMusic::SetPoolHolder({});
        MgrMusic::SetIsTeamTalk(false);
        MgrMusic::SetRefDataLoader({});
    }
    // The callbacks are static and may refer to things that end with the test, such as a local
    // journal or a holder object, so they are emptied here.
    void TearDown() override {
        MgrMusic::SetMusicTable({});
        MgrMusic::SetPoolHolder({});
        MgrMusic::SetIsTeamTalk(false);
        MgrMusic::SetRefDataLoader({});
        EngineTest::TearDown();
    }

    // The rows are captured by value because the manager asks for them later, when the argument no
    // longer exists.
    static void SetTable(std::vector<MusicRow> rows) {
        MgrMusic::SetMusicTable([rows] { return rows; });
    }
    static MgrMusic* MakeManager() { return GameObject::Create("MgrMusic")->AddComponent<MgrMusic>(); }
    // A manager that has loaded the whole table and the effect clips.
    MgrMusic* Loaded() {
        // InitMusic merely starts the load. Twelve frames leave room for the four table rows and
        // the five effect paths to arrive before a test looks at them.
        MgrMusic* music = MakeManager();
        music->InitMusic();
        Frames(12);
        return music;
    }
    // Collects the sources playing right now, the looping music among them; paused ones are left
    // out. Callers should not rely on the order, and pick a source by its loop flag or clip name.
    static std::vector<AudioSource*> Playing() {
        std::vector<AudioSource*> out;
        for (AudioSource* s : engine::Engine::Get().FindObjectsOfType<AudioSource>())
            if (s->isPlaying()) out.push_back(s);
        return out;
    }
};

TEST_F(MgrMusicTest, FirstManagerStaysAndSurvivesLaterCopiesDestroyThemselves) {
    MgrMusic* first = MakeManager();
    EXPECT_EQ(MgrMusic::Instance(), first);
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());

    // Held by Ref rather than by raw pointer, so that it can still be asked whether the object is
    // gone after it has destroyed itself.
    engine::Ref<GameObject> copy = GameObject::Create("MgrMusic copy");
    copy->AddComponent<MgrMusic>();
    Frames(1);
    EXPECT_TRUE(copy.IsGone());
    EXPECT_EQ(MgrMusic::Instance(), first);
}

TEST_F(MgrMusicTest, LoadingKeepsClipsByIdAndNameThenStartsLobbyMusic) {
    MgrMusic* music = MakeManager();
    music->InitMusic();
    EXPECT_FALSE(music->musicLoaded());  // clips arrive on later frames
    EXPECT_EQ(music->bgmSource(), nullptr);
    Frames(12);

    ASSERT_TRUE(music->musicLoaded());
    EXPECT_EQ(music->clipDic.size(), 4u);
    EXPECT_EQ(music->GetABaudioClip(4)->name, "Music_Battle");
    EXPECT_EQ(music->GetAudioClip(4, MgrMusic::eResType::AB), music->GetABaudioClip(4));
    // The id has a clip, but it is kept as an AB resource, so asking for the CLIP kind finds
    // nothing.
    EXPECT_EQ(music->GetAudioClip(4, MgrMusic::eResType::CLIP), nullptr);
    EXPECT_EQ(music->GetABaudioClip(99), nullptr);

    // The missing path is skipped; the second "Hit" leaves the first in place and the paths
    // after it still load.
    ASSERT_EQ(music->_audioClipDic.size(), 3u);
    // The length tells the two clips named "Hit" apart: 0.3 is the first path, 0.6 would be
    // Other/Hit.
    EXPECT_FLOAT_EQ(music->GetAudioClip("Hit")->length, 0.3f);
    EXPECT_NE(music->GetAudioClip("Jump"), nullptr);
    EXPECT_NE(music->GetAudioClip("Combine"), nullptr);
    EXPECT_EQ(music->GetAudioClip(""), nullptr);

    AudioSource* bgm = music->bgmSource();
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->clip()->name, "Music_Lobby");
    EXPECT_TRUE(bgm->loop);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_FLOAT_EQ(bgm->volume(), 1.0f);
    EXPECT_EQ(bgm->gameObject().name(), "LoopSound");
    EXPECT_EQ(bgm->gameObject().ParentObject(), &music->gameObject());
    // obj refers to the object that carries the current music, and other tests use it to follow
    // that object's end.
    EXPECT_EQ(music->obj.Get(), &bgm->gameObject());
}

// An unset switch counts as on and "0" as off. The first key governs the background music and the
// second the effect clips, so the mixed cases "0"/"1" and "1"/"0" would catch a swap.
TEST_F(MgrMusicTest, CompletedLoadReadsBothProfileSwitches) {
    struct Case {
        const char* systemMusic;  // null: never written
        const char* systemMusicBg;
        bool playBGM;
        bool playClip;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true}, {"1", "1", true, true},   {"0", "1", false, true},
        {"1", "0", true, false},        {"0", "0", false, false},
    };
    // One manager, loaded again for each case: every completed load reads the switches anew.
    MgrMusic* music = MakeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.systemMusic ? c.systemMusic : "unset") + "/" +
                     (c.systemMusicBg ? c.systemMusicBg : "unset"));
        // A null value deletes the key, since an empty string would be a written value and not the
        // unset state.
        auto write = [](const char* key, const char* value) {
            if (value)
                engine::PlayerPrefs::SetString(key, value);
            else
                engine::PlayerPrefs::Store().DeleteKey(key);
        };
        write(MgrMusic::kSystemMusicKey, c.systemMusic);
        write(MgrMusic::kSystemMusicBgKey, c.systemMusicBg);
        // The music of the previous case is stopped first, so a source found after the load was
        // started by this load.
        music->BGMStop();
        music->InitMusic();
        Frames(12);
        ASSERT_TRUE(music->musicLoaded());
        EXPECT_EQ(music->isPlayBGM(), c.playBGM);
        EXPECT_EQ(music->isPlayClip(), c.playClip);
        EXPECT_EQ(music->bgmSource() != nullptr, c.playBGM);
    }
}

// Of the four rows only the first yields a clip: the second names none, the third repeats id 0,
// and the fourth points outside the clip folder. A load that waited for four clips would never
// finish.
TEST_F(MgrMusicTest, MissingRepeatedOrUnsafeRowsStillCompleteTheLoad) {
    // Each of these rows brings no new clip; the player's switches must still be read.
    SetTable({{0, "Music_Lobby"}, {7, "NoSuchClip"}, {0, "Music_Battle"}, {9, "../manifest"}});
    // Both switches default to on, so finding them off below proves that the load reached its last
    // step and read the profile.
    engine::PlayerPrefs::SetString(MgrMusic::kSystemMusicKey, "0");
    engine::PlayerPrefs::SetString(MgrMusic::kSystemMusicBgKey, "0");
    MgrMusic* music = Loaded();

    ASSERT_TRUE(music->musicLoaded());
    ASSERT_EQ(music->clipDic.size(), 1u);
    EXPECT_EQ(music->GetABaudioClip(0)->name, "Music_Lobby");  // the first row of an id wins
    EXPECT_FALSE(music->isPlayBGM());
    EXPECT_FALSE(music->isPlayClip());
    EXPECT_EQ(music->bgmSource(), nullptr);
}

TEST_F(MgrMusicTest, EmptyTableCompletesAtOnceAndSilently) {
    SetTable({});
    engine::PlayerPrefs::SetString(MgrMusic::kSystemMusicBgKey, "0");
    MgrMusic* music = MakeManager();
    // No frame is stepped after this call: with no rows to wait for, the load has to complete
    // inside InitMusic.
    music->InitMusic();
    EXPECT_TRUE(music->musicLoaded());
    EXPECT_FALSE(music->isPlayClip());
    // Music is still switched on here, as its key was never written; there is simply no lobby clip
    // to play.
    EXPECT_EQ(music->bgmSource(), nullptr);
}

TEST_F(MgrMusicTest, BgmPlayReplacesTheMusicAndOnlyStopsWhenMusicIsOff) {
    MgrMusic* music = Loaded();
    // Keeps hold of the old music's object, because obj moves on to the new one in the next call.
    engine::Ref<GameObject> lobby = music->obj;
    music->BGMPlay(4, 0.5f);
    AudioSource* battle = music->bgmSource();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->clip()->name, "Music_Battle");
    EXPECT_FLOAT_EQ(battle->volume(), 0.5f);
    Frames(1);
    EXPECT_TRUE(lobby.IsGone());
    EXPECT_EQ(Playing().size(), 1u);

    engine::PlayerPrefs::SetString(MgrMusic::kSystemMusicKey, "0");
    // Reads the switches from the profile again, without another load.
    music->ResetIsOn();
    EXPECT_FALSE(music->isPlayBGM());
    engine::Ref<GameObject> battleObj = music->obj;
    // With music off the call still ends the current music and starts nothing in its place.
    music->BGMPlay(0, 1.0f);
    EXPECT_EQ(music->bgmSource(), nullptr);
    Frames(1);
    EXPECT_TRUE(battleObj.IsGone());
    EXPECT_TRUE(Playing().empty());

    music->SetIsPlayBGM(true);
    music->BGMPlay(99, 1.0f);  // no clip for the id: silence
    EXPECT_EQ(music->bgmSource(), nullptr);
}

// Pause, replay and volume must do nothing while there is no music source, which is the state
// before the first load. Afterwards they act on the source that the load started.
TEST_F(MgrMusicTest, BgmPauseReplayAndVolumeActOnTheCurrentMusicOnly) {
    MgrMusic* music = MakeManager();
    music->BGMPause();  // no music yet: nothing to do
    music->BGMReplay();
    music->BGMSetVolume(0.2f);
    music->InitMusic();
    Frames(12);
    AudioSource* bgm = music->bgmSource();
    ASSERT_NE(bgm, nullptr);
    music->BGMPause();
    EXPECT_FALSE(bgm->isPlaying());
    // The volume is changed while the music is paused, and the source takes it at once.
    music->BGMSetVolume(0.25f);
    EXPECT_FLOAT_EQ(bgm->volume(), 0.25f);
    music->BGMReplay();
    EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(MgrMusicTest, DirectBgmPlaysLoopUnderTheirNamesAndReplaceTheLastOne) {
    MgrMusic* music = Loaded();
    engine::Ref<GameObject> lobby = music->obj;
    // In spite of its name this call loops the clip as well. It uses the default object name
    // "BGMSound", whereas the next call passes a name of its own.
    music->PlayOnceBGMAudioClip(music->GetABaudioClip(4), 0.7f);
    EXPECT_EQ(music->obj->name(), "BGMSound");
    EXPECT_TRUE(music->bgmSource()->loop);
    music->PlayLoopBGMAudioClip(music->GetABaudioClip(4), 0.7f, "Battle");
    EXPECT_EQ(music->obj->name(), "Battle");
    // A null clip leaves the current music alone, unlike BGMPlay with an unknown id, which ends in
    // silence.
    music->PlayBGMAudioClip(nullptr, 1.0f, true, "None");  // no clip: the music stays
    EXPECT_EQ(music->obj->name(), "Battle");
    Frames(1);
    EXPECT_TRUE(lobby.IsGone());
    // The music was replaced twice within one frame, and just the last source may remain.
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(MgrMusicTest, VoiceChatKeepsMusicAndNamedSoundsFromStarting) {
    MgrMusic* music = Loaded();
    MgrMusic::SetIsTeamTalk(true);
    // Voice chat keeps the new music from starting, yet the lobby music that was playing is ended
    // all the same.
    music->BGMPlay(4, 1.0f);
    EXPECT_EQ(music->bgmSource(), nullptr);
    // Comparing the object count shows that the sound is refused before a source is created for
    // it, not merely left silent.
    const size_t objects = engine::Engine::Get().ObjectCount();
    music->PlaySound(Vec3(0.0f), "Hit", 1.0f, SoundType::Sound2D);
    EXPECT_EQ(engine::Engine::Get().ObjectCount(), objects);
    MgrMusic::SetIsTeamTalk(false);
    music->BGMPlay(4, 1.0f);
    EXPECT_NE(music->bgmSource(), nullptr);
}

// The overload that takes an id has no effect, whether or not the id has a clip. One-shots are
// played through the overload that takes a position and a clip name.
TEST_F(MgrMusicTest, SoundPlayShotByIdChangesNothing) {
    MgrMusic* music = Loaded();
    const size_t objects = engine::Engine::Get().ObjectCount();
    const size_t playing = Playing().size();
    music->SoundPlayShot(7, 1.0f);
    music->SoundPlayShot(3, 1.0f);  // even an id with a clip
    EXPECT_EQ(engine::Engine::Get().ObjectCount(), objects);
    EXPECT_EQ(Playing().size(), playing);
    EXPECT_TRUE(music->poolList.empty());
    EXPECT_EQ(music->shotSource(), nullptr);
}

// Each id has one source, kept in poolList until it has stopped. Playing the id again rewinds that
// source instead of adding a second. The restart at 0.3 s ends at 0.8 s, and by 1.7 s both the
// object and its entry are gone.
TEST_F(MgrMusicTest, RepeatedTableSoundRestartsOneSourceAndGoesOnceItHasStopped) {
    MgrMusic* music = Loaded();
    music->SoundPlay(3, 0.6f);  // "Click", 0.5 s
    ASSERT_EQ(music->poolList.count(3), 1u);
    engine::Ref<GameObject> soundObject = music->poolList[3];
    AudioSource* source = music->lastPerIdSource();
    EXPECT_EQ(soundObject->name(), "SoundClip _ 3");
    EXPECT_EQ(soundObject->ParentObject(), &music->gameObject());
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);

    Seconds(0.3);
    music->SoundPlay(3, 0.9f);  // restarts from the start, volume as it was
    EXPECT_EQ(music->poolList[3], soundObject);
    EXPECT_EQ(music->lastPerIdSource(), source);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    // The source had reached about 0.3 s, so a time near zero proves that it was rewound.
    EXPECT_LT(source->time(), 0.05f);
    EXPECT_TRUE(source->isPlaying());

    Seconds(1.4);  // past the first play's wait; the restart ended long ago
    EXPECT_TRUE(soundObject.IsGone());
    EXPECT_TRUE(music->poolList.empty());
}

// The sound ends at 3 s, but its object outlives it for a while, because removal happens when a
// wait ends and finds the source stopped. The check at 3.2 s falls before that second look, the
// one at 5.2 s after it.
TEST_F(MgrMusicTest, TableSoundThatKeepsPlayingIsKeptUntilItStops) {
    MgrMusic* music = Loaded();
    music->SoundPlay(5, 1.0f);  // "Dead", 2 s
    engine::Ref<GameObject> soundObject = music->poolList[5];
    Seconds(1.0);
    music->SoundPlay(5, 1.0f);  // restart at 1 s: plays until 3 s
    Seconds(2.2);               // 3.2 s: the first wait (3 s) found it still playing
    EXPECT_FALSE(soundObject.IsGone());
    Seconds(2.0);
    EXPECT_TRUE(soundObject.IsGone());
    EXPECT_TRUE(music->poolList.empty());
}

TEST_F(MgrMusicTest, TableSoundsFollowTheEffectSwitchAndStopById) {
    MgrMusic* music = Loaded();
    music->SetIsPlayClip(false);
    music->SoundPlay(3, 1.0f);
    EXPECT_TRUE(music->poolList.empty());
    music->SetIsPlayClip(true);
    music->SoundPlay(99, 1.0f);  // no clip for the id
    EXPECT_TRUE(music->poolList.empty());

    music->SoundPlay(5, 1.0f);
    engine::Ref<GameObject> soundObject = music->poolList[5];
    AudioSource* source = music->lastPerIdSource();
    // An id that is not playing leaves the other sounds untouched.
    music->SoundStopByID(42);  // nothing under that id
    EXPECT_EQ(music->poolList.size(), 1u);
    music->SoundStopByID(5);
    EXPECT_FALSE(source->isPlaying());
    // The entry goes at once, so the id can be played anew in the same frame; the object itself
    // follows a frame later.
    EXPECT_TRUE(music->poolList.empty());
    Frames(1);
    EXPECT_TRUE(soundObject.IsGone());

    music->SoundPlay(5, 1.0f);  // a fresh source; the old wait must leave it alone
    engine::Ref<GameObject> fresh = music->poolList[5];
    Seconds(1.5);
    EXPECT_FALSE(fresh.IsGone());
    EXPECT_EQ(music->poolList[5], fresh);
}

// Follows one source through a full round: playing at the scene root, handed back under the holder
// after 0.8 s, then taken out again for another clip. While it plays it is not in the pool, so no
// other sound can take it.
TEST_F(MgrMusicTest, NamedSoundPlaysOnAPooledSourceAndReturnsAfterItsLength) {
    MgrMusic* music = Loaded();
    GameObject* holder = GameObject::Create("PoolHolder");
    MgrMusic::SetPoolHolder([holder] { return &holder->transform(); });

    music->PlaySound(Vec3(1.0f, 2.0f, 3.0f), "Combine", 0.4f, SoundType::Sound2D);  // 0.8 s
    std::vector<AudioSource*> playing = Playing();
    ASSERT_EQ(playing.size(), 2u);  // the lobby music and the effect
    // The music loops and the effect does not, which picks the effect whatever order the two come
    // in.
    AudioSource* source = playing[0]->loop ? playing[1] : playing[0];
    GameObject& go = source->gameObject();
    EXPECT_EQ(source->clip()->name, "Combine");
    EXPECT_FLOAT_EQ(source->spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_EQ(go.transform().position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(go.ParentObject(), nullptr);
    ASSERT_NE(go.GetComponent<core::SoundDuration>(), nullptr);
    // The time until the source is handed back equals the clip's length.
    EXPECT_FLOAT_EQ(go.GetComponent<core::SoundDuration>()->_destroyTime, 0.8f);
    EXPECT_TRUE(music->_pools.empty());

    Seconds(0.9);
    // A handed-back source is switched off, moved under the holder and set to the origin, but not
    // destroyed, so the reference go stays valid for the reuse below.
    EXPECT_FALSE(go.activeSelf());
    EXPECT_EQ(go.ParentObject(), holder);
    EXPECT_EQ(go.transform().position(), Vec3(0.0f));
    ASSERT_EQ(music->_pools.size(), 1u);
    EXPECT_EQ(music->_pools.front().Get(), source);

    music->PlaySound(Vec3(5.0f, 0.0f, 0.0f), "Hit", 1.0f, SoundType::Sound3D);
    EXPECT_TRUE(go.activeSelf());  // the same source again
    EXPECT_EQ(go.ParentObject(), nullptr);
    // A blend of 1 is fully positional and 0 is flat, so the reused source must take the new sound
    // type and not keep the old one.
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_EQ(source->clip()->name, "Hit");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(music->_pools.empty());
}

// Each case breaks a single condition and sends it through both PlaySound and SoundPlayShot. No
// object may be created, so the refusal has to come before a source is fetched.
TEST_F(MgrMusicTest, NamedSoundGates) {
    struct Case {
        const char* label;
        const char* name;
        bool playClip;
    };
    const Case cases[] = {
        {"effects off", "Hit", false},
        {"empty name", "", true},
        {"unknown name", "Nope", true},
    };
    MgrMusic* music = Loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        music->SetIsPlayClip(c.playClip);
        const size_t objects = engine::Engine::Get().ObjectCount();
        music->PlaySound(Vec3(0.0f), c.name, 1.0f, SoundType::Sound2D);
        music->SoundPlayShot(Vec3(0.0f), c.name, SoundType::Sound2D, 1.0f);
        EXPECT_EQ(engine::Engine::Get().ObjectCount(), objects);
    }
    music->SetIsPlayClip(false);
    const size_t objects = engine::Engine::Get().ObjectCount();
    // The overload that takes a clip directly skips the name lookup, but it still follows the
    // effect switch.
    music->PlaySound(Vec3(0.0f), music->GetAudioClip("Hit"), 1.0f, SoundType::Sound2D);
    EXPECT_EQ(engine::Engine::Get().ObjectCount(), objects);
}

TEST_F(MgrMusicTest, HandedBackSourcesAreReusedOldestFirst) {
    MgrMusic* music = Loaded();
    // Lengths 1, 0.3, 0.8, 0.3: handed back in the order Hit, Hit, Combine, Jump.
    const char* names[] = {"Jump", "Hit", "Combine", "Hit"};
    std::vector<AudioSource*> started;
    for (const char* name : names) {
        music->PlaySound(Vec3(0.0f), name, 1.0f, SoundType::Sound2D);
        // After each call there is one playing source that neither loops nor was seen before, and
        // that is the one just started. This gives started the same order as names.
        for (AudioSource* s : Playing())
            if (!s->loop && std::find(started.begin(), started.end(), s) == started.end())
                started.push_back(s);
    }
    ASSERT_EQ(started.size(), 4u);
    Seconds(1.2);
    ASSERT_EQ(music->_pools.size(), 4u);
    // By length, the two Hits at indexes 1 and 3 come back first, in the order they were started,
    // then Combine at 0.8 s and Jump at 1 s.
    const std::vector<AudioSource*> expected = {started[1], started[3], started[2], started[0]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(music->_pools[i].Get(), expected[i]) << i;

    std::vector<AudioSource*> reused;
    for (int i = 0; i < 4; ++i) {
        // The front entry is read before PlaySound removes it. If the pool gave out its newest
        // source instead, the two lists would differ.
        reused.push_back(music->_pools.front().Get());
        music->PlaySound(Vec3(0.0f), "Jump", 1.0f, SoundType::Sound2D);
        EXPECT_TRUE(reused.back()->gameObject().activeSelf());
    }
    EXPECT_EQ(reused, expected);
    const size_t objects = engine::Engine::Get().ObjectCount();
    music->PlaySound(Vec3(0.0f), "Jump", 1.0f, SoundType::Sound2D);  // pool empty: a new source
    EXPECT_EQ(engine::Engine::Get().ObjectCount(), objects + 1);
}

TEST_F(MgrMusicTest, PooledSourceLostWithItsHolderIsReplaced) {
    MgrMusic* music = Loaded();
    engine::Ref<GameObject> holder = GameObject::Create("PoolHolder");
    // The callback holds a Ref and returns null once the holder is destroyed, so it never hands
    // out a dangling transform.
    MgrMusic::SetPoolHolder([holder] { return holder ? &holder->transform() : nullptr; });
    music->PlaySound(Vec3(0.0f), "Hit", 1.0f, SoundType::Sound2D);
    Seconds(0.5);
    ASSERT_EQ(music->_pools.size(), 1u);
    engine::Destroy(holder.Get());
    Frames(1);
    // The pooled source was a child of the holder and died with it, yet its entry is still in the
    // pool. The next PlaySound has to throw the dead entry away and find another source.
    EXPECT_TRUE(music->_pools.front().IsGone());

    music->PlaySound(Vec3(0.0f), "Combine", 1.0f, SoundType::Sound2D);
    EXPECT_TRUE(music->_pools.empty());
    bool effectPlaying = false;
    for (AudioSource* s : Playing()) effectPlaying |= s->clip()->name == "Combine";
    EXPECT_TRUE(effectPlaying);
}

// Flat one-shots share a single source at the scene root, so a second one replaces the clip of the
// first. A 3D one-shot gets a source of its own at the given point, with the blend set to 1.
TEST_F(MgrMusicTest, OneShotsByNameFlatOnOneSourceOrAtAPoint) {
    MgrMusic* music = Loaded();
    music->SoundPlayShot(Vec3(0.0f), "Hit", SoundType::Sound2D, 0.5f);
    AudioSource* flat = music->shotSource();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->gameObject().name(), "SoundClip Shot");
    EXPECT_EQ(flat->gameObject().ParentObject(), nullptr);
    EXPECT_FLOAT_EQ(flat->volume(), 0.5f);
    EXPECT_FALSE(flat->loop);
    EXPECT_TRUE(flat->isPlaying());
    music->SoundPlayShot(Vec3(0.0f), "Jump", SoundType::Sound2D, 1.0f);
    EXPECT_EQ(music->shotSource(), flat);
    EXPECT_EQ(flat->clip()->name, "Jump");

    music->SoundPlayShot(Vec3(4.0f, 0.0f, 1.0f), "Combine", SoundType::Sound3D, 0.8f);
    AudioSource* atPoint = nullptr;
    for (AudioSource* s : Playing())
        if (s->clip()->name == "Combine") atPoint = s;
    ASSERT_NE(atPoint, nullptr);
    EXPECT_FLOAT_EQ(atPoint->spatialBlend, 1.0f);
    EXPECT_EQ(atPoint->gameObject().transform().position(), Vec3(4.0f, 0.0f, 1.0f));
}

TEST_F(MgrMusicTest, SoundAllPausePausesAllButLoopingMusic) {
    MgrMusic* music = Loaded();
    music->SoundPlay(5, 1.0f);
    AudioSource* perId = music->lastPerIdSource();
    music->PlaySound(Vec3(0.0f), "Jump", 1.0f, SoundType::Sound3D);
    music->SoundPlayShot(Vec3(0.0f), "Hit", SoundType::Sound2D, 1.0f);
    // One of each kind: the lobby music, the table sound, the pooled sound and the flat shot.
    // After the pause just the looping music may still play.
    ASSERT_EQ(Playing().size(), 4u);
    music->SoundAllPause();
    ASSERT_EQ(Playing().size(), 1u);
    EXPECT_EQ(Playing()[0], music->bgmSource());
    EXPECT_FALSE(perId->isPlaying());
}

// The name is matched against the manager's child objects, not against clips: "LoopSound" is the
// object that carries the lobby music. An unknown name leaves both sources playing.
TEST_F(MgrMusicTest, SoundStopPausesTheNamedChildOnly) {
    MgrMusic* music = Loaded();
    music->SoundPlay(5, 1.0f);
    music->SoundStop("Nobody");
    EXPECT_EQ(Playing().size(), 2u);
    music->SoundStop("LoopSound");
    EXPECT_FALSE(music->bgmSource()->isPlaying());
    EXPECT_TRUE(music->lastPerIdSource()->isPlaying());
}

// The whole scene is silenced by disabling the listener, so no source has to be paused or resumed
// and no clips need to be loaded.
TEST_F(MgrMusicTest, AdsSilenceTheListenerAndGiveItBack) {
    MgrMusic* music = MakeManager();
    auto* listener = GameObject::Create("Camera")->AddComponent<engine::AudioListener>();
    music->StopVoiceForADS();
    EXPECT_FALSE(listener->enabled());
    music->ReplayForADS();
    EXPECT_TRUE(listener->enabled());
}

TEST_F(MgrMusicTest, InitLogoutForgetsTableClipsAndSilencesWhatItForgets) {
    MgrMusic* music = Loaded();
    music->SoundPlay(5, 1.0f);
    // Both references are taken beforehand, because InitLogout empties the fields through which
    // the objects could be reached.
    engine::Ref<GameObject> bgm = music->obj;
    engine::Ref<GameObject> perId = music->poolList[5];
    music->InitLogout();
    EXPECT_TRUE(music->clipDic.empty());
    EXPECT_TRUE(music->poolList.empty());
    EXPECT_EQ(music->bgmSource(), nullptr);
    EXPECT_EQ(music->lastPerIdSource(), nullptr);
    Frames(1);
    EXPECT_TRUE(bgm.IsGone());
    EXPECT_TRUE(perId.IsGone());
    EXPECT_TRUE(Playing().empty());
    EXPECT_FALSE(music->_audioClipDic.empty());  // effect clips stay
    // Id 0 had a clip before the logout. Now that the table clips are forgotten, playing it stays
    // silent until another load.
    music->BGMPlay(0, 1.0f);
    EXPECT_EQ(music->bgmSource(), nullptr);
}

// The music and the table sounds are children of the manager, which is kept across scene loads, so
// they live on. The flat shot's object stands at the scene root and goes with the old scene.
TEST_F(MgrMusicTest, MusicAndTableSoundsSurviveASceneLoadTheFlatShotIsMadeAgain) {
    MgrMusic* music = Loaded();
    music->SoundPlay(5, 1.0f);
    music->SoundPlayShot(Vec3(0.0f), "Hit", SoundType::Sound2D, 1.0f);
    engine::Ref<AudioSource> flat = music->shotSource();
    E().scenes().RegisterBuilder("Empty", [] {});
    ASSERT_TRUE(E().scenes().LoadSceneNow("Empty"));
    Frames(1);
    ASSERT_EQ(MgrMusic::Instance(), music);
    ASSERT_NE(music->bgmSource(), nullptr);
    EXPECT_TRUE(music->bgmSource()->isPlaying());
    EXPECT_FALSE(music->poolList[5].IsGone());
    EXPECT_TRUE(flat.IsGone());
    music->SoundPlayShot(Vec3(0.0f), "Hit", SoundType::Sound2D, 1.0f);
    // The manager has to notice that its shared source is gone and create another, rather than
    // play on the destroyed one.
    ASSERT_NE(music->shotSource(), nullptr);
    EXPECT_TRUE(music->shotSource()->isPlaying());
}

// With no loader set, Init runs the completion itself, so a caller waiting for it is never left
// hanging. With a loader set, the completion is handed over and runs when the loader calls it,
// here after "tables".
TEST_F(MgrMusicTest, InitHandsTheCompletionToTheTableLoader) {
    MgrMusic* music = MakeManager();
    std::vector<std::string> journal;
    music->Init([&] { journal.push_back("done"); });  // no loader yet: the completion still runs
    EXPECT_EQ(journal, std::vector<std::string>{"done"});
    MgrMusic::SetRefDataLoader([&](std::function<void()> completion) {
        journal.push_back("tables");
        completion();
    });
    music->Init([&] { journal.push_back("login"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"done", "tables", "login"}));
    // Init starts no music; that is left to InitMusic.
    EXPECT_TRUE(Playing().empty());
}

TEST_F(MgrMusicTest, PlaySoundComponentPlaysItsClipsFlatThroughTheManager) {
    MgrMusic* music = Loaded();
    auto findEffect = [](const char* name) -> AudioSource* {
        for (AudioSource* s : Playing())
            if (s->clip()->name == name) return s;
        return nullptr;
    };
    GameObject* button = GameObject::Create("Button");
    // The button is inactive while the component is added, so its enable step does not run before
    // the clips are assigned. Activating it afterwards plays EnableClip.
    button->SetActive(false);
    auto* sound = button->AddComponent<core::PlaySound>();
    sound->EnableClip = music->GetAudioClip("Jump");
    sound->ClickClip = music->GetAudioClip("Combine");

    button->SetActive(true);
    AudioSource* shown = findEffect("Jump");
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(shown->volume(), 1.0f);

    engine::PointerEventData click;
    EXPECT_TRUE(engine::ExecuteEvents::Execute(button, click, engine::EventTriggerType::PointerClick));
    EXPECT_NE(findEffect("Combine"), nullptr);

    sound->ClickClip = nullptr;  // unset: nothing
    // The count is taken after the earlier sounds have started, so a further source would show as
    // a difference.
    const size_t objects = engine::Engine::Get().ObjectCount();
    engine::ExecuteEvents::Execute(button, click, engine::EventTriggerType::PointerClick);
    EXPECT_EQ(engine::Engine::Get().ObjectCount(), objects);
}

// Uses the real asset folder with an empty table, so the load brings in effect clips alone. It
// also checks that the components can be created from their names, as the registry does.
TEST_F(MgrMusicTest, ShippedEffectPathsLoadAndTheComponentsAreKnownByName) {
    engine::Assets::SetRoot(testsupport::SourceDir() / "assets");
    SetTable({});
    MgrMusic::Register();
    for (const char* type : {MgrMusic::kTypeName, core::SoundDuration::kTypeName, core::PlaySound::kTypeName})
        EXPECT_TRUE(engine::ComponentRegistry::Has(type)) << type;

    // The registry returns the general component type, hence the cast. Adding by name must also
    // make this manager the current instance.
    auto* music =
        static_cast<MgrMusic*>(engine::ComponentRegistry::Add(*GameObject::Create("Audio"), "MgrMusic"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(MgrMusic::Instance(), music);
    music->InitMusic();
    Frames(6);
    EXPECT_NE(music->GetAudioClip("Combine"), nullptr);
    EXPECT_NE(music->GetAudioClip("BuyHero"), nullptr);
}

}  // namespace
