#pragma once
// The rule engine of one AI-driven character. At set-up it builds the character's rules from
// its AI configuration, adds the rules of the hero's weapon and move skill (and rule 3 above
// AI level 1) and sorts them by priority; every frame on the master it picks a rule by
// priority, conditions and probability, runs the current rule's action, and lets a higher
// rule take over when the running action allows it. Nothing runs while the character is dead
// or the AI is paused (the game mode not in Start, a sprint under way).

#include <memory>
#include <string>
#include <vector>

#include "battle/modes/GameModeBase.h"
#include "core/events/Callback.h"

namespace characters {
class CharacterBaseCtrl;
}
namespace skills {
class AISkillComponent;
}

namespace ai {

class AIBase;

class IComponent {
public:
    virtual ~IComponent() = default;
    virtual void OnUpdate() = 0;
    virtual void Clear() = 0;
};

class AIComponent : public IComponent {
public:
    static constexpr const char* kMissingRule = ",没有对应 AI";

    AIComponent();
    ~AIComponent() override;

    // Choice interval 3.5 - 0.6 * AiLevel s; the configuration (a 0 AIConfigId draws one and
    // writes it back); the rules; paused unless the mode runs; listens for ModeMsg 411.
    void Init(characters::CharacterBaseCtrl* ctrl);
    void InitAIData(const std::vector<int>& aiList);
    void AddWeaponSkill();
    void AddMoveSkill();
    // Builds the plain attack rule of the record's fourth skill (nothing calls it).
    void AddNormalSkillAI();
    // Highest priority first; equal priorities keep their building order.
    void Sort();
    void ChooseAI();
    void OnUpdate() override;
    // Stops listening for ModeMsg 411.
    void Clear() override;
    void Reset();
    void GameModeStateChange(const battle::ModeState& modeState);

    characters::CharacterBaseCtrl* Ctrl() const { return _ctrl; }
    AIBase* CurAI() const { return _curAI; }
    const std::vector<std::unique_ptr<AIBase>>& Rules() const { return _aiList; }
    float ChooseInterval() const { return _chooseAIInterval; }
    float ChooseNextTime() const { return _chooseAINextTime; }
    int Priority() const { return _priority; }
    int ConfigId() const { return _configId; }
    // The hero model's move skill id ("" until AddMoveSkill found one).
    const std::string& MoveSkillId() const { return _moveSkillId; }
    // Pauses the rules for a sprint. The sprint's end resumes them; should that end never come
    // (a sprint that compiled to nothing), they resume on their own after `seconds`.
    void PauseForSprint(float seconds);
    // The robot's skill component (the one Skills lives on), or null.
    skills::AISkillComponent* SkillComponent() const;

    // The last tutorial message delivered: 1..3 from the hand guide, 4 from the skill action.
    int ReceiveGuideMsg = 0;
    // No choice and no action while set.
    bool Pause = false;

private:
    void AppendSkill(const std::string& skillId);

    characters::CharacterBaseCtrl* _ctrl = nullptr;  // owns this component
    std::vector<std::unique_ptr<AIBase>> _aiList;
    float _chooseAIInterval = 1.0f;  // seconds
    float _chooseAINextTime = 0.0f;  // game clock, seconds
    int _priority = 0;
    AIBase* _curAI = nullptr;  // one of _aiList
    int _configId = 0;
    std::string _moveSkillId;
    float _sprintPauseEnd = 0.0f;  // game clock, seconds; 0 when no sprint paused the rules
    bool _listening = false;
    core::Callback<battle::ModeState> onModeState;
};

}  // namespace ai
