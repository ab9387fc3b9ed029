#pragma once
// A robot-driven character's fight state, the payload of FightMsg 100 (BeAttackState).

#include <cstdint>

namespace ai {

enum class AIFightState : int32_t { Normal = 0, BeAttack = 1, Dead = 2 };

}  // namespace ai
