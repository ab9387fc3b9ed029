// The passive the local player picks on the HUD's passive panel.

#include "characters/PlayerCtrl.h"

#include "battle/BattleProfile.h"
#include "battle/modes/FightTaskManager.h"
#include "battle/modes/GameModeManager.h"
#include "core/events/ModeMsg.h"
#include "data/tables/RowRecords.h"
#include "match/NetSyncBase.h"

namespace characters {

// Stores nothing in the hero's record here. The id goes out to all, and the handler registered for
// this call appends it to PassiveSkillList on each receiver.
void PlayerCtrl::SetPassiveSkill(const data::PassiveData& dt) {
    _isCreateRandomSkill = false;
    // The fight task counts one gained skill for this room type; without a running mode or its
    // notifier this is skipped and the pick is still sent.
    if (battle::GameModeManager* modes = battle::GameModeManager::Instance())
        if (battle::GameModeBase* mode = modes->GameMode(); mode && mode->Notify())
            mode->Notify()->broadcast(core::ModeMsg::CalculateFightTask,
                                      battle::FightTaskInfoBase(battle::TaskType::GetSkillsOneGame,
                                                                battle::BattleProfile::RoomType(), 1));
    if (NetSync())
        NetSync()->SendRpcToServer(Method_RPC_SetPassiveSkillIdList, net::RpcTarget::All,
                                   net::RpcArgs{net::RpcValue(dt.Id)});
}

}  // namespace characters
