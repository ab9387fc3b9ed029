#pragma once
// The launcher's reach into the layers above it. The waiting windows and the results
// windows belong to the lobby, the kill feed to the battle HUD, and the battle manager and
// game modes to the battle layer; all of them link this one, so the launcher cannot call
// them directly. Each of those layers sets the hooks it answers when it starts up (the
// runner wires them). Until then each default logs what it was asked to do; the default
// waiting windows also keep their open flags, so the launcher's open/close logic behaves
// the same without the lobby.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "match/RoomType.h"

namespace match {

class PlayerPrivateData;

struct LaunchHooks {
    // ---- the match-making wait window (WndNewWait)
    std::function<bool()> waitIsOpen;
    std::function<void()> waitOpen;
    std::function<void()> waitClose;
    std::function<void(bool active)> waitActiveRoot;
    std::function<void(int num, int total)> waitRefreshNum;
    std::function<void(int modelId, const std::string& nickName, const std::string& country)> waitUpdate;
    std::function<void(const std::string& elapsed)> waitSetTextInfo;
    // ---- the endless mode's waiting overlay (WndNewWait4)
    std::function<bool()> wait4IsOpen;
    std::function<void()> wait4Open;
    std::function<void()> wait4Close;
    // ---- the kill feed (WndCombo.AddRecord)
    std::function<void(const std::string& killer, const std::string& killed, int times, int lvl, int beLvl,
                       int health, int maxHealth)>
        comboAddRecord;
    // ---- the lobby: windows ready (MgrNewUI.InitDown), audio listener, results windows
    std::function<bool()> lobbyWindowsReady;
    std::function<void()> enableLobbyListener;
    // WndNewResult2 (type 10), WndNewChallenge (type 8) or WndNewResult (others), with the list.
    std::function<void(RoomType type, const std::vector<PlayerPrivateData>& list)> openResults;
    // ---- the battle layer (current game mode and battle manager)
    std::function<void(int seconds)> gameCountDownEverySec;             // GameMode.GameCountDownEverySec
    std::function<void(int lavaState, int planIndex)> modeShowWarning;  // ModeMsg 405 on the mode's table
    std::function<void()> modeCountDownOver;                            // ModeMsg 409 on the mode's table
    std::function<bool()> battleManagerExists;                          // MyGameManager.Instance
    std::function<void(const std::string& text)> setLavaTimerText;      // the battle HUD's lava timer
    std::function<void(const std::vector<uint8_t>& counts)> refreshTowerCount;
    std::function<void(int flagNum, int team, int points, bool lost)> refreshFlagShow;
    std::function<void()> beginCreateRobots;  // MyGameManager.BeginCreate over LaunchManager.RobotIDs
    std::function<void(int model, int idNumber, const engine::Vec3& pos)> createRobotByModelId;
    std::function<void(int configID, const std::string& id, const engine::Vec3& pos,
                       const engine::Vec3& lookAt)>
        createTestRobot;
    std::function<void(float dy)> moveLocalHeroDown;
    std::function<void()> resetAIConfig;  // AIConfigList.ResetAIConfig, once per match scene  // the local
                                          // hero's character controller
    // Number of lava plans of the lava mode (GameMode_WarlockBattle.planList).
    std::function<int()> lavaPlanCount;
    // ---- analytics through the native bridge
    std::function<void(const std::string& eventName)> logEvent;

    // The hooks in use; every member is set (to its default until a layer replaces it).
    static LaunchHooks& Get();
    // Back to the defaults (tests, and the runner between runs).
    static void Reset();
};

}  // namespace match
