/*
 * Registers four component types in one call, so that data naming them can be resolved once it has
 * run.
 */
#include "skills/casting/SkillComponents.h"

#include "hud/FxScaleChange.h"
#include "skills/casting/SkillAimShow.h"
#include "skills/casting/SkillClockSystem.h"
#include "skills/casting/SkillCollider.h"

namespace skills {

void RegisterSkillComponents() {
    SkillCollider::Register();
    SkillClockSystem::Register();
    SkillAimShow::Register();
    hud::FxScaleChange::Register();
}

}  // namespace skills
