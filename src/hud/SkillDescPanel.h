#pragma once
// The description panel beside a skill button: the skill's name and description from the rune
// skill table and its cooldown. A skill the table lacks still shows its cooldown, with the
// name and description empty.

#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"

namespace skills {
class RuneSkillData;
}

namespace hud {

class SkillDescPanel {
public:
    engine::Ref<engine::GameObject> Root;
    engine::Ref<engine::Text> SkillName;
    engine::Ref<engine::Text> SkillDesc;
    engine::Ref<engine::Text> Cd;
    engine::Ref<engine::Text> Tag;  // not filled

    // Under the parent's own parent, shown at the parent's local point (-233, 156, 0).
    void Show(engine::Transform* parent, const skills::RuneSkillData& dt);
    void Hide();

    // A cooldown as plain decimal text: "3", "1.5", "0.25".
    static std::string CdText(float seconds);
};

}  // namespace hud
