#pragma once
// The robot AI as the characters use it. This is the least form the characters need: the
// rule engine itself (rules from "AIConfig"/"AIData", choices, actions) is still to come.
//   AIComponent         set up by the character, pauses while the game mode is not running,
//                       listens for ModeMsg 411 on the character's event table
//   AIMoveComponent     the path-following mover (no movement yet)
//   AIControlComponent  the object's component that turns AI decisions into casts
//   AIConfigList        the pool the robots' configurations are drawn from

#include <vector>

#include "battle/modes/GameModeBase.h"
#include "core/events/Callback.h"
#include "engine/Component.h"

namespace characters {
class CharacterBaseCtrl;
}
namespace skills {
class AISkillComponent;
}

namespace ai {

class AIComponent {
public:
    // Choice interval 3.5 - 0.6 * AiLevel seconds; a 0 AIConfigId is replaced by a drawn one
    // (written back); paused unless the game mode is running; listens for 411.
    void Init(characters::CharacterBaseCtrl* character);
    void OnUpdate();
    // Removes the 411 listener from the character's table.
    void Clear();

    bool Pause = true;
    float ChooseInterval() const { return chooseInterval; }
    int ConfigId() const { return configId; }

private:
    characters::CharacterBaseCtrl* ctrl = nullptr;  // owns this component
    core::Callback<battle::ModeState> onModeState;
    float chooseInterval = 0.0f;
    int configId = 0;
};

class AIMoveComponent {
public:
    virtual ~AIMoveComponent() = default;
    void Init(characters::CharacterBaseCtrl* character) { ctrl = character; }
    virtual void OnUpdate() {}
    virtual void Clear() {}

private:
    characters::CharacterBaseCtrl* ctrl = nullptr;
};

class AIControlComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "AIControlComponent";
    std::string_view TypeName() const override { return kTypeName; }
    skills::AISkillComponent* aiSkillComponent = nullptr;  // owned by the character
};

class AIConfigList {
public:
    // The configurations 1 to 15, drawn without replacement until refilled.
    static void ResetAIConfig();
    static int DrawConfig();

private:
    static inline std::vector<int> pool;
};

}  // namespace ai
