/*
 * Answers the yes/no questions that decide whether a rule may run. The constructors turn the text
 * parameter into typed fields once, and CheckCondition then reads live game state on every call,
 * so apart from the scene reference nothing about the match is cached. A missing character,
 * manager, scene or player record gives false instead of an error. ConditionReceiveGuideMsg is the
 * one class whose answer also changes its own state.
 */
#include "ai/AIConditions.h"

#include "ai/AIParse.h"
#include "battle/MyGameManager.h"
#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "characters/CharacterBaseCtrl.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillComponentBase.h"

namespace ai {

ConditionHpLimit::ConditionHpLimit(const std::string& param) : ConditionBase(param) {
    std::vector<std::string> f = ConditionFields(param);
    // Without a usable number the limit stays 0, which no character with health left can meet.
    float percent = 0.0f;
    // Divided, not multiplied by 0.01: 30 must give exactly the float of 30 / 100.
    if (!f.empty() && ParseFloatField(f[0], percent)) _hpPercent = percent / 100.0f;
}

bool ConditionHpLimit::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    if (!ctrl || ctrl->maxHealth() <= 0) return false;
    // The casts force a float division. With a limit of 0.3, 30 of 100 health passes and 31 does
    // not.
    return static_cast<float>(ctrl->Health()) / static_cast<float>(ctrl->maxHealth()) <= _hpPercent;
}

ConditionEnemy::ConditionEnemy(const std::string& param) : ConditionBase(param) {
    std::vector<std::string> f = ConditionFields(param);
    if (f.empty()) return;
    ParseIntField(f[0], _radius);
    int found = 0;
    if (f.size() > 1 && ParseIntField(f[1], found)) _isFound = found == 1;
}

bool ConditionEnemy::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    if (!ctrl || !ctrl->ppData() || !rooms) return false;
    const int team = ctrl->ppData()->TeamID;
    const engine::Vec3 self = ctrl->transform().position();
    // Squared distances are compared, which saves a root per enemy. Height is ignored.
    const float r2 = static_cast<float>(_radius) * static_cast<float>(_radius);
    bool anyAlive = false;
    for (const match::RoomDataManager::RecordPtr& record : rooms->GetAllPlayerData()) {
        if (!record || record->TeamID == team) continue;
        match::RoomCharacter* other = record->BaseCtrl.Get();
        if (!other || other->HasDead()) continue;
        anyAlive = true;
        const engine::Vec3 p = other->transform().position();
        const float dx = p.x - self.x, dz = p.z - self.z;
        // The first living enemy inside the radius settles the answer for both settings. The test
        // is strict, so an enemy exactly on the radius counts as outside.
        if (dx * dx + dz * dz < r2) return _isFound;
    }
    // Reached only when no living enemy is inside. With radius 10 and found 0, one enemy at 12
    // gives true, but a match with no living enemy gives false for either setting.
    return anyAlive && !_isFound;
}

bool ConditionBeAttack::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    return ctrl && ctrl->FightState() == AIFightState::BeAttack;
}

ConditionSkillCD::ConditionSkillCD(const std::string& param) : ConditionBase(param) {
    std::vector<std::string> f = ConditionFields(param);
    if (f.empty()) return;
    _skillID = f[0];
    int flag = 0;
    if (f.size() > 1 && ParseIntField(f[1], flag)) _CDing = flag != 0;
}

bool ConditionSkillCD::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    if (!ctrl || !ctrl->SkillComponent()) return false;
    return !ctrl->SkillComponent()->InSkillCD(_skillID) && ctrl->CanAttack();
}

// The scene is looked up here and not again, so a condition built while there is none keeps
// answering false.
ConditionCanGoLand::ConditionCanGoLand(const std::string& param)
    : ConditionBase(param), _warlockScene(battle::WarLockScene::Instance()) {}

bool ConditionCanGoLand::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    battle::WarLockScene* scene = _warlockScene.Get();
    if (!scene || !ctrl || !ctrl->InUnsafeArea) return false;
    for (const engine::Ref<battle::LavaGround>& ref : scene->DropAreaList)
        if (const battle::LavaGround* land = ref.Get(); land && land->State == battle::LavaState::Normal)
            return true;
    return false;
}

ConditionHaveScore::ConditionHaveScore(const std::string& param) : ConditionBase(param) {
    std::vector<std::string> f = ConditionFields(param);
    if (!f.empty()) ParseFloatField(f[0], _range);
}

bool ConditionHaveScore::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    if (!ctrl || !mgr) return false;
    const engine::Vec3 self = ctrl->transform().position();
    for (const auto& [id, pos] : mgr->AllBeansPosDic_public) {
        // The pickup's y is set against the character's z, since the stored positions are
        // ground-plane coordinates.
        const float dx = pos.x - self.x, dz = pos.y - self.z;
        if (dx * dx + dz * dz < _range * _range) return true;
    }
    return false;
}

bool ConditionLavaWillChange::CheckCondition(characters::CharacterBaseCtrl* /*ctrl*/) {
    battle::GameModeManager* mgr = battle::GameModeManager::Instance();
    // The cast gives null for any other mode and for no mode at all, and both end as false.
    auto* lava = mgr ? dynamic_cast<battle::GameMode_WarlockBattle*>(mgr->GameMode()) : nullptr;
    return lava && lava->DropClockTime() < 3;
}

ConditionReceiveGuideMsg::ConditionReceiveGuideMsg(const std::string& param) : ConditionBase(param) {
    std::vector<std::string> f = ConditionFields(param);
    if (!f.empty()) ParseIntField(f[0], _receiveMsgNumber);
}

bool ConditionReceiveGuideMsg::CheckCondition(characters::CharacterBaseCtrl* ctrl) {
    if (_hasUse || !ctrl || !ctrl->AiComponent()) return false;
    if (ctrl->AiComponent()->ReceiveGuideMsg != _receiveMsgNumber) return false;
    // The check itself spends the condition, whether or not the caller goes on to run the rule, so
    // call it only when a true answer will be used.
    _hasUse = true;
    return true;
}

}  // namespace ai
