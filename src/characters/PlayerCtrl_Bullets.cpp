// The hero's register of its live projectiles and of the shots it reflected, and the calls
// that end, reflect or bounce one of its shots on every copy. A call for a shot this copy
// does not know (it ended here already) is logged and changes nothing.

#include "characters/PlayerCtrl.h"
#include "core/util/DebugGame.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace characters {

namespace {

constexpr int kHookSkill = 3102;  // its shot stays; only its trail ends

// The live shot with that id in the list, and where it is; null when none.
skills::SkillSystem* Find(std::vector<engine::Ref<skills::SkillSystem>>& list, int64_t instanceID,
                          size_t& at) {
    for (size_t i = 0; i < list.size(); ++i)
        if (skills::SkillSystem* s = list[i].Get(); s && s->SSP.instanceID == instanceID) {
            at = i;
            return s;
        }
    return nullptr;
}

using BulletList = std::vector<engine::Ref<skills::SkillSystem>>;

// The live shot with that skill and shot id, with its list and place in it; a call for a skill
// or shot this copy does not know is logged (with the call's own texts) and finds nothing.
skills::SkillSystem* Lookup(std::map<int, BulletList>& dic, int32_t skillId, int64_t instanceID,
                            const char* badSkill, const char* badId, BulletList*& list, size_t& at) {
    auto it = dic.find(skillId);
    if (it == dic.end()) {
        core::DebugGame::Log(badSkill + std::to_string(skillId));
        return nullptr;
    }
    skills::SkillSystem* shot = Find(it->second, instanceID, at);
    if (!shot) {
        core::DebugGame::Log(badId + std::to_string(instanceID));
        return nullptr;
    }
    list = &it->second;
    return shot;
}

}  // namespace

// Two shots in one millisecond, or a clock set back, would otherwise reuse an id: the register
// would end the wrong shot and the reflect guard would refuse a new one as already seen.
int64_t PlayerCtrl::GetBulletID() {
    lastBulletID = std::max(engine::Engine::Get().clock().LocalNowMs(), lastBulletID + 1);
    return lastBulletID;
}

bool PlayerCtrl::CanReflect(int64_t instanceID, int skillId, const std::string& shooterId) {
    // The remainder keeps the id's sign. Compared as integers: near 10^8 a float steps by 8,
    // which would move the 1000 ms window by a few milliseconds either way.
    const int64_t r = instanceID % 100000000;
    auto it = reflectSkillDic.find(skillId);
    if (it != reflectSkillDic.end()) {
        for (const ReflectData& d : it->second)
            if (d.fromPlayerID == shooterId && std::llabs(d.instanceId - r) < 1000) return false;
    } else {
        it = reflectSkillDic.emplace(skillId, std::deque<ReflectData>{}).first;
    }
    it->second.push_back({r, shooterId});
    if (it->second.size() > 5) it->second.pop_front();
    return true;
}

void PlayerCtrl::DestroyBullet(int skillId, int64_t instanceID, int hitTimes) {
    auto it = bulletDic.find(skillId);
    if (it == bulletDic.end()) return;
    size_t at = 0;
    if (skills::SkillSystem* shot = Find(it->second, instanceID, at)) {
        it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(at));
        shot->SSP.hitTimes = hitTimes;
    }
}

void PlayerCtrl::RPC_DestroyBullet(int32_t skillId, int64_t instanceID, int32_t hitTimes) {
    BulletList* list = nullptr;
    size_t at = 0;
    skills::SkillSystem* shot =
        Lookup(bulletDic, skillId, instanceID, kBadBulletSkill, kBadBulletId, list, at);
    if (!shot) return;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    if (skillId == kHookSkill) {
        shot->myTrailTick = shot->GetHaulTime(transform().position(), shot->transform().position());
        return;
    }
    shot->SSP.hitTimes = hitTimes;
    shot->DestroyBulletByRPC();
}

void PlayerCtrl::RPC_DestroyBullet2(int32_t skillId, int64_t instanceID) {
    BulletList* list = nullptr;
    size_t at = 0;
    skills::SkillSystem* shot =
        Lookup(bulletDic, skillId, instanceID, kBadBulletSkill, kBadBulletId, list, at);
    if (!shot) return;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    shot->DestroyBulletByRPC_WithNoEffect();
}

void PlayerCtrl::RPC_BulletSkillReflect(int32_t skillId, int64_t instanceID, engine::Vec3 startPos,
                                        engine::Vec3 direction) {
    BulletList* list = nullptr;
    size_t at = 0;
    skills::SkillSystem* shot =
        Lookup(bulletDic, skillId, instanceID, kBadReflectSkill, kBadReflectId, list, at);
    if (!shot) return;
    shot->transform().SetPosition(startPos);
    shot->DoReflect(startPos, direction);
}

void PlayerCtrl::RPC_SkillBounce(int32_t skillId, int64_t instanceID, std::string lastID, std::string nextID,
                                 int32_t hitTimes) {
    BulletList* list = nullptr;
    size_t at = 0;
    skills::SkillSystem* shot =
        Lookup(bulletDic, skillId, instanceID, kBadBounceSkill, kBadBounceId, list, at);
    if (!shot) return;
    if (hitTimes <= 0) list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    if (shot->lastTracePlayerID.size() >= 3 && shot->lastTracePlayerID != lastID) {
        core::DebugGame::LogWarning(kBounceRace);
        return;
    }
    shot->SSP.hitTimes = hitTimes;
    shot->DoBounce(lastID, nextID);
    shot->DestroyBulletByRPCForBounce(lastID);
}

}  // namespace characters
