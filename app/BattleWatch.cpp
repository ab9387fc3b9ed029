/*
 * Gathers what a match scene shows, one look per frame, into console lines and a JSON summary.
 * Frame waits for the battle manager, notes the scene and its start time once, then copies the
 * mode and fresh spawn records into the summary that ToJson writes out. Spawn times in both
 * outputs count from that noted start.
 */
#include "BattleWatch.h"

#include "battle/modes/GameModeManager.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"

#include <cstdio>

namespace app {

engine::Json BattleSummary::ToJson() const {
    engine::Json list = engine::Json::array();
    // t is rounded to the millisecond: 1.23456 s becomes 1234.56, plus 0.5 is cut to 1235, and
    // goes out as 1.235.
    for (const auto& s : spawned)
        list.push_back(
            {{"id", s.ownerId},
             {"robot", s.robot},
             {"seat", s.seat},
             {"aiConfig", s.aiConfig},
             {"t", static_cast<double>(static_cast<int>((s.time - sceneStart) * 1000.0 + 0.5)) / 1000.0},
             {"pos", {s.position.x, s.position.z}}});
    return {{"scene", scene}, {"gameMode", gameMode}, {"modeState", modeState}, {"spawned", list}};
}

std::vector<std::string> BattleWatch::Frame() {
    std::vector<std::string> lines;
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    if (!mgr) return lines;
    engine::Engine& engine = engine::Engine::Get();
    if (!seen) {
        seen = true;
        summary.scene = engine.scenes().GetActiveScene().name;
        summary.sceneStart = engine.time().time;
    }
    if (battle::GameModeManager* modes = battle::GameModeManager::Instance())
        if (battle::GameModeBase* mode = modes->GameMode()) {
            if (summary.gameMode.empty()) lines.push_back(std::string("Game mode ") + mode->Name());
            summary.gameMode = mode->Name();
            summary.modeState = static_cast<int>(mode->ModeState1());
        }
    // The summary's own length marks how far the log was read: with 3 records kept and 5 logged,
    // entries 3 and 4 are new. This needs a log that grows at its end.
    const auto& log = mgr->SpawnLog();
    for (size_t i = summary.spawned.size(); i < log.size(); ++i) {
        const auto& s = log[i];
        char line[160];
        std::snprintf(line, sizeof line, "  t=%.2fs spawned %s %s at seat %d%s", s.time - summary.sceneStart,
                      s.robot ? "robot" : "hero", s.ownerId.c_str(), s.seat,
                      s.robot ? (" (AIConfig " + std::to_string(s.aiConfig) + ")").c_str() : "");
        lines.emplace_back(line);
        summary.spawned.push_back(s);
    }
    return lines;
}

}  // namespace app
