#include "ai/AIComponent.h"

#include "battle/modes/GameModeBase.h"
#include "battle/modes/GameModeManager.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/events/ModeMsg.h"
#include "core/util/RandomTool.h"

namespace ai {

void AIComponent::Init(characters::CharacterBaseCtrl* character) {
    ctrl = character;
    chooseInterval = 3.5f - 0.6f * static_cast<float>(character->AiLevel);
    if (character->AIConfigId == 0) character->AIConfigId = AIConfigList::DrawConfig();
    configId = character->AIConfigId;
    auto* mgr = battle::GameModeManager::Instance();
    auto* mode = mgr ? mgr->GameMode() : nullptr;
    Pause = !(mode && mode->ModeState1() == battle::ModeState::Start);
    onModeState = core::Callback<battle::ModeState>(
        [this](battle::ModeState state) { Pause = state != battle::ModeState::Start; });
    if (auto* notify = character->Notify()) notify->add(core::ModeMsg::GameModeStateChange, onModeState);
}

void AIComponent::OnUpdate() {
    if (!ctrl || ctrl->TestAI || Pause) return;
}

void AIComponent::Clear() {
    if (ctrl && ctrl->Notify()) ctrl->Notify()->release(core::ModeMsg::GameModeStateChange, onModeState);
}

void AIConfigList::ResetAIConfig() {
    pool.clear();
    for (int i = 1; i <= 15; ++i) pool.push_back(i);
}

int AIConfigList::DrawConfig() {
    if (pool.empty()) ResetAIConfig();
    int index = core::RandomTool::Range(0, static_cast<int>(pool.size()));
    int id = pool[static_cast<size_t>(index)];
    pool.erase(pool.begin() + index);
    return id;
}

}  // namespace ai
