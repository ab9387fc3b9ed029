/*
 * Gives a mode its event table and quest counters, tells the characters the mode state, and does
 * the per-second work of the match clock. Init has to run before the rest, because it makes the
 * table that the counters and the derived modes register on. OnUpdate and GameOver both send the
 * shared _modeState through NotifyModeState.
 */
#include "battle/modes/GameModeBasic.h"

#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/events/ModeMsg.h"
#include "hud/HpUIRoot.h"
#include "match/RoomDataManager.h"
#include "skills/buffs/BuffManager.h"
#include "skills/script/ConditionType.h"

#include <cmath>

namespace battle {

void GameModeBasic::Init() {
    _notify = std::make_unique<Notify_t>();
    // Bound through the base class pointer, so the message runs the GameStart of the derived mode.
    _notify->add(core::ModeMsg::GameStart,
                 core::Bind(static_cast<GameModeBase*>(this), &GameModeBase::GameStart));
    _taskManger = std::make_unique<FightTaskManager>();
    _taskManger->Init(_notify.get());
}

void GameModeBasic::GameStart(std::vector<int> /*data*/) {}

void GameModeBasic::OnUpdate() {
    // Polled each frame until the local hero reports InitDown; HasInit then keeps the broadcast
    // from going out again.
    if (HasInit) return;
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!local || !local->InitDown) return;
    NotifyModeState();
    HasInit = true;
}

void GameModeBasic::NotifyModeState() {
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    if (!rooms) return;
    // A copy: a listener may register or remove characters while it hears the change.
    auto records = rooms->GetAllPlayerData();
    for (const auto& record : records) {
        if (!record) continue;
        // Records whose controller is gone or is not a character are passed over, as are
        // characters without a table.
        auto* character = dynamic_cast<characters::CharacterBaseCtrl*>(record->BaseCtrl.Get());
        if (character && character->Notify())
            character->Notify()->broadcast(core::ModeMsg::GameModeStateChange, _modeState);
    }
}

void GameModeBasic::GameOver() {
    _modeState = ModeState::End;
    NotifyModeState();
    if (core::TimerSystem* timers = core::TimerSystem::Inst()) timers->RemoveAll();
}

void GameModeBasic::Clear() {
    if (_notify) _notify->CleanUp();
}

void GameModeBasic::GameCountDownEverySec(int /*nowTime*/) {
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (local && _notify) {
        match::SkillTarget target;
        target.targetId = "0";
        target.targetType = match::SkillTargetEnum::Self;
        skills::PassiveItemParam param({"1"}, target, "0", local->OwnerID());
        _notify->broadcast(core::FightMsg::CheckPassive, skills::ConditionType::TimeCountDown, param);
    }
    if (hud::HpUIRoot* bars = hud::HpUIRoot::Instance()) bars->CheckAngelRotate();
    // A dead hero is not healed. The amount is rounded up, so 250 maximum health at a rate of 0.01
    // gives 2.5 and heals 3.
    if (local && local->ppData()->player_5012_Rate > 0 && local->Health() > 0) {
        const float heal = static_cast<float>(local->maxHealth()) * local->ppData()->player_5012_Rate;
        local->Base_AddBlood(static_cast<int>(std::ceil(heal)), true);
    }
    if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) rooms->RefreshShowData();
}

}  // namespace battle
