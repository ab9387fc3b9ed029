/*
 * Turns the room type into a running mode and passes it the frame, the clock second and the
 * teardown of the scene. Start publishes the instance, makes sure a timer system exists and then
 * calls InitMode; until that has run there is no mode, and the forwarding methods do nothing.
 */
#include "battle/modes/GameModeManager.h"

#include "battle/BattleProfile.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/GamePool.h"
#include "core/timers/TimerSystem.h"
#include "engine/GameObject.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillTriggerManager.h"

namespace battle {

std::unique_ptr<GameModeBase> GameModeManager::MakeMode(int roomType) {
    switch (roomType) {
        case 1:
        case 2:
        case 5:
            return std::make_unique<GameMode_Normal>();
        case 3:
            return std::make_unique<GameMode_SoloRank>();
        case 8:
            return std::make_unique<GameMode_WarlockSeason>();
        case 9:
            return std::make_unique<GameMode_WarlockBattle>();
        case 10:
            return std::make_unique<GameMode_WarlockInfinity>();
        case 11:
            return std::make_unique<GameMode_WarlockGuide>();
        default:  // 4, 6, 7 and values outside 1..11
            return std::make_unique<GameModeBasic>();
    }
}

void GameModeManager::Start() {
    instance = this;
    // The lava modes start their countdown timer inside Init and skip it when there is no timer
    // system, so this has to come before InitMode.
    if (!core::TimerSystem::Inst())
        engine::GameObject::Create("TimerSystem")->AddComponent<core::TimerSystem>();
    InitMode();
}

void GameModeManager::InitMode() {
    // Stored before Init runs, so that code reached from Init already finds the mode through
    // Instance().
    _gameMode = MakeMode(BattleProfile::RoomType());
    _gameMode->Init();
    if (!GetComponent<skills::SkillTriggerManager>())
        gameObject().AddComponent<skills::SkillTriggerManager>();
    skills::ParseSkillTxt::Instance().Init();
}

void GameModeManager::GameModeCountDownEverySec(int nowTime) {
    if (_gameMode) _gameMode->GameCountDownEverySec(nowTime);
}

void GameModeManager::Update() {
    if (_gameMode) _gameMode->OnUpdate();
}

void GameModeManager::OnDestroy() {
    if (_gameMode) _gameMode->Clear();
    if (GamePool* pool = GamePool::instance()) pool->RecycleRunningFxs();
    // Cleared only while it still points here, so a manager that has started since keeps its
    // place.
    if (instance == this) instance = nullptr;
}

}  // namespace battle
