/*
 * Keeps time as milliseconds since 1970 UTC and derives ticks, seconds and calendar fields from
 * that count. The count is either a stored one that Advance and Jump move, or the system clock
 * plus the offset Jump has built up. Local time is the UTC count shifted by a fixed number of
 * minutes, then split by the same code as UTC.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {

int64_t SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Rounds down where plain division truncates toward zero, so times before 1970 land in the right
// day or second: FloorDiv(-1, 1000) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 from a civil date and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Moves day zero to 0000-03-01, the start of a 400-year era of 146097 days.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

}  // namespace

Clock::Clock() : simulatedMs(SystemNowMs()) {}

void Clock::SetSimulated(int64_t unixMs) {
    simulated = true;
    simulatedMs = unixMs;
    fractionMs = 0.0;
}

void Clock::SetReal() {
    simulated = false;
    realOffsetMs = 0;
}

void Clock::Advance(double seconds) {
    if (!simulated || seconds <= 0) return;
    // The part below a millisecond is carried over: a 16.6 ms frame adds 16 and leaves 0.6 for the
    // next.
    fractionMs += seconds * 1000.0;
    double whole = std::floor(fractionMs);
    simulatedMs += static_cast<int64_t>(whole);
    fractionMs -= whole;
}

void Clock::Jump(double seconds) {
    // Takes negative values too, unlike Advance, and leaves fractionMs alone.
    int64_t ms = static_cast<int64_t>(std::llround(seconds * 1000.0));
    if (simulated)
        simulatedMs += ms;
    else
        realOffsetMs += ms;
}

int64_t Clock::UtcNowMs() const { return simulated ? simulatedMs : SystemNowMs() + realOffsetMs; }

int64_t Clock::UtcNowTicks() const {
    double frac = simulated ? fractionMs : 0.0;
    return kTicksAt1970 + UtcNowMs() * kTicksPerMs + static_cast<int64_t>(frac * kTicksPerMs);
}

int64_t Clock::UnixSeconds() const { return FloorDiv(UtcNowMs(), 1000); }

int64_t Clock::LocalNowMs() const { return UtcNowMs() + static_cast<int64_t>(zoneOffsetMinutes) * 60000; }

LocalDateTime Clock::LocalNow() const { return FromUnixMs(LocalNowMs()); }

LocalDateTime Clock::UtcNow() const { return FromUnixMs(UtcNowMs()); }

LocalDateTime Clock::FromUnixMs(int64_t unixMs) {
    LocalDateTime t;
    int64_t days = FloorDiv(unixMs, 86400000);
    int64_t msOfDay = unixMs - days * 86400000;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    // The remainder is -6 to 6, so adding 11 keeps it positive: day 0 gives 4, day -1 gives 3.
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
    return t;
}

int64_t Clock::ToUnixMs(const LocalDateTime& t) {
    int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return days * 86400000 + static_cast<int64_t>(t.hour) * 3600000 + static_cast<int64_t>(t.minute) * 60000 +
           static_cast<int64_t>(t.second) * 1000 + t.millisecond;
}

}  // namespace engine
