/*
 * Passes remote calls on to a character's event table. The constructor ties each call name to a
 * handler; an arriving call runs its handler, which raises one FightMsg with the call's values,
 * the casts first packing their aim into a SkillTarget through MakeTarget. The only state the
 * handlers share is the notify pointer, and Init has to set it first: while it is null they return
 * without raising anything.
 */
#include "match/TessinReceive.h"

#include "core/events/FightMsg.h"
#include "engine/Serialization.h"

namespace match {

using core::FightMsg;

namespace {

// Marks every target as a relative rotation. The remote calls carry no such flag, so a listener
// sees true for all casts relayed here.
SkillTarget MakeTarget(const engine::Vec3& pos, const engine::Vec3& euler, std::string targetId,
                       SkillTargetEnum targetType, float pressTime) {
    SkillTarget target;
    target.startPos = pos;
    target.startRotation = euler;
    target.isRelativeRotation = true;
    target.targetId = std::move(targetId);
    target.targetType = targetType;
    target.pressTime = pressTime;
    return target;
}

}  // namespace

void TessinReceive::Register() {
    engine::ComponentRegistry::Register<TessinReceive>(kTypeName);
}

// The strings are what a sender's call name is matched against, so renaming one means changing its
// senders as well.
TessinReceive::TessinReceive() {
    RegisterRpc("RPC_UseSkill", &TessinReceive::RPC_UseSkill);
    RegisterRpc("RPC_UseChargeSkill", &TessinReceive::RPC_UseChargeSkill);
    RegisterRpc("RPC_UseSkillNoConditgion", &TessinReceive::RPC_UseSkillNoConditgion);
    RegisterRpc("RPC_UsePassiveSkill", &TessinReceive::RPC_UsePassiveSkill);
    RegisterRpc("RPC_StopSkill", &TessinReceive::RPC_StopSkill);
    RegisterRpc("RPC_SyncTestSkill", &TessinReceive::RPC_SyncTestSkill);
    RegisterRpc("RPC_ChangeWpon", &TessinReceive::RPC_ChangeWpon);
    RegisterRpc("RPC_CreateSpeedDownArea", &TessinReceive::RPC_CreateSpeedDownArea);
    RegisterRpc("RPC_AddScoreToPlayer", &TessinReceive::RPC_AddScoreToPlayer);
}

void TessinReceive::RPC_UseSkill(std::string skillId, engine::Vec3 pos, engine::Vec3 euler,
                                 std::string targetId, SkillTargetEnum targetType, int skillStep,
                                 float pressTime) {
    if (!notify) return;
    notify->broadcast(FightMsg::UseSkill, skillId,
                      MakeTarget(pos, euler, std::move(targetId), targetType, pressTime), skillStep);
}

// The event holds only the target, with neither skill id nor step, so a listener has to know from
// its own state which skill is meant.
void TessinReceive::RPC_UseChargeSkill(engine::Vec3 pos, engine::Vec3 euler, std::string targetId,
                                       SkillTargetEnum targetType, float pressTime) {
    if (!notify) return;
    notify->broadcast(FightMsg::UseChargeSkill,
                      MakeTarget(pos, euler, std::move(targetId), targetType, pressTime));
}

void TessinReceive::RPC_UseSkillNoConditgion(std::string skillId, engine::Vec3 pos, engine::Vec3 euler,
                                             std::string targetId, SkillTargetEnum targetType,
                                             int skillStep) {
    if (!notify) return;
    // This call has no press time, so the target gets 0 seconds, the same as a cast that was not
    // held.
    notify->broadcast(FightMsg::UseSkillNoCondition, skillId,
                      MakeTarget(pos, euler, std::move(targetId), targetType, 0.0f), skillStep);
}

void TessinReceive::RPC_UsePassiveSkill(std::string skillId, engine::Vec3 pos, engine::Vec3 euler,
                                        std::string targetId, SkillTargetEnum targetType) {
    if (!notify) return;
    // Neither a step nor a press time travels with a passive skill; listeners get the id and the
    // target only.
    notify->broadcast(FightMsg::UsePassiveSkill, skillId,
                      MakeTarget(pos, euler, std::move(targetId), targetType, 0.0f));
}

void TessinReceive::RPC_StopSkill(std::string skillId) {
    if (notify) notify->broadcast(FightMsg::StopSkill, skillId);
}

void TessinReceive::RPC_SyncTestSkill(std::vector<std::string> skillIds) {
    if (notify) notify->broadcast(FightMsg::SyncTestSkill, skillIds);
}

void TessinReceive::RPC_ChangeWpon(std::vector<std::string> wponId) {
    // The event's name differs from the call's: listeners have to subscribe to TestChangeWpon.
    if (notify) notify->broadcast(FightMsg::TestChangeWpon, wponId);
}

void TessinReceive::RPC_CreateSpeedDownArea(std::string name, engine::Vec3 pos) {
    if (notify) notify->broadcast(FightMsg::CreateSpeedDownArea, name, pos);
}

void TessinReceive::RPC_AddScoreToPlayer(std::vector<int32_t> scoreArray) {
    // The array is passed on unread, so its length and layout are a matter between the sender and
    // the listener.
    if (notify) notify->broadcast(FightMsg::AddScoreToPlayer, scoreArray);
}

}  // namespace match
