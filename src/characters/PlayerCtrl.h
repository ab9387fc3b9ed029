#pragma once
// The hero of a battle room. One template serves three roles told apart at run time: the
// local hero (view owned here, not a robot), a remote copy (view owned elsewhere) and a
// robot (isRobot; its AI runs on the master). The hero sets itself up by polling: a
// routine retries every 0.1 s until the battle scene and the owner id are there, builds
// the hero from its player record in the room ("ID_" + owner id) in one pass, and sets
// InitDown.
//
// Contents: constants; the record beyond the character base; creation, first frame, the
// set-up routine and its helpers; disable and destroy.

#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterBaseCtrl.h"
#include "engine/Routine.h"

namespace characters {

class PlayerCtrl : public CharacterBaseCtrl {
public:
    static constexpr const char* kTypeName = "PlayerCtrl";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    static constexpr float ReloadTime = 0.35f;
    static constexpr float MaxPressTime = 5.0f;
    static constexpr float MaxFxScale = 3.5f;
    static constexpr float MaxPlayerScale = 2.2f;
    static constexpr const char* Method_SwitchMaster = "IE_SwitchMaster";
    // The error line of a hero whose record is missing from the room.
    static constexpr const char* kNoRecordError = "玩家数据初始化失败导致初始化进程停止，请检查！";

    // The local hero; null until its set-up registers it (cleared when it is destroyed).
    static PlayerCtrl* LocalPlayerInstance() { return localPlayer.Get(); }

    PlayerCtrl();
    ~PlayerCtrl() override;

    bool IsHeroController() const override { return true; }
    void Kill_AddScore(int score) override { playerScore += score; }

    void Init() override;
    void AI_Init() override;
    void RefreshPlayerStateTo(PlayerState targetState);
    void BuffInit();
    void RefreshPPData(int _curMaxHeadth);
    // Heals on the owning client (the hero's damage and heal effects are still to come).
    void Base_AddBlood(int add, bool dontShowMaterial) override;

    // The joystick and AI movement (the hero's movement is still to come: it only records).
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2 direction) override { lastDir = direction; }
    void SmartMove(engine::Vec3 lookAtV3) override { _lastDirV3 = lookAtV3; }

    engine::Routine addObjectInSceneLoaded();
    // A kill, death or assist credit: adds the hero's three counters into the array, the
    // fourth entry (when there is one) to the score, and keeps the totals as the counters.
    void AddScoreToPlayer(const std::vector<int32_t>& scoreArray);
    // The skill test panel's hooks (the test panel is still to come).
    void SyncTestSkill(const std::vector<std::string>&) {}
    void TestChangeSkill(const std::vector<std::string>&) {}

    int PlayerScore() const { return playerScore; }
    int PlayerLevel() const { return playerLevel; }
    skills::WeaponComponent* WponComponent() const { return _wponComponent.get(); }
    skills::BufferAddition& PowerAddition() { return *_powerAddition; }

    // ---- record
    float _scale = 1.0f;
    int playerExp = 0, playerScore = 0;
    int lastHP = 0, lastExp = 0, lastScore = 0;
    int playerLevel = 1;
    int lastPlayerLevel = 1;
    int playerCrystalNum = 0;
    int AreaNumber = 0;  // template; non-zero hides the overhead bar at set-up
    std::string ppDataScoreStrText() const { return _scoreStr; }
    std::string lastScoreStr;
    std::vector<float> flagTimeList;  // one 0 per capture flag
    bool onRebornHide = false;
    bool addPlayerDataDown = false;  // registered in the room registry
    float CustomMaxFxScale = 3.5f;
    float InitPressTime = 0.0f, PressTime = 0.0f;
    float Gravity = 10.0f;
    engine::Ref<engine::GameObject> search_T;    // template; the local hero's target search
    engine::Ref<engine::GameObject> JoyStick_T;  // the control panel made at set-up
    std::string joyStickPanelTemplate;           // template path of the local hero's panel
    // Counts of the set-up's one-time actions, for the runner and tests.
    bool usedLevelUpCard = false;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ApplyFields(const engine::FieldReader& fields) override;

private:
    engine::Routine IE_FirstFrame();
    engine::Routine DelayAddOneTeamPlayer();
    void InitPlayerSkill();
    void InitBaseHeroPassiveSkillByID(int passiveId);
    void CalculateCustomAdd_Player() {}
    void RefreshLevelInfo(int level);
    void AddWings() {}
    void OtherPlayerDeathOnStart() {}
    void CreateSpeedDownArea(const std::string& name, const engine::Vec3& pos);

    static inline engine::Ref<PlayerCtrl> localPlayer;
    std::unique_ptr<skills::WeaponComponent> _wponComponent;
    std::shared_ptr<skills::BufferAddition> _powerAddition;
    int sceneLoadedToken = 0;
    std::string searchPath;  // template: the search node below the hero
};

}  // namespace characters
