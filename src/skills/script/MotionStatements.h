#pragma once
// Enters the classes of the motion, flight and small statements in the statement factory
// (PlayFly, PlayCurve, PlayCurveFollow, BuffFly, PlayDarkBackFly, GoBackCurveDart,
// DoubleFxFlyCurve, Jump, JumpToBegin, JumpToPosition, Flash, FlashToPosition,
// PlayAnimation, PlaySound, ActiveSelf, Aim, SetUITab, ReturnToBeforeState). The factory
// calls it once, before its first use; calling it again enters the same classes again.

namespace skills {

void RegisterMotionStatements();

}  // namespace skills
