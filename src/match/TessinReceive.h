#pragma once
// The receiving end of a character's remote procedure calls: each call that arrives on the
// character's view is raised again, with the same values, as a FightMsg on the character's
// own event table, where the skill and character code listens. Calls that arrive before
// Init are dropped; nothing is validated.

#include <cstdint>
#include <string>
#include <vector>

#include "core/events/EventNotifyBase.h"
#include "engine/Transform.h"
#include "match/SkillTarget.h"
#include "net/NetworkBehaviour.h"

namespace match {

class TessinReceive : public net::NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "TessinReceive";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    TessinReceive();

    // The character's table; the character's set-up hands it over before its first call.
    void Init(core::EventNotifyBase<uint16_t>* table) { notify = table; }
    core::EventNotifyBase<uint16_t>* Notify() const { return notify; }

    void RPC_UseSkill(std::string skillId, engine::Vec3 pos, engine::Vec3 euler, std::string targetId,
                      SkillTargetEnum targetType, int skillStep, float pressTime);
    void RPC_UseChargeSkill(engine::Vec3 pos, engine::Vec3 euler, std::string targetId,
                            SkillTargetEnum targetType, float pressTime);
    void RPC_UseSkillNoConditgion(std::string skillId, engine::Vec3 pos, engine::Vec3 euler,
                                  std::string targetId, SkillTargetEnum targetType, int skillStep);
    void RPC_UsePassiveSkill(std::string skillId, engine::Vec3 pos, engine::Vec3 euler, std::string targetId,
                             SkillTargetEnum targetType);
    void RPC_StopSkill(std::string skillId);
    void RPC_SyncTestSkill(std::vector<std::string> skillIds);
    void RPC_ChangeWpon(std::vector<std::string> wponId);
    void RPC_CreateSpeedDownArea(std::string name, engine::Vec3 pos);
    // The kill credit sent to the killer's character (not the launcher's call of that name).
    void RPC_AddScoreToPlayer(std::vector<int32_t> scoreArray);

private:
    core::EventNotifyBase<uint16_t>* notify = nullptr;  // owned by the character
};

}  // namespace match
