#pragma once
// The values the AI rule rows store (AIData's Conditional1/2, ActionType, InterruptType) and
// the state of a rule and of its action.

#include <cstdint>

namespace ai {

enum class Condition : int32_t {
    None = 0,
    BelowHp = 1,
    NotFoundEnemy = 2,
    FoundEnemy = 3,
    BeAttack = 4,
    SkillCD = 5,
    CanGoToPlan = 6,
    HaveScore = 7,
    LavaWillChange = 8,
    ReceiveGuideMsg = 9,
};

enum class ActionType : int32_t {
    UseSkill = 1,
    GetScore = 2,
    Expression = 3,
    Escape = 4,
    Saunter = 5,
    GoToLand = 6,
    GoToSaveLand = 7,
    UseMoveSkill = 8,
    GoToPos = 9,
    Stand = 10,
};

// Only Any makes a running action interruptible; the other two leave it to a rule whose
// InterruptActionType admits it.
enum class InterruptType : int32_t { CantInterrupt = 0, Any = 1, AfterTime = 2 };

enum class AiLogicState : int32_t { Hold = 0, Running = 1, Pause = 2, Finished = 3 };

}  // namespace ai
