#pragma once
// Armour a hero wears for a while: the mech suit. The suit is its own networked object; the
// wearer's owner creates it and writes the wearer's id, and every copy then attaches itself
// to the wearer once that hero is registered in the room. While attached it takes every hit
// the wearer receives and its health stands for the wearer's.
//   ArmouredComBase  health, owner, attachment, damage and serialisation
//   RobotComponent   the one kind there is: wears out by itself, breaks, explodes
//
// Contents: the base (fields, attachment, damage); the suit.

#include <string>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkStream.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace characters {

class PlayerCtrl;

class ArmouredComBase : public net::NetworkCallbackBehaviour, public net::NetworkObservable {
public:
    static constexpr const char* kTypeName = "ArmouredComBase";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* kBoardEffect = "Boss_01_Up";  // pooled effect shown at attachment
    // The skills a human wearer casts while inside.
    static constexpr const char* kSuitSkills[4] = {"2000011", "2000012", "2000013", "2000014"};
    static constexpr int kRobotAIConfig = 19;  // a robot wearer's AI rules while inside

    int Health() const { return health; }
    PlayerCtrl* Wearer() const;
    // Damage to the suit (negative repairs it), within 0..maxHealth; a broken suit ignores it.
    // The break is handled on the master: OnDeath, the wearer restored, the view taken here.
    void OnDamage(int damage);
    // Stops the suit's routines and attaches it to the hero registered under the id.
    void SetRobotParent(const std::string& playerid);
    engine::Routine IE_SetRobotParent(std::string playerID);
    // health, then belongPlayerID.
    void OnNetworkSerializeView(net::NetworkStream& stream, const net::RpcInfo& info) override;
    virtual void OnDeath() {}

    engine::Ref<PlayerCtrl> pc;        // the wearer, once attached
    std::string belongPlayerID = "0";  // owner id of the wearer
    int health = 300;                  // 0..maxHealth
    int maxHealth = 300;
    engine::Ref<engine::GameObject> charAni;  // the suit's own animated body (template)
    bool Attached() const { return attached; }

protected:
    void Awake() override;
    void Start() override;
    void ApplyFields(const engine::FieldReader& fields) override;
    engine::Animator* SuitAnimator() const;
    // Waits frame by frame until the wearer's id has arrived, then attaches.
    engine::Routine IE_WaitOwner();
    // The kind's own steps once it sits on the wearer (the shot point, the kept animator).
    virtual void OnAttached(PlayerCtrl& /*wearer*/) {}

    std::string charAniPath;  // template: the animated body below the suit
    bool attached = false;
};

class RobotComponent : public ArmouredComBase {
public:
    static constexpr const char* kTypeName = "RobotComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* kTemplate = "Robot_001";
    static constexpr const char* Method_RPC_AutoDamage = "RPC_AutoDamage";
    static constexpr const char* Method_RPC_OnDeath = "RPC_OnDeath";
    static constexpr const char* kBreakEffect = "Boss_01_Skill_003";
    static constexpr float kBlastDelay = 2.0f;  // seconds from the break to the blast
    static constexpr float kBlastRange = 3.0f;  // ground-plane distance
    static constexpr int kBlastDamage = 100;

    RobotComponent();
    void OnDeath() override;
    void RPC_AutoDamage();
    void RPC_OnDeath();

    engine::Ref<engine::GameObject> shotPoint_T;  // where projectiles leave the suit (template)
    engine::Ref<engine::GameObject> playerAni;    // the wearer's own body, kept while inside
    float damageTimeCounter = 0.0f;               // seconds toward the next wear tick
    float damageRate = 1.0f;                      // seconds between wear ticks
    int damageNum = 5;                            // health lost per wear tick

protected:
    void Awake() override;
    void Update() override;
    void ApplyFields(const engine::FieldReader& fields) override;
    void OnAttached(PlayerCtrl& wearer) override;

private:
    engine::Routine DelayDestroy();
    std::string shotPointPath;
};

void RegisterArmourComponents();

}  // namespace characters
