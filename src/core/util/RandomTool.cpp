#include "core/util/RandomTool.h"

#include "core/util/CommonFunction.h"
#include "core/util/ProfileValues.h"
#include "engine/Random.h"

#include <limits>

namespace core {

void RandomTool::Reseed() {
    ++_seed;
    if (_seed == std::numeric_limits<int>::max()) _seed = kFirstSeed;
    engine::Random::InitState(_seed);
}

int RandomTool::Range(int min, int max) {
    const int result = engine::Random::Range(min, max);
    Reseed();
    return result;
}

float RandomTool::Range(float min, float max) {
    const float result = engine::Random::Range(min, max);
    Reseed();
    return result;
}

std::string RandomTool::GetRandomName() {
    const std::string nickname = ProfileValues::PlayerNickname();
    // At most one pass over the names left: a table that refills itself when drawn empty
    // must not spin when it holds only the nickname or empty names.
    int attempts = nameSource ? nameSource->Count() : 0;
    while (nameSource && nameSource->Count() > 0 && attempts-- > 0) {
        const int count = nameSource->Count();
        // The last row is drawn only when it is the only one left, as the robot fillers expect.
        const int index = count > 1 ? engine::Random::Range(0, count - 1) : 0;
        std::string name = nameSource->DisplayNameAt(index);
        nameSource->RemoveAt(index);
        if (!name.empty() && name != nickname) return name;
    }
    // An exhausted table would otherwise leave the caller without a name (or spin forever).
    return CommonFunction::GetRandomString(5);
}

}  // namespace core
