/*
 * Gathers fight task records by task type. Init subscribes the two handlers to the mode events and
 * sets up the lists; a batch is passed one by one to CalculateFightTask, which either adds to
 * matching records or stores a new one.
 */
#include "battle/modes/FightTaskManager.h"

#include "core/events/ModeMsg.h"

namespace battle {

void FightTaskManager::Init(core::EventNotifyBase<uint16_t>* notify) {
    _notify = notify;
    _taskDic.clear();
    // Without a notifier the lists are still made, and the handlers can be called directly.
    if (_notify) {
        _notify->add(core::ModeMsg::CalculateFightTask,
                     core::Bind(this, &FightTaskManager::CalculateFightTask));
        _notify->add(core::ModeMsg::CalculateFightTasks,
                     core::Bind(this, &FightTaskManager::CalculateFightTasks));
    }
    for (TaskType t : {TaskType::KillTotal, TaskType::AssistToTal, TaskType::DeadOneGame,
                       TaskType::ScoreOneGame, TaskType::UseRuneSkillOneGame, TaskType::RankWinner,
                       TaskType::GetSkillsOneGame, TaskType::UseHookOneGame, TaskType::Match})
        _taskDic.emplace(t, TaskList{});
}

void FightTaskManager::CalculateFightTask(const FightTaskInfoPtr& info) {
    if (!info) return;
    auto it = _taskDic.find(info->GetTaskType());
    if (it == _taskDic.end()) {
        _taskDic.emplace(info->GetTaskType(), TaskList{info});
        return;
    }
    bool matched = false;
    for (const FightTaskInfoPtr& record : it->second) {
        // Skipping the same object keeps an info from being added to itself. Every matching record
        // grows: a count of 2 and an info of 3 give 5.
        if (record && record != info && record->CheckCondition(*info)) {
            record->SetCount(record->Count() + info->Count());
            matched = true;
        }
    }
    // The info itself becomes the record that later counts are added to.
    if (!matched) it->second.push_back(info);
}

void FightTaskManager::CalculateFightTasks(const std::vector<FightTaskInfoPtr>& infos) {
    for (const FightTaskInfoPtr& info : infos) CalculateFightTask(info);
}

}  // namespace battle
