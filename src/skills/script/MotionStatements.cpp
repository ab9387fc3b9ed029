/*
 * Fills the statement factory with one creator for each motion, flight and small statement kind,
 * and each creator call makes a new object, so two statements of one kind never share state.
 */
#include "skills/script/MotionStatements.h"

#include <memory>

#include "skills/script/SkillHelper.h"
#include "skills/script/SkillTriggerBody.h"
#include "skills/script/SkillTriggerFly.h"
#include "skills/script/SkillTriggerJump.h"

namespace skills {

namespace {

template <class T>
void Enter(TriggerType type) {
    // The lambda captures nothing because T is fixed at compile time, so the creator stays usable
    // after Enter returns. make_shared needs the complete class and a constructor without
    // arguments, which is why the full trigger headers are included; a new statement class must
    // meet both conditions.
    SkillHelper::RegisterTrigger(type, [] { return std::make_shared<T>(); });
}

}  // namespace

void RegisterMotionStatements() {
    Enter<SkillTrigger_Fly>(TriggerType::PlayFly);
    Enter<SkillTrigger_CurveFly>(TriggerType::PlayCurve);
    Enter<SkillTrigger_CurveFollow>(TriggerType::PlayCurveFollow);
    Enter<SkillTrigger_BuffFly>(TriggerType::BuffFly);
    Enter<SkillTrigger_DartBackFly>(TriggerType::PlayDarkBackFly);
    Enter<SkillTrigger_GoBackCurveDart>(TriggerType::GoBackCurveDart);
    Enter<SkillTrigger_DoubleFxFlyCurve>(TriggerType::DoubleFxFlyCurve);
    Enter<SkillTrigger_Jump>(TriggerType::Jump);
    Enter<SkillTrigger_JumpToBegin>(TriggerType::JumpToBegin);
    Enter<SkillTrigger_JumpToPosition>(TriggerType::JumpToPosition);
    Enter<SkillTrigger_Flash>(TriggerType::Flash);
    Enter<SkillTrigger_FlashToPosition>(TriggerType::FlashToPosition);
    Enter<SkillTrigger_PlayAnimation>(TriggerType::PlayAnimation);
    Enter<SkillTrigger_PlaySound>(TriggerType::PlaySound);
    Enter<SkillTrigger_ActiveSelf>(TriggerType::ActiveSelf);
    Enter<SkillTrigger_Aim>(TriggerType::Aim);
    Enter<SkillTrigger_SetUITab>(TriggerType::SetUITab);
    Enter<SkillTrigger_ReturnToBeforeState>(TriggerType::ReturnToBeforeState);
}

}  // namespace skills
