#pragma once
// Enters the classes of the motion, flight and small statements in the statement factory
// (PlayFly, PlayCurve, PlayCurveFollow, BuffFly, PlayDarkBackFly, GoBackCurveDart,
// DoubleFxFlyCurve, Jump, JumpToBegin, JumpToPosition, Flash, FlashToPosition,
// PlayAnimation, PlaySound, ActiveSelf, Aim, SetUITab, ReturnToBeforeState). Part of the
// factory's built-ins (SkillHelper::RegisterBuiltIns); calling it again enters the same
// classes again.

namespace skills {

void RegisterMotionStatements();

}  // namespace skills
