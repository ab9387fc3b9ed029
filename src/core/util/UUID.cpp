/*
 * Builds nine-digit numbers with one shared digit loop; the three functions differ in the
 * generator they hand to it. The RandomTool variant reseeds the shared generator after each of its
 * nine draws.
 */
#include "core/util/UUID.h"

#include "core/util/RandomTool.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace core {

namespace {

template <class Draw>
int NineDigits(Draw&& draw) {
    // The upper bounds are exclusive, so the result lies between 100000000 and 999999999 and fits
    // an int.
    int value = draw(1, 10);
    for (int i = 0; i < 8; ++i) value = value * 10 + draw(0, 10);
    return value;
}

}  // namespace

int UUID::RandomID() {
    const double since = engine::Engine::Current() ? engine::Time::realtimeSinceStartupAsDouble() : 0.0;
    // Going through int64_t keeps the conversion from double in range once the milliseconds exceed
    // an int.
    engine::RandomGenerator fresh(static_cast<int>(static_cast<int64_t>(since * 1000.0)));
    return NineDigits([&](int a, int b) { return fresh.Range(a, b); });
}

std::string UUID::RandomID(std::string_view id1, std::string_view id2, int index) {
    std::string out;
    out.append(id1).append(id2).append(std::to_string(index));
    out.append(std::to_string(NineDigits([](int a, int b) { return RandomTool::Range(a, b); })));
    return out;
}

int UUID::URandomID() {
    return NineDigits([](int a, int b) { return engine::Random::Range(a, b); });
}

}  // namespace core
