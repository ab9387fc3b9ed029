#pragma once
// Least forms of the hero's fall, lava damage, death and reborn, until the hero's own damage
// pipeline and death routine exist. HeroStandIn rides on a hero: it lets the hero drop onto
// the ground below it (so a hero on a sinking tile goes down into the lava with it), keeps
// the hero's lava tick counters, and raises the death the hero's routine will raise: ModeMsg
// 403 with the record's PlayerID on the current game mode's table, once per life.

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
    bool dead = false;

protected:
    void Update() override;
};

// One lava tick, only while the mode is in Start: min(ticks, 5) x 1 % of the maximum health
// (2 % for a hero other than the local one in room type 11), cut to a whole number.
void LavaDamage(PlayerCtrl& hero);
// Damage credited to `shooterId`; at no health left the hero dies (403 on the mode's table).
void OnDamageStandIn(PlayerCtrl& hero, int damage, const std::string& shooterId);
bool IsDead(PlayerCtrl& hero);
// Back to full health at `position`.
void RebornStandIn(PlayerCtrl& hero, const engine::Vec3& position);

}  // namespace characters
