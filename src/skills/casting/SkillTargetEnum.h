#pragma once
// Which characters a skill affects: Enemy 0, Self 1, Teammate 2, SeldAndTeammate 3, All 4
// (a rune effect record stores it as its number).

#include "skills/casting/SkillTarget.h"
