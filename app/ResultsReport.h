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

// Opens the window, prints what it shows (unless quiet), takes `take` ("return", "video",
// "none"), and waits at most the 5 s time-out for the leaderboard write. Returns the
// "results" and "leaderboard" members of the runner's JSON.
engine::Json ShowResults(engine::Engine& engine, match::RoomType type,
                         const std::vector<match::PlayerPrivateData>& list, const std::string& take,
                         bool quiet);

// The created platform objects of the lobby scene: the bridge and the ad manager.
void CreatePlatformObjects(bool quiet);

}  // namespace app
