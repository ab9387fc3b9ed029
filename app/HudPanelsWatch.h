#pragma once
// What the runner's --hud reports of the HUD's panels, read from the widgets themselves (texts,
// sprites, active flags), never from the game state behind them: the joining window's count
// and each slot as it fills (number, name, flag, hero icon), the kill banner as it shows,
// changes and hides (killer, victim, kill text), and the warning banner.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace app {

class HudPanelsWatch {
public:
    // Looks at the panels once; `now` is the time the lines carry.
    std::vector<std::string> Frame(double now);

private:
    void WatchJoining(double now, std::vector<std::string>& lines);
    void WatchKillBanner(double now, std::vector<std::string>& lines);
    void WatchWarning(double now, std::vector<std::string>& lines);

    std::string lastCount;
    std::vector<std::string> slotShown;  // per slot: what the last line said ("" while empty)
    bool bannerShown = false;
    std::string bannerText;
    engine::Ref<engine::GameObject> warningPanel;
    int searchWait = 0;
    bool warningShown = false;
    std::string warningText;
};

}  // namespace app
