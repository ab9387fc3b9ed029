#pragma once
// The scene's HUD holders that the launcher, the modes and the spawners reach, each a scene
// component registering itself as its class's instance when it wakes, and the accessors
// over them.
//   MyGameMgr_Extensions_Lava       mode-time display, alive counter, stage timer
//   MyGameMgr_Extensions_Normal     the seats (rebornPosTransList), scoreboard rows
//   MyGameMgr_Extensions_LavaGuide  the tutorial's holder, registered as the normal one
//   MyGameMgr_Extensions_Team       team spawn points and tower counters

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace battle {

class MyGameManager;

class MyGameMgr_Extensions_Lava : public engine::Component {
public:
    static constexpr const char* kTypeName = "MyGameMgr_Extensions_Lava";
    std::string_view TypeName() const override { return kTypeName; }
    static MyGameMgr_Extensions_Lava* instance() { return _instance.Get(); }
    void ApplyFields(const engine::FieldReader& fields) override;

    engine::Ref<engine::GameObject> newModeTimeText;
    engine::Ref<engine::GameObject> AliveCount;
    engine::Ref<engine::GameObject> WarlockTimeText;

protected:
    void Awake() override { _instance = this; }

private:
    static inline engine::Ref<MyGameMgr_Extensions_Lava> _instance;
};

class MyGameMgr_Extensions_Normal : public engine::Component {
public:
    static constexpr const char* kTypeName = "MyGameMgr_Extensions_Normal";
    std::string_view TypeName() const override { return kTypeName; }
    static MyGameMgr_Extensions_Normal* instance() { return _instance.Get(); }
    void ApplyFields(const engine::FieldReader& fields) override;

    std::vector<engine::Ref<engine::GameObject>> rebornPosTransList;  // the seats
    bool rankPanelIsOpen = false;
    engine::Ref<engine::GameObject> rankPanelSwitchBtn;  // its click calls PanelSwitch
    engine::Ref<engine::GameObject> rankPanelSwitchObj_UP, rankPanelSwitchObj_DOWN;

    // Flips the scoreboard between its open (12 rows) and closed (5 rows) layout.
    void PanelSwitch();
    // Lays the scoreboard out for the current state and refreshes it.
    void LayOutPanel();

protected:
    void Awake() override { _instance = this; }
    void Start() override;
    static inline engine::Ref<MyGameMgr_Extensions_Normal> _instance;
};

class MyGameMgr_Extensions_LavaGuide : public MyGameMgr_Extensions_Normal {
public:
    static constexpr const char* kTypeName = "MyGameMgr_Extensions_LavaGuide";
    std::string_view TypeName() const override { return kTypeName; }
    // The tutorial hint's step: the hand-guide window's animator parameter "step".
    void SetStep(int step);
};

struct RebornPosition {
    int teamId = 0;
    engine::Ref<engine::GameObject> transformPos;
};

class MyGameMgr_Extensions_Team : public engine::Component {
public:
    static constexpr const char* kTypeName = "MyGameMgr_Extensions_Team";
    std::string_view TypeName() const override { return kTypeName; }
    static MyGameMgr_Extensions_Team* instance() { return _instance.Get(); }

    std::vector<RebornPosition> teamRebornPositionList;
    std::vector<engine::Ref<engine::GameObject>> towerCountTextList;

protected:
    void Awake() override { _instance = this; }

private:
    static inline engine::Ref<MyGameMgr_Extensions_Team> _instance;
};

struct MyGameMgr_Extensions {
    static engine::GameObject* GetNewModeTimeText(const MyGameManager&);
    static engine::GameObject* GetAliveCountText(const MyGameManager&);
    static engine::GameObject* GetWarlockTimeText(const MyGameManager&);
    static std::vector<engine::Ref<engine::GameObject>> GetRebornPositionList(const MyGameManager&);
    static std::vector<RebornPosition> GetTeamRebornPositionList(const MyGameManager&);
    static std::vector<engine::Ref<engine::GameObject>> GetTowerCountTextList(const MyGameManager&);
    static engine::GameObject* GetGuideText(const MyGameManager&) { return nullptr; }
    static engine::GameObject* GetGuideEndObj(const MyGameManager&) { return nullptr; }
};

}  // namespace battle
