/*
 * Gives the lava code free functions that act on a hero without touching its internals. A lava
 * tick loads the stored counters into the hero, runs the hero's own tick and saves the resulting
 * count; a restore zeroes the stored counters before moving the hero.
 */
#include "characters/LavaStandIn.h"

#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"

namespace characters {

HeroStandIn& HeroStandIn::Of(PlayerCtrl& hero) {
    // Looking up first keeps one component per hero, so successive ticks go on from the same
    // count.
    if (HeroStandIn* s = hero.GetComponent<HeroStandIn>()) return *s;
    return *hero.gameObject().AddComponent<HeroStandIn>();
}

void LavaDamage(PlayerCtrl& hero) {
    HeroStandIn& s = HeroStandIn::Of(hero);
    hero.LavaDamageCount = s.LavaDamageCount;
    hero.InLavaTime = s.InLavaTime;
    hero.LavaDamage();
    s.LavaDamageCount = hero.LavaDamageCount;
}

void OnDamageStandIn(PlayerCtrl& hero, int damage, const std::string& shooterId) {
    hero.OnDamage(damage, shooterId, nullptr, 0, nullptr, 0.0f);
}

bool IsDead(PlayerCtrl& hero) {
    return hero.HasDead();
}

void RebornStandIn(PlayerCtrl& hero, const engine::Vec3& position) {
    HeroStandIn& s = HeroStandIn::Of(hero);
    s.InLavaTime = 0.0f;
    s.LavaDamageCount = 0;
    hero.InUnsafeArea = false;
    hero.RPC_ChangePos(position, true);
}

void PlayerChangeAreaStandIn(PlayerCtrl& hero, const std::string& area, bool entered) {
    hero.PlayerChangeArea(area, entered);
}

void ConstraintMoveStandIn(PlayerCtrl& hero, const engine::Vec3& direction, float power) {
    hero.ConstraintMove(direction, power);
}

}  // namespace characters
