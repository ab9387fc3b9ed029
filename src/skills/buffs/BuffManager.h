#pragma once
// A character's active buffs, in their least form: the list is kept and advanced, but no
// buff class exists yet (the buff factory and the buff kinds are still to come), so it
// stays empty in a match. PassiveItemParam is the value record of a passive-skill event.

#include <memory>
#include <string>
#include <vector>

#include "match/SkillTarget.h"
#include "skills/events/SkillEffectType.h"

namespace skills {

class BuffBase {
public:
    virtual ~BuffBase() = default;
    virtual SkillEffectType Type() const = 0;
    virtual const std::string& Id() const = 0;
    virtual void OnUpdate() {}
    virtual void Finish() {}
};

class BuffManager {
public:
    void AddBuff(std::unique_ptr<BuffBase> buff) {
        if (buff) buffs.push_back(std::move(buff));
    }
    void OnUpdate() {
        for (auto& b : buffs) b->OnUpdate();
    }
    // The first active buff of that kind, or null.
    BuffBase* GetBuff(SkillEffectType type) const {
        for (const auto& b : buffs)
            if (b->Type() == type) return b.get();
        return nullptr;
    }
    bool IsBuffExistByType(SkillEffectType type) const {
        for (const auto& b : buffs)
            if (b->Type() == type) return true;
        return false;
    }
    // Finishes every active buff of that kind.
    void RemoveBuffByType(SkillEffectType type) {
        for (size_t i = buffs.size(); i-- > 0;) {
            if (buffs[i]->Type() != type) continue;
            buffs[i]->Finish();
            buffs.erase(buffs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Finishes every active buff with that id.
    void RemoveBuffById(const std::string& id) {
        for (size_t i = buffs.size(); i-- > 0;) {
            if (buffs[i]->Id() != id) continue;
            buffs[i]->Finish();
            buffs.erase(buffs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Interrupts every active buff of that kind (the least form finishes it).
    void InterruptBuffByType(SkillEffectType type) { RemoveBuffByType(type); }
    // Finishes every buff; with force false the permanent ones stay (the least form has no
    // permanent buff).
    void RemoveAllBuff(bool /*force*/) {
        for (size_t i = buffs.size(); i-- > 0;) buffs[i]->Finish();
        buffs.clear();
    }
    size_t Count() const { return buffs.size(); }

private:
    std::vector<std::unique_ptr<BuffBase>> buffs;
};

class PassiveItemParam {
public:
    PassiveItemParam() = default;
    PassiveItemParam(std::vector<std::string> conditionParams, match::SkillTarget target, std::string skillId,
                     std::string selfId)
        : ConditionParams(std::move(conditionParams)),
          Target(std::move(target)),
          SkillId(std::move(skillId)),
          SelfId(std::move(selfId)) {}

    std::vector<std::string> ConditionParams;
    match::SkillTarget Target;
    std::string SkillId;
    std::string SelfId;
};

}  // namespace skills
