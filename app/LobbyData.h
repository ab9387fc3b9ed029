#pragma once
// The runner's data side of the lobby: the profile folder's preferences, the reference
// tables, the login and the energy service, and a few lines of what the lobby would show.

#include <cstdio>
#include <filesystem>

namespace app {

// Opens the preferences of the profile folder. A file that did not load cleanly was kept
// aside by the store; that is reported, the login is told (so it never wipes on a guess),
// and the run goes on with what could be read.
bool OpenLobbyProfile(const std::filesystem::path& folder);

// Loads the 32 tables, logs in (creating the profile on the first run) and prints the
// player's data side to `out`. Tables that failed are named on stderr.
void ShowLobbyData(std::FILE* out);

// Prints the player's data side to `out` after a login that has already run (the lobby's
// own start-up, say). Tables that failed are named on stderr.
void PrintLobbyData(std::FILE* out);

}  // namespace app
