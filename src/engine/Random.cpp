/*
 * Provides repeatable random numbers from a four-word state, and separate random bytes from a
 * replaceable source. Ranges, spheres and circles all draw through RandomGenerator::NextUInt, so
 * the number and order of draws decide every later result. Random forwards to one shared
 * generator, while CryptoRandom passes each request to its current source, by default the
 * operating system.
 */
#include "engine/Random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <random>

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

void RandomGenerator::InitState(int seed) {
    // The state must not be all zero, since the shift-and-xor step would then stay at zero. Seed 0
    // is fine: s1 becomes 1.
    words.s0 = static_cast<uint32_t>(seed);
    words.s1 = words.s0 * 1812433253u + 1u;
    words.s2 = words.s1 * 1812433253u + 1u;
    words.s3 = words.s2 * 1812433253u + 1u;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = words.s0 ^ (words.s0 << 11);
    words.s0 = words.s1;
    words.s1 = words.s2;
    words.s2 = words.s3;
    words.s3 = (words.s3 ^ (words.s3 >> 19)) ^ (t ^ (t >> 8));
    return words.s3;
}

int RandomGenerator::Range(int min, int max) {
    // Equal ends return without a draw, so the sequence does not advance.
    if (min == max) return min;
    // The span is computed in 32-bit unsigned so the full int range does not overflow.
    if (min < max) {
        // max is excluded: Range(3, 6) has span 3, and a draw of 7 gives 3 + 7 % 3 = 4.
        uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int>(static_cast<uint32_t>(min) + NextUInt() % span);
    }
    // Reversed ends count down from min, again leaving max out: Range(6, 3) gives 6, 5 or 4.
    uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
    return static_cast<int>(static_cast<uint32_t>(min) - NextUInt() % span);
}

float RandomGenerator::value() {
    // Uses the low 23 bits and divides by their largest value, so both 0 and 1 can occur.
    return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f);
}

float RandomGenerator::Range(float min, float max) {
    float t = value();
    // t == 0 gives min and t == 1 gives max exactly.
    return t * max + (1.0f - t) * min;
}

// A uniform height z spreads points evenly over the surface, because slices of equal height have
// equal area. The max keeps rounding from handing sqrt a negative number.
glm::vec3 RandomGenerator::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, kTwoPi);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 RandomGenerator::insideUnitSphere() {
    glm::vec3 v = onUnitSphere();
    // Volume grows with the cube of the radius, so the cube root evens out the density: a draw of
    // 0.125 gives radius 0.5.
    return v * std::cbrt(value());
}

glm::vec2 RandomGenerator::insideUnitCircle() {
    float a = Range(0.0f, kTwoPi);
    // Area grows with the square of the radius, hence the root: a draw of 0.25 gives radius 0.5.
    float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

// Seeded from the device on first use; InitState or SetState makes the sequence repeatable.
RandomGenerator& Random::Shared() {
    static RandomGenerator shared = [] {
        std::random_device device;
        return RandomGenerator(static_cast<int>(device()));
    }();
    return shared;
}

void Random::InitState(int seed) {
    Shared().InitState(seed);
}
Random::State Random::state() {
    return Shared().state();
}
void Random::SetState(const State& s) {
    Shared().SetState(s);
}
int Random::Range(int min, int max) {
    return Shared().Range(min, max);
}
float Random::Range(float min, float max) {
    return Shared().Range(min, max);
}
float Random::value() {
    return Shared().value();
}
glm::vec3 Random::insideUnitSphere() {
    return Shared().insideUnitSphere();
}
glm::vec3 Random::onUnitSphere() {
    return Shared().onUnitSphere();
}
glm::vec2 Random::insideUnitCircle() {
    return Shared().insideUnitCircle();
}

namespace {

void SystemBytes(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        // May return fewer bytes than asked, so the loop continues from done.
        ssize_t n = getrandom(out + done, count - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // No getrandom (very old kernel or a sandbox): the library's device source.
        std::random_device device;
        // Fills only what is still missing, which also ends the outer loop.
        for (; done < count; ++done) out[done] = static_cast<uint8_t>(device());
    }
}

CryptoRandom::Source& CurrentSource() {
    static CryptoRandom::Source source = SystemBytes;
    return source;
}

}  // namespace

void CryptoRandom::GetBytes(uint8_t* out, size_t count) {
    if (count == 0) return;
    CurrentSource()(out, count);
}

uint32_t CryptoRandom::NextUInt() {
    uint8_t b[4];
    GetBytes(b, sizeof b);
    // The first byte is the lowest, whatever the machine's byte order: 1, 0, 0, 0 gives 1.
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void CryptoRandom::SetSource(Source source) {
    CurrentSource() = source ? std::move(source) : Source(SystemBytes);
}

void CryptoRandom::ResetSource() {
    CurrentSource() = SystemBytes;
}

void CryptoRandom::SetDeterministicSeed(uint64_t seed) {
    // The state lives inside the source itself, so installing the same seed again restarts the
    // sequence.
    SetSource([state = seed](uint8_t* out, size_t count) mutable {
        // Each call starts a new 8-byte word and drops what it does not use, so two 4-byte
        // requests give other bytes than one 8-byte request.
        for (size_t i = 0; i < count;) {
            uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            for (int k = 0; k < 8 && i < count; ++k, ++i) out[i] = static_cast<uint8_t>(z >> (8 * k));
        }
    });
}

}  // namespace engine
