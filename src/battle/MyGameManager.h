#pragma once
// The battle manager: the first object of every match scene, one per scene. At creation it
// makes sure a game mode manager exists; at start it marks the room as in game, starts the
// launcher's match clock, shows the HUD of the room type and spawns the local hero at the
// end of the first frame; on the master the room data manager hands it the robots to spawn,
// one every 0.2 s. It receives the scene's remote calls ("DropArea", "RefreshGameTime"),
// keeps the name colours and the ping label, and ends the match when the player leaves or
// the application comes back from the background.
//
// Contents: creation and start; spawning (local hero, robots, seats); services; room
// callbacks, pause and resume; remote calls.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/render/Color.h"
#include "match/PlayerPrivateData.h"
#include "net/NetworkBehaviour.h"

namespace engine {
class GameObject;
}

namespace characters {
class PlayerCtrl;
}
namespace skills {
class SkillParameterData;
}

namespace battle {

class CaptureFlagSystem;
class GameModeManager;

class MyGameManager : public net::NetworkCallbackBehaviour {
public:
    static constexpr const char* kTypeName = "MyGameManager";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr const char* Method_DropArea = "DropArea";
    static constexpr const char* Method_RefreshGameTime = "RefreshGameTime";
    static constexpr const char* Method_RPC_RefreshFlagShow = "RefreshFlagShow";
    static constexpr const char* kDuplicateFlag = "旗帜添加出错，标识号码重复请检查！GO.name =";
    static constexpr const char* kNoLocalRecord = "玩家数据未准备！！！";
    static constexpr const char* kNoRobotRecord = "机器人数据未初始化，无法生成机器人，请检查";
    static constexpr const char* kNoRebornPoint = "没有设置重生点，请检查";
    static constexpr float kRobotInterval = 0.2f;  // seconds between two robot spawns

    static MyGameManager* Instance() { return _instance.Get(); }

    MyGameManager();
    void ApplyFields(const engine::FieldReader& fields) override;

    // ---- spawning
    engine::Routine CreateOne(bool needRandom);
    void BeginCreate();
    void CreateOneRobot(const std::string& robotId, bool needmove, bool isGuid, int _index);
    // The early tutorial (profile guide level below 2, tutorial open): the local hero at seat 0
    // with the guide arrow, robots at the seats of the tutorial's steps with an arrow above.
    static bool EarlyTutorial();
    static constexpr const char* kGuideArrow = "Guide/GuideArrow";
    static constexpr const char* kGuideRobotArrow = "Kq_Skill/Effect/Jiantou";
    // Waits frame by frame until the character is set up (nothing calls it).
    engine::Routine waitCreateDown(engine::Ref<characters::PlayerCtrl> character);
    void CreateRobotByModelId(int modelId, int idNumber, const engine::Vec3& pos);
    void CreateTestRobot(int configId, const std::string& robotId, const engine::Vec3& pos,
                         const engine::Vec3& lookAt);
    // The endless mode's re-spawn of the local hero, 0.5 above the point and hidden.
    void CreateNewOne(const std::string& playerId, const engine::Vec3& pos);
    engine::Vec3 GetRandomPos(int group);
    engine::Vec3 GetRandomPos3();
    engine::Vec3 GetRandomPos2(int seat);
    engine::Quat GetRandomRotation2(int seat);
    // The first hero template whose name is the model's ModelName (empty when none).
    std::string TemplateForModel(int modelId) const;
    // One line per spawned hero, in order: who, where, and when (game time, seconds).
    struct SpawnRecord {
        std::string ownerId;
        bool robot = false;
        int seat = -1;  // -1 outside the seated room types
        int aiConfig = 0;
        double time = 0.0;
        engine::Vec3 position{0.0f};
    };
    const std::vector<SpawnRecord>& SpawnLog() const { return spawnLog; }
    // Characters spawned by this manager, in order (the local hero first).
    const std::vector<engine::Ref<characters::PlayerCtrl>>& SpawnedHeroes() const { return spawned; }
    // Pickups on the field: bean id to ground-plane position (x, z). No lava room drops any.
    std::map<int, engine::Vec2> AllBeansPosDic_public;

    // ---- services
    engine::Color GetNameColor();
    int GuideLevel() const { return guideLevel; }
    void SetGuideLevel(int value) { guideLevel = value; }
    void UpdateLocalGuide(int Step);
    // The guide's (guide, step) from the scene's pads and items; the guide it once drove is
    // no longer in the game, so the call does nothing.
    void SetGuideStep(int /*guide*/, int /*step*/) {}
    void LeaveRoom();
    // The in-battle settings panel and its exit confirmation, bound to buttons in the scene.
    void OpenSettingWnd();
    void CloseSettingWnd();
    void OpenPanelExitWnd();
    void ClosePanelExitWnd();
    void AdjustGameTime();
    // Registers a capture tower under its number; a number already taken keeps the first.
    void AddFlag(CaptureFlagSystem* cfs);
    // Shows the towers held per team (team rooms); the local team always gets the first label.
    void RefreshTowerCount(const std::vector<uint8_t>& countArray);
    // The local hero's reborn count-down; hidden at 0 or below.
    void ShowRebornCountDown(int num);
    // Opens the death panel (made once from its template under the top HUD layer) with the
    // revive action and leaving the room.
    void Death(std::function<void()> reborn);
    engine::GameObject* DeathPanelObject() const { return deathPanel_T.Get(); }
    engine::GameObject* RebornCountDownObj() const { return rebornCountDownObj.Get(); }
    int PingValue() const { return pingValue; }

    // ---- pickups (MyGameMgr_Beans.cpp). The bean map is kept; the pickup objects that show
    // the beans and are eaten on touch are still to come, so nothing is placed yet.
    static constexpr const char* Method_MyManagerAddBeans = "MyManagerAddBeans";
    static constexpr const char* kBeanLengthsDiffer = "生成长度不对等请检查！";
    static constexpr const char* kStaleBeans = "无视落后的全场豆豆创建请求";
    // Drops beans (map beans anywhere, death drops around the position); nothing in the lava
    // room types 8 to 11 nor in the early tutorial.
    void CreateBeans(int count, int beanType, const engine::Vec3& deathPos, bool isDeath);
    void MyManagerAddBeans(std::vector<std::string> ids, std::vector<engine::Vec2> positions, std::string id,
                           int32_t lastLength, int32_t beanType, bool isDeath, engine::Vec3 deathPos);
    // The beans a joining player is told of.
    void AddLotBeanOnEnterRoom(const std::vector<std::string>& ids,
                               const std::vector<engine::Vec2>& positions, int bCreateID);
    // A free spot of the arena (no wall below a 0.4 sphere); (0, 0) after 20 tries.
    engine::Vec2 GetOnePisitionSafe();
    engine::Vec2 GetOnePisitionSafeAroundDeathPos(const engine::Vec3& deathPos);
    std::map<std::string, engine::Vec2> AllBeansPosDic;  // bean id -> map position (x, z)
    int maxBeansNum = 128;
    int beanCreateID = 0;          // last id of the map beans
    int deathBeanCreateCount = 0;  // dropped pickups so far

    // ---- skill services
    // Skill 6003 on that hero for 15 s (a boss's gift; nothing calls it).
    void AddBossBuff(const std::string& playerid);
    // Skill 9001's burst: five shots 0.1 s apart, each from a spot near the first.
    void CustomSkill9001(const skills::SkillParameterData& spdata, characters::PlayerCtrl* pc);
    engine::Routine delayShotMore(skills::SkillParameterData spdata, engine::Ref<characters::PlayerCtrl> pc);

    // ---- remote calls
    void DropArea(int lavaStateInt, int index);
    void RefreshGameTime(float gTime);
    // The capture seconds of a team on a registered tower, passed to its marker.
    void RefreshFlagShow(int flagnum, int teamid, int point, bool returnToNobody);
    std::map<int, engine::Ref<CaptureFlagSystem>> flagSysDict;  // tower number -> tower

    // ---- room callbacks
    void OnLeftRoom() override;
    void OnPlayerEnteredRoom(const net::Player& player) override;
    // A player who leaves a lava room on the master takes 10000 damage from itself.
    void OnPlayerLeftRoom(const net::Player& player) override;

    engine::Ref<engine::GameObject> HandGuide;  // tutorial hand hint; the lava mode shows it at its start
    engine::Ref<engine::GameObject> skillNum, beSkillNum,
        assistNum;                                 // the local hero's kill, death, assist labels
    engine::Ref<engine::GameObject> wndComboMono;  // view of the kill-combo window
    engine::Ref<engine::GameObject> txtGuide_1, txtGuide_2, txtGuide_3;  // tutorial texts of steps 1-3
    // Map beans fall every 3 to 9 s in the room types 1 to 3 (LoopCreateBeans).
    engine::Routine LoopCreateBeans();
    engine::Ref<engine::GameObject> EffectStay_T;  // shared holder of effects that stay
    engine::Ref<engine::GameObject> Canvas_T;
    engine::Ref<engine::GameObject> timeText, countDownText;
    // Settings panel: toggles for music, sound, the two control modes, FPS and ping.
    engine::Ref<engine::GameObject> Obj_SettingPanel, objPanelExit;
    engine::Ref<engine::GameObject> Tog_Music, Tog_MusicBg, Tog_OperationFix, Tog_OperationMove, Tog_Fps,
        Tog_Ping;
    // Ping badge: the badge that shows the hint when tapped, and the hint.
    engine::Ref<engine::GameObject> objOffline, objBg;
    std::string deathPanelPrefab;                     // template path of the death panel
    // HUD layers, bottom to top: tower markers go to bottom 1, slider bars to top 2, the death
    // panel to top 3.
    engine::Ref<engine::GameObject> Ins_Layer_Bottom_1, Ins_Layer_Top_1, Ins_Layer_Top_2;
    engine::Ref<engine::GameObject> Ins_Layer_Top_3;  // the top HUD layer (the death panel's parent)  //
                                                      // match clock labels, handed to the launcher
    std::vector<std::string> playerPrefabList;  // hero template paths; a template's name is its last part
    std::vector<engine::Color> ColorList;       // name colours still free
    bool _notLeaveRoom = false;
    bool LookAds = false;
    GameModeManager* GameMode = nullptr;                                    // found or made at creation
    std::map<int, engine::Ref<engine::GameObject>> teamFlagCountText_Dict;  // team 1-3 -> tower label
    engine::Ref<engine::GameObject> TowerAddNumTxt;  // score gain from towers (its parent shows it)

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine BeginCreateRobot();
    // Steps shared by the robot spawners: the record marked created, one fewer robot to
    // make, "AIConfig" added and written back; the record built from the amended text.
    std::optional<match::PlayerPrivateData> PrepareRobotRecord(const std::string& robotId, int aiConfig);
    characters::PlayerCtrl* BindRobot(const match::PlayerPrivateData& record, const engine::Vec3& pos,
                                      const engine::Quat& rot);
    void UpdateOfflineMs();
    void InitSettingToggles();
    characters::PlayerCtrl* SpawnHero(const std::string& path, const engine::Vec3& pos,
                                      const engine::Quat& rot, bool roomObject);

    static inline engine::Ref<MyGameManager> _instance;
    std::vector<engine::Ref<characters::PlayerCtrl>> spawned;
    std::vector<SpawnRecord> spawnLog;
    void NoteSpawn(characters::PlayerCtrl* pc, int seat, int aiConfig);
    int guideLevel = 0;
    float everySecTimer = 0.0f;
    int pingValue = 0;
    engine::Ref<engine::GameObject> rebornCountDownObj;
    engine::Ref<engine::GameObject> deathPanel_T;
    engine::Ref<engine::GameObject> rebornCountDownText;
};

// Registers the battle scene's component types and answers the launcher's calls into the
// battle layer (the current mode's clock and messages, robot spawning).
void RegisterBattleComponents();

}  // namespace battle
