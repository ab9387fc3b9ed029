/*
 * Times the return of a pooled source: the stored delay is waited out, then the manager, if there
 * still is one, gets the source back.
 */
#include "core/audio/SoundDuration.h"

#include "core/audio/MgrMusic.h"
#include "engine/audio/AudioSource.h"

namespace core {

void SoundDuration::DestroyDelay(float delay) {
    _destroyTime = delay;
    if (_destroyTime > 0.0f) StartCoroutine("IE_DestroyDelay", IE_DestroyDelay());
}

engine::Routine SoundDuration::IE_DestroyDelay() {
    co_await engine::WaitForSeconds(_destroyTime);
    if (MgrMusic* manager = MgrMusic::Instance()) manager->RecycleSound(GetComponent<engine::AudioSource>());
}

}  // namespace core
