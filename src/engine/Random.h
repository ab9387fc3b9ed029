#pragma once
// Randomness as the phone engine gives it.
//   RandomGenerator  one xorshift128 stream (the phone engine's algorithm and seeding), for
//                    code that wants a generator of its own ("a newly created generator").
//   Random           the engine's one shared generator (static), saved and restored by State.
//   CryptoRandom     bytes from the operating system (getrandom), replaceable for tests.
// Everything runs on the main thread; none of this is locked.

#include <cstddef>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

namespace engine {

// The four words of an xorshift128 generator; copy it out and back in to replay a sequence.
struct RandomState {
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;
    bool operator==(const RandomState&) const = default;
};

class RandomGenerator {
public:
    // The default seed is 0, so every newly created generator gives the same sequence.
    explicit RandomGenerator(int seed = 0) { InitState(seed); }

    // Fixed seeding: s0 = seed, each next word = previous * 1812433253 + 1 (all 32-bit).
    void InitState(int seed);
    RandomState state() const { return words; }
    void SetState(const RandomState& state) { words = state; }

    uint32_t NextUInt();  // the raw 32-bit output
    // [min, max): returns min when min == max. When max < min the draw is in (max, min]
    // (min minus an offset in [0, min - max)), as the phone engine does.
    int Range(int min, int max);
    // [min, max], both ends included; the bounds may come in either order.
    float Range(float min, float max);
    float value();  // [0, 1], both ends included (23 random bits / (2^23 - 1))

    glm::vec3 insideUnitSphere();  // uniform in the ball of radius 1
    glm::vec3 onUnitSphere();      // uniform on the sphere of radius 1
    glm::vec2 insideUnitCircle();  // uniform in the disc of radius 1

private:
    RandomState words;
};

// The engine's shared generator. Before any InitState it is seeded from the operating
// system, so only a run that calls InitState (the program's --seed) is reproducible.
class Random {
public:
    using State = RandomState;

    static void InitState(int seed);
    static State state();
    static void SetState(const State& state);

    static int Range(int min, int max);        // see RandomGenerator::Range(int, int)
    static float Range(float min, float max);  // inclusive max
    static float value();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
    static glm::vec2 insideUnitCircle();

    static RandomGenerator& Shared();
};

// Cryptographic bytes (the game's RandomNum takes 4 of them). Tests install a source.
class CryptoRandom {
public:
    using Source = std::function<void(uint8_t* out, size_t count)>;

    static void GetBytes(uint8_t* out, size_t count);
    static uint32_t NextUInt();  // four bytes, little-endian
    // Replaces the source (for deterministic tests); an empty function restores the default.
    static void SetSource(Source source);
    static void ResetSource();
    // Installs a deterministic source from a seed (a splitmix64 stream), for reproducible runs.
    static void SetDeterministicSeed(uint64_t seed);
};

}  // namespace engine
