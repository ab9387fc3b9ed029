/*
 * Derives an effect's state from its elapsed effect time. While running, that is a stored part
 * plus the game time since runningSince, scaled by speed; paused or not playing, it is the stored
 * part alone. Stop, Pause and SetSimulationSpeed fold the running part into the stored one before
 * they change anything that affects it. The queries then compare the result with delay, duration
 * and lifetime.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/render/FieldHelpers.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

double ParticleSystem::Elapsed() const {
    if (!playing) return elapsedBefore;
    if (paused) return elapsedBefore;
    return elapsedBefore + (Time::timeAsDouble() - runningSince) * speed;
}

void ParticleSystem::Fold() {
    elapsedBefore = Elapsed();
    runningSince = Time::timeAsDouble();
}

// With delay 0, duration 5 and lifetime 5 a non-looping effect ends at 10. Stopping emission at 2
// ends it at 7, looping or not, once the last particles have had their lifetime.
bool ParticleSystem::isPlaying() const {
    if (!playing || paused) return false;
    double t = Elapsed();
    if (stoppedAt >= 0) return t < stoppedAt + startLifetime;
    if (looping) return true;
    return t < startDelay + durationValue + startLifetime;
}

bool ParticleSystem::isEmitting() const {
    if (!isPlaying() || stoppedAt >= 0) return false;
    return looping || Elapsed() < startDelay + durationValue;
}

float ParticleSystem::time() const {
    double t = std::max(0.0, Elapsed() - startDelay);
    // Without a duration there is no cycle, and fmod by zero would give NaN.
    if (durationValue <= 0) return 0.0f;
    // With delay 1 and duration 5, an elapsed time of 13 gives 12, which becomes 2 when looping
    // and 5 when not.
    if (looping) t = std::fmod(t, static_cast<double>(durationValue));
    return static_cast<float>(std::min(t, static_cast<double>(durationValue)));
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        ++p.plays;
        if (p.playing && p.paused) {
            p.paused = false;
            // Restarting the clock here leaves the paused time out: paused at 3 and resumed, the
            // effect stands at 5 two seconds later at speed 1.
            p.runningSince = Time::timeAsDouble();
            return;
        }
        if (p.isPlaying() && p.stoppedAt < 0) return;  // already running: keeps its time
        // Reached when the effect is idle, finished or fading out after Stop; each case starts
        // again from 0.
        p.playing = true;
        p.paused = false;
        p.elapsedBefore = 0.0;
        p.runningSince = Time::timeAsDouble();
        p.stoppedAt = -1.0;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        ++p.stops;
        if (!p.playing) return;
        p.Fold();
        if (behavior == StopBehavior::StopEmittingAndClear) {
            p.playing = false;
            p.paused = false;
            p.elapsedBefore = 0.0;
            p.stoppedAt = -1.0;
        } else if (p.stoppedAt < 0) {
            // A repeated Stop keeps the first stop time, so it cannot prolong the fade-out.
            p.stoppedAt = p.elapsedBefore;
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (!p.playing || p.paused) return;
        p.Fold();
        p.paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Particles gone: a stopped effect ends at once; a running one keeps emitting.
        if (p.stoppedAt >= 0) {
            p.playing = false;
            p.paused = false;
            p.stoppedAt = -1.0;
            p.elapsedBefore = 0.0;
        }
    });
}

void ParticleSystem::SetDuration(float seconds) { durationValue = std::max(0.0f, seconds); }

void ParticleSystem::SetLoop(bool value) { looping = value; }

void ParticleSystem::SetSimulationSpeed(float value) {
    // The time so far must be folded at the old speed: 4 seconds at speed 1, then 3 at speed 2,
    // make 10. Without the fold all 7 would count double and make 14.
    Fold();
    speed = std::max(0.0f, value);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

// Forgets the run entirely, so enabling again without playOnAwake leaves the effect stopped until
// Play.
void ParticleSystem::OnDisable() {
    playing = false;
    paused = false;
    elapsedBefore = 0.0;
    stoppedAt = -1.0;
}

void ParticleSystem::ApplyFields(const FieldReader& f) {
    durationValue = std::max(0.0f, f.Float("duration", durationValue));
    looping = f.Bool("loop", looping);
    speed = std::max(0.0f, f.Float("simulationSpeed", speed));
    startLifetime = f.Float("startLifetime", startLifetime);
    startDelay = f.Float("startDelay", startDelay);
    playOnAwake = f.Bool("playOnAwake", playOnAwake);
    fields::ReadEnabled(f, *this);
}

}  // namespace engine
