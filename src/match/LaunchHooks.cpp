/*
 * Builds and holds the single set of hooks the launcher calls through. Get hands out a reference
 * to it, so a layer replaces a hook by assigning to the member, and Reset puts fresh defaults over
 * the whole set. Some defaults log the call and some do nothing, while the queries return an
 * answer that lets the launcher carry on alone.
 */
#include "match/LaunchHooks.h"

#include "engine/Log.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/PlatformSdk.h"
#include "match/PlayerPrivateData.h"

namespace match {

namespace {

void Say(const std::string& line) {
    engine::Debug::Log("[match] " + line);
}

// Every member needs a value here, because calling an empty std::function throws
// std::bad_function_call. A hook added to the struct needs its default in this function too.
LaunchHooks MakeDefaults() {
    // Stand-ins for the windows keep their open flags, as the real windows would.
    auto waitOpenFlag = std::make_shared<bool>(false);
    // The lambdas capture the shared pointer by value, so the three of one window see the same
    // flag, and it outlives this function.
    auto wait4OpenFlag = std::make_shared<bool>(false);
    LaunchHooks h;
    h.waitIsOpen = [waitOpenFlag] { return *waitOpenFlag; };
    h.waitOpen = [waitOpenFlag] {
        *waitOpenFlag = true;
        Say("wait window opened");
    };
    h.waitClose = [waitOpenFlag] {
        *waitOpenFlag = false;
        Say("wait window closed");
    };
    h.waitActiveRoot = [](bool active) {
        Say(std::string("wait window root ") + (active ? "shown" : "hidden"));
    };
    h.waitRefreshNum = [](int num, int total) {
        Say("wait window count " + std::to_string(num) + "/" + std::to_string(total));
    };
    h.waitUpdate = [](int modelId, const std::string& name, const std::string& country) {
        Say("wait window slot: " + name + " (" + country + ") hero " + std::to_string(modelId));
    };
    h.waitSetTextInfo = [](const std::string&) {};
    h.wait4IsOpen = [wait4OpenFlag] { return *wait4OpenFlag; };
    h.wait4Open = [wait4OpenFlag] {
        *wait4OpenFlag = true;
        Say("endless wait overlay opened");
    };
    h.wait4Close = [wait4OpenFlag] {
        *wait4OpenFlag = false;
        Say("endless wait overlay closed");
    };
    h.comboAddRecord = [](const std::string& killer, const std::string& killed, int times, int, int, int,
                          int) {
        Say("kill feed: " + killer + " defeated " + killed + " (streak " + std::to_string(times) + ")");
    };
    // Answers yes, so a launcher running without a lobby is not told that its windows are still to
    // come.
    h.lobbyWindowsReady = [] { return true; };
    h.enableLobbyListener = [] {};
    h.openResults = [](RoomType type, const std::vector<PlayerPrivateData>& list) {
        Say(std::string("results window for ") + RoomTypeName(type) + " with " + std::to_string(list.size()) +
            " records");
    };
    h.gameCountDownEverySec = [](int) {};
    h.modeShowWarning = [](int lavaState, int plan) {
        Say("lava warning " + std::to_string(lavaState) + " plan " + std::to_string(plan));
    };
    h.modeCountDownOver = [] { Say("count-down over"); };
    h.battleManagerExists = [] { return false; };
    h.setLavaTimerText = [](const std::string& text) { Say("lava timer " + text); };
    h.refreshTowerCount = [](const std::vector<uint8_t>&) {};
    h.refreshFlagShow = [](int, int, int, bool) {};
    h.beginCreateRobots = [] { Say("no battle manager to spawn the robots"); };
    h.createRobotByModelId = [](int model, int id, const engine::Vec3&) {
        Say("no battle manager to spawn robot " + std::to_string(id) + " (hero " + std::to_string(model) +
            ")");
    };
    h.createTestRobot = [](int, const std::string& id, const engine::Vec3&, const engine::Vec3&) {
        Say("no battle manager to spawn test robot " + id);
    };
    h.moveLocalHeroDown = [](float) {};
    h.resetAIConfig = [] {};
    h.lavaPlanCount = [] { return 6; };  // the lava mode's six battle plans
    // Unlike the logging defaults, this one passes the event on to the platform SDK's analytics.
    h.logEvent = [](const std::string& name) { engine::PlatformSdk::Get().analytics().LogEvent(name); };
    return h;
}

// The local static is built on the first call, so the hooks can be used from other static
// initialisers whatever their order.
LaunchHooks& Storage() {
    static LaunchHooks hooks = MakeDefaults();
    return hooks;
}

}  // namespace

LaunchHooks& LaunchHooks::Get() {
    return Storage();
}

// Assigns into the same object, so references from Get stay valid. Hooks set by other layers are
// lost and must be set again, and both default windows count as closed.
void LaunchHooks::Reset() {
    Storage() = MakeDefaults();
}

}  // namespace match
