#include "skills/runes/PointerBase.h"

#include "skills/runes/RuneSkillData.h"

namespace skills {

const char* PointerBase::PointerTypeName(int value) {
    static const char* const names[] = {
        "",          "Arrow",       "TargetCircle",       "SelfCircle",        "Sector",
        "Direct",    "FixedSquare", "MutiArrow_Angle_15", "MutiArrow_Angle_8", "MutiArrow_Angle_45",
        "FixedArrow"};
    return IsPointerType(value) ? names[value] : "";
}

void PointerBase::CreatePointer(characters::PlayerCtrl* /*owner*/, const RuneSkillData& dt) {
    SkillId = dt.SkillId();
}

}  // namespace skills
