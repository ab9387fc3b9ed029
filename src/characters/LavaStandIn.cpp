#include "characters/LavaStandIn.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleProfile.h"
#include "battle/modes/GameModeManager.h"
#include "characters/PlayerCtrl.h"
#include "core/events/ModeMsg.h"
#include "engine/Time.h"
#include "engine/GameObject.h"
#include "engine/physics/CharacterController.h"

namespace characters {

namespace {

battle::GameModeBase* CurrentMode() {
    battle::GameModeManager* manager = battle::GameModeManager::Instance();
    return manager ? manager->GameMode() : nullptr;
}

}  // namespace

HeroStandIn& HeroStandIn::Of(PlayerCtrl& hero) {
    if (HeroStandIn* s = hero.GetComponent<HeroStandIn>()) return *s;
    return *hero.gameObject().AddComponent<HeroStandIn>();
}

void HeroStandIn::Update() {
    if (dead) return;
    auto* mover = GetComponent<engine::CharacterController>();
    auto* hero = GetComponent<PlayerCtrl>();
    if (!mover || !hero) return;
    const float dt = engine::Time::deltaTime();
    mover->Move(engine::Vec3(0.0f, -hero->Gravity * dt, 0.0f));
}

void LavaDamage(PlayerCtrl& hero) {
    battle::GameModeBase* mode = CurrentMode();
    if (!mode || mode->ModeState1() != battle::ModeState::Start) return;
    HeroStandIn& s = HeroStandIn::Of(hero);
    ++s.LavaDamageCount;
    const bool strong = battle::BattleProfile::RoomType() == 11 && &hero != PlayerCtrl::LocalPlayerInstance();
    // Whole percents in integers: 5 % of 1000 is 50, not a float's 49.99.
    const int percent = (strong ? 2 : 1) * std::min(s.LavaDamageCount, 5);
    OnDamageStandIn(hero, percent * hero.maxHealth() / 100, "0");
}

void OnDamageStandIn(PlayerCtrl& hero, int damage, const std::string& /*shooterId*/) {
    HeroStandIn& s = HeroStandIn::Of(hero);
    if (s.dead || damage <= 0) return;
    hero.health = std::max(0, hero.health - damage);
    if (hero.health > 0) return;
    s.dead = true;
    // An empty capsule touches nothing: the body leaves the lava and blocks no one.
    hero.transform().SetLocalScale(engine::Vec3(0.0f));
    if (battle::GameModeBase* mode = CurrentMode(); mode && mode->Notify())
        mode->Notify()->broadcast(core::ModeMsg::PlayerDie, hero.ppData()->PlayerID);
}

bool IsDead(PlayerCtrl& hero) {
    const HeroStandIn* s = hero.GetComponent<HeroStandIn>();
    return s && s->dead;
}

void RebornStandIn(PlayerCtrl& hero, const engine::Vec3& position) {
    HeroStandIn& s = HeroStandIn::Of(hero);
    s.dead = false;
    s.InLavaTime = 0.0f;
    s.LavaDamageCount = 0;
    hero.health = hero.maxHealth();
    hero.InUnsafeArea = false;
    hero.transform().SetLocalScale(engine::Vec3(1.0f));
    hero.transform().SetPosition(position);
}

}  // namespace characters
