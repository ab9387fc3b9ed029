#pragma once
// In-battle quest counters: the game mode tallies quest-relevant events (skills gained,
// crystals spent, rune skills cast) per task type and condition value. They arrive as
// ModeMsg 407 (one tally) and 408 (several) on the mode's event table and are summed, one
// record per (type, condition value); they live for the match only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/events/Callback.h"
#include "core/events/EventNotifyBase.h"

namespace battle {

enum class TaskType : int32_t {
    None = 0,
    KillTotal = 1,
    AssistToTal = 3,
    ScoreOneGame = 5,
    UseRuneSkillOneGame = 6,
    RankWinner = 7,
    Match = 8,
    GetSkillsOneGame = 9,
    UseHookOneGame = 10,
    DeadOneGame = 11,
    GetItemTotal = 12,
    CombineRuneSkillTotal = 13,
};

class FightTaskInfoBase {
public:
    FightTaskInfoBase(TaskType taskType, int conditionParam, int count)
        : _taskType(taskType), _conditionParam(conditionParam), _count(count) {}

    TaskType GetTaskType() const { return _taskType; }
    int ConditionParam() const { return _conditionParam; }
    int Count() const { return _count; }
    void SetCount(int value) { _count = value; }
    bool CheckCondition(const FightTaskInfoBase& info) const {
        return _conditionParam == info._conditionParam;
    }

private:
    TaskType _taskType;
    int _conditionParam;  // separates tallies of one type (a room type, an element type)
    int _count;
};

// Tallies travel by shared pointer: the first record received for a pair becomes the
// running record, as its sender handed it over.
using FightTaskInfoPtr = std::shared_ptr<FightTaskInfoBase>;

class FightTaskManager {
public:
    using TaskList = std::vector<FightTaskInfoPtr>;

    // Stores the table, registers 407 and 408 and makes the empty lists of the match's types.
    void Init(core::EventNotifyBase<uint16_t>* notify);
    void CalculateFightTask(const FightTaskInfoPtr& info);
    void CalculateFightTasks(const std::vector<FightTaskInfoPtr>& infos);

    const std::map<TaskType, TaskList>& TaskDic() const { return _taskDic; }

private:
    core::EventNotifyBase<uint16_t>* _notify = nullptr;  // the game mode's, which outlives this
    std::map<TaskType, TaskList> _taskDic;
};

}  // namespace battle
