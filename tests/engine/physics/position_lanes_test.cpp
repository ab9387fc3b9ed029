// The sync's four-lane tests of positions give the answers of the same questions asked one
// number at a time: whether (v, 1) * 0 and (w, 1) * 0 come out the same (both finite, the same
// signs), and whether a position moved while that holds. Awkward numbers are what they must
// get right: signed zeros, subnormals, the largest finite, infinities and NaNs of either sign.

#include "engine/physics/Lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::lanes::F4;

const std::vector<float>& Awkward() {
    static const std::vector<float> values = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        2.5f,
        -0.375f,
        1e-40f,  // subnormal
        -1e-40f,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
    };
    return values;
}

// One lane at a time: x * 0 and y * 0 the same number with the same bits.
bool SameTimesZeroOneByOne(const float* v, const float* w, int lanes) {
    for (int i = 0; i < lanes; ++i) {
        const float a = v[i] * 0.0f, b = w[i] * 0.0f;
        uint32_t x, y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        if (!(a == b) || x != y) return false;
    }
    return true;
}

// The question as the sync asked it of whole positions: not equal as three numbers, and
// (v, 1) * 0 the same as (w, 1) * 0.
bool MovedOnSameSignsOneByOne(const float* v, const float* w) {
    const bool same = v[0] == w[0] && v[1] == w[1] && v[2] == w[2];
    const float a[4] = {v[0], v[1], v[2], 1.0f}, b[4] = {w[0], w[1], w[2], 1.0f};
    return !same && SameTimesZeroOneByOne(a, b, 4);
}

F4 FromFour(const float* v) {
    F4 out;
    std::memcpy(&out, v, sizeof out);
    return out;
}

std::string Show(const float* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(v[i]) + (std::signbit(v[i]) ? "(-) " : " ");
    return s;
}

TEST(PositionLanesTest, FourLaneTestsAnswerAsTheLanesOneByOne) {
    const std::vector<float>& awkward = Awkward();
    int moved = 0, same = 0, checked = 0;
    auto check = [&](const float* v, const float* w) {
        // Three reads three numbers: what lies after them is not its to read.
        const float v4[4] = {v[0], v[1], v[2], std::numeric_limits<float>::quiet_NaN()};
        const float w4[4] = {w[0], w[1], w[2], -std::numeric_limits<float>::infinity()};
        const F4 a = engine::lanes::Three(v4), b = engine::lanes::Three(w4);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(std::memcmp(&a[i], &v[i], sizeof(float)), 0) << Show(v, 3);
            ASSERT_EQ(std::memcmp(&b[i], &w[i], sizeof(float)), 0) << Show(w, 3);
        }
        ASSERT_EQ(a[3], 0.0f);
        ASSERT_FALSE(std::signbit(a[3]));
        const bool expected = MovedOnSameSignsOneByOne(v, w);
        ASSERT_EQ(engine::lanes::MovedOnSameSigns(a, b), expected) << Show(v, 3) << "| " << Show(w, 3);
        ASSERT_EQ(engine::lanes::MovedOnSameSigns(b, a), expected) << Show(w, 3) << "| " << Show(v, 3);
        // The four-number form, with the fourth lanes taken as they come.
        ASSERT_EQ(engine::lanes::SameTimesZero(FromFour(v4), FromFour(w4)), SameTimesZeroOneByOne(v4, w4, 4))
            << Show(v4, 4) << "| " << Show(w4, 4);
        const float v1[4] = {v[0], v[1], v[2], 1.0f}, w1[4] = {w[0], w[1], w[2], 1.0f};
        ASSERT_EQ(engine::lanes::SameTimesZero(FromFour(v1), FromFour(w1)), SameTimesZeroOneByOne(v1, w1, 4))
            << Show(v1, 4) << "| " << Show(w1, 4);
        moved += expected ? 1 : 0;
        same += SameTimesZeroOneByOne(v1, w1, 4) ? 1 : 0;
        ++checked;
    };
    // Every pair of awkward numbers in each lane, the other lanes ordinary and equal or not.
    for (int lane = 0; lane < 3; ++lane)
        for (float x : awkward)
            for (float y : awkward)
                for (int others = 0; others < 2; ++others) {
                    float v[3] = {1.5f, -2.0f, 3.25f}, w[3] = {1.5f, -2.0f, 3.25f};
                    if (others == 1) w[(lane + 1) % 3] = -7.0f;
                    v[lane] = x;
                    w[lane] = y;
                    check(v, w);
                }
    // Awkward numbers in every lane at once, in a seeded walk.
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, awkward.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        float v[3], w[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = awkward[pick(rng)];
            w[k] = pick(rng) % 3 == 0 ? v[k] : awkward[pick(rng)];
        }
        check(v, w);
    }
    // Both answers came out many times over.
    EXPECT_GT(moved, 500);
    EXPECT_GT(checked - moved, 500);
    EXPECT_GT(same, 500);
}

}  // namespace
