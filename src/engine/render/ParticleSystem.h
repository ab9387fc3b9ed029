#pragma once
// A particle effect as state: whether it plays, how long it has run (game time times its
// simulation speed) and its duration. A non-looping effect stops playing once its duration
// and its particles' lifetime have passed. Nothing is simulated per frame: the time is
// worked out when asked.

#include "engine/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    enum class StopBehavior { StopEmittingAndClear, StopEmitting };

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);

    bool isPlaying() const;
    bool isPaused() const { return paused; }
    bool isStopped() const { return !isPlaying() && !paused; }
    bool isEmitting() const;
    float time() const;  // seconds into the current cycle

    float duration() const { return durationValue; }
    void SetDuration(float seconds);
    bool loop() const { return looping; }
    void SetLoop(bool value);
    float simulationSpeed() const { return speed; }
    void SetSimulationSpeed(float value);  // negative values count as 0
    float startLifetime = 5.0f;  // seconds a particle lives
    float startDelay = 0.0f;
    bool playOnAwake = true;

    int playCount() const { return plays; }  // calls of Play, for tests and tools
    int stopCount() const { return stops; }

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "ParticleSystem"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double Elapsed() const;  // seconds of effect time since Play
    void Fold();             // moves the running time into `elapsedBefore`
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    float durationValue = 5.0f;
    bool looping = true;
    float speed = 1.0f;
    bool playing = false;
    bool paused = false;
    double elapsedBefore = 0.0;  // effect seconds before `runningSince`
    double runningSince = 0.0;   // game time the current run began
    double stoppedAt = -1.0;     // effect seconds when emission stopped (-1: still emitting)
    int plays = 0;
    int stops = 0;
};

}  // namespace engine
