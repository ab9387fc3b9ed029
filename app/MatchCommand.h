#pragma once
// The runner's `match` command: one match from the lobby's battle button to the lobby's
// return (or a time limit), printed as a player would see it, or as one JSON object.

#include <string>

#include "Boot.h"

namespace CLI {
class App;
}

namespace app {

struct MatchOptions {
    std::string mode = "lava-rank";  // lava-rank | endless | season | guide
    double maxSeconds = 600.0;       // simulated seconds before the run stops
    bool json = false;
    std::string results = "return";  // return | video | none: what the player does on the results window
    double dropNetworkAt = -1.0;     // simulated second when reachability goes off; < 0 never
    bool revive = false;  // take the revive offer with the stand-in rewarded video
    bool autoplay = false;  // the AI plays the local hero
    std::string stick;      // a scripted finger on the move stick ("T:down; T:drag X Y; T:up")
    bool hud = false;        // print what the battle HUD shows, read from its widgets
    double hudEvery = 5.0;   // seconds between the HUD's bar snapshots
};

// Declares the subcommand and its options on the program's command line.
CLI::App* AddMatchCommand(CLI::App& cli, MatchOptions& options);

// Exit codes: 0 the match ran, 1 it could not start, 2 a bad --stick script (the reason on stderr).
int RunMatch(const RunOptions& options, const MatchOptions& match);

}  // namespace app
