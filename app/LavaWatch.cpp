/*
 * Follows a lava match from its count-down to the ranked result, as console lines and as a summary
 * for JSON. Frame compares the mode's count-down, drop clock, standing tiles, death list and
 * revive window with the values it last saw, and turns differences into lines and summary entries.
 * It also acts on the game, because it answers the revive window itself. Times come from Now,
 * whose zero moves from the scene start to the GO. Once the room is left, Frame reports nothing
 * more.
 */
#include "LavaWatch.h"

#include <algorithm>

#include <cstdio>

#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "hud/WndReborn.h"
#include "match/LaunchManager.h"
#include "net/Network.h"

namespace app {

namespace {

// The format must take one floating-point value and then one string; a line without a string part
// passes "" for a closing %s.
std::string Format(const char* format, double t, const std::string& rest) {
    char line[256];
    std::snprintf(line, sizeof line, format, t, rest.c_str());
    return line;
}

}  // namespace

engine::Json LavaSummary::ToJson() const {
    engine::Json stageList = engine::Json::array();
    for (const Stage& s : stages)
        stageList.push_back({{"stage", s.number},
                             {"warning", s.warning},
                             {"rise", s.rise},
                             {"sink", s.sink},
                             {"tilesLeft", s.tilesLeft}});
    engine::Json out = engine::Json::array();
    for (const Elimination& e : eliminations)
        out.push_back({{"id", e.id},
                       {"nickname", e.nickname},
                       {"rank", e.rank},
                       {"t", e.t},
                       {"stage", e.stage},
                       {"killedBy", e.killedBy}});
    return {{"stages", stageList},          {"eliminations", out},      {"revivesOffered", revivesOffered},
            {"revivesTaken", revivesTaken}, {"handOverAt", handOverAt}, {"leftAt", leftAt},
            {"finishText", finishText}};
}

// A negative goAt means the match has not started. With the scene noted at 12 s and GO 5 s later,
// engine time 20 gives 8 before GO is recorded and 3 after.
double LavaWatch::Now() const {
    const double t = engine::Engine::Get().time().time - sceneStart;
    return summary.goAt < 0.0 ? t : t - summary.goAt;
}

std::vector<std::string> LavaWatch::Frame() {
    std::vector<std::string> lines;
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    auto* mode = modes ? dynamic_cast<battle::GameMode_WarlockBattle*>(modes->GameMode()) : nullptr;
    // Stands before the test for a missing mode, so leaving is still recorded when the mode has
    // gone along with the room.
    if (inMatch && !left && !net::Network::InRoom()) {
        left = true;
        summary.leftAt = Now();
        lines.push_back(Format("  t=%.2fs the room is left%s", summary.leftAt, ""));
    }
    if (!mode || left) return lines;
    if (!inMatch) {
        inMatch = true;
        sceneStart = engine::Engine::Get().time().time;
    }
    // Each number is announced when it appears, not once per frame. Zero is passed over, and the
    // GO line below follows instead.
    if (summary.goAt < 0.0 && mode->CountDownSecondLeft() != lastCount && mode->CountDownSecondLeft() > 0) {
        lastCount = mode->CountDownSecondLeft();
        lines.push_back("  Count-down: " + std::to_string(lastCount));
    }
    if (summary.goAt < 0.0 && mode->ModeState1() == battle::ModeState::Start) {
        // Measured directly from the scene start, because from this assignment on Now counts from
        // GO.
        summary.goAt = engine::Engine::Get().time().time - sceneStart;
        char line[96];
        std::snprintf(line, sizeof line, "  GO! (%.2f s after the scene started)", summary.goAt);
        lines.emplace_back(line);
    }
    const int clock = mode->DropClockTime();
    // Acts on a change of the clock, so a value that lasts several frames is reported once.
    if (clock != lastClock) {
        // Gives the stage in progress, or opens a new one when there is none or the last has sunk.
        // A warning at 10 opens stage 1, the rise at 13 fills in the same stage, its sinking
        // closes it, and the next warning opens stage 2.
        auto stage = [&]() -> LavaSummary::Stage& {
            if (summary.stages.empty() || summary.stages.back().sink >= 0.0)
                summary.stages.push_back({static_cast<int>(summary.stages.size()) + 1});
            return summary.stages.back();
        };
        if (clock == 10) {
            stage().warning = Now();
            lines.push_back(
                Format("  t=%.2fs stage %s: lava warning", Now(), std::to_string(stage().number)));
        } else if (clock == 13) {
            stage().rise = Now();
            lines.push_back(Format("  t=%.2fs stage %s: tiles rise", Now(), std::to_string(stage().number)));
        }
        lastClock = clock;
    }
    if (battle::WarLockScene* scene = battle::WarLockScene::Instance()) {
        const int standing = scene->StandingCount();
        if (standing != lastStanding ||
            (lastClock == 0 && !summary.stages.empty() && summary.stages.back().sink < 0 &&
             summary.stages.back().rise >= 0.0)) {
            // An open stage is closed by a change in the tile count, or by the clock standing at 0
            // after a rise, which covers a round that leaves the count as it was. A change with no
            // stage open just refreshes lastStanding.
            if (!summary.stages.empty() && summary.stages.back().sink < 0.0) {
                LavaSummary::Stage& s = summary.stages.back();
                s.sink = Now();
                s.tilesLeft = standing;
                lines.push_back(Format(
                    "  t=%.2fs stage %s", Now(),
                    std::to_string(s.number) + ": tiles sink, " + std::to_string(standing) + " tiles left"));
            }
            lastStanding = standing;
        }
    }
    const auto& deaths = mode->AllDeathData();
    for (size_t i = lastDeaths; i < deaths.size(); ++i) {
        const auto& [id, record] = deaths[i];
        // A death belongs to the stage after those already sunk: with two sunk it is stage 3. The
        // cap keeps a death after the seventh sinking at 7. A sinking noted earlier in this same
        // call counts already.
        int sunk = 0;
        for (const LavaSummary::Stage& s : summary.stages) sunk += s.sink >= 0.0 ? 1 : 0;
        // An empty id or "0" means that no player made the kill, and it is written as "lava".
        const std::string& killer = record.wasKilledby_ID;
        summary.eliminations.push_back({id, record.NickName, record.Rank, Now(), std::min(sunk + 1, 7),
                                        killer.empty() || killer == "0" ? "lava" : killer});
        // The winner is in the death list too, with rank 1, and so also lands in the eliminations.
        const bool winner = record.Rank == 1;
        lines.push_back(
            Format("  t=%.2fs %s", Now(),
                   record.NickName + (winner ? " is the last hero standing: rank 1"
                                             : " is eliminated: rank " + std::to_string(record.Rank))));
    }
    lastDeaths = deaths.size();
    hud::WndReborn* wnd = hud::WndReborn::Instance();
    const bool open = wnd && wnd->gameObject().activeInHierarchy();
    // Answers the window in the frame it opens; while it stays open no second answer is given.
    if (open && !windowOpen) {
        ++summary.revivesOffered;
        lines.push_back(Format("  t=%.2fs revive window (%s)", Now(),
                               std::to_string(wnd->CountDown()) + " s to decide" +
                                   (wnd->RebornButtonShown() ? ", video ready" : ", no video")));
        // Without the video button the window is declined even when revives are wanted.
        if (takeRevive && wnd->RebornButtonShown()) {
            lines.push_back("    revive taken: the rewarded video plays");
            ++summary.revivesTaken;
            wnd->OnRebornForAds();
        } else {
            lines.push_back("    revive declined");
            wnd->Exit();
        }
    }
    // Read again instead of reusing open, because the answer above may have closed the window. A
    // window that reopens by the next frame then still counts as a new offer.
    windowOpen = wnd && wnd->gameObject().activeInHierarchy();
    match::LaunchManager* launch = match::LaunchManager::instance();
    // The end state alone is not enough: the launcher's list must be filled as well. The flag
    // keeps the finish to one line.
    if (!handedOver && launch && !launch->allPlayerDataList.empty() &&
        mode->ModeState1() == battle::ModeState::End) {
        handedOver = true;
        summary.handOverAt = Now();
        summary.finishText = mode->FinishText();
        lines.push_back(Format("  t=%.2fs finish: \"%s\"; the ranked list goes to the launcher", Now(),
                               summary.finishText));
    }
    return lines;
}

}  // namespace app
