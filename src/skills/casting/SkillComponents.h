#pragma once
// Makes the skill layer's components known by type name to scene and template data (the
// effect templates' hit collider and growth). Safe to call more than once.

namespace skills {

void RegisterSkillComponents();

}  // namespace skills
