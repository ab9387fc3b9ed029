#pragma once
// The one audio manager: a component of the lobby scene that survives scene loads (the
// first one stays, later copies destroy their own object).
//
// Sections:
//   - loading: once the music table is read, every table clip ("Audio/" + name) and every
//     effect clip of the effect-path asset is loaded in the background, by id and by name;
//     when every table row has been tried, the two profile switches are read and lobby
//     music 0 starts (if music is on).
//   - background music: one looping source under the manager, replaced by each BGMPlay.
//   - table sounds: one source per id under the manager, restarted by a repeat play and
//     destroyed once it has stopped.
//   - named effect sounds: pooled sources (flat or positioned) that go back to the pool
//     after their clip's length.
//   - one-shots by table id are silent on purpose (SoundPlayShot(id, volume)).
//
// The switches only gate starting new sounds; sounds already playing go on. While voice
// chat is active no background music or named effect sound starts.
//
// Seams filled by layers above this one (all empty by default): the music table's rows,
// the effect pool's holder object, the voice chat flag and the reference-table loading of
// Init.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/MusicItem.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Serialization.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"

namespace core {

class MgrMusic : public engine::Component {
public:
    using ClipPtr = std::shared_ptr<const engine::AudioClip>;

    enum class SoundType { Sound2D = 1, Sound3D = 2 };
    enum class eResType { AB = 0, CLIP = 1 };

    static constexpr const char* kTypeName = "MgrMusic";
    static constexpr const char* ResourcePath = "Audio/";
    static constexpr const char* BattleOpTypeKey = "BattleOpTypeKey";
    static constexpr const char* IsPlayBGMKey = "IsPlayBGMKey";
    static constexpr const char* IsPlayClipKey = "IsPlayClipKey";
    static constexpr const char* kFxPathAsset = "ScriptableObjectData/MyFxPathScriptableObject";
    // The profile switches ("1" on, anything else off; "1" when never written).
    static constexpr const char* kSystemMusicKey = "GameData_SystemMusic";
    static constexpr const char* kSystemMusicBgKey = "GameData_SystemMusicBg";

    // The registered manager; null before one has woken or once it is gone.
    static MgrMusic* Instance() { return instance.Get(); }

    // Makes MgrMusic, SoundDuration and PlaySound known by type name to scene data.
    static void Register();

    // The rows of the music table, supplied by the data layer once it has read them.
    using MusicTableSource = std::function<std::vector<MusicRow>()>;
    static void SetMusicTable(MusicTableSource source) { musicTable = std::move(source); }
    // The effect pool's holder, under which finished effect sources wait (null: none, they
    // wait at the root of the scene and go with it).
    using PoolHolderSource = std::function<engine::Transform*()>;
    static void SetPoolHolder(PoolHolderSource source) { poolHolder = std::move(source); }
    // Voice chat state, kept by the voice subsystem.
    static void SetIsTeamTalk(bool value) { teamTalk = value; }
    static bool isTeamTalk() { return teamTalk; }
    // Loads every reference table and then runs the completion; the data layer supplies it.
    using RefDataLoader = std::function<void(std::function<void()> completion)>;
    static void SetRefDataLoader(RefDataLoader loader) { refDataLoader = std::move(loader); }

    // Start-up and settings.
    // Runs the reference-table loading with `ac` as its completion. Plays no sound.
    void Init(std::function<void()> ac);
    // Starts loading every music-table clip and every effect clip (called when the music
    // table has been read).
    void InitMusic();
    // Reads both profile switches again.
    void ResetIsOn();
    bool isPlayBGM() const { return playBGM; }
    void SetIsPlayBGM(bool value) { playBGM = value; }
    bool isPlayClip() const { return playClip; }
    void SetIsPlayClip(bool value) { playClip = value; }
    // Forgets the loaded table clips and the per-id sounds and stops the manager's sources.
    void InitLogout();

    // Background music and table sounds.
    void BGMPlay(int64_t musicId, float volume);
    void BGMStop();
    void BGMPause();
    void BGMReplay();
    void BGMSetVolume(float volume);
    void PlayLoopBGMAudioClip(ClipPtr clip, float volume, std::string_view name = {});
    void PlayOnceBGMAudioClip(ClipPtr clip, float volume, std::string_view name = {});
    // Always loops, whatever `loop` says: background music never ends on its own.
    void PlayBGMAudioClip(ClipPtr clip, float volume, bool loop, std::string_view name);
    void SoundPlay(int64_t musicId, float volume);
    void PlayClip(ClipPtr clip, float volume, int64_t musicId, float delay = 0.0f);  // delay unused
    void SoundStopByID(int64_t musicId);
    // Silent on purpose: the table one-shots are asked for in many places and play nothing.
    void SoundPlayShot(int64_t musicId, float volume);
    ClipPtr GetABaudioClip(int64_t musicId) const;
    ClipPtr GetAudioClip(int64_t musicId, eResType type) const;

    // Named effect sounds.
    void PlaySound(const engine::Vec3& position, std::string_view soundName, float volume, SoundType type);
    void PlaySound(const engine::Vec3& position, ClipPtr clip, float volume, SoundType type);
    void RecycleSound(engine::AudioSource* source);
    ClipPtr GetAudioClip(std::string_view soundName) const;
    void SoundPlayShot(const engine::Vec3& position, std::string_view soundName, SoundType type,
                       float volume);
    void PlayClipByShot(ClipPtr clip, float volume, float delay = 0.0f);  // delay unused
    void PlayAtPoint3d(const engine::Vec3& position, ClipPtr clip, float volume);
    // Pauses every non-looping source in the loaded scenes; looping music goes on.
    void SoundAllPause();
    // Pauses the source of the manager's child object of that name.
    void SoundStop(std::string_view objName);
    void StopVoiceForADS();
    void ReplayForADS();

    // For tests and tools: the sources the manager holds now (null when none).
    engine::AudioSource* bgmSource() const { return bgm.Get(); }
    engine::AudioSource* lastPerIdSource() const { return lastSource.Get(); }
    engine::AudioSource* shotSource() const { return shot.Get(); }
    // Whether the loading has tried every table row and read the switches.
    bool musicLoaded() const { return musicDone; }

    std::map<int64_t, ClipPtr> clipDic;                           // table clips by musicId
    std::map<std::string, ClipPtr, std::less<>> _audioClipDic;    // effect clips by clip name
    std::map<int64_t, engine::Ref<engine::GameObject>> poolList;  // per-id sound objects
    std::deque<engine::Ref<engine::AudioSource>> _pools;          // finished effect sources, oldest first
    bool playBGM = true;                                          // background music may start
    bool playClip = true;                                         // sound effects may start
    bool BattleOpType = false;            // the battle control mode; the battle settings own its meaning
    engine::Ref<engine::GameObject> obj;  // the object of the current background-music source

    void ApplyFields(const engine::FieldReader& fields) override;
    std::string_view TypeName() const override { return kTypeName; }

protected:
    void Awake() override;

private:
    engine::Routine IE_LoadMusic(int64_t musicId, std::string musicName, int generation);
    engine::Routine IE_LoadSounds();
    engine::Routine IE_WaitSoundEnd(int64_t musicId, engine::Ref<engine::GameObject> soundObject);
    // The collecting step: keeps a loaded clip (the first per id) and, once every row of
    // the current load has been tried, reads the switches and starts lobby music.
    void OnMusicLoaded(int generation, const MusicItem* item);
    void WatchSoundEnd(int64_t musicId, engine::GameObject* soundObject);

    static inline engine::Ref<MgrMusic> instance;
    static inline MusicTableSource musicTable;
    static inline PoolHolderSource poolHolder;
    static inline RefDataLoader refDataLoader;
    static inline bool teamTalk = false;

    engine::Ref<engine::AudioSource> bgm;
    engine::Ref<engine::AudioSource> lastSource;
    engine::Ref<engine::AudioSource> shot;
    engine::Ref<engine::GameObject> shotObject;
    int loadGeneration = 0;   // which InitMusic the arriving clips belong to
    size_t rowsExpected = 0;  // rows of the current load
    size_t rowsTried = 0;     // rows of the current load whose clip has arrived or failed
    bool musicDone = false;
};

}  // namespace core
