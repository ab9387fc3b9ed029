#pragma once
// Sound as state: a source plays a clip (whose length comes from the clip manifest) at a
// volume and pitch, looping or not; whether it is still playing is worked out from real
// time, since sound does not stop when the game's time scale does. One-shots are counted,
// not mixed. A source on an object that is deactivated stops; playOnAwake starts it again
// when the object comes back. The audio listener is only an on/off flag headless.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

struct AudioClip;

class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clipValue; }
    void SetClip(std::shared_ptr<const AudioClip> value);
    float volume() const { return volumeValue; }
    void SetVolume(float value);  // clamped to 0..1
    float pitch() const { return pitchValue; }
    void SetPitch(float value);   // clamped to -3..3
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 flat (2-D) .. 1 positioned (3-D)
    bool playOnAwake = true;
    int priority = 128;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    float time() const;  // seconds into the clip

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    int oneShotCount() const { return oneShots; }
    const std::shared_ptr<const AudioClip>& lastOneShot() const { return lastOneShotClip; }

    // Plays `clip` once at `position` from a new object that removes itself when the clip
    // ends; returns its source (null without a clip).
    static AudioSource* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume = 1.0f);

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "AudioSource"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double Elapsed() const;  // clip seconds since Play, pauses excluded

    std::shared_ptr<const AudioClip> clipValue;
    std::shared_ptr<const AudioClip> lastOneShotClip;
    float volumeValue = 1.0f;
    float pitchValue = 1.0f;
    bool playing = false;
    bool paused = false;
    double startedAt = 0.0;     // real time the current run began
    double elapsedBefore = 0.0; // clip seconds played before the current run
    int oneShots = 0;
};

class AudioListener : public Component {
public:
    std::string_view TypeName() const override { return "AudioListener"; }
};

}  // namespace engine
