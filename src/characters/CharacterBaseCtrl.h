#pragma once
// What every fighting character of a match has in common (the hero, the boss, the dummy):
// identity, health, the in-room player record, the state counters, buffs and their summed
// additions, its own event table, the relay that turns its remote calls into messages on
// that table, the sender of its calls, and for robot-driven characters the AI parts.
//
// Contents: the joystick interface; the class with its constants, record fields, state
// tests, wiring (Init), AI set-up (AI_Init) and short operations; the virtual slots the
// damage pipeline and the subclasses fill in.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIComponent.h"
#include "ai/AIMoveComponent.h"
#include "ai/AIFightState.h"
#include "characters/PlayerState.h"
#include "core/events/EventNotifyBase.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "match/NetSyncBase.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomCharacter.h"
#include "match/TessinReceive.h"
#include "net/Rpc.h"
#include "skills/buffs/BuffManager.h"
#include "skills/buffs/BufferAddition.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/script/ConditionType.h"
#include "skills/events/SkillEffect.h"

namespace hud {
class HpItem;
}
namespace engine {
class Animator;
}

namespace characters {

// The four movement operations that the joystick and the robot AI call.
class IJoyStickMove {
public:
    virtual ~IJoyStickMove() = default;
    virtual void JoyStickMoveStart() = 0;
    virtual void JoyStickMoveEnd(bool empty) = 0;
    virtual void JoyStickControlMove(engine::Vec2 direction) = 0;
    virtual void SmartMove(engine::Vec3 lookAtV3) = 0;
};

class ArmouredComBase;  // the mech suit (characters/ArmouredComBase.h)

class CharacterBaseCtrl : public match::RoomCharacter, public net::RpcReceiver, public IJoyStickMove {
public:
    using Notify_t = core::EventNotifyBase<uint16_t>;
    using CharacterType = match::CharacterType;

    // Animator parameter names.
    static constexpr const char* Trigger_attack = "Attack";
    static constexpr const char* Trigger_run = "Run";
    static constexpr const char* Integer_skill = "SkillNum";
    static constexpr const char* Float_speed = "Speed";
    static constexpr const char* Trigger_hit = "Hit";
    // Remote procedure call names.
    static constexpr const char* Method_RPC_HitBulletEffectShow = "RPC_HitBulletEffectShow";
    static constexpr const char* Method_RPC_SuckBlood = "RPC_SuckBlood";
    static constexpr const char* Method_RPC_BuffAdd = "RPC_BuffAdd";
    static constexpr const char* Method_RPC_ReceiveDamage = "RPC_ReceiveDamage";
    static constexpr const char* Method_RPC_RunTrigger = "RPC_RunTrigger";
    static constexpr const char* Method_RPC_HitEffectShow = "RPC_HitEffectShow";

    CharacterBaseCtrl();
    ~CharacterBaseCtrl() override;

    // ---- the room's view of the character
    const std::string& OwnerID() const override { return _ownerID; }
    void SetOwnerID(std::string ownerId) { _ownerID = std::move(ownerId); }
    bool HasDead() const override { return _hasDead; }
    void SetHasDead(bool value) { _hasDead = value; }
    int SideID() const override { return _ppData->TeamID; }
    // The mech suit's health while one is worn, else the character's own.
    int Health() const override;
    bool isRobot() const override { return _isRobot; }
    void SetIsRobot(bool value) { _isRobot = value; }
    CharacterType characterType() const override { return _characterType; }
    void SetCharacterType(CharacterType type) { _characterType = type; }
    std::shared_ptr<match::PlayerPrivateData> ppData() const override { return _ppData; }
    // Takes over a record (the spawner's, then the one read at set-up); never null.
    void SetPPData(std::shared_ptr<match::PlayerPrivateData> record) {
        if (record) _ppData = std::move(record);
    }
    bool IsHeroController() const override { return false; }
    const std::string& ppDataScoreStr() const override { return _scoreStr; }
    void SetPpDataScoreStr(const std::string& text) override { _scoreStr = text; }
    void Kill_AddScore(int) override {}

    // ---- properties
    Notify_t* Notify() const { return _notify.get(); }
    match::NetSyncBase* NetSync() const { return _netSycn.get(); }
    skills::BuffManager& BuffManager() { return *_buffManager; }
    skills::BufferTotalAddition& TotalAddition() { return *_totalAddition; }
    ArmouredComBase* ArmouredCom() const;
    hud::HpItem* Hp() const;
    ai::AIComponent* AiComponent() const { return _aiComponent.get(); }
    ai::AIMoveComponent* AiMoveComponent() const { return _aiMoveComponent.get(); }
    skills::SkillComponentBase* SkillComponent() const { return _skillComponent.get(); }
    ai::AIFightState FightState() const { return _fightState; }
    int MaxOccupation() const { return _maxOccupation; }
    int maxHealth() const { return maxhealth; }
    void SetMaxHealth(int value) { maxhealth = value; }
    int Anger() const { return _anger; }
    void SetAnger(int value) { _anger = value; }
    // Base speed times the summed speed factor.
    float MoveSpeed() const { return moveSpeedDefault * _totalAddition->Add().PlayerSpeedPer; }
    std::array<int, kPlayerStateCount>& playerStateNum() { return _playerStateNum; }
    int StateCount(PlayerState s) const { return _playerStateNum[static_cast<size_t>(s)]; }
    void SetStateCount(PlayerState s, int value) { _playerStateNum[static_cast<size_t>(s)] = value; }
    bool CanMove() const;
    bool CanAttack() const;

    // ---- operations
    // Wiring: relay, a fresh event table, the fight-state listener, the sender.
    virtual void Init();
    // AI set-up: AI rules, AI skill component, AI mover, the control component.
    virtual void AI_Init();
    void SetFightState(const ai::AIFightState& state);
    // Three seconds of invincibility after a reborn (a self-applied buff sent from the owner).
    engine::Routine rebornStateAdd();
    void BreakIfInvisible();
    // Attaches the suit (null detaches it); a suit that is destroyed detaches itself.
    void AddArmouredCom(ArmouredComBase* acbase);
    void ResetLastDir() { lastDir = engine::Vec2(0.0f); }
    bool HasDebuff() const;
    // Applies to the character itself the effects that do not target a victim.
    void SkillEffectSelfCheck(const std::vector<skills::SkillEffect>& seList);
    static bool IsDeBuff(skills::SkillEffectType type);

    // ---- virtual slots the damage pipeline, death and the subclasses fill in
    // Every hit on the master: final damage from both sides' additions, booking, lifesteal,
    // reflection, RPC_ReceiveDamage and the skill's effects as buffs (CharacterBaseCtrl_Damage.cpp).
    virtual void OnDamage(int damage, const std::string& shoterID,
                          const std::vector<skills::SkillEffect>* skillEffectList, int skillId,
                          engine::GameObject* shoter, float thrust);
    virtual void RPC_HitBulletEffectShow() {}
    // The game mode's hook, run by the damage receiver before health changes.
    virtual void OnGameModeDamageReceive(int /*damage*/, const std::string& /*shoterID*/,
                                         const std::string& /*skillId*/, float /*thrust*/) {}
    // The damage receiver on every copy: shield, occupation, health, kill credit, conditions.
    virtual engine::Routine IE_ReceiveDamage(int damage, std::string shoterID, std::string skillId,
                                             float thrust);
    // The character's death, started when its health reaches 0.
    virtual engine::Routine OnDeath(std::string shoterID);
    virtual void CreateOneHitEffect(engine::Vec3 position, int32_t hpType, const std::string& fromplayerID);
    // Remote call receivers of every character.
    void RPC_ReceiveDamage(int32_t damage, std::string shoterID, std::string skillId, float thrust);
    void RPC_SuckBlood(float suckBlood, int32_t value);
    void RPC_BuffAdd(std::string buffId, std::string jsonStr);
    void RPC_HitEffectShow(engine::Vec3 pos, int32_t hpType, std::string fromPlayerID, int32_t skillId);
    void RPC_RunTrigger();
    // The upper bound of health in the damage receiver: the record's maximum for heroes.
    int HealthCap() const;
    // The id of the last buff request that made it past the checks.
    std::string lastBuffId;
    virtual void OnReborn() {}
    virtual void Base_AddBlood(int /*add*/, bool /*dontShowMaterial*/) {}
    virtual void Base_RPC_BuffAdd(net::RpcTarget target, const std::string& buffID,
                                  const std::string& jsonStr);
    virtual void Base_RefreshState(bool /*attacking*/) {}
    // Stops a continuing skill (a silence does so); the hero's channelled skills are still to come.
    virtual void Base_ContinueSkillStop() {}

    // ---- record (defaults as on construction)
    bool InitDown = false;  // set-up finished: buffs and received damage wait until then
    bool TestAI = false;    // test robots: the AI's per-frame updates do nothing
    int health = 100;
    int maxhealth = 100;
    float accumulationDamage = 2.0f;
    float moveSpeed = 0.0f;         // plain value the subclasses set; not used for movement
    float moveSpeedDefault = 3.9f;  // base speed, units per second
    float _initSpeed = 3.0f;        // speed factor of forced moves
    float _beAttackTime = 0.0f;     // game time of the last hit, seconds
    engine::Vec2 lastDir{0.0f};     // last joystick direction
    engine::Vec3 _lastDirV3{0.0f};
    bool canMoveButRotate = false;
    bool isAttack = false;      // in a cast; blocks CanAttack
    bool InUnsafeArea = false;  // standing in the lava volume
    int AIConfigId = 0;         // robot AI configuration row; 0 draws one
    int AiLevel = 5;            // robot level 1..5
    std::string RuneSkillId;    // main skill id of the last skill that hit
    int skillCount = 0;         // makes victim-side buff ids unique
    std::vector<std::string> ReflectionSkills;
    engine::Ref<engine::GameObject> effectStay_T;       // parent of free-standing effects
    engine::Ref<engine::GameObject> characterAni;       // the animated body (template)
    engine::Ref<engine::GameObject> bulletShotPoint_T;  // where projectiles leave (template)
    // Where skill effects attach and offsets are measured from (moves with the model), and the
    // bone anchor whose height attack-point effects take; unset: the body, then the character.
    engine::Ref<engine::GameObject> effectObjInPlayerAni;
    engine::Ref<engine::GameObject> effectObjInPlayerBone;
    // Where effects that follow the character are placed (the template's "EffectObj" node).
    engine::Ref<engine::GameObject> effectObj;
    // The first live Animator on the body (characterAni); null when there is none.
    engine::Animator* BodyAnimator() const;

protected:
    void Awake() override;
    void Update() override;
    void ApplyFields(const engine::FieldReader& fields) override;
    // A node below the character's object by its path ("Body/Hand"); null when there is none.
    engine::GameObject* FindChild(const std::string& path) const;
    void RegisterDamageRpcs();
    // Raises a passive-skill condition on the current game mode's table.
    static void RaiseCondition(skills::ConditionType type, const skills::PassiveItemParam& param);

    std::string characterAniPath;     // template: the animated body below the hero
    std::string bulletShotPointPath;  // template: the shot point below the hero

    std::string _ownerID = "0";
    bool _hasDead = false;
    bool _isRobot = false;
    CharacterType _characterType = CharacterType::Player;
    std::shared_ptr<match::PlayerPrivateData> _ppData = std::make_shared<match::PlayerPrivateData>();
    std::string _scoreStr;
    int _maxOccupation = 0;
    int _anger = 0;
    engine::Ref<ArmouredComBase> armouredCom;  // the suit's own object owns it
    engine::Ref<engine::Component> _hp;      // the overhead bar (hud::HpItem)
    ai::AIFightState _fightState = ai::AIFightState::Normal;
    std::array<int, kPlayerStateCount> _playerStateNum{};
    std::unique_ptr<Notify_t> _notify;
    engine::Ref<match::TessinReceive> _tessinReceive;
    std::unique_ptr<match::NetSyncBase> _netSycn;
    std::unique_ptr<skills::BuffManager> _buffManager;
    std::unique_ptr<skills::BufferTotalAddition> _totalAddition;
    std::unique_ptr<ai::AIComponent> _aiComponent;
    std::unique_ptr<ai::AIMoveComponent> _aiMoveComponent;
    std::unique_ptr<skills::SkillComponentBase> _skillComponent;
};

}  // namespace characters
