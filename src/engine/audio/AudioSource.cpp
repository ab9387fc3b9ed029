/*
 * Keeps the playback state of one sound source and works out its position in the clip from the
 * real-time clock. Playback is cut into runs: startedAt marks where the present run began, and
 * elapsedBefore banks the clip seconds earned before it. Play, Pause, UnPause, SetPitch and Stop
 * keep that pair up to date, and isPlaying and time are computed from it on demand, so nothing has
 * to tick per frame.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/render/FieldHelpers.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
double RealNow() { return Engine::Get().time().unscaledTime; }
}  // namespace

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    if (value == clipValue) return;
    // Stopping first resets the position, so the seconds counted for the old clip are not carried
    // over to the new one.
    Stop();
    clipValue = std::move(value);
}

void AudioSource::SetVolume(float value) { volumeValue = std::clamp(value, 0.0f, 1.0f); }

void AudioSource::SetPitch(float value) {
    // Banks the time so far at the old pitch before the new one applies, or past seconds would be
    // rescaled too. 2 s at pitch 1 and then 3 s at pitch 2 give 2 + 3 * 2 = 8 clip seconds. While
    // paused, elapsedBefore already holds the position.
    if (playing && !paused) {
        elapsedBefore = Elapsed();
        startedAt = RealNow();
    }
    pitchValue = std::clamp(value, -3.0f, 3.0f);
}

double AudioSource::Elapsed() const {
    if (!playing) return 0.0;
    if (paused) return elapsedBefore;
    return elapsedBefore + (RealNow() - startedAt) * std::abs(pitchValue);
}

void AudioSource::Play() {
    if (!clipValue) {
        Debug::LogWarning("AudioSource on '" + gameObject().name() + "' has no clip to play");
        playing = false;
        return;
    }
    playing = true;
    paused = false;
    elapsedBefore = 0.0;
    startedAt = RealNow();
}

void AudioSource::Pause() {
    if (!playing || paused) return;
    elapsedBefore = Elapsed();
    paused = true;
}

void AudioSource::UnPause() {
    if (!playing || !paused) return;
    paused = false;
    // A fresh start mark leaves the paused stretch out of the count.
    startedAt = RealNow();
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    elapsedBefore = 0.0;
}

bool AudioSource::isPlaying() const {
    if (!playing || paused || !clipValue) return false;
    if (loop) return true;
    // The playing flag stays set when a clip runs out; reaching the length is what ends it here.
    return Elapsed() < clipValue->length;
}

float AudioSource::time() const {
    if (!clipValue || clipValue->length <= 0) return 0.0f;
    double t = Elapsed();
    if (loop) t = std::fmod(t, static_cast<double>(clipValue->length));
    return static_cast<float>(std::min(t, static_cast<double>(clipValue->length)));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float /*volumeScale*/) {
    if (!shot) {
        Debug::LogWarning("AudioSource on '" + gameObject().name() + "': PlayOneShot without a clip");
        return;
    }
    ++oneShots;
    lastOneShotClip = std::move(shot);
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume) {
    if (!clip) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    source->SetVolume(volume);
    source->SetClip(clip);
    source->Play();
    // Removal counts game time: keep the clip whole even when the game runs slowed.
    float scale = std::max(Time::timeScale(), 0.01f);
    // A 4 s clip at time scale 0.5 is given 2 game seconds, which last 4 real ones.
    Destroy(go, clip->length * scale);
    return source;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clipValue) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ApplyFields(const FieldReader& f) {
    if (f.Has("clip")) {
        std::string path = f.String("clip");
        clipValue = path.empty() ? nullptr : Resources::LoadClip(path);
        if (!path.empty() && !clipValue) Debug::LogWarning(f.Context() + ": no clip \"" + path + "\"");
    }
    SetVolume(f.Float("volume", volumeValue));
    SetPitch(f.Float("pitch", pitchValue));
    loop = f.Bool("loop", loop);
    mute = f.Bool("mute", mute);
    spatialBlend = std::clamp(f.Float("spatialBlend", spatialBlend), 0.0f, 1.0f);
    playOnAwake = f.Bool("playOnAwake", playOnAwake);
    priority = f.Int("priority", priority);
    fields::ReadEnabled(f, *this);
}

}  // namespace engine
