#pragma once
// What the runner reports of a lava match, frame by frame: the count-down and "GO!", each
// stage's warning, rise and sink with the tiles left, every elimination with its rank, the
// revive window (declined, or taken with a rewarded video when asked), the hand-over of the
// ranked list to the launcher and the room left.

#include <string>
#include <vector>

#include "engine/Serialization.h"

namespace app {

struct LavaSummary {
    struct Elimination {
        std::string id, nickname;
        int rank = 0;
        double t = 0.0;  // seconds after "GO!"
        int stage = 1;   // 1..6 while that sinking stage runs, 7 after the last one
        std::string killedBy = "lava";  // the killer's player id, or "lava"
    };
    struct Stage {
        int number = 0;
        double warning = -1.0, rise = -1.0, sink = -1.0;  // seconds after "GO!"
        int tilesLeft = 0;
    };
    double goAt = -1.0;  // game time of "GO!", seconds after the scene started
    std::vector<Stage> stages;
    std::vector<Elimination> eliminations;
    int revivesOffered = 0, revivesTaken = 0;
    double handOverAt = -1.0, leftAt = -1.0;  // seconds after "GO!"
    std::string finishText;

    engine::Json ToJson() const;
};

class LavaWatch {
public:
    explicit LavaWatch(bool revive) : takeRevive(revive) {}
    // Looks at the match once; returns the lines a player would see since the last look.
    std::vector<std::string> Frame();
    const LavaSummary& Summary() const { return summary; }
    // Seconds after "GO!" (before it: after the scene started).
    double Now() const;

private:
    bool takeRevive;
    LavaSummary summary;
    double sceneStart = -1.0;
    int lastCount = -100;
    int lastClock = 0;
    int lastStanding = 61;
    size_t lastDeaths = 0;
    bool windowOpen = false, handedOver = false, left = false, inMatch = false;
};

}  // namespace app
