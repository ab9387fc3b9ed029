/*
 * Pins down two sources of randomness: the seeded generator, whose sequences must be exactly
 * reproducible, and the byte source behind CryptoRandom, which a test can replace. Most generator
 * tests use local RandomGenerator objects and set the state by hand where one exact output is
 * wanted; the shared Random:: functions are then compared with such an object. Random:: and
 * CryptoRandom:: keep state for the whole process, so tests reseed before comparing and call
 * ResetSource after replacing the byte source.
 */
#include "engine/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Random, SeedingIsFixedAndReproducible) {
    // The seeding is spelled out in the header: s0 = seed, then * 1812433253 + 1.
    RandomGenerator g(1001);
    RandomState s = g.state();
    EXPECT_EQ(s.s0, 1001u);
    // Unsigned arithmetic wraps modulo 2^32, so the expected words need no masking.
    EXPECT_EQ(s.s1, 1001u * 1812433253u + 1u);
    EXPECT_EQ(s.s2, s.s1 * 1812433253u + 1u);
    EXPECT_EQ(s.s3, s.s2 * 1812433253u + 1u);

    RandomGenerator a(42), b(42), c(43);
    std::vector<uint32_t> va, vb, vc;
    // The draws are interleaved, so state shared between the generators would make va and vb
    // differ.
    for (int i = 0; i < 100; ++i) {
        va.push_back(a.NextUInt());
        vb.push_back(b.NextUInt());
        vc.push_back(c.NextUInt());
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
}

TEST(Random, XorShiftStepMatchesTheAlgorithm) {
    RandomGenerator g;
    g.SetState({1, 2, 3, 4});
    // t = x ^ (x << 11); w' = (w ^ (w >> 19)) ^ (t ^ (t >> 8))
    uint32_t t = 1u ^ (1u << 11);
    // With this state t is 2049, t ^ (t >> 8) is 2057, and 2057 ^ 4 gives 2061. The other words
    // move down one place and the output becomes the last.
    uint32_t expected = (4u ^ (4u >> 19)) ^ (t ^ (t >> 8));
    EXPECT_EQ(g.NextUInt(), expected);
    EXPECT_EQ(g.state(), (RandomState{2, 3, 4, expected}));
}

TEST(Random, DefaultGeneratorsAllGiveTheSameSequence) {
    RandomGenerator a, b;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Random, IntRangeExcludesMaxAndCoversTheRest) {
    RandomGenerator g(7);
    std::set<int> seen;
    // The seed is fixed, so the outcome is the same on every run; 2000 draws over five values
    // leave practically no chance of a gap.
    for (int i = 0; i < 2000; ++i) {
        int v = g.Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
}

TEST(Random, IntRangeOfEqualBoundsReturnsMinWithoutDrawing) {
    RandomGenerator g(7);
    // The state is compared as well, because a hidden draw would shift every later number of the
    // sequence.
    RandomState before = g.state();
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(-3, -3), -3);
    EXPECT_EQ(g.state(), before);
}

TEST(Random, IntRangeWithMaxBelowMinDrawsBetweenThem) {
    // The phone engine: (max, min], i.e. min minus an offset in [0, min - max).
    RandomGenerator g(9);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The offset runs from 0 to 3, so the results are 10 down to 7.
        int v = g.Range(10, 6);
        ASSERT_GT(v, 6);
        ASSERT_LE(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{7, 8, 9, 10}));
}

TEST(Random, IntRangeSurvivesTheWholeIntSpan) {
    RandomGenerator g(11);
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, which does not fit an int; a signed max - min would overflow.
        int v = g.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        int w = g.Range(INT_MAX, INT_MIN);
        ASSERT_GT(w, INT_MIN);
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(g.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
}

TEST(Random, ValueAndFloatRangeIncludeBothEnds) {
    RandomGenerator g;
    g.SetState({0, 0, 0, 0});  // all-zero state: every output is 0
    EXPECT_EQ(g.value(), 0.0f);
    EXPECT_EQ(g.Range(0.2f, 0.4f), 0.2f);

    // With s0 = 0 the next output is w ^ (w >> 19); for w = 0x7FFFF0 its low 23 bits are all set.
    RandomGenerator h;
    // w >> 19 is 0xF, which fills the four clear low bits and gives 0x7FFFFF, the largest 23-bit
    // number; value() turns that into exactly 1.
    const uint32_t w = 0x7FFFF0u;
    ASSERT_EQ((w ^ (w >> 19)) & 0x7FFFFFu, 0x7FFFFFu);
    h.SetState({0, 0, 0, w});
    EXPECT_EQ(h.value(), 1.0f);
    // value() has moved the state on, so it is set again to get the same output.
    h.SetState({0, 0, 0, w});
    EXPECT_EQ(h.Range(0.1f, 0.3f), 0.3f);  // the max itself, exactly

    RandomGenerator r(3);
    for (int i = 0; i < 5000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float f = r.Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        float b = r.Range(4.0f, -2.5f);  // reversed bounds stay between them
        ASSERT_GE(b, -2.5f);
        ASSERT_LE(b, 4.0f);
    }
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SpherePointsAreWhereTheySayAndSpread) {
    RandomGenerator g(5);
    glm::vec3 sum(0.0f);
    int outerShell = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = g.insideUnitSphere();
        float len = glm::length(p);
        ASSERT_LE(len, 1.0f + 1e-5f);
        // Volume grows with the cube of the radius, so the halving radius is about 0.794. Points
        // uniform in radius would land outside it only about 21% of the time.
        if (len > std::cbrt(0.5f)) ++outerShell;  // half the ball's volume lies outside that radius
        sum += p;
        glm::vec3 q = g.onUnitSphere();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        glm::vec2 c = g.insideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-5f);
    }
    // A coordinate's mean over 20000 points has a standard deviation near 0.003, so 0.03 leaves a
    // wide margin.
    EXPECT_NEAR(sum.x / n, 0.0f, 0.03f);
    EXPECT_NEAR(sum.y / n, 0.0f, 0.03f);
    EXPECT_NEAR(sum.z / n, 0.0f, 0.03f);
    EXPECT_NEAR(static_cast<double>(outerShell) / n, 0.5, 0.03);  // uniform in volume, not in radius
}

TEST(Random, SharedGeneratorReseedsAndRestoresState) {
    Random::InitState(1001);
    int first = Random::Range(0, 100);
    float second = Random::Range(0.0f, 1.0f);
    Random::InitState(1001);
    EXPECT_EQ(Random::Range(0, 100), first);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), second);

    // The game's RandomTool reseeds after every draw with 1001, 1002, ...: same as a fresh generator.
    Random::InitState(1002);
    RandomGenerator fresh(1002);
    EXPECT_EQ(Random::Range(0, 1000), fresh.Range(0, 1000));

    Random::State saved = Random::state();
    std::vector<float> a{Random::value(), Random::value(), Random::value()};
    glm::vec3 pa = Random::insideUnitSphere();
    Random::SetState(saved);
    std::vector<float> b{Random::value(), Random::value(), Random::value()};
    glm::vec3 pb = Random::insideUnitSphere();
    EXPECT_EQ(a, b);
    EXPECT_EQ(pa, pb);
}

TEST(CryptoRandom, DefaultSourceGivesVaryingBytes) {
    CryptoRandom::ResetSource();
    std::vector<uint8_t> a(32), b(32);
    CryptoRandom::GetBytes(a.data(), a.size());
    CryptoRandom::GetBytes(b.data(), b.size());
    EXPECT_NE(a, b);                     // 2^-256 chance of a false failure
    CryptoRandom::GetBytes(nullptr, 0);  // nothing asked, nothing touched
}

TEST(CryptoRandom, InjectedSourceIsUsedAndCanBeRemoved) {
    int calls = 0;
    // The lambda refers to the local calls, so the source must be reset before the test returns.
    // The checks are EXPECT, not ASSERT, so no failure skips the reset.
    CryptoRandom::SetSource([&](uint8_t* out, size_t n) {
        ++calls;
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i + 1);
    });
    uint8_t bytes[4] = {};
    CryptoRandom::GetBytes(bytes, 4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(CryptoRandom::NextUInt(), 0x04030201u);  // little-endian
    CryptoRandom::ResetSource();
    CryptoRandom::GetBytes(bytes, 4);
    // One call came from GetBytes and one from NextUInt, which fetches its four bytes at once; the
    // draw after the reset adds none.
    EXPECT_EQ(calls, 2);
}

TEST(CryptoRandom, DeterministicSeedRepeats) {
    CryptoRandom::SetDeterministicSeed(99);
    uint32_t a = CryptoRandom::NextUInt(), b = CryptoRandom::NextUInt();
    CryptoRandom::SetDeterministicSeed(99);
    EXPECT_EQ(CryptoRandom::NextUInt(), a);
    EXPECT_EQ(CryptoRandom::NextUInt(), b);
    EXPECT_NE(a, b);
    CryptoRandom::ResetSource();
}

}  // namespace
