/*
 * Implements the concrete buffs, which change the owner's state counters, position or model on top
 * of the life cycle in BuffBase. StartLogic applies the change, IntervalTrigger moves the owner
 * for the buffs that push, pull or sprint, and Finish takes the change back. Because UpdateLogic
 * runs ticks only where IsMaster holds, that movement is computed on the master client, while the
 * flash and the position swap move a character on the client that controls it. State counters are
 * shared by all buffs on the owner: some are counted up and down, others are plain flags. The
 * Finish overrides test _isOver first, since undoing twice would take away another buff's share.
 */
#include "skills/buffs/BuffControl.h"

#include <algorithm>
#include <cmath>

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/SheepLogic.h"
#include "net/NetworkView.h"
#include "skills/buffs/BuffManager.h"

namespace skills {

namespace {

using characters::PlayerState;
using T = SkillEffectType;

constexpr int kCharacterLayer = engine::Layer::Player;  // 12
constexpr int kWallMask = engine::LayerMask::Bit(engine::Layer::Wall);
constexpr int kFlashMask = 66560;  // layers 10 (Wall) and 16 (AirWall)

// Counted, so overlapping buffs of one state each hold a share and the state lasts until the final
// share is lowered.
void Raise(characters::CharacterBaseCtrl& c, PlayerState s) {
    c.SetStateCount(s, c.StateCount(s) + 1);
}
// Stops at zero, so a count already cleared elsewhere does not turn negative.
void Lower(characters::CharacterBaseCtrl& c, PlayerState s) {
    if (c.StateCount(s) > 0) c.SetStateCount(s, c.StateCount(s) - 1);
}
// Overwrites the count, for states used as an on/off flag: one buff clearing it clears it for all.
void Set(characters::CharacterBaseCtrl& c, PlayerState s, int v) {
    c.SetStateCount(s, v);
}

void MoveThroughMover(characters::CharacterBaseCtrl& c, const engine::Vec3& motion) {
    if (auto* mover = c.GetComponent<engine::CharacterController>())
        mover->Move(motion);
    else
        c.transform().SetPosition(c.transform().position() + motion);
}

engine::Vec3 Flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

// A vector of length 1e-6 or less gives zero, which keeps a division by zero from putting NaN into
// a position. Callers can therefore get a zero direction and then do not move.
engine::Vec3 NormalizedOrZero(const engine::Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : engine::Vec3(0.0f);
}

// The local hero's battle controls, when this character is the local human hero.
hud::PlayerButtonEventReg* LocalControls(const characters::CharacterBaseCtrl& c) {
    // Robots are ruled out as well as remote heroes, so a silence on them never touches the
    // buttons on this screen.
    if (c.isRobot() || &c != characters::PlayerCtrl::LocalPlayerInstance()) return nullptr;
    return hud::PlayerButtonEventReg::Instance();
}

}  // namespace

// ---- BuffJustTimer

PlayerState BuffJustTimer::StateOf(SkillEffectType type) {
    switch (type) {
        case T::Freeze:
            return PlayerState::Freeze;
        case T::Invincible:
            return PlayerState::Invincible;
        case T::Invisible:
            return PlayerState::Invisible;
        case T::Reflect:
            return PlayerState::Reflect;
        case T::SuperReflect:
            return PlayerState::SuperReflect;
        case T::Silent:
            return PlayerState::Silent;
        case T::Jump:
            return PlayerState::Jump;
        case T::STOP:
            return PlayerState::STOP;
        case T::Athanasy:
            return PlayerState::Athanasy;
        case T::ImmuneDeBuff:
            return PlayerState::ImmuneDeBuff;
        case T::Vacuum:
            return PlayerState::Vacuum;
        case T::Shield:
            return PlayerState::Shield;
        case T::Honor:
            return PlayerState::Honor;
        case T::Imprison:
            return PlayerState::Imprison;
        case T::HideSkin:
            return PlayerState::HideSkin;
        case T::Stun:
            return PlayerState::Stun;
        // Normal doubles as "no state for this type"; StartLogic and Finish skip the counter when
        // they get it.
        default:
            return PlayerState::Normal;
    }
}

void BuffJustTimer::StartLogic() {
    if (_owner) {
        const PlayerState s = StateOf(Type());
        if (Type() == T::SuperReflect) _owner->ReflectionSkills.clear();
        if (s != PlayerState::Normal) Raise(*_owner, s);
        if (Type() == T::Jump) {
            // The setting covers the whole layer pair, not just this owner. _holdsCollision
            // records that this buff switched it, so Finish restores it only in that case.
            engine::Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer, true);
            _holdsCollision = true;
        }
        if (Type() == T::Silent) {
            _owner->Base_ContinueSkillStop();
            hud::PlayerButtonEventReg* controls = OwnerIsMine() ? LocalControls(*_owner) : nullptr;
            // A second silence on a hero already silenced only adds to the count; the buttons are
            // switched once.
            if (controls && !controls->inSilence) {
                engine::Debug::Log("<Color=Yellow>被敌人命中...沉默中...</Color>");
                controls->SilenceAllRuneSkill(true, "");
            }
        }
        RefreshOwnerState();
    }
    BuffBase::StartLogic();
}

void BuffJustTimer::Finish() {
    if (_isOver) return;
    if (_owner) {
        const PlayerState s = StateOf(Type());
        if (s != PlayerState::Normal) Lower(*_owner, s);
        // Tested after the count is lowered: with two silences running, the first to end leaves 1
        // and the buttons stay locked, and the second leaves 0 and frees them.
        if (Type() == T::Silent && _owner->StateCount(PlayerState::Silent) == 0) {
            hud::PlayerButtonEventReg* controls = OwnerIsMine() ? LocalControls(*_owner) : nullptr;
            if (controls && controls->inSilence) {
                engine::Debug::Log("<Color=Yellow>沉默结束...</Color>");
                controls->SilenceAllRuneSkill(false, "");
            }
        }
        RefreshOwnerState();
    }
    if (_holdsCollision) {
        engine::Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer, false);
        _holdsCollision = false;
    }
    BuffBase::Finish();
}

void BuffJustTimer::Interrupt() {
    if (_isOver) return;
    characters::CharacterBaseCtrl* owner = _owner;
    const PlayerState s = StateOf(Type());
    // Only this buff's share ends; the master then tells every client the count it left, so
    // another buff of the type keeps the state on everywhere.
    Finish();
    // Only these two types are broadcast, only by the master and only for heroes; the rest end
    // locally.
    if ((Type() != T::Vacuum && Type() != T::Invisible) || !owner || !IsMaster()) return;
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(owner);
    if (!hero) return;
    // Read after Finish, so it holds what other buffs still contribute. With two Invisible buffs,
    // interrupting one sends Invisible 1; interrupting the last sends Normal 1 and then Invisible
    // 0.
    const int left = owner->StateCount(s);
    net::IntGrid rows;
    if (left == 0) rows.push_back({static_cast<int32_t>(PlayerState::Normal), 1});
    rows.push_back({static_cast<int32_t>(s), left});
    hero->Base_RPC_ChangeTargetState(net::RpcTarget::All, rows);
}

// ---- BuffShove

void BuffShove::Move(const engine::Vec3& motion) {
    // A vacuum on the owner overrides the shove: the step is dropped, but the buff keeps running.
    if (_owner->StateCount(PlayerState::Vacuum) > 0) return;
    // The mover is looked up once: a push steps every frame.
    if (!_mover.Get()) _mover = _owner->GetComponent<engine::CharacterController>();
    if (auto* mover = dynamic_cast<engine::CharacterController*>(_mover.Get()))
        mover->Move(motion);
    else
        _owner->transform().SetPosition(_owner->transform().position() + motion);
}

void BuffShove::ShoveStart() {
    if (_owner) {
        Set(*_owner, PlayerState::Shoving, 1);
        RefreshOwnerState();
        if (characters::CharacterBaseCtrl* atker = Atker()) {
            const engine::Vec3 o = _owner->transform().position();
            const engine::Vec3 a = atker->transform().position();
            // Points from the attacker to the owner. The attacker's height is replaced by the
            // owner's, so the direction is level. It is fixed at the start and does not follow the
            // attacker later.
            dirV3 = o - engine::Vec3(a.x, o.y, a.z);
        }
    }
    BuffBase::StartLogic();
}

void BuffShove::StartLogic() {
    ShoveStart();
    // With no attacker in the room there is nothing to push away from.
    if (!Atker()) Finish();
}

void BuffShove::IntervalTrigger() {
    if (!_owner) return;
    _owner->ResetLastDir();
    // The stored direction still has the length of the starting distance; normalizing it makes the
    // push equally strong from near and far.
    const engine::Vec3 dir = NormalizedOrZero(Flat(dirV3));
    // The walking marker is turned only for a real direction, as a zero vector has no rotation to
    // look along.
    if (auto* hero = dynamic_cast<characters::PlayerCtrl*>(_owner))
        if (engine::Transform* marker = hero->WalkingDir(); marker && dir != engine::Vec3(0.0f))
            marker->SetRotation(engine::LookRotation(dir));
    if (_owner->HasDead()) {
        Finish();
        return;
    }
    // Each tick moves by one frame's time, so _buffValue reads as units per second when the buff
    // ticks every frame.
    Move(dir * engine::Time::deltaTime() * _buffValue);
}

void BuffShove::Finish() {
    if (_isOver) return;
    if (_owner && _owner->StateCount(PlayerState::Shoving) > 0) {
        Set(*_owner, PlayerState::Shoving, 0);
        RefreshOwnerState();
    }
    BuffBase::Finish();
}

// ---- BuffWarlockShove

void BuffWarlockShove::BuildCurve() {
    // The keys are speeds over the elapsed fraction of the effect time. For a value of 10 the
    // speed is 10 at 0 and 0.2, 5 at 0.4, 2 at 0.6 and 0 at the end, and that final zero is what
    // stops the push.
    const float v = _buffValue;
    _curve = engine::AnimationCurve();
    _curve.AddKey(0.0f, v);
    _curve.AddKey(0.2f, v);
    _curve.AddKey(0.4f, 0.5f * v);
    _curve.AddKey(0.6f, 0.2f * v);
    _curve.AddKey(1.0f, 0.0f);
}

void BuffWarlockShove::StartLogic() {
    ShoveStart();
    if (!_owner) return;
    // A robot's push is scaled by its ModelId: 30 gives a factor of 0.8 and 50 gives 1.0. The
    // result is written into _info, so later stacks in RefreshSuperposition build on the scaled
    // value.
    if (characters::CharacterBaseCtrl* atker = Atker(); atker && atker->isRobot())
        _info.effectValue *= static_cast<float>(atker->ppData()->ModelId) * 0.01f + 0.5f;
    const engine::Vec3 o = _owner->transform().position();
    const engine::Vec3 from(_info.targetPos.x, o.y, _info.targetPos.z);
    // Replaces the direction ShoveStart took from the attacker: this push leads away from the
    // effect's target point, such as the centre of a blast, so it works even without an attacker
    // in the room.
    dirV3 = NormalizedOrZero(Flat(o - from));
    _buffValue = std::min(_info.effectValue, kMaxValue);
    // In the LavaGuide room the strength is fixed, whatever the effect and the attacker say.
    if (data::GameDataManager::RoomType() == data::RoomType::LavaGuide) _buffValue = kGuideValue;
    jiansu = _info.effectTime != 0.0f ? -_buffValue / _info.effectTime : 0.0f;
    _remainTime = _info.effectTime;
    _dropSpeed = -5.0f;
    // Must follow the last change to _buffValue, because the curve copies the value into its keys.
    BuildCurve();
}

void BuffWarlockShove::IntervalTrigger() {
    if (!_owner) return;
    _remainTime -= _info.effectInterval;
    _owner->ResetLastDir();
    // Stays 0 for a dead owner, which leads straight to Finish below.
    float a = 0.0f;
    if (!_owner->HasDead()) {
        // A duration of zero or below, including the endless -1, is treated as one second so the
        // division holds.
        const float span = _info.effectTime > 0.0f ? _info.effectTime : 1.0f;
        // The curve is read before the time advances, so the first tick pushes at full strength.
        // With a duration of 0.5 and 0.2 flown, the fraction is 0.4 and a value of 10 gives a
        // speed of 5.
        a = _curve.Evaluate(_flyTime / span);
        const float step = engine::Time::fixedDeltaTime();
        const engine::Vec3 push = dirV3 * a * step;
        _flyTime += step;
        // Only the level part follows the curve; the drop keeps a constant speed, so a hero pushed
        // over an edge sinks while flying.
        Move(engine::Vec3(push.x, _dropSpeed * step, push.z));
        if (a > 0.0f) return;
    }
    Finish();
}

void BuffWarlockShove::RefreshSuperposition() {
    const int limit = _info.SuperpositionMax < 1 ? 1 : _info.SuperpositionMax;
    if (_curSuperpositionCount < limit) {
        ++_curSuperpositionCount;
        // The cap applies to the stacked product too, so repeated hits cannot exceed kMaxValue.
        _buffValue = std::min(_info.effectValue * static_cast<float>(_curSuperpositionCount), kMaxValue);
        BuildCurve();
    }
    // Restarts the curve, so each new hit pushes at full strength again, even when the stack limit
    // is reached.
    _flyTime = 0.0f;
    RefreshTime();
}

void BuffWarlockShove::FxInit() {
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(_owner);
    // A hero reuses the effect kept from an earlier knock-back; the pool is asked only when there
    // is none yet, and what it gives is kept for next time.
    if (hero && hero->HitBackFx.Get()) {
        hero->HitBackFx.Get()->SetActive(true);
        _fx = hero->HitBackFx;
        return;
    }
    BuffBase::FxInit();
    if (hero) hero->HitBackFx = _fx;
}

void BuffWarlockShove::FxOver() {
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(_owner);
    if (!hero) {
        BuffBase::FxOver();
        return;
    }
    // The hero keeps its knock-back effect: hidden, never back to the pool.
    if (engine::GameObject* fx = _fx.Get()) fx->SetActive(false);
    _fx = nullptr;
}

// ---- BuffHaul

void BuffHaul::StartLogic() {
    BuffBase::StartLogic();
    if (!_owner) return;
    // An owner that cannot move refuses the haul, unless a vacuum is what holds it. This is
    // decided before the Haul state is set.
    if (!_owner->CanMove() && _owner->StateCount(PlayerState::Vacuum) <= 0) {
        Finish();
        return;
    }
    Set(*_owner, PlayerState::Haul, 1);
    // The target takes the owner's height, so the pull runs level.
    _targetPos = engine::Vec3(_info.targetPos.x, _owner->transform().position().y, _info.targetPos.z);
    // A target of exactly the origin never moves (the descriptor's "none").
    if (_info.targetPos == engine::Vec3(0.0f)) _targetPos = engine::Vec3(0.0f);
}

void BuffHaul::IntervalTrigger() {
    if (!_owner || _targetPos == engine::Vec3(0.0f) || _owner->HasDead()) return;
    engine::Transform& t = _owner->transform();
    const engine::Vec3 pos = t.position();
    _dir = NormalizedOrZero(_targetPos - pos);
    _dir.y = 0.0f;
    const float stepLength = _buffValue * engine::Time::deltaTime();
    const engine::Vec3 next = pos + _dir * stepLength;
    if (engine::Physics::Raycast(pos, _dir, _hit, 1.0f, kWallMask)) {
        // A wall within one unit ahead ends the haul with the owner one unit short of it: a hit at
        // x = 5 while moving along +x leaves the owner at x = 4.
        t.SetPosition(_hit.point - _dir * 1.0f);
        Finish();
        return;
    }
    // Snaps to the target once the next position is less than one step away, which prevents
    // swinging back and forth across it. At speed 10 and a frame of 0.02 the step is 0.2; from 0.3
    // away the next position is 0.1 off, so the owner lands exactly on the target.
    if (glm::distance(next, _targetPos) < stepLength) {
        t.SetPosition(_targetPos);
        Finish();
        return;
    }
    t.SetPosition(next);
}

void BuffHaul::Finish() {
    if (_isOver) return;
    if (_owner && _owner->StateCount(PlayerState::Haul) > 0) Set(*_owner, PlayerState::Haul, 0);
    BuffBase::Finish();
}

// ---- BuffHaulToPosition

void BuffHaulToPosition::StartLogic() {
    BuffBase::StartLogic();
    if (!_owner) return;
    if (!_owner->CanMove() && _owner->StateCount(PlayerState::Vacuum) <= 0) {
        Finish();
        return;
    }
    Set(*_owner, PlayerState::HaulToPosition, 1);
    // Reported by skill id, and Finish reports the end under the same id, so the manager can match
    // the two.
    _owner->BuffManager().NoteHaulStarted(_info.skillId);
    _targetPos = engine::Vec3(_info.targetPos.x, _owner->transform().position().y, _info.targetPos.z);
    // The line above gave the target the owner's height, which would hide an origin target; it is
    // put back to exact zero because IntervalTrigger tests for that.
    if (_info.targetPos == engine::Vec3(0.0f)) _targetPos = engine::Vec3(0.0f);
}

void BuffHaulToPosition::IntervalTrigger() {
    if (!_owner || _targetPos == engine::Vec3(0.0f)) return;
    // A dead owner ends the haul (and with it the invincibility it carries).
    if (_owner->HasDead()) {
        Finish();
        return;
    }
    engine::Transform& t = _owner->transform();
    const engine::Vec3 pos = t.position();
    _dir = NormalizedOrZero(_targetPos - pos);
    _dir.y = 0.0f;
    const engine::Vec3 next = pos + _dir * _buffValue * engine::Time::deltaTime();
    // Arrival uses a fixed radius of one unit, where BuffHaul uses the length of its step.
    if (glm::distance(next, _targetPos) < 1.0f) {
        if (engine::Physics::Raycast(_targetPos, -_dir, _hit, 1.0f, kWallMask)) t.SetPosition(_targetPos);
        Finish();
        return;
    }
    t.SetPosition(next);
}

void BuffHaulToPosition::Finish() {
    if (_isOver) return;
    if (_owner) {
        _owner->BuffManager().NoteHaulEnded(_info.skillId);
        // Invincibility is removed by type, not by the haul that brought it, so an invincibility
        // from another source is addressed too.
        _owner->BuffManager().RemoveBuffByType(T::Invincible);
        if (_owner->StateCount(PlayerState::HaulToPosition) > 0) Set(*_owner, PlayerState::HaulToPosition, 0);
    }
    BuffBase::Finish();
}

// ---- BuffSprint

void BuffSprint::Move(const engine::Vec3& motion) const {
    MoveThroughMover(*_owner, motion);
}

engine::Vec3 BuffSprint::BodyForward() const {
    // The animated body can face another way than the root object, so its facing decides; the root
    // serves only when there is no body.
    const engine::GameObject* body = _owner->characterAni.Get();
    return body ? body->transform().forward() : _owner->transform().forward();
}

void BuffSprint::StartLogic() {
    if (_owner) {
        Set(*_owner, PlayerState::Sprint, 1);
        RefreshOwnerState();
        engine::Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer, true);
        _holdsCollision = true;
    }
    BuffBase::StartLogic();
}

void BuffSprint::IntervalTrigger() {
    if (!_owner) return;
    // The facing is read again on every tick, so the sprint follows the hero's turns. The
    // flattened vector is not normalized again, so a tilted body moves more slowly.
    Move(Flat(BodyForward()) * engine::Time::deltaTime() * _buffValue);
}

void BuffSprint::Finish() {
    if (_isOver) return;
    if (_owner && _owner->StateCount(PlayerState::Sprint) > 0) {
        Set(*_owner, PlayerState::Sprint, 0);
        RefreshOwnerState();
    }
    // Kept apart from the state test above, so collisions return even when the Sprint state was
    // already cleared by something else.
    if (_holdsCollision) {
        engine::Physics::IgnoreLayerCollision(kCharacterLayer, kCharacterLayer, false);
        _holdsCollision = false;
    }
    BuffBase::Finish();
}

void BuffSprintAndAddSpeedArea::IntervalTrigger() {
    if (!_owner) return;
    _moveSpeed = engine::Time::deltaTime() * _buffValue;
    // Unlike the plain sprint this keeps the vertical part of the facing. _moveSpeed holds the
    // distance of this tick, not a speed per second.
    Move(BodyForward() * _moveSpeed);
}

// ---- BuffFlash

engine::Vec3 BuffFlash::FlashPoint() const {
    const engine::Vec3 here = _owner->transform().position();
    const engine::GameObject* body = _owner->characterAni.Get();
    const engine::Vec3 f = Flat(body ? body->transform().forward() : _owner->transform().forward());
    engine::Vec3 p = here + f * _buffValue;
    const float distance = glm::length(f * _buffValue);
    // Limits the search to the stretch between the far point and the owner. A level flash of 5
    // allows 12 steps of 0.4, so the last point tried lies 0.2 ahead of the owner.
    const int maxSteps = static_cast<int>(std::floor(distance / 0.4f));
    engine::RaycastHit hit;
    auto blocked = [&](const engine::Vec3& at) {
        // Drops a sphere of radius 0.4 from 30 above the point; anything it meets on the wall
        // layers makes the spot unusable.
        return engine::Physics::SphereCast(at + engine::Vec3(0.0f, 30.0f, 0.0f), 0.4f,
                                           engine::Vec3(0.0f, -1.0f, 0.0f), hit, 30.0f, kFlashMask);
    };
    int steps = 0;
    while (blocked(p)) {
        if (steps >= maxSteps) return here;  // no free column on the way: the owner stays
        p -= f * 0.4f;
        ++steps;
    }
    return engine::Vec3(p.x, here.y, p.z);
}

void BuffFlash::StartLogic() {
    // Runs before the move, so FxInit places the effect at the point of departure.
    BuffBase::StartLogic();
    // Only the controlling client moves the owner and finishes at once; on the others the buff
    // lasts until it expires or is ended.
    if (!_owner || !OwnerIsMine()) return;
    _owner->transform().SetPosition(FlashPoint());
    Finish();
}

void BuffFlash::FxInit() {
    engine::GameObject* fx = TakeFx();
    _fx = fx;
    if (!fx || !_owner) return;
    engine::Transform& t = fx->transform();
    // Without a parent the effect stays where the flash began instead of travelling with the
    // owner, and it takes _fxBaseScale directly as its scale.
    t.SetParent(nullptr);
    t.SetLocalScale(engine::Vec3(_fxBaseScale));
    const engine::Vec3 at = _owner->transform().position();
    const engine::GameObject* body = _owner->characterAni.Get();
    t.SetPosition(engine::Vec3(at.x, body ? body->transform().position().y : at.y, at.z));
    if (body) t.SetRotation(body->transform().rotation());
}

// ---- BuffExchangePosition

void BuffExchangePosition::StartLogic() {
    characters::CharacterBaseCtrl* atker = Atker();
    if (!_owner || !atker) return;
    // Both positions are read before either is written, otherwise the second move would use the
    // first one's result. Each character keeps its own height: an attacker at (1, 0, 2) and an
    // owner at (5, 3, 6) end at (5, 0, 6) and (1, 3, 2).
    const engine::Vec3 a = atker->transform().position();
    const engine::Vec3 o = _owner->transform().position();
    const net::NetworkView* atkerView = net::NetworkView::Get(atker->gameObject());
    if (atkerView && atkerView->IsMine()) atker->transform().SetPosition(engine::Vec3(o.x, a.y, o.z));
    // The base start is not called, so there is no effect and _endTime stays 0: the next
    // UpdateLogic ends the buff unless its duration is -1.
    if (OwnerIsMine()) _owner->transform().SetPosition(engine::Vec3(a.x, o.y, a.z));
}

// ---- BuffBecomeSheep

hud::SheepLogic* BuffBecomeSheep::Sheep() const {
    return dynamic_cast<hud::SheepLogic*>(_sheep.Get());
}

void BuffBecomeSheep::StartLogic() {
    MakeAdditions(&BufferAddition::PlayerSpeedPer);
    if (!_owner) return;
    // Both states are counted shares, lowered again in Finish. They apply even when the pool has
    // no sheep to give; then only the model swap is left out.
    Raise(*_owner, PlayerState::EffectSelfSpeed);
    Raise(*_owner, PlayerState::Silent);
    battle::GamePool* pool = battle::GamePool::instance();
    engine::GameObject* sheepObj = pool ? pool->GetGO("Sheep", true) : nullptr;
    hud::SheepLogic* sheep = sheepObj ? sheepObj->GetComponent<hud::SheepLogic>() : nullptr;
    _sheep = sheep;
    _sheepObj = sheepObj;
    if (sheepObj) {
        engine::Transform& t = sheepObj->transform();
        t.SetParent(&_owner->transform());
        const float rate = _owner->ppData()->playerScaleRate;
        // The inverse of the owner's rate evens out its scaling: a rate of 2 gives a local scale
        // of 0.5. A rate of zero falls back to 1.
        t.SetLocalScale(engine::Vec3(rate != 0.0f ? 1.0f / rate : 1.0f));
        t.SetLocalPosition(engine::Vec3(0.0f, -1.18f, 0.0f));
        t.SetAsFirstSibling();
        // The model is read, copied and remembered before characterAni is redirected below;
        // afterwards the owner no longer leads to it.
        if (engine::GameObject* body = _owner->characterAni.Get()) {
            t.SetRotation(body->transform().rotation());
            body->SetActive(false);
            _ownModel = body;
        }
        // The sheep's animated object stands in for the model while it lasts.
        engine::Animator* ani = sheep ? sheep->Animator() : nullptr;
        // Code that reads the facing through characterAni, such as BodyForward, now follows the
        // sheep. Without an animator the sheep object itself is used.
        _owner->characterAni = ani ? &ani->gameObject() : sheepObj;
    }
    BuffPropertyBase::StartLogic();
    RefreshOwnerState();
}

void BuffBecomeSheep::Finish() {
    if (_isOver) return;
    characters::CharacterBaseCtrl* owner = _owner;
    BuffPropertyBase::Finish();
    if (!owner) return;
    // Takes back only this buff's shares, so a silence from another buff goes on after the sheep
    // is gone.
    Lower(*owner, PlayerState::Silent);
    Lower(*owner, PlayerState::EffectSelfSpeed);
    if (engine::GameObject* sheepObj = _sheepObj.Get())
        if (battle::GamePool* pool = battle::GamePool::instance())
            pool->RecycleGO(sheepObj->name(), sheepObj);
    _sheep = nullptr;
    _sheepObj = nullptr;
    // The character's own model and its anchors come back.
    if (engine::GameObject* model = _ownModel.Get()) {
        model->SetActive(true);
        owner->characterAni = model;
    }
    // Refreshed last, once the counters are lowered and the model is back, so the owner's state is
    // worked out from the restored character.
    owner->Base_RefreshState(false);
}

}  // namespace skills
