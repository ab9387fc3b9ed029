/*
 * Answers whether a statement may start or a passive may fire. Init supplies the input, OnUpdate
 * lets time pass and CheckCondition decides. Several conditions keep state between checks: the
 * delay sums frame times, and the two counters sum their Init values until a successful check
 * clears them. Characters are found in the room by owner id, either once in Init or anew at each
 * check, and a missing one makes the check fail.
 */
#include "skills/script/SkillTriggerCondition.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/util/RandomTool.h"
#include "core/util/ValueParseTool.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "match/RoomDataManager.h"

namespace skills {

namespace {
// One source shared by all conditions, created on first use.
std::function<int()>& DrawSource() {
    static std::function<int()> source;
    return source;
}
}  // namespace

void SkillTriggerConditionBase::SetDrawSource(std::function<int()> source) {
    DrawSource() = std::move(source);
}

int SkillTriggerConditionBase::Draw() {
    if (DrawSource()) return DrawSource()();
    // A probability of 30 passes on draws 0 to 30.
    return core::RandomTool::Range(0, 100);
}

match::RoomCharacter* SkillTriggerConditionBase::CharacterOf(const std::string& ownerId) {
    match::RoomDataManager* room = match::RoomDataManager::instance();
    return room ? room->GetGamePlayer(ownerId) : nullptr;
}

void SkillTriggerCondition_Time::Init(const std::vector<std::string>& param) {
    try {
        // Caught just below, so a missing delay is treated like an unreadable one: 0, which holds
        // at the first check.
        if (param.size() < 2) throw core::FormatError("no delay");
        _startTime = core::ValueParseTool::ToFloat(param[1]);
    } catch (const std::exception&) {
        engine::Debug::LogError("时间条件数据解析错误");
        _startTime = 0.0f;
    }
}

void SkillTriggerCondition_Time::OnUpdate() {
    // OnUpdate steps this before checking, so the first frame counts: with frames of 0.02 a delay
    // of 0.05 is over on the third pass.
    _time += engine::Time::deltaTime();
}

void SkillTriggerCondition_HitPlayerWhenSlowDown::Init(const std::vector<std::string>& param) {
    _ctrl = param.empty() ? nullptr : CharacterOf(param[0]);
}

bool SkillTriggerCondition_HitPlayerWhenSlowDown::CheckCondition() {
    auto* c = dynamic_cast<characters::CharacterBaseCtrl*>(_ctrl.Get());
    // Returns before drawing, so a character that is not slowed uses up no random number.
    if (!c || c->StateCount(characters::PlayerState::EffectSeftDeceleration) <= 0) return false;
    return _probability >= Draw();
}

void SkillTriggerCondition_BelowHp::Init(const std::vector<std::string>& param) {
    _owner = param.empty() ? nullptr : CharacterOf(param[0]);
}

bool SkillTriggerCondition_BelowHp::CheckCondition() {
    auto* c = dynamic_cast<characters::CharacterBaseCtrl*>(_owner.Get());
    // The test of the maximum also guards the division below.
    if (!c || c->HasDead() || c->maxHealth() <= 0) return false;
    // The share is compared as an exact decimal: the limit is the float's shortest decimal
    // form (0.3f is 0.3), the share health / maximum is exact, so 30 of 100 is at the limit.
    char text[32];
    // Widened directly, 0.3f would be about 0.300000012; seven digits print it as "0.3".
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(_hpPercent));
    const long double limit = std::strtold(text, nullptr);
    const long double share =
        static_cast<long double>(c->Health()) / static_cast<long double>(c->maxHealth());
    // The tiny margin absorbs rounding in the division, so 30 of 100 passes and 31 does not.
    return share <= limit + 1e-15L;
}

void SkillTriggerCondition_KillPlayer::Init(const std::vector<std::string>& param) {
    _playerId = param.empty() ? std::string() : param[0];
}

bool SkillTriggerCondition_KillPlayer::CheckCondition() {
    match::RoomCharacter* c = CharacterOf(_playerId);
    return c && c->Health() == 0;
}

void SkillTriggerCondition_SomeoneDeadInRange::Init(const std::vector<std::string>& param) {
    _deadId = param.empty() ? std::string() : param[0];
}

bool SkillTriggerCondition_SomeoneDeadInRange::CheckCondition() {
    match::RoomCharacter* dead = CharacterOf(_deadId);
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!dead || !local || local->HasDead()) return false;
    const engine::Vec3 d = dead->transform().position() - local->transform().position();
    // Squares spare the root, and the edge is outside: an offset of (3, 0, 4) gives 25, which
    // fails for range 5.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= _range * _range) return false;
    engine::Debug::LogError("范围内有玩家死亡");
    return true;
}

void SkillTriggerCondition_TimeCountDown::Init(const std::vector<std::string>& param) {
    // Adds rather than sets, so the sum grows over several events.
    _curTime += core::ValueParseTool::ToInt(param.empty() ? std::string_view{} : param[0]);
}

bool SkillTriggerCondition_TimeCountDown::CheckCondition() {
    if (_curTime < _time) return false;
    // Any surplus is lost: with a target of 10, inputs 4, 4 and 4 reach 12, pass, and restart from
    // 0.
    _curTime = 0;
    return true;
}

void SkillTriggerCondition_UseSkillCount::Init(const std::vector<std::string>& param) {
    _curCount += core::ValueParseTool::ToInt(param.empty() ? std::string_view{} : param[0]);
}

bool SkillTriggerCondition_UseSkillCount::CheckCondition() {
    if (_curCount < _reachCount) return false;
    // Passing uses up the count, so a second check without a new Init fails for any positive
    // target.
    _curCount = 0;
    return true;
}

}  // namespace skills
