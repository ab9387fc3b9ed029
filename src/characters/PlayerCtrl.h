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

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterBaseCtrl.h"
#include "engine/Routine.h"
#include "engine/tween/Tween.h"
#include "skills/events/WeaponPool.h"
#include "skills/events/SkillSystem.h"
#include "net/NetworkCallbacks.h"
#include "net/NetworkStream.h"

namespace engine {
class CharacterController;
}
namespace net {
class NetworkView;
}
namespace data {
struct PassiveData;
}

namespace characters {

// Which of the hero's own additions a power sets (AddPower).
enum class PowerType { Size = 1, Range = 2, Damage = 3, Thrust = 4, Speed = 5, Hp = 6, MoveSpeed = 7 };

class PlayerCtrl : public CharacterBaseCtrl, public net::NetworkObservable, public net::NetworkCallbacks {
public:
    static constexpr const char* kTypeName = "PlayerCtrl";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    static constexpr float ReloadTime = 0.35f;
    static constexpr float MaxPressTime = 5.0f;
    static constexpr float MaxFxScale = 3.5f;
    static constexpr float MaxPlayerScale = 2.2f;
    static constexpr const char* Method_SwitchMaster = "IE_SwitchMaster";
    // The hero's remote procedure call names (and two routine names).
    static constexpr const char* Method_RPC_DestroyBullet = "RPC_DestroyBullet";
    static constexpr const char* Method_RPC_DestroyBullet_WithNoEffect = "RPC_DestroyBullet2";
    static constexpr const char* Method_RPC_BulletSkillReflect = "RPC_BulletSkillReflect";
    static constexpr const char* Method_RPC_SkillBounce = "RPC_SkillBounce";
    static constexpr const char* Method_RPC_AttackTrigger = "RPC_AttackTrigger";
    static constexpr const char* Method_RPC_SkillAction = "RPC_SkillAction";
    static constexpr const char* Method_RPC_SetHealthUIActive = "RPC_SetHealthUIActive";
    static constexpr const char* Method_RPC_RefreshStateUI = "RPC_RefreshStateUI";
    static constexpr const char* Method_RPC_ChangeTargetState = "RPC_ChangeTargetState";
    static constexpr const char* Method_RPC_ChangePos = "RPC_ChangePos";
    static constexpr const char* Method_RPC_ConstraintMove = "RPC_ConstraintMove";
    static constexpr const char* Method_RPC_CreateBeansOnConnected = "RPC_CreateBeansOnConnected";
    static constexpr const char* Method_RPC_RefreshLevel = "RPC_RefreshLevel";
    static constexpr const char* Method_RPC_RefreshStars = "RPC_RefreshStars";
    static constexpr const char* Method_RPC_DamageCallBack = "RPC_DamageCallBack";
    static constexpr const char* Method_RPC_SetPassiveSkillIdList = "RPC_SetPassiveSkillIdList";
    static constexpr const char* Method_RPC_RemovePassiveSkillById = "RPC_RemovePassiveSkillById";
    static constexpr const char* Method_RPC_SetMaxHealth = "RPC_SetMaxHealth";
    static constexpr const char* Method_RPC_RemoveSkillID_2101_Buff = "RPC_RemoveSkillID_2101_Buff";
    static constexpr const char* Method_RPC_HealthChange = "RPC_HealthChange";
    static constexpr const char* Method_RPC_AddHP = "RPC_AddHP";
    static constexpr const char* Method_RPC_ShoveNewAdd = "RPC_ShoveNewAdd";
    static constexpr const char* Method_RPC_FaceShow = "RPC_FaceShow";
    static constexpr const char* Method_RPC_SuperEvolve = "RPC_SuperEvolve";
    static constexpr const char* Method_RPC_GetCharacterAni = "RPC_GetCharacterAni";
    static constexpr const char* Method_NewShoveStateAdd = "ShoveNewAdd";
    static constexpr const char* Method_FaceShow = "FaceShow";
    // The error line of a hero whose record is missing from the room.
    static constexpr const char* kBadBulletSkill = "同步销毁收到无效skillid = ";
    static constexpr const char* kBadBulletId = "同步销毁收到无效tempid = ";
    static constexpr const char* kBadReflectSkill = "同步反射收到无效skillid = ";
    static constexpr const char* kBadReflectId = "同步反射收到无效tempid = ";
    static constexpr const char* kBadBounceSkill = "弹射技能收到无效skillid = ";
    static constexpr const char* kBadBounceId = "弹射技能收到无效tempid = ";
    static constexpr const char* kBounceRace = "出现预知的不同客户端同时感应的bug，已忽略";
    static constexpr const char* kNoRecordError = "玩家数据初始化失败导致初始化进程停止，请检查！";

    // The local hero; null until its set-up registers it (cleared when it is destroyed).
    static PlayerCtrl* LocalPlayerInstance() { return localPlayer.Get(); }
    // Names the local hero without a set-up (scripted scenes and tests).
    static void SetLocalPlayerInstance(PlayerCtrl* hero) { localPlayer = hero; }

    PlayerCtrl();
    ~PlayerCtrl() override;

    bool IsHeroController() const override { return true; }
    void Kill_AddScore(int score) override { playerScore += score; }

    void Init() override;
    void AI_Init() override;
    void RefreshPlayerStateTo(PlayerState targetState);
    void BuffInit();
    void RefreshPPData(int _curMaxHeadth);
    // Heals on the owning client, within the record's maximum health.
    void Base_AddBlood(int add, bool dontShowMaterial) override;

    // ---- movement and the per-frame operation (PlayerCtrl_Move.cpp)
    void JoyStickMoveStart() override;
    void JoyStickMoveEnd(bool empty) override;
    void JoyStickControlMove(engine::Vec2 direction) override;
    void SmartMove(engine::Vec3 lookAtV3) override;
    // A forced move by a skill: ignored while invincible, and while unable to move unless self-moved.
    void ConstraintMove(engine::Vec3 Dir, float rate, bool isSelf);
    // A forced move by a conveyor belt or a classic skill object, without any test.
    void ConstraintMove(engine::Vec3 Dir, float power);
    bool IsGround() const;
    void PlayerChangeArea(const std::string& areaNum, bool isEnter);
    void PlayerChangeAreaForFireSmoke(const std::string& targetArea, bool isEnter);
    void SetHurtMaterial(bool isAddHp);
    void Base_RefreshState(bool attacking) override;
    // Every sixth frame: grass, smoke and invisibility as the local hero's side sees them.
    void RefreshVisibility();
    void PlayerBodyActive(bool show);
    bool IsInvisible() const { return StateCount(PlayerState::Invisible) > 0; }
    bool IsReflect() const { return StateCount(PlayerState::Reflect) > 0; }
    bool IsSuperReflect() const { return StateCount(PlayerState::SuperReflect) > 0; }
    bool IsSprint() const { return StateCount(PlayerState::Sprint) > 0; }
    bool IsSelfIgnition() const { return StateCount(PlayerState::SelfIgnition) > 0; }
    bool IsSilent() const { return StateCount(PlayerState::Silent) > 0; }
    // The charge time that counts: PressTime - 0.35 once the rounded press passes the threshold.
    float TrullyPressTime() const;
    // Below this height a living hero owned here has fallen off the arena and dies.
    static float FallDeathHeight();
    // The walking direction node (the template's "WalkingDir" child).
    engine::Transform* WalkingDir() const;
    std::vector<std::string> AreaNumberList;
    float maxY_Value = 0.0f;
    int updateCountStep = 0;
    float stateProtectCounterTime = 0.0f;
    int pingAdjust = 1;
    float pingAdjustTime = 0.0f;
    int playerPing = 255;
    float currMoveSpeed = 0.0f;
    bool isTreat = false, _beAtk = false;
    bool UsingSkill = false;
    bool bodyShown = true;  // the body renderer's switch
    // Which material the body wears: "normal", "hurt", "invisible", "freeze".
    std::string bodyMaterial = "normal";

    // ---- damage, lava, death and reborn (PlayerCtrl_Life.cpp)
    void OnDamage(int damage, const std::string& shoterID,
                  const std::vector<skills::SkillEffect>* skillEffectList, int skillId,
                  engine::GameObject* shoter, float thrust) override;
    void LavaDamage();
    void OnGameModeDamageReceive(int damage, const std::string& shoterID, const std::string& skillId,
                                 float thrust) override;
    void OnWarlockDamage(const std::string& skillId, float thrust, const std::string& shoterID);
    void RPC_HealthChange(int32_t newHealth, std::string shoterID);
    void RPC_AddHP(int32_t amount, std::string shoterID);
    engine::Routine OnDeath(std::string shoterID) override;
    void DeathFx(CharacterBaseCtrl& killer);
    void RPC_SetHealthUIActive(bool show);
    void Delay_Hero_Death();
    void OtherPlayerDeathOnStart();
    void Reborn();
    engine::Routine RobotDelayReborn(int seconds);
    engine::Routine PlayerDelayReborn(engine::Vec3 position);
    void RPC_ChangePos(engine::Vec3 position, bool needResetScale);
    void OnReborn() override;
    int RebornTimes() const { return _rebornTimes; }
    void Remove_Skill_2101Buff();
    bool _isCreateRandomSkill = false;  // a passive choice is pending
    int LavaDamageCount = 0;            // short-id damage events since entering the lava
    float InLavaTime = 0.0f;            // seconds in the lava since the last tick
    int _rebornTimes = 0;
    // What the last death dropped, as (bean type, count) calls in order.
    std::vector<std::pair<int, int>> lastDeathDrops;
    // The skill test panel's summary of the last damage factor.
    static inline std::string AddtionalContent;

    // ---- synchronisation, score, beans, crystals and levels (PlayerCtrl_Score.cpp)
    void OnNetworkSerializeView(net::NetworkStream& stream, const net::RpcInfo& info) override;
    void EatBean(const std::string& id, int initExp, int beanType, int skillId);
    void AddScore(int amount);
    void AddCrystalNum(int change);
    void RPC_RefreshLevel(int32_t level);
    void RefreshLevelInfo(int level);
    void RefreshStarInfo(int count);
    // Crystal-count listeners of the local hero: registering gives a token that removes that
    // listener again (a std::function cannot be compared); 0 for an empty callback.
    int RegisterCrystalUpdate(std::function<void(int)> callback);
    void UnRegisterCrystalUpdate(int token);
    size_t CrystalListenerCount() const { return crystalUpdateDelegate.size(); }
    // ---- the mech suit (the suit itself is characters/ArmouredComBase.h)
    // 5000 (the scene item Robot_001): the model hides and the owner makes the suit.
    void RPC_SuperEvolve(int32_t number);
    // The broken suit gives the hero back its body, skills and AI rules.
    void RPC_GetCharacterAni();
    void ResumeCharacter();
    // Keeps the first configuration replaced (so leaving the suit restores it).
    void SetAIConfig(int configId);
    int OldConfigId() const { return _oldConfigId; }
    // Applies a chosen passive: the pending choice ends, the match counts it and every client
    // adds its id to the hero's list (RPC_SetPassiveSkillIdList).
    void SetPassiveSkill(const data::PassiveData& dt);
    void RemoveAIComponents();
    void RemoveCanMoveBuff();
    void CalculateCustomAdd_Player();
    // The model's additions for a robot; on a reborn the robot comes back as a new one.
    void CalculateCustomAdd_Ai(int aiAddLevel, bool isReborn);
    // One field of the hero's own additions; the totals are not recomputed.
    void AddPower(PowerType type, float value);
    void AddPower(int powerId, PowerType type);
    // The wings of the profile (a robot draws its own) under the body's "WingsRoot".
    void AddWings();
    // A new master client: the robots change hands (IE_SwitchMaster).
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    engine::Routine IE_SwitchMaster(bool masterHere);
    // Animator "SkillNum" back to 0 and the charge back to its level's start.
    void CastFxFadeout();
    // After 0.1 s: the full-charge effect on the effect anchor, the cast effect (an empty
    // "Cast" object for a copy, a robot or a weapon of type 2) and the charge-level effects
    // at the shot point, all switched off. Nothing starts it in a match.
    engine::Routine CreateCastFx();
    // The pooled object `name` under `parent` at its origin, each direct child switched off.
    engine::GameObject* CreateCastFx(engine::GameObject* node, const std::string& name,
                                     engine::GameObject* parent);
    engine::GameObject* CastFx() const { return _castFx.Get(); }
    engine::Ref<engine::GameObject> FullPowerFx;  // goes back to the pool with the hero
    engine::Ref<engine::GameObject> CastLevelFx;  // the charge-level effects
    engine::Ref<engine::GameObject> wingsObj;     // the wings attached by the set-up
    std::vector<std::pair<int, std::function<void(int)>>> crystalUpdateDelegate;  // token, listener

    // ---- hit and attack effects, hurt look, faces, attack animation (PlayerCtrl_Fx.cpp)
    // A pooled hit effect placed on or by the hero by its type (nothing while invincible).
    void CreateOneHitEffect(engine::Vec3 position, int32_t hpType, const std::string& fromplayerID) override;
    // A pooled attack effect placed by its type; none on a remote copy of an invisible hero
    // (except ATK_SKILL_ID_4002) or when the pool has none.
    engine::GameObject* CreateOneAttackEffect(skills::AttackPoolType type, engine::Vec3 position, float stay);
    // Places a pooled object for a numbered skill event: under `parent`, scaled, at
    // basePos + adjust with the hero's rotation, returning to its pool after `stay` (> 0).
    engine::GameObject* CreateOneObj(engine::GameObject* obj, engine::Transform* parent, float stay,
                                     engine::Vec3 adjust, engine::Vec3 basePos, float scale);
    void RPC_HitBulletEffectShow() override;
    void PlayerHurtShow();
    engine::Routine HurtShow();
    void PlayerFreezeShow(bool frozen);
    void SetBuffObjActive(bool on);
    void Delay_Hero_Deceleration();
    void Delay_Hero_Silent();
    // Type 1 shows the face of that pool name for 3 s, type 2 is a chat line; others nothing.
    void RPC_FaceShow(int32_t type, const std::string& text);
    engine::Routine FaceShow(std::string name);
    void BeginAttackAni(int skillId);
    engine::Routine StopAttack();
    engine::Routine StopAttackAni(float delay);
    void RPC_AttackTrigger();
    void Base_ContinueSkillStop() override;
    // The anchor of effects that follow the hero (the template's "EffectObj", else the hero).
    engine::Transform& EffectObjAnchor();
    engine::Tween faceTweener;
    std::function<void()> continueSkillBreakOffCallback;  // set by continuous numbered skills
    engine::Ref<skills::AttackPoolTick> Skill2101_EffectPoolTick;
    engine::Ref<skills::HitPoolTick> decelerationEffectPoolTick, silentEffectPoolTick;
    static constexpr const char* kNoPoolTick = "未使用对象池对象请检查";
    static constexpr const char* kUndefinedHit = "调用了未定义的受击特效";
    static constexpr const char* kNoSkillInfo = "未获得技能配置参数：_skillId=";

    // ---- projectiles (PlayerCtrl_Bullets.cpp): the hero's live shots by skill id, and the
    // shots it reflected lately (at most five per skill), so it never reflects one twice.
    struct ReflectData {
        int64_t instanceId = 0;  // the shot's id modulo 100,000,000
        std::string fromPlayerID;
    };
    // A new shot id: milliseconds since 1970 on the local clock, or one past the last id when
    // the clock stood still or went back, so ids never repeat on one client.
    int64_t GetBulletID();
    bool CanReflect(int64_t instanceID, int skillId, const std::string& shooterId);
    void DestroyBullet(int skillId, int64_t instanceID, int hitTimes);
    void RPC_DestroyBullet(int32_t skillId, int64_t instanceID, int32_t hitTimes);
    void RPC_DestroyBullet2(int32_t skillId, int64_t instanceID);
    void RPC_BulletSkillReflect(int32_t skillId, int64_t instanceID, engine::Vec3 startPos,
                                engine::Vec3 direction);
    void RPC_SkillBounce(int32_t skillId, int64_t instanceID, std::string lastID, std::string nextID,
                         int32_t hitTimes);
    const std::vector<skills::SkillEffect>* GetSelfSkillEffectList(int /*skillId*/) const { return nullptr; }
    std::map<int, std::vector<engine::Ref<skills::SkillSystem>>> bulletDic;
    std::map<int, std::deque<ReflectData>> reflectSkillDic;
    int64_t lastBulletID = 0;  // the last id GetBulletID gave, in local milliseconds

    // ---- remote calls (PlayerCtrl_Rpc.cpp)
    void RPC_ChangeTargetState(net::IntGrid pairs);
    void RPC_RefreshStateUI(std::vector<int32_t> counters);
    void RPC_ConstraintMove(engine::Vec3 motion);
    void Base_RPC_ChangeTargetState(net::RpcTarget target, const net::IntGrid& pairs);
    void Base_RPC_BuffAdd(net::RpcTarget target, const std::string& buffID,
                          const std::string& jsonStr) override;

    engine::Routine addObjectInSceneLoaded();
    // A kill, death or assist credit: adds the hero's three counters into the array, the
    // fourth entry (when there is one) to the score, and keeps the totals as the counters.
    void AddScoreToPlayer(const std::vector<int32_t>& scoreArray);
    // ---- skill set-up (PlayerCtrl_Skill.cpp)
    // Weapon and skill component of a human hero: rune skills, weapon skill, move skill, skill id.
    void InitPlayerSkill();
    // The numbered skill event of the id, made once; ids outside the table make nothing.
    void InitBaseEventWithID(int skillid);
    void InitSkillEvent(const std::vector<int>& skillList);
    void InitBaseHeroPassiveSkillByID(int passiveID);
    // The skill test panel's hooks: a new weapon (local hero only), a new skill list.
    void TestChangeSkill(const std::vector<std::string>& wponId);
    void SyncTestSkill(const std::vector<std::string>& skills);
    void ChangeWeapon();
    // The skill ids InitPlayerSkill handed to the component, in order.
    const std::vector<std::string>& SkillIdList() const { return skillIdList; }
    std::map<int, engine::Ref<engine::Component>> baseSkillEventDic;  // numeric skill id -> BaseSkillEvent
    engine::Ref<engine::Component> baseHeroPassiveSkill;              // BaseHeroPassiveSkill, or none
    float beanCollectorRadius = 0.0f;                                 // 0: the collector's own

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
    engine::Ref<engine::GameObject> WeaponTrans;  // the weapon model in the hand; hidden while charging
    engine::Ref<engine::GameObject> search_T;     // template; the local hero's target search
    engine::Ref<engine::GameObject> HitBackFx;    // the knock-back effect, made by the first knock-back
    engine::Ref<engine::GameObject> JoyStick_T;   // the control panel made at set-up
    std::string joyStickPanelTemplate;            // template path of the local hero's panel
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
    void Update() override;
    void RegisterHeroRpcs();
    void CreateSpeedDownArea(const std::string& name, const engine::Vec3& pos);

    // The hero's mover and view, looked up once (the template gives both); null when absent.
    engine::CharacterController* Mover();
    net::NetworkView* View();

    static inline engine::Ref<PlayerCtrl> localPlayer;
    engine::Ref<engine::CharacterController> _mover;
    engine::Ref<net::NetworkView> _view;
    int _setUpRoomType = 9;  // the room type the set-up ran in
    int _oldConfigId = 0;    // the AI configuration the suit replaced; 0 for none
    engine::Ref<engine::GameObject> _castFx;
    int _nextCrystalToken = 0;
    bool _isProfileHero = false;  // the record is the profile player's own
    std::unique_ptr<skills::WeaponComponent> _wponComponent;
    std::shared_ptr<skills::BufferAddition> _powerAddition;
    int sceneLoadedToken = 0;
    std::string searchPath;  // template: the search node below the hero
    std::vector<std::string> skillIdList;
};

}  // namespace characters
