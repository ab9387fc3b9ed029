#pragma once
// The calls the lava arena makes on a hero, forwarded to the hero's own damage, lava tick,
// death and restore. HeroStandIn rides on a hero and keeps the lava zone's counters, which
// each tick hands to the hero's own LavaDamageCount and takes back afterwards.

#include <string>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace characters {

class PlayerCtrl;

class HeroStandIn : public engine::Component {
public:
    static constexpr const char* kTypeName = "HeroStandIn";
    std::string_view TypeName() const override { return kTypeName; }

    // The hero's stand-in, added on first need.
    static HeroStandIn& Of(PlayerCtrl& hero);

    float InLavaTime = 0.0f;  // seconds since the last lava tick
    int LavaDamageCount = 0;  // lava ticks since entering the lava
    bool InGrass = false;     // set by grass areas
};

// One lava tick (PlayerCtrl::LavaDamage) with the zone's count.
void LavaDamage(PlayerCtrl& hero);
// Environmental damage through the hero's damage pipeline (a death reaches the mode as 403).
void OnDamageStandIn(PlayerCtrl& hero, int damage, const std::string& shooterId);
bool IsDead(PlayerCtrl& hero);
// Back to full health at `position` (the restore of RPC_ChangePos).
void RebornStandIn(PlayerCtrl& hero, const engine::Vec3& position);

// A grass area entered or left (PlayerCtrl::PlayerChangeArea).
void PlayerChangeAreaStandIn(PlayerCtrl& hero, const std::string& area, bool entered);
// A conveyor's push (PlayerCtrl::ConstraintMove with a power).
void ConstraintMoveStandIn(PlayerCtrl& hero, const engine::Vec3& direction, float power);

}  // namespace characters
