#pragma once
// The wall clock: UTC and local calendar time. Simulated by default (it advances with the
// engine's ticks from a settable start), or real (the machine's clock). The time zone is a
// fixed offset from UTC so day boundaries are testable.

#include <cstdint>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
    int dayOfYear = 1;  // 1..366
};

class Clock {
public:
    // 100 ns ticks between 0001-01-01 and 1970-01-01 (both UTC).
    static constexpr int64_t kTicksAt1970 = 621355968000000000LL;
    static constexpr int64_t kTicksPerMs = 10000;

    Clock();

    // Simulated: the wall clock is `unixMs` now and moves only with Advance/Jump.
    void SetSimulated(int64_t unixMs);
    // Real: the wall clock reads the machine's clock (plus any Jump offset).
    void SetReal();
    bool IsSimulated() const { return simulated; }

    void Advance(double seconds);  // called by the engine each frame with real elapsed time
    void Jump(double seconds);     // the clock moves without the game running (background, clock change)

    int64_t UtcNowMs() const;      // milliseconds since 1970-01-01 UTC
    int64_t UtcNowTicks() const;   // 100 ns ticks since 0001-01-01 UTC
    int64_t UnixSeconds() const;   // 64-bit: no 2038 rollover
    int64_t LocalNowMs() const;    // milliseconds since 1970-01-01 in local time
    LocalDateTime LocalNow() const;
    LocalDateTime UtcNow() const;

    void SetTimeZoneOffsetMinutes(int minutes) { zoneOffsetMinutes = minutes; }
    int TimeZoneOffsetMinutes() const { return zoneOffsetMinutes; }

    static LocalDateTime FromUnixMs(int64_t unixMs);
    static int64_t ToUnixMs(const LocalDateTime& t);  // inverse of FromUnixMs

private:
    bool simulated = true;
    int64_t simulatedMs = 0;
    double fractionMs = 0.0;
    int64_t realOffsetMs = 0;
    int zoneOffsetMinutes = 0;
};

}  // namespace engine
