#pragma once
// What starts a statement, and what the passive table tests on its events. A statement's
// condition is made from its arguments 0 and 1 (SkillHelper::GetCondition: 100 Time, 101
// BeHit, 102 Dead, 103 Broadcast); the passive table builds the others with fixed values and
// calls Init with the event's parameters, then CheckCondition.
//
// The probability tests draw R, a whole number from 0 to 99, anew at every check from the
// engine's generator and pass when the probability is at least R.

#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"

namespace match {
class RoomCharacter;
}

namespace skills {

class SkillTriggerConditionBase {
public:
    virtual ~SkillTriggerConditionBase() = default;
    virtual void Init(const std::vector<std::string>& param) { (void)param; }
    virtual bool CheckCondition() { return true; }
    virtual void OnUpdate() {}

    // The draw of the probability tests; tests replace it to script the draws (empty restores).
    static void SetDrawSource(std::function<int()> source);

protected:
    static int Draw();
    // The registered character with that owner id, or null.
    static match::RoomCharacter* CharacterOf(const std::string& ownerId);
};

class SkillTriggerCondition_Time : public SkillTriggerConditionBase {
public:
    // param[1] as seconds; unreadable: "时间条件数据解析错误" to the error log and 0.
    void Init(const std::vector<std::string>& param) override;
    bool CheckCondition() override { return _time >= _startTime; }
    void OnUpdate() override;  // adds the frame time

    float _time = 0.0f;       // seconds counted since the first step
    float _startTime = 0.0f;  // the delay, seconds
};

class SkillTriggerCondition_BeHit : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_BeHit(int probability) : _probability(probability) {}
    bool CheckCondition() override { return _probability >= Draw(); }
    int _probability;  // percent
};

class SkillTriggerCondition_Dead : public SkillTriggerConditionBase {
public:
    bool CheckCondition() override { return true; }
};

class SkillTriggerCondition_Broadcast : public SkillTriggerConditionBase {
public:
    bool CheckCondition() override { return false; }
};

class SkillTriggerCondition_NoParam : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_NoParam(int probability) : _probability(probability) {}
    bool CheckCondition() override { return _probability >= Draw(); }
    int _probability;  // percent
};

class SkillTriggerCondition_UseSkill : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_UseSkill(int probability) : _probability(probability) {}
    bool CheckCondition() override { return _probability >= Draw(); }
    int _probability;  // percent
};

class SkillTriggerCondition_HitPlayerWhenSlowDown : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_HitPlayerWhenSlowDown(int probability) : _probability(probability) {}
    void Init(const std::vector<std::string>& param) override;  // param[0]: the character tested
    bool CheckCondition() override;
    int _probability;  // percent
    engine::Ref<match::RoomCharacter> _ctrl;
};

class SkillTriggerCondition_BelowHp : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_BelowHp(float hpPercent) : _hpPercent(hpPercent) {}
    void Init(const std::vector<std::string>& param) override;  // param[0]: the character tested
    bool CheckCondition() override;
    float _hpPercent;  // fraction of the maximum health, 0.3 for 30 %
    engine::Ref<match::RoomCharacter> _owner;
};

class SkillTriggerCondition_KillPlayer : public SkillTriggerConditionBase {
public:
    void Init(const std::vector<std::string>& param) override;
    bool CheckCondition() override;
    std::string _playerId;
};

class SkillTriggerCondition_SomeoneDeadInRange : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_SomeoneDeadInRange(float range) : _range(range) {}
    void Init(const std::vector<std::string>& param) override;
    bool CheckCondition() override;
    std::string _deadId;
    float _range;  // distance units
};

class SkillTriggerCondition_TimeCountDown : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_TimeCountDown(int time) : _time(time) {}
    void Init(const std::vector<std::string>& param) override;  // adds param[0]
    bool CheckCondition() override;                             // reached: back to 0, true
    int _time;                                                  // the target
    int _curTime = 0;                                           // the running sum
};

class SkillTriggerCondition_UseSkillCount : public SkillTriggerConditionBase {
public:
    explicit SkillTriggerCondition_UseSkillCount(int count) : _reachCount(count) {}
    void Init(const std::vector<std::string>& param) override;  // adds param[0]
    bool CheckCondition() override;                             // reached: back to 0, true
    int _reachCount;
    int _curCount = 0;
};

class SkillTriggerCondition_InLavaOrGrass : public SkillTriggerConditionBase {
public:
    bool CheckCondition() override { return true; }
};

}  // namespace skills
