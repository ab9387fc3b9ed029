#pragma once
// A character's running buffs, in order of arrival, and the passes over them.
//
// Passes (OnUpdate, the Remove... and Interrupt... operations) visit every buff once, in
// list order, including buffs appended during the pass; a buff that leaves the list during
// a pass (it finishes, maybe as a side effect of another buff's step) leaves an empty slot,
// so the pass never skips its neighbour. Passes nest: a tick's damage may kill the owner,
// whose death finishes the other buffs in the middle of the pass. Empty slots are closed
// when the outermost pass ends; finished buffs are freed at the start of the next frame's
// OnUpdate, so a finished buff stays valid while any call of this frame may still use it.
// Lookups skip finished buffs. No pass copies the list or allocates in a steady frame.
//
// PassiveItemParam is the value record of a passive-skill event.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "match/SkillTarget.h"
#include "skills/buffs/BuffBase.h"
#include "skills/events/SkillEffectType.h"

namespace skills {

class BuffManager {
public:
    BuffManager();
    ~BuffManager();
    BuffManager(const BuffManager&) = delete;
    BuffManager& operator=(const BuffManager&) = delete;

    // Stacks onto running buffs of the same id, else appends and starts it.
    void AddBuff(std::unique_ptr<BuffBase> buff);
    // UpdateLogic on every running buff; once per frame.
    void OnUpdate();
    // The first running buff of that type, in list order; null when none.
    BuffBase* GetBuff(SkillEffectType type) const;
    bool IsBuffExistByType(SkillEffectType type) const { return GetBuff(type) != nullptr; }
    // Takes that very buff out of the list (used by BuffBase::Finish).
    void RemoveBuff(BuffBase* buff);
    void RemoveBuffById(const std::string& buffId);
    void RemoveBuffByType(SkillEffectType type);
    void RemoveBuffByType(SkillEffectType type, const std::string& withoutId);
    void RemoveBuffByTypes(std::initializer_list<SkillEffectType> types);
    void RemoveBuffByTypes(const std::vector<SkillEffectType>& types);
    // Finishes every buff; with force false the permanent ones (effectTime -1) stay.
    void RemoveAllBuff(bool force);
    // Interrupts every running debuff.
    void RemoveAllDebuff();
    void InterruptBuffByType(SkillEffectType type);
    static bool IsDeBuff(SkillEffectType seType);

    // A haul to a position carries a permanent invincibility from the same skill, which its
    // end finishes; one that arrives after its haul already ended is refused by the factory.
    void NoteHaulStarted(const std::string& skillId);
    void NoteHaulEnded(const std::string& skillId) { _endedHaulSkill = skillId; }
    bool HaulEnded(const std::string& skillId) const {
        return !skillId.empty() && _endedHaulSkill == skillId;
    }

    // Running buffs; mid-pass the list may hold empty slots (finished buffs).
    const std::vector<std::unique_ptr<BuffBase>>& List() const { return _list; }
    // The number of running buffs, refreshed by every operation.
    size_t Count() const { return static_cast<size_t>(_length); }

private:
    class Pass;
    template <class Pred, class Act>
    void Visit(Pred pred, Act act);
    void Compact();
    void Refresh();

    std::vector<std::unique_ptr<BuffBase>> _list;
    std::vector<std::unique_ptr<BuffBase>> _finished;  // left the list; freed at the next frame
    int _length = 0;
    int _depth = 0;               // passes on the stack
    bool _holes = false;          // a slot emptied during a pass
    std::string _endedHaulSkill;  // skill id of the last haul to a position that ended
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
