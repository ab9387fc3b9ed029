/*
 * Reads the current UTC time in ticks from the live engine's clock, or from the system clock when
 * no engine exists.
 */
#include "core/util/DateHandle.h"

#include "engine/Clock.h"
#include "engine/Engine.h"

#include <chrono>

namespace core {

int64_t DateHandle::UtcNowTicks() {
    if (engine::Engine* live = engine::Engine::Current()) return live->clock().UtcNowTicks();
    using namespace std::chrono;
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // One millisecond is 10000 ticks.
    return TimeStamp1970 + ms * 10000;
}

}  // namespace core
