#pragma once
// How a sub-skill ends. The sub-skill calls SkillFinish of the strategy the compiler attached
// to it (after taking itself out of the caster's running list); the plain strategy tears it
// down and gives its effect back. The strategy family (SkillPerf.h) builds on the steps here.
//
// Teardown: the sub-skill's bus is emptied (none of its statements hears hits, effect-ready
// or finish messages any more), then every statement not yet ended is ended, in order.
// Give back: the effect goes to the pool under its name, unless its FxDuration takes it back.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Transform.h"
#include "skills/casting/SkillTarget.h"

namespace engine {
class GameObject;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class SubSkillBase;
class RuneSkillData;

class SkillPerfBase {
public:
    explicit SkillPerfBase(SubSkillBase& subSkill) : _subSkill(&subSkill) {}
    virtual ~SkillPerfBase() = default;

    virtual void SkillFinish(bool FinishByHit);

protected:
    void Teardown();
    void GiveBack();
    // The element's end-of-flight hit effect at the effect.
    void HitFx();
    // Sets N's record (shared, not copied) and starts it for the caster; logs a missing caster.
    void Launch(SubSkillBase& next, std::shared_ptr<SkillTarget> record);
    characters::CharacterBaseCtrl* Caster() const;
    std::shared_ptr<RuneSkillData> RuneData() const;
    // An area's give-back (now for a channelled area, else 3000 ms later); others give back.
    void AreaGiveBack();
    // When the main skill locks the buttons and the caster is not silenced: un-silences them.
    void UnSilence();
    // Removes the caster's buffs of the main skill's start effects.
    void RemoveStartBuffs();
    // The reach of the effect's collider: capsule height x 1.5, sphere radius x 1.5, else 3.
    static float ColliderReach(const engine::GameObject& fx);
    void Miss(std::string_view where, std::string_view what) const;
    // Every next keeps its own record, turned by the effect's yaw and moved to the effect.
    void StartNextsTurnedByFx();

    SubSkillBase* _subSkill;  // owns this strategy
};

}  // namespace skills
