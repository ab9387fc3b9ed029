#pragma once
// What the runner reports of the match scene: the game mode that runs and every hero the
// battle manager spawned (who, at which seat, when after the scene started, with which AI
// configuration), gathered frame by frame while the scene lives.

#include <string>
#include <vector>

#include "battle/MyGameManager.h"
#include "engine/Serialization.h"

namespace app {

struct BattleSummary {
    std::string scene;
    std::string gameMode;
    int modeState = 0;
    double sceneStart = 0.0;  // game time the battle manager was first seen, seconds
    std::vector<battle::MyGameManager::SpawnRecord> spawned;

    // {"scene", "gameMode", "modeState", "spawned": [{"id", "robot", "seat", "aiConfig", "t", "pos"}]}
    engine::Json ToJson() const;
};

class BattleWatch {
public:
    // Looks at the match scene once; returns the lines a player would see for new spawns.
    std::vector<std::string> Frame();
    const BattleSummary& Summary() const { return summary; }

private:
    BattleSummary summary;
    bool seen = false;
};

}  // namespace app
