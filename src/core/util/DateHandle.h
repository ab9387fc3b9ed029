#pragma once
// Time stamps from the device's UTC wall clock in ticks of 100 ns since 0001-01-01 (the
// engine's clock: simulated in tests and headless runs). Divisions cut toward zero.
// GetTimeStampMs is the clock of the millisecond timers.

#include <cstdint>

namespace core {

class DateHandle {
public:
    static constexpr int64_t TimeStamp1970 = 621355968000000000LL;  // ticks of 1970-01-01 00:00 UTC

    static int64_t UtcNowTicks();

    static int64_t GetTimeStampMs(int64_t offsetTicks) { return (UtcNowTicks() - offsetTicks) / 10000; }
    static int64_t GetTimeStampSec(int64_t offsetTicks) { return (UtcNowTicks() - offsetTicks) / 10000000; }
    static int64_t GetTimeStampUsec(int64_t offsetTicks) { return (UtcNowTicks() - offsetTicks) / 10; }
    static int64_t GetTimeStamp1970Sec(int64_t offsetTicks) {
        return (UtcNowTicks() - offsetTicks - TimeStamp1970) / 10000000;
    }
    static int64_t GetTimeStamp1970Ms(int64_t offsetTicks) {
        return (UtcNowTicks() - offsetTicks - TimeStamp1970) / 10000;
    }
    static int64_t GetTimeStamp1970Usec(int64_t offsetTicks) {
        return (UtcNowTicks() - offsetTicks - TimeStamp1970) / 10;
    }
    static int64_t GetLongTimeStamp1970() { return UtcNowTicks() - TimeStamp1970; }
    static int64_t Ticks2Second(int64_t ticks) { return ticks / 10000000; }
    static int64_t Ticks2Ms(int64_t ticks) { return ticks / 10000; }
    static int64_t Ticks2Usec(int64_t ticks) { return ticks / 10; }
};

}  // namespace core
