#pragma once
// State, control and motion buffs: the state-only timer, the pushes (shove, knock-back),
// the pulls (haul, haul to a position), the sprints, the blink forward, the position swap
// and the sheep. Motion steps run in IntervalTrigger, so on the master client only.
//
// Pushes and sprints move through the owner's character mover; hauls, the blink and the
// swap set positions. Sprints and jumps each hold the engine's counted collision switch of
// the characters' layer with itself once, so whichever ends first does not turn collisions
// back on for the other.

#include "characters/PlayerState.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/AnimationCurve.h"
#include "skills/buffs/BuffBase.h"
#include "skills/buffs/BuffProperty.h"

namespace hud {
class SheepLogic;
}

namespace skills {

// Raises one state counter for its time. Jump, Shield and Honor are counted like the
// others, so overlapping ones keep the state until the last ends.
class BuffJustTimer final : public BuffBase {
public:
    void StartLogic() override;
    void Interrupt() override;
    void Finish() override;
    // The counter of a state-only type; Normal for a type this class does not carry.
    static characters::PlayerState StateOf(SkillEffectType type);

private:
    bool _holdsCollision = false;  // a jump's hold on the characters' collision switch
};

// Pushes the owner away from the attacker at the buff's value in units per second.
class BuffShove : public BuffBase {
public:
    void StartLogic() override;
    void IntervalTrigger() override;
    void Finish() override;

    engine::Vec3 dirV3{0.0f};

protected:
    void ShoveStart();
    void Move(const engine::Vec3& motion);

private:
    engine::Ref<engine::Component> _mover;  // the owner's engine::CharacterController
};

// The knock-back of rune skill hits: a push along the curve (full speed for the first 20 %
// of its time, then down to 0) while the owner falls at 5 units per second; stepped by the
// fixed physics time step once per frame.
class BuffWarlockShove final : public BuffShove {
public:
    static constexpr float kMaxValue = 24.0f;
    static constexpr float kGuideValue = 12.0f;  // the tutorial room's push

    void StartLogic() override;
    void IntervalTrigger() override;
    void RefreshSuperposition() override;
    void FxInit() override;
    void FxOver() override;

    float _remainTime = 0.0f;
    float height = 3.0f;
    float _dropSpeed = 0.0f;
    float _flyTime = 0.0f;
    float jiansu = -16.0f;
    engine::AnimationCurve _curve;

private:
    void BuildCurve();
};

// Pulls the owner towards a point, stopping 1 unit short of a wall.
class BuffHaul final : public BuffBase {
public:
    void StartLogic() override;
    void IntervalTrigger() override;
    void Finish() override;

    engine::Vec3 _targetPos{0.0f};
    engine::RaycastHit _hit;
    engine::Vec3 _dir{0.0f};
};

// Pulls the owner to a point; its end also ends the owner's invincibility.
class BuffHaulToPosition final : public BuffBase {
public:
    void StartLogic() override;
    void IntervalTrigger() override;
    void Finish() override;

    bool _hasWall = false;
    engine::Vec3 _targetPos{0.0f};
    engine::Vec3 _dir{0.0f};
    engine::RaycastHit _hit;
};

class BuffSprint : public BuffBase {
public:
    void StartLogic() override;
    void IntervalTrigger() override;
    void Finish() override;

protected:
    void Move(const engine::Vec3& motion) const;
    engine::Vec3 BodyForward() const;

private:
    bool _holdsCollision = false;
};

class BuffSprintAndAddSpeedArea final : public BuffSprint {
public:
    void IntervalTrigger() override;

    float _moveSpeed = 0.0f;
    float _moveDis = 0.0f;
};

// Blinks the owner forward by the value, stepping back from obstacles below the point.
class BuffFlash final : public BuffBase {
public:
    void StartLogic() override;
    void FxInit() override;
    void FxOver() override {}
    // Where the flash lands: at most distance / 0.4 steps back; still blocked, the owner's
    // own position.
    engine::Vec3 FlashPoint() const;
};

// Swaps the owner's and the attacker's places; with no attacker in the room nothing moves.
class BuffExchangePosition final : public BuffBase {
public:
    void StartLogic() override;
};

// Turns the owner into the pooled "Sheep" for its time: slower, and unable to attack.
class BuffBecomeSheep final : public BuffPropertyBase {
public:
    void StartLogic() override;
    void Finish() override;

    hud::SheepLogic* Sheep() const;

private:
    engine::Ref<engine::Component> _sheep;      // hud::SheepLogic
    engine::Ref<engine::GameObject> _sheepObj;  // the pooled sheep
    engine::Ref<engine::GameObject> _ownModel;  // the owner's model, shown again at the end
};

}  // namespace skills
