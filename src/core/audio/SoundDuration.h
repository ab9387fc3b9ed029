#pragma once
// Sits on each pooled effect-sound object and hands its source back to the audio manager's
// pool once the clip has had time to play.

#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace core {

class SoundDuration : public engine::Component {
public:
    static constexpr const char* kTypeName = "SoundDuration";

    float _destroyTime = 0.0f;  // seconds of game time until the hand-back; 0 or less: never

    // Stores the delay and, when it is above 0, starts the wait; a wait already running on
    // this object is replaced.
    void DestroyDelay(float delay);

    std::string_view TypeName() const override { return kTypeName; }

private:
    engine::Routine IE_DestroyDelay();
};

}  // namespace core
