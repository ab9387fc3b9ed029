#pragma once
// Random and mutated JSON texts for the fuzz tests of the file readers. Runs are counted by
// LAVA_FUZZ_RUNS (a fixed, small number in CI) and drawn from LAVA_FUZZ_SEED (fixed by
// default), so a failure found in a long run replays with the same two variables.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// LAVA_FUZZ_RUNS when set to a positive number, else `ciRuns`.
int FuzzRuns(int ciRuns);
// LAVA_FUZZ_SEED when set, else a fixed seed.
uint64_t FuzzSeed();
// Writes `input` to the file LAVA_FUZZ_LAST names (nothing when unset), before the input is
// tried: after a crash or a hang that file holds the input that caused it.
void KeepLastFuzzInput(const std::string& input);

class JsonFuzzer {
public:
    explicit JsonFuzzer(uint64_t seed) : rng(seed) {}

    // One input: a corpus text mutated byte-wise or by structure, or a random document.
    std::string Next(const std::vector<std::string>& corpus);

    // Pieces, for tests that build their own inputs.
    std::string MutateBytes(std::string text);
    std::string MutateStructure(const std::string& text);
    // A random value; `deep` lets it hold nesting far past any reader's limit (such text is
    // only ever handed to the readers, never parsed and copied by the fuzzer itself).
    std::string RandomValue(int depth, bool deep = true);
    std::string Nested(int levels);  // arrays and objects `levels` deep

    uint64_t Draw(uint64_t bound) { return bound == 0 ? 0 : rng() % bound; }

private:
    std::mt19937_64 rng;  // the engine's generator is the game's; the fuzzer keeps its own
};

}  // namespace testsupport
