/*
 * Chooses and runs the behaviour rules of one character. Init reads the character's configuration
 * and builds the rule list, sorted by falling priority; OnUpdate then lets ChooseAI pick a rule
 * and runs one frame of the current one. The list owns the rules, _curAI points into it, and
 * _priority is the bar a new rule must exceed. Pause stops all of this; it follows the game mode
 * and can also be set for a sprint.
 */
#include "ai/AIComponent.h"

#include <algorithm>
#include <charconv>

#include "ai/AIBase.h"
#include "battle/BattleProfile.h"
#include "battle/modes/GameModeManager.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/events/ModeMsg.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillTables.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "skills/casting/AISkillComponent.h"

namespace ai {

namespace {

// In this room type InitAIData takes the skills from the configured rows and adds no weapon or
// move-skill rules.
constexpr int kRoomGuide = 11;

float Now() {
    return engine::Time::time();
}

// False as well when there is no manager or no mode, so a character set up before the mode exists
// starts paused.
bool ModeRunning() {
    battle::GameModeManager* mgr = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = mgr ? mgr->GameMode() : nullptr;
    return mode && mode->ModeState1() == battle::ModeState::Start;
}

}  // namespace

AIComponent::AIComponent() = default;

// Clear releases a handler bound to this object and reads _ctrl to do so, so the character must
// still be valid here.
AIComponent::~AIComponent() {
    Clear();
}

// Null when the character has no skill component or one of another kind. AppendSkill then drops
// the id without a message.
skills::AISkillComponent* AIComponent::SkillComponent() const {
    return _ctrl ? dynamic_cast<skills::AISkillComponent*>(_ctrl->SkillComponent()) : nullptr;
}

void AIComponent::AppendSkill(const std::string& skillId) {
    if (skills::AISkillComponent* skills = SkillComponent()) skills->Skills.push_back(skillId);
}

void AIComponent::Init(characters::CharacterBaseCtrl* ctrl) {
    _ctrl = ctrl;
    if (!ctrl) return;
    // Higher levels choose more often: level 1 waits 2.9 seconds between choices, level 3 waits
    // 1.7 and level 5 waits 0.5.
    _chooseAIInterval = 3.5f - 0.6f * static_cast<float>(ctrl->AiLevel);
    data::AIConfigList& configs = data::AIConfigList::Instance();
    const data::AIConfig* config = nullptr;
    // Id 0 means no configuration has been assigned. The one picked is written back to the
    // character, so a later Init looks up the same row.
    if (ctrl->AIConfigId != 0) {
        config = configs.GetDataByID(ctrl->AIConfigId);
    } else if ((config = configs.GetConfig())) {
        ctrl->AIConfigId = config->ID;
    }
    _configId = ctrl->AIConfigId;
    std::vector<int> ids;
    if (!config) {
        // Without its configuration the character still gets its weapon and move-skill rules.
        engine::Debug::LogError("AIConfig: no configuration " + std::to_string(ctrl->AIConfigId) +
                                " for character " + ctrl->OwnerID() + "; only its skill rules are built");
    } else {
        for (const std::string& field : core::CommonFunction::ParseString(config->AIIds)) {
            int id = 0;
            const char* end = field.data() + field.size();
            auto [p, ec] = std::from_chars(field.data(), end, id);
            // The whole field has to be a number. "12a" stops before the end and an empty field
            // gives an error; both are logged and skipped, and the other ids are still used.
            if (ec != std::errc() || p != end) {
                engine::Debug::LogError("AIConfig row " + std::to_string(config->ID) + " field AIIds: \"" +
                                        field + "\" is not a rule id; skipped");
                continue;
            }
            ids.push_back(id);
        }
    }
    InitAIData(ids);
    // Read directly because the listener below only hears later changes; a mode that is already
    // running would otherwise leave the character paused.
    Pause = !ModeRunning();
    // The _listening flag keeps a second Init from registering the handler twice. The handler is
    // stored because Clear has to pass the same one to release.
    if (auto* notify = ctrl->Notify(); notify && !_listening) {
        onModeState = core::Bind(this, &AIComponent::GameModeStateChange);
        notify->add(core::ModeMsg::GameModeStateChange, onModeState);
        _listening = true;
    }
}

void AIComponent::InitAIData(const std::vector<int>& aiList) {
    _aiList.clear();
    // The old rule went with the list, so the pointer into it must be dropped too.
    _curAI = nullptr;
    _priority = 0;
    const bool guide = battle::BattleProfile::RoomType() == kRoomGuide;
    data::AIDataList& rules = data::AIDataList::Instance();
    for (int id : aiList) {
        const data::AIData* row = rules.GetDataByID(id);
        if (!row) {
            engine::Debug::LogError("ai id = " + std::to_string(id) + kMissingRule);
            continue;
        }
        // Checked before the rule is built. A faulty row costs only its own rule, and the rest of
        // the list is still made.
        if (auto fault = AIHelper::RowFault(*row)) {
            engine::Debug::LogError("AIData rule " + std::to_string(id) + " field " + *fault + "; skipped");
            continue;
        }
        if (guide && (row->ActionType == static_cast<int>(ActionType::UseMoveSkill) ||
                      row->ActionType == static_cast<int>(ActionType::UseSkill)))
            AppendSkill(row->ActionParam1);
        auto rule = std::make_unique<AIBase>();
        rule->Init(this, row);
        _aiList.push_back(std::move(rule));
    }
    if (!guide) {
        AddWeaponSkill();
        AddMoveSkill();
    }
    if (_ctrl && _ctrl->AiLevel > 1) {
        if (const data::AIData* row = rules.GetDataByID(3)) {
            auto rule = std::make_unique<AIBase>();
            rule->Init(this, row);
            // Set after Init, which copies the row's value. The clamp gives 60 percent for levels
            // 2 to 4, 80 for level 5 and 100 from level 6.
            rule->Probability = std::clamp(_ctrl->AiLevel - 1, 3, 5) * 20;
            _aiList.push_back(std::move(rule));
        } else {
            engine::Debug::LogError("ai id = 3" + std::string(kMissingRule));
        }
    }
    // Runs after every rule has been added, because ChooseAI takes the first one that passes.
    Sort();
}

void AIComponent::AddWeaponSkill() {
    if (!_ctrl || _ctrl->characterType() != characters::CharacterBaseCtrl::CharacterType::Player) return;
    const data::WeaponData* weapon = data::RefWeaponList::Instance().GetDataByID(_ctrl->ppData()->WeaponId);
    if (!weapon) return;
    // The skill keeps its place in Skills even without a rule, so the weapon still charges.
    if (const data::AIData* row = data::AIDataList::Instance().GetSkillAIBySkillId(weapon->SkillId)) {
        auto rule = std::make_unique<AIBase>();
        rule->Init(this, row);
        _aiList.push_back(std::move(rule));
    } else {
        engine::Debug::LogError("AIData: no rule for weapon skill " + weapon->SkillId);
    }
    AppendSkill(weapon->SkillId);
}

void AIComponent::AddMoveSkill() {
    if (!_ctrl || _ctrl->characterType() != characters::CharacterBaseCtrl::CharacterType::Player) return;
    const data::ModelData* model = data::RefModelList::Instance().GetDataByID(_ctrl->ppData()->ModelId);
    if (!model) return;
    if (const data::AIData* row = data::AIDataList::Instance().GetSkillAIBySkillId(model->MoveSkillId)) {
        auto rule = std::make_unique<AIBase>();
        rule->Init(this, row);
        // Replaces the row's percentage for this character only: level 3 gives 60 and level 5
        // gives 100.
        rule->Probability = _ctrl->AiLevel * 20;
        _aiList.push_back(std::move(rule));
    } else {
        engine::Debug::LogError("AIData: no rule for move skill " + model->MoveSkillId);
    }
    // The id is registered and remembered even when no rule was found for it.
    AppendSkill(model->MoveSkillId);
    _moveSkillId = model->MoveSkillId;
}

// Builds a rule in code from the fourth skill id instead of reading a table row, and does nothing
// when there are fewer than four. The rule is added at the end of the list, so Sort has to run
// afterwards for its priority of 20 to count.
void AIComponent::AddNormalSkillAI() {
    if (!_ctrl || _ctrl->characterType() != characters::CharacterBaseCtrl::CharacterType::Player) return;
    const std::vector<int>& ids = _ctrl->ppData()->SkillIDList;
    if (ids.size() < 4) return;
    // The row must outlive the rule, and rows are shared: keep it with the component.
    static std::vector<std::unique_ptr<data::AIData>> made;
    auto row = std::make_unique<data::AIData>();
    const std::string skillId = std::to_string(ids[3]);
    row->Name = "普攻" + skillId;
    row->Priority = 20;
    row->Conditional1 = static_cast<int>(Condition::SkillCD);
    row->Con1Param = skillId + "|0";
    row->Conditional2 = static_cast<int>(Condition::FoundEnemy);
    row->Con2Param = "50|1";
    row->Probability = 60;
    row->ActionType = static_cast<int>(ActionType::UseSkill);
    row->ActionParam1 = skillId;
    row->InterruptParam = "null";
    auto rule = std::make_unique<AIBase>();
    rule->Init(this, row.get());
    _aiList.push_back(std::move(rule));
    // Moving the pointer does not move the row, so the address the rule took in Init stays valid.
    // The vector is static, so rows stay in it after this component is gone.
    made.push_back(std::move(row));
}

// Priorities 10, 20, 20 end as the first 20, the second 20, then 10. Adding 1 to the index,
// instead of subtracting from the size, keeps an empty list from wrapping round.
void AIComponent::Sort() {
    // A bubble sort swapping only strictly lower before higher: a stable order by priority.
    for (size_t i = 0; i + 1 < _aiList.size(); ++i)
        for (size_t j = 0; j + 1 < _aiList.size() - i; ++j)
            if (_aiList[j]->Data()->Priority < _aiList[j + 1]->Data()->Priority)
                std::swap(_aiList[j], _aiList[j + 1]);
}

void AIComponent::ChooseAI() {
    const float now = Now();
    if (now < _chooseAINextTime) return;
    for (const std::unique_ptr<AIBase>& rule : _aiList) {
        // Only a strictly higher priority gets past this, so a rule cannot displace an equal one.
        // The bar is never below 0, so a row with priority 0 or less is never chosen.
        if (_priority >= rule->Data()->Priority) continue;
        // The roll comes before the conditions: a spent one-shot condition stays spent.
        const int roll = core::RandomTool::Range(0, 100);
        if (!rule->CheckCondition()) continue;
        // With Probability 60, rolls 0 to 59 pass and 60 upwards fail; a value of 0 never passes.
        if (rule->Probability < roll + 1) continue;
        if (_curAI) {
            // A refusal ends the whole search instead of trying the next rule. The next choice
            // time is left alone, so the search is repeated on the next update.
            if (_curAI->State() != AiLogicState::Hold && !_curAI->ActionPart()->CanInterrupt() &&
                !rule->CanInterruptOtherAI(*_curAI))
                return;
            // Must come before StartAI, because the chosen rule can be the current one again;
            // resetting it afterwards would put it back on Hold.
            _curAI->Reset();
        }
        _curAI = rule.get();
        _priority = rule->Data()->Priority;
        _chooseAINextTime = now + _chooseAIInterval;
        rule->StartAI();
        ++rule->TimesTaken;
        return;
    }
}

// A second call replaces the end time, even with an earlier one.
void AIComponent::PauseForSprint(float seconds) {
    Pause = true;
    _sprintPauseEnd = Now() + seconds;
}

void AIComponent::OnUpdate() {
    if (!_ctrl || _ctrl->TestAI) return;
    // Zero means no sprint pause is running. This comes before the pause test, so the character
    // can act in the very frame the time runs out. If the mode is not running then, the pause
    // stays until the mode starts.
    if (_sprintPauseEnd > 0.0f && Now() >= _sprintPauseEnd) {
        _sprintPauseEnd = 0.0f;
        if (Pause && ModeRunning()) Pause = false;
    }
    if (_ctrl->HasDead() || Pause) {
        if (_curAI) {
            // With the priority back at 0, any rule with a positive one can be chosen after the
            // pause. The next choice time is kept, so what is left of the interval still applies.
            _curAI->Destroy();
            _priority = 0;
            _curAI = nullptr;
        }
        return;
    }
    ChooseAI();
    if (!_curAI) return;
    _curAI->Action();
    if (_curAI->State() == AiLogicState::Finished) {
        _curAI->Reset();
        // Allows a new choice on the next update instead of waiting out the interval. _curAI stays
        // set, so if that choice finds nothing, the same rule's Action is called again.
        _chooseAINextTime = Now();
        _priority = 0;
    }
}

// Calling it again does nothing, since _listening is then false. The rules themselves are kept.
void AIComponent::Clear() {
    if (_listening && _ctrl && _ctrl->Notify())
        _ctrl->Notify()->release(core::ModeMsg::GameModeStateChange, onModeState);
    _listening = false;
}

// _curAI and _priority are left as they are, so a replacement still needs a higher priority.
void AIComponent::Reset() {
    if (_curAI) _curAI->Reset();
}

void AIComponent::GameModeStateChange(const battle::ModeState& modeState) {
    Pause = modeState != battle::ModeState::Start;
    // A mode change overrides a sprint pause: entering Start resumes at once, and the old end time
    // can no longer lift a later pause.
    _sprintPauseEnd = 0.0f;
}

}  // namespace ai
