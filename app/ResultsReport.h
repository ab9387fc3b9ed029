#pragma once
// The end of a runner match in the lobby: the results window chosen by the room type, what it
// shows, the player's choice (return, video or none), what was credited, any interstitial
// and the leaderboard write's outcome.

#include <string>
#include <vector>

#include "engine/Serialization.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomType.h"

namespace engine {
class Engine;
}

namespace app {

class LobbyRun;

// Catches the leaderboard write's outcome from now on (call before the match).
void WatchResults();

// Reads the results window the lobby opened for the room type, prints what it shows (unless
// quiet), takes `take` ("return", "video", "none"), and waits at most the 5 s time-out for
// the leaderboard write. Returns the "results" and "leaderboard" members of the runner's JSON.
engine::Json ShowResults(engine::Engine& engine, LobbyRun& run, match::RoomType type, const std::string& take,
                         bool quiet);

// Wires the platform bridge's hooks to the battle layer (the network-loss hand-over) and the
// lobby showcase to the effect pool.
void WirePlatformHooks();

}  // namespace app
