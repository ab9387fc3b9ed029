/*
 * Loads clips into two lookup maps and plays them through sources it creates, reuses and destroys.
 * Clips arrive by coroutine, so a lookup made before its clip is in gives null and nothing sounds.
 * Table ids go through clipDic to the looping music source or the per-id objects; clip names go
 * through _audioClipDic to pooled sources or the shared one-shot. A waiting routine removes a
 * per-id object after it stops, while pooled sources come back through SoundDuration and
 * RecycleSound. Object handles can turn empty when something else destroys the object, so they are
 * tested before use.
 */
#include "core/audio/MgrMusic.h"

#include "core/audio/PlaySound.h"
#include "core/audio/SoundDuration.h"
#include "core/util/Check.h"
#include "core/util/DebugGame.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Time.h"

#include <string>
#include <utility>

namespace core {

namespace {

// With no engine running there are no preferences to ask, so the switch counts as on. The
// comparison is exact: a stored "0" or "true" both mean off.
bool ProfileSwitchOn(const char* key) {
    if (!engine::Engine::Current()) return true;
    return engine::PlayerPrefs::GetString(key, "1") == "1";
}

}  // namespace

void MgrMusic::Register() {
    engine::ComponentRegistry::Register<MgrMusic>(kTypeName);
    engine::ComponentRegistry::Register<SoundDuration>(SoundDuration::kTypeName);
    engine::ComponentRegistry::Register<core::PlaySound>(core::PlaySound::kTypeName);
}

void MgrMusic::Awake() {
    // The handle reads as null once its manager is gone, so a later manager can then take over. A
    // duplicate leaves before it claims the instance or is kept across scene loads.
    if (MgrMusic* first = instance.Get(); first && first != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void MgrMusic::ApplyFields(const engine::FieldReader& fields) {
    BattleOpType = fields.Bool("BattleOpType", BattleOpType);
}

void MgrMusic::Init(std::function<void()> ac) {
    if (!Check(static_cast<bool>(refDataLoader), "MgrMusic.Init", "no reference-table loader is set")) {
        // The completion still runs without a loader, so whatever waits for it is not held up.
        if (ac) ac();
        return;
    }
    refDataLoader(std::move(ac));
}

void MgrMusic::InitMusic() {
    const std::vector<MusicRow> rows = musicTable ? musicTable() : std::vector<MusicRow>{};
    // The new generation and the reset counters must be in place before any routine starts,
    // because OnMusicLoaded compares each arrival with them.
    ++loadGeneration;
    rowsExpected = rows.size();
    rowsTried = 0;
    musicDone = false;
    // With no rows, no routine would ever report back. This one call finds 0 tried of 0 expected,
    // so the switches are still read and the load counts as done.
    if (rows.empty()) OnMusicLoaded(loadGeneration, nullptr);
    for (const MusicRow& row : rows) StartCoroutine(IE_LoadMusic(row.musicId, row.musicName, loadGeneration));
    // Started by name, so a second InitMusic replaces an effect load that is still running. The
    // row routines above have no name and run side by side, told apart by their generation.
    StartCoroutine("IE_LoadSounds", IE_LoadSounds());
}

// The name is taken by value because the routine outlives the row list in InitMusic; a reference
// would dangle after the first wait.
engine::Routine MgrMusic::IE_LoadMusic(int64_t musicId, std::string musicName, int generation) {
    // The resource loader refuses a name that would leave the asset folder; that row then
    // counts as a missing clip.
    std::shared_ptr<engine::ResourceRequest> request =
        engine::Resources::LoadClipAsync(std::string(ResourcePath) + musicName);
    co_await engine::WaitForAsync(request);
    if (request->clip) {
        const MusicItem item{musicId, request->clip};
        OnMusicLoaded(generation, &item);
    } else {
        DebugGame::LogWarning("music资源文件没有找到 -----  " + musicName);
        OnMusicLoaded(generation, nullptr);
    }
    co_await engine::WaitForEndOfFrame();
}

void MgrMusic::OnMusicLoaded(int generation, const MusicItem* item) {
    // This comes before the generation check on purpose: a clip from an older load is still kept
    // if its id is free, but it does not count towards the current load.
    if (item && !clipDic.contains(item->id)) clipDic.emplace(item->id, item->auidoClip);
    if (generation != loadGeneration) return;
    // Counting tried rows rather than kept clips: a missing clip or a repeated id must not
    // keep the player's switches unread and the lobby silent for the whole run.
    if (rowsExpected > 0) ++rowsTried;
    // With 3 rows of which one has no clip, the counter still goes 1, 2, 3 and the third arrival
    // passes. musicDone keeps the steps below to one run per load.
    if (musicDone || rowsTried < rowsExpected) return;
    musicDone = true;
    // The switch has to be read before BGMPlay, which checks playBGM itself and would otherwise
    // act on the old value.
    playBGM = ProfileSwitchOn(kSystemMusicKey);
    if (playBGM) BGMPlay(0, 1.0f);
    playClip = ProfileSwitchOn(kSystemMusicBgKey);
}

engine::Routine MgrMusic::IE_LoadSounds() {
    std::shared_ptr<const engine::Json> asset = engine::Resources::LoadJson(kFxPathAsset);
    if (!asset || !asset->is_object()) {
        DebugGame::LogWarning(std::string(kFxPathAsset) + " 没有找到");
        co_return;
    }
    const auto found = asset->find("SoundPaths");
    if (found == asset->end() || !found->is_array()) co_return;
    std::vector<std::string> paths;
    for (const engine::Json& entry : *found) {
        if (entry.is_string())
            paths.push_back(entry.get<std::string>());
        else
            DebugGame::LogWarning(std::string(kFxPathAsset) + ": SoundPaths entry is not a path");
    }
    // Effect clips load one after another with a frame between them, unlike the table clips, which
    // are all requested at once. A path that fails is logged and the loop goes on.
    for (const std::string& path : paths) {
        std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadClipAsync(path);
        co_await engine::WaitForAsync(request);
        if (!request->clip) {
            DebugGame::LogWarning("sound资源文件没有找到 -----  " + path);
        } else if (_audioClipDic.contains(request->clip->name)) {
            // Two paths with one clip name: the first keeps the name, the rest still load.
            DebugGame::LogWarning("sound资源重名 -----  " + path);
        } else {
            // The key is the clip's own name, not its path, so callers of PlaySound and
            // SoundPlayShot must pass the clip name.
            _audioClipDic.emplace(request->clip->name, request->clip);
        }
        co_await engine::WaitForEndOfFrame();
    }
}

void MgrMusic::ResetIsOn() {
    playBGM = ProfileSwitchOn(kSystemMusicKey);
    playClip = ProfileSwitchOn(kSystemMusicBgKey);
}

// Effect clips and both switches stay as they are. The table clips are gone, so InitMusic has to
// run again before an id can be played.
void MgrMusic::InitLogout() {
    clipDic.clear();
    // Forgetting a source that plays would leave it sounding with nothing able to stop it
    // (the music loops for ever), so what is forgotten is stopped with it.
    for (auto& [musicId, soundObject] : poolList)
        if (soundObject) engine::Destroy(soundObject.Get());
    poolList.clear();
    BGMStop();
    lastSource = nullptr;
    shot = nullptr;
    shotObject = nullptr;
}

void MgrMusic::BGMPlay(int64_t musicId, float volume) {
    // Stopping comes first, so the old music ends even when the switch is off, voice chat is
    // active or the new id has no clip.
    BGMStop();
    if (!playBGM || teamTalk) return;
    ClipPtr clip = GetABaudioClip(musicId);
    if (!clip) return;
    PlayLoopBGMAudioClip(std::move(clip), volume);
}

// Clearing both handles makes pause, replay and volume calls do nothing until the next music
// starts.
void MgrMusic::BGMStop() {
    if (engine::AudioSource* source = bgm.Get()) source->Stop();
    if (obj) engine::Destroy(obj.Get());
    obj = nullptr;
    bgm = nullptr;
}

void MgrMusic::BGMPause() {
    if (engine::AudioSource* source = bgm.Get()) source->Pause();
}

void MgrMusic::BGMReplay() {
    if (engine::AudioSource* source = bgm.Get()) source->UnPause();
}

void MgrMusic::BGMSetVolume(float volume) {
    if (engine::AudioSource* source = bgm.Get()) source->SetVolume(volume);
}

void MgrMusic::PlayLoopBGMAudioClip(ClipPtr clip, float volume, std::string_view name) {
    PlayBGMAudioClip(std::move(clip), volume, true, name.empty() ? std::string_view("LoopSound") : name);
}

void MgrMusic::PlayOnceBGMAudioClip(ClipPtr clip, float volume, std::string_view name) {
    PlayBGMAudioClip(std::move(clip), volume, false, name.empty() ? std::string_view("BGMSound") : name);
}

// Looks only at the clip; the music switch and voice chat are checked in BGMPlay. A null clip
// returns before the stop, so the current music plays on.
void MgrMusic::PlayBGMAudioClip(ClipPtr clip, float volume, bool /*loop*/, std::string_view name) {
    if (!clip) return;
    // Only one background music: the one it replaces would otherwise loop on unreachable.
    BGMStop();
    engine::GameObject* go = engine::GameObject::Create(name, &transform());
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->loop = true;
    source->SetPitch(1.0f);
    source->Play();
    bgm = source;
    obj = go;
}

void MgrMusic::SoundPlay(int64_t musicId, float volume) {
    if (!playClip) return;
    if (ClipPtr clip = GetABaudioClip(musicId)) PlayClip(std::move(clip), volume, musicId);
}

void MgrMusic::PlayClip(ClipPtr clip, float volume, int64_t musicId, float /*delay*/) {
    if (!clip) return;
    engine::GameObject* go = nullptr;
    engine::AudioSource* source = nullptr;
    if (auto it = poolList.find(musicId); it != poolList.end() && it->second) {
        // A repeat play restarts the id's source as it is (its clip and volume stay).
        go = it->second.Get();
        source = go->GetComponent<engine::AudioSource>();
    }
    if (!source) {
        // The object is still there but has lost its source, so it is replaced whole; the map
        // entry is overwritten below.
        if (go) engine::Destroy(go);
        go = engine::GameObject::Create("SoundClip _ " + std::to_string(musicId), &transform());
        source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->SetPitch(1.0f);
        source->SetVolume(volume);
        source->SetClip(std::move(clip));
        poolList[musicId] = go;
    }
    source->Play();
    lastSource = source;
    // Each play starts its own watch, so a repeated id can have several running. The first to find
    // the sound stopped removes the object, and the others then find their handle empty and end.
    WatchSoundEnd(musicId, go);
}

void MgrMusic::WatchSoundEnd(int64_t musicId, engine::GameObject* soundObject) {
    StartCoroutine(IE_WaitSoundEnd(musicId, soundObject));
}

// Holds a handle rather than a raw pointer, since SoundStopByID or InitLogout may destroy the
// object during the wait.
engine::Routine MgrMusic::IE_WaitSoundEnd(int64_t musicId, engine::Ref<engine::GameObject> soundObject) {
    // The wait counts game time while the clip plays in real time, so the length is multiplied by
    // the time scale. A 3 second clip at scale 2 waits 1 + 3 * 2 = 7 game seconds, which is 3.5
    // real ones; the extra second is a margin.
    float wait = 1.0f;
    if (soundObject)
        if (auto* source = soundObject->GetComponent<engine::AudioSource>(); source && source->clip())
            wait += source->clip()->length * engine::Time::timeScale();
    co_await engine::WaitForSeconds(wait);
    if (!soundObject) co_return;
    auto* source = soundObject->GetComponent<engine::AudioSource>();
    if (!source || !source->clip()) co_return;
    if (source->isPlaying()) {
        // Still sounding, for example because a repeat play restarted it, so a new full wait
        // begins instead of cutting it off.
        WatchSoundEnd(musicId, soundObject.Get());
        co_return;
    }
    // Only the entry of this object: after a stop the id may already name a newer sound.
    if (auto it = poolList.find(musicId); it != poolList.end() && it->second == soundObject)
        poolList.erase(it);
    engine::Destroy(soundObject.Get());
}

void MgrMusic::SoundStopByID(int64_t musicId) {
    auto it = poolList.find(musicId);
    if (it == poolList.end()) return;
    if (engine::GameObject* go = it->second.Get()) {
        if (auto* source = go->GetComponent<engine::AudioSource>()) source->Stop();
        engine::Destroy(go);
    }
    // The entry goes even if its object was already destroyed, so the next PlayClip for this id
    // builds a new one.
    poolList.erase(it);
}

void MgrMusic::SoundPlayShot(int64_t /*id*/, float /*volume*/) {}

MgrMusic::ClipPtr MgrMusic::GetABaudioClip(int64_t musicId) const {
    if (auto it = clipDic.find(musicId); it != clipDic.end()) return it->second;
    DebugGame::LogWarning("music资源文件没有找到 -----  " + std::to_string(musicId));
    return nullptr;
}

MgrMusic::ClipPtr MgrMusic::GetAudioClip(int64_t musicId, eResType type) const {
    // Ids are only known to the table clips; any type other than AB gives null without a warning.
    return type == eResType::AB ? GetABaudioClip(musicId) : nullptr;
}

void MgrMusic::PlaySound(const engine::Vec3& position, std::string_view soundName, float volume,
                         SoundType type) {
    if (!playClip || teamTalk || soundName.empty()) return;
    if (ClipPtr clip = GetAudioClip(soundName)) PlaySound(position, std::move(clip), volume, type);
}

void MgrMusic::PlaySound(const engine::Vec3& position, ClipPtr clip, float volume, SoundType type) {
    // The checks are repeated here because the PlaySound component calls this overload directly
    // with a clip.
    if (!playClip || teamTalk || !clip) return;
    engine::AudioSource* source = nullptr;
    if (!_pools.empty()) {
        // The oldest entry is taken. Its handle may be empty if the object went with its scene;
        // the entry is dropped and a new object is made below.
        source = _pools.front().Get();
        _pools.pop_front();
    }
    if (!source) {
        engine::GameObject* go = engine::GameObject::Create("PoolSound");
        source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        go->AddComponent<SoundDuration>();
    }
    engine::GameObject& go = source->gameObject();
    SoundDuration* duration = go.GetComponent<SoundDuration>();
    if (!duration) duration = go.AddComponent<SoundDuration>();
    source->spatialBlend = type == SoundType::Sound2D ? 0.0f : 1.0f;
    // A reused object may still sit under the pool holder, inactive; it is detached and switched
    // on before it plays.
    go.transform().SetParent(nullptr);
    go.SetActive(true);
    source->SetVolume(volume);
    go.transform().SetPosition(position);
    // The length must be read before the move, which leaves clip empty.
    const float length = clip->length;
    source->SetClip(std::move(clip));
    duration->DestroyDelay(length);
    source->Play();
}

// Expects a source that has finished and is not already in the pool: nothing here checks for
// duplicates, and a source queued twice would be handed out to two sounds.
void MgrMusic::RecycleSound(engine::AudioSource* source) {
    if (!source) return;
    engine::GameObject& go = source->gameObject();
    go.transform().SetParent(poolHolder ? poolHolder() : nullptr);
    go.SetActive(false);
    go.transform().SetPosition(engine::Vec3(0.0f));
    _pools.emplace_back(source);
}

MgrMusic::ClipPtr MgrMusic::GetAudioClip(std::string_view soundName) const {
    if (soundName.empty()) return nullptr;
    if (auto it = _audioClipDic.find(soundName); it != _audioClipDic.end()) return it->second;
    return nullptr;
}

void MgrMusic::SoundPlayShot(const engine::Vec3& position, std::string_view soundName, SoundType type,
                             float volume) {
    if (!playClip) return;
    ClipPtr clip = GetAudioClip(soundName);
    if (!clip) return;
    if (type == SoundType::Sound2D)
        PlayClipByShot(std::move(clip), volume);
    else
        PlayAtPoint3d(position, std::move(clip), volume);
}

// All flat one-shots share this source, so a new one replaces the clip of the one still sounding.
void MgrMusic::PlayClipByShot(ClipPtr clip, float volume, float /*delay*/) {
    if (!clip) return;
    if (!shot) {
        // Not under the manager: it goes with the scene and is made again after a load.
        engine::GameObject* go = engine::GameObject::Create("SoundClip Shot");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        shot = source;
        shotObject = go;
    }
    engine::AudioSource* source = shot.Get();
    source->SetPitch(1.0f);
    source->SetVolume(volume);
    source->loop = false;
    source->SetClip(std::move(clip));
    source->Play();
}

void MgrMusic::PlayAtPoint3d(const engine::Vec3& position, ClipPtr clip, float volume) {
    engine::AudioSource::PlayClipAtPoint(std::move(clip), position, volume);
}

void MgrMusic::SoundAllPause() {
    // The loop flag is what spares the music, which is created with loop on. Sources the manager
    // did not create are paused as well.
    for (engine::AudioSource* source : engine::Engine::Get().FindObjectsOfType<engine::AudioSource>())
        if (!source->loop) source->Pause();
}

// Names are those given at creation: "LoopSound" for music from BGMPlay, "SoundClip _ 12" for
// table id 12. Only the first match is handled, and pooled effects are not children of the
// manager, so they are not found.
void MgrMusic::SoundStop(std::string_view objName) {
    for (engine::GameObject* child : gameObject().ChildObjects()) {
        if (child->name() != objName) continue;
        if (auto* source = child->GetComponent<engine::AudioSource>()) source->Pause();
        return;
    }
}

void MgrMusic::StopVoiceForADS() {
    for (engine::AudioListener* listener :
         engine::Engine::Get().FindObjectsOfType<engine::AudioListener>(true))
        listener->SetEnabled(false);
}

// Enables each listener found; which ones were on before StopVoiceForADS is not remembered.
void MgrMusic::ReplayForADS() {
    for (engine::AudioListener* listener :
         engine::Engine::Get().FindObjectsOfType<engine::AudioListener>(true))
        listener->SetEnabled(true);
}

}  // namespace core
