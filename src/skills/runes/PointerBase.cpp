#include "skills/runes/PointerBase.h"

#include "skills/runes/RuneSkillData.h"

namespace skills {

void PointerBase::CreatePointer(characters::PlayerCtrl* /*owner*/, const RuneSkillData& dt) {
    SkillId = dt.SkillId();
}

}  // namespace skills
