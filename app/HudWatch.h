#pragma once
// What the runner reports of the battle HUD's overhead bars and edge arrows (`--hud`): every
// few seconds a snapshot read from the widgets themselves, not from the game state: each bar's
// name, health number and fill, whether it shows and where on the screen, the local hero's
// move-skill ring, and every edge arrow on show; in between, a line whenever a bar is hidden
// or shown again.

#include <string>
#include <utility>
#include <vector>

namespace app {

class HudWatch {
public:
    explicit HudWatch(double everySeconds) : every(everySeconds > 0.0 ? everySeconds : 5.0) {}
    // Looks at the HUD once at `now` (the runner's match clock, seconds); returns the lines of a
    // snapshot when one is due, else nothing.
    std::vector<std::string> Frame(double now);
    // The lines of one snapshot now, due or not (empty without a HUD root).
    static std::vector<std::string> Snapshot(double now);

private:
    double every;
    double next = 0.0;
    double lastNow = 0.0;
    bool seen = false;
    std::vector<std::pair<std::string, bool>> shown;  // player id, bar on show, as last seen
};

}  // namespace app
