#pragma once
// The runner's view of the robot AI: with --autoplay it hands the local hero to the AI the way
// the tutorial room does (level 3, a configuration 1..15 drawn from the seeded generator),
// leaving it the local player in everything else; it keeps, per player, what the AI did
// (configuration, level, casts, move-skill casts, times each rule was taken).

#include <cstdint>
#include <map>
#include <string>

#include "engine/Serialization.h"

namespace app {

struct AiStats {
    int config = 0, level = 0, casts = 0, moveSkillCasts = 0;
    std::map<int, int> rules;  // rule id -> times taken
    engine::Json ToJson() const;
};

class AiWatch {
public:
    // `runSeed` picks the local hero's configuration (the run's --seed, or 0).
    AiWatch(bool autoplayOn, int64_t runSeed) : autoplay(autoplayOn), seed(runSeed) {}
    // Once a frame: the hand-over when due, and a fresh copy of every AI's counters.
    void Frame();
    bool HandedOver() const { return handedOver; }
    // Null in JSON for players no AI drove.
    engine::Json StatsOf(const std::string& playerId) const;

private:
    bool autoplay;
    int64_t seed;
    bool handedOver = false;
    int frame = 0;
    std::map<std::string, AiStats> stats;  // by player id
};

}  // namespace app
