#pragma once
// The runner's `lobby` command: starts the lobby and plays a script of player commands, a
// line each, as touches through the interface's event system, reporting what a player saw.

#include <string>

#include "Boot.h"

namespace CLI {
class App;
}

namespace app {

struct LobbyOptions {
    std::string script;  // empty: standard input
    bool json = false;
};

CLI::App* AddLobbyCommand(CLI::App& cli, LobbyOptions& options);

// Exit codes: 0 the script ran, 2 a bad script line (named by number), 1 the lobby could not start.
int RunLobby(const RunOptions& options, const LobbyOptions& lobby);

}  // namespace app
