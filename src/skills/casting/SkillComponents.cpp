#include "skills/casting/SkillComponents.h"

#include "hud/FxScaleChange.h"
#include "skills/casting/SkillCollider.h"

namespace skills {

void RegisterSkillComponents() {
    SkillCollider::Register();
    hud::FxScaleChange::Register();
}

}  // namespace skills
