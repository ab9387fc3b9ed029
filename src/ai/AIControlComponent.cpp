/*
 * Carries a robot's skill use from choosing a target to the remote call. AIActionUseSkill::Action
 * is polled and works through game-clock deadlines: it searches for a target, walks after it, and
 * once charge, range and line of fire allow, hands the cast to the AIControlComponent on the same
 * character. UseSkill there tests cooldown and state and starts RotateBody, which turns the body,
 * waits one frame, checks everything again and sends the call. The two halves share the skill
 * component's ReadyFire flag and cooldown, which hold back the next cast.
 */
#include "ai/AIControlComponent.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "ai/AIComponent.h"
#include "ai/AIMoveComponent.h"
#include "battle/BattleProfile.h"
#include "battle/modes/GameModeManager.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/timers/TimerSystem.h"
#include "core/util/RandomTool.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "match/RoomDataManager.h"
#include "net/RpcValue.h"
#include "skills/casting/AISkillComponent.h"
#include "skills/casting/SkillEntity.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"

namespace ai {

namespace {

constexpr int kRoomGuide = 11;
constexpr int kWallMask = 1 << engine::Layer::Wall;
// Shots are stopped by buildings as well, while the target search tests walls only. A target
// behind a building can therefore be chosen and followed, but is not fired at until the line is
// free.
constexpr int kShotMask = (1 << engine::Layer::Wall) | (1 << engine::Layer::Building);
constexpr float kRadToDeg = 57.29577951308232f;

float Now() {
    return engine::Time::time();
}

bool ModeRunning() {
    battle::GameModeManager* mgr = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = mgr ? mgr->GameMode() : nullptr;
    return mode && mode->ModeState1() == battle::ModeState::Start;
}

float Length(const engine::Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float SkillDelay(const skills::RuneSkillData& dt) {
    return dt.RuneFxData() ? dt.RuneFxData()->Delay : 0.0f;
}

// Extra seconds before an action counts as finished, shorter for higher levels: 1.2 to 1.5 at
// level 1, 0.6 to 0.9 at level 4.
float FinishSlack(int aiLevel) {
    const float lvl = 0.2f * static_cast<float>(aiLevel);
    return core::RandomTool::Range(1.4f - lvl, 1.7f - lvl);
}

characters::CharacterBaseCtrl* AsCharacter(engine::Object* o) {
    return dynamic_cast<characters::CharacterBaseCtrl*>(o);
}

}  // namespace

// ---- AIControlComponent

void AIControlComponent::Awake() {
    playerCtrl = GetComponent<characters::CharacterBaseCtrl>();
}

characters::CharacterBaseCtrl* AIControlComponent::PlayerCtrl() const {
    return AsCharacter(playerCtrl.Get());
}

void AIControlComponent::UseSkill(const std::string& skillId, characters::CharacterBaseCtrl* target,
                                  engine::Vec3 AimPos) {
    // The destructor reports the end on every return path, so each begin has its end. What
    // RotateBody does after its one-frame wait falls outside this bracket.
    struct Probe {
        Probe() {
            if (CastProbe) CastProbe(true);
        }
        ~Probe() {
            if (CastProbe) CastProbe(false);
        }
    } probe;
    characters::CharacterBaseCtrl* ctrl = PlayerCtrl();
    if (!ctrl || !_aiSkillComp) return;
    auto* entity = dynamic_cast<skills::SkillEntity*>(_aiSkillComp->GetSkillItemBySkillId(skillId));
    if (!entity || entity->IsInCD()) return;
    entity->GoToCD(false);
    // _continueSkill is set while a locking skill is still running, and no other cast may start
    // during that time.
    if (!ctrl->CanAttack() || _continueSkill) return;
    ctrl->BreakIfInvisible();
    StartCoroutine(RotateBody(AimPos, engine::Ref<engine::Object>(target), entity->RuneskillData(), entity));
    // Keep this reset after the routine is started: RotateBody takes its copy of the press time
    // ahead of its first wait.
    if (auto* hero = dynamic_cast<characters::PlayerCtrl*>(ctrl)) hero->PressTime = hero->InitPressTime;
}

// The parameters are taken by value because the routine lives on after UseSkill has returned. The
// target is held as a Ref, so its disappearance can be noticed.
engine::Routine AIControlComponent::RotateBody(engine::Vec3 pos, engine::Ref<engine::Object> target,
                                               std::shared_ptr<skills::RuneSkillData> skill,
                                               skills::SkillEntity* RuneSkill) {
    characters::CharacterBaseCtrl* ctrl = PlayerCtrl();
    if (!ctrl || !skill || !RuneSkill) co_return;
    const std::string skillId = skill->SkillId();
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(ctrl);
    const float pressTime = hero ? hero->TrullyPressTime() : 0.0f;
    // Facing: towards the target, or towards the aim point; none at all when aiming at itself.
    characters::CharacterBaseCtrl* aimed = AsCharacter(target.Get());
    // These defaults stay in place for a cast at itself or at a point straight above or below, and
    // are still applied to the body and sent.
    engine::Quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    float yaw = 0.0f;
    if (aimed != ctrl) {
        engine::Vec3 d = (aimed ? aimed->transform().position() : pos) - ctrl->transform().position();
        d.y = 0.0f;
        if (Length(d) > 1e-6f) {
            facing = engine::LookRotation(d);
            // The yaw is measured from +z towards +x: a direction of (0, 0, 1) gives 0 degrees and
            // (1, 0, 0) gives 90.
            yaw = std::atan2(d.x, d.z) * kRadToDeg;
        }
    }
    if (engine::GameObject* body = ctrl->characterAni.Get()) body->transform().SetRotation(facing);
    co_await engine::NextFrame{};

    // The wait may have outlived the cast's reason: no call from a dead robot or after the match.
    ctrl = PlayerCtrl();
    // Comparing the two component pointers makes sure that _aiSkillComp, which the character owns,
    // is still the one in use before it is dereferenced.
    if (!ctrl || ctrl->HasDead() || !ModeRunning() || !_aiSkillComp || ctrl->SkillComponent() != _aiSkillComp)
        co_return;
    // The entity is fetched again by id because the raw pointer from before the wait may have gone
    // stale in that frame.
    RuneSkill = dynamic_cast<skills::SkillEntity*>(_aiSkillComp->GetSkillItemBySkillId(skillId));
    if (!RuneSkill) co_return;
    core::TimerSystem* timers = core::TimerSystem::Inst();
    engine::Ref<engine::Object> self(ctrl);
    const float t = skill->GetMoveButRotateTime();
    if (skill->LockSkill()) {
        const float c = skill->GetContinueDuration();
        // Without a timer system the lock is not set at all, as nothing would ever clear it.
        if (c > 0.0f && timers) {
            _continueSkill = true;
            timers->AddTimer(&gameObject(), static_cast<int>(c * 1000.0f),
                             [this] { _continueSkill = false; });
        }
    }
    // The two branches exclude each other: a skill with a positive time t sets canMoveButRotate
    // for t seconds, any other sets isAttack for its delay plus one second, so a delay of 0.5
    // clears the flag after 1500 ms. The timers hold a Ref and do nothing if the character has
    // gone by then.
    if (t > 0.0f) {
        ctrl->canMoveButRotate = true;
        ctrl->isAttack = false;
        if (timers)
            timers->AddTimer(&gameObject(), static_cast<int>(t * 1000.0f), [self] {
                if (auto* c = AsCharacter(self.Get())) c->canMoveButRotate = false;
            });
    } else {
        ctrl->isAttack = true;
        ctrl->canMoveButRotate = false;
        if (timers)
            timers->AddTimer(&gameObject(), static_cast<int>((SkillDelay(*skill) + 1.0f) * 1000.0f), [self] {
                if (auto* c = AsCharacter(self.Get())) c->isAttack = false;
            });
    }
    const int side = skill->RuneFxData() ? skill->RuneFxData()->SkillTarget : 0;
    // The receiver gets these by position, so order and types must match its handler. The step is
    // sent one higher than stored, so step 0 travels as 1.
    net::RpcArgs args{net::RpcValue(skillId),
                      net::RpcValue(engine::Vec3(0.0f)),
                      net::RpcValue(engine::Vec3(0.0f, yaw, 0.0f)),
                      net::RpcValue(std::string("0")),
                      net::RpcValue(static_cast<int32_t>(side)),
                      net::RpcValue(static_cast<int32_t>(RuneSkill->SkillStep() + 1)),
                      net::RpcValue(pressTime)};
    if (engine::GameObject* body = ctrl->characterAni.Get())
        if (auto* ani = body->GetComponent<engine::Animator>())
            ani->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 0);
    const auto& active = _aiSkillComp->ActiveSkills();
    // Only the first active skill uses up ReadyFire. CheckHazard starts no cast until the flag is
    // set again.
    if (!active.empty() && active.front() == RuneSkill) {
        _aiSkillComp->ReadyFire = false;
        if (skills::SkillEntity_Charge* charge = _aiSkillComp->SkillEntityCharge()) charge->SkillSuccess();
    }
    ++Casts;
    if (!MoveSkillId.empty() && skillId == MoveSkillId) ++MoveSkillCasts;
    if (match::NetSyncBase* sync = ctrl->NetSync())
        sync->SendRpcToServer(Method_RPC_UseSkill, net::RpcTarget::All, std::move(args));
}

void AIControlComponent::ReadyFire() {
    characters::CharacterBaseCtrl* ctrl = PlayerCtrl();
    if (!ctrl || !ctrl->NetSync()) return;
    // The yaw is the body's present one; unlike RotateBody, nothing is turned or aimed here. The
    // arguments carry no skill id or step.
    const engine::GameObject* body = ctrl->characterAni.Get();
    const float yaw = body ? body->transform().eulerAngles().y : 0.0f;
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(ctrl);
    ctrl->NetSync()->SendRpcToServer(
        Method_RPC_UseChargeSkill, net::RpcTarget::All,
        net::RpcArgs{net::RpcValue(engine::Vec3(0.0f)), net::RpcValue(engine::Vec3(0.0f, yaw, 0.0f)),
                     net::RpcValue(std::string("0")), net::RpcValue(static_cast<int32_t>(0)),
                     net::RpcValue(hero ? hero->TrullyPressTime() : 0.0f)});
}

// ---- target search

characters::CharacterBaseCtrl* NearestSkillTarget(characters::CharacterBaseCtrl& attacker, int side,
                                                  float minDis, bool checkCollider) {
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    if (!rooms || !attacker.ppData()) return nullptr;
    const int team = attacker.ppData()->TeamID;
    const engine::Vec3 self = attacker.transform().position();
    characters::CharacterBaseCtrl* best = nullptr;
    // The limit shrinks with each accepted candidate. A search within 200 starts at 40000, and a
    // character at distance 10 lowers it to 100. As the comparison is strict, the earlier record
    // wins a tie.
    float bestD2 = minDis * minDis;
    for (const match::RoomDataManager::RecordPtr& record : rooms->GetAllPlayerData()) {
        if (!record) continue;
        auto* other = dynamic_cast<characters::CharacterBaseCtrl*>(record->BaseCtrl.Get());
        if (!other || other->HasDead()) continue;
        const bool same = record->TeamID == team;
        const bool isSelf = other == &attacker;
        bool wanted = false;
        switch (side) {
            case 0:
                wanted = !same;
                break;  // Enemy
            case 1:
                wanted = isSelf;
                break;  // Self
            case 2:
                wanted = same && !isSelf;
                break;  // Teammate
            case 3:
                wanted = same;
                break;  // SeldAndTeammate
            default:
                wanted = true;
                break;  // All
        }
        // Invisibility also rules out the attacker itself, so a search for side 1 finds nobody
        // while the attacker is invisible.
        if (!wanted || other->StateCount(characters::PlayerState::Invisible) > 0) continue;
        const engine::Vec3 p = other->transform().position();
        const float dx = p.x - self.x, dz = p.z - self.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 >= bestD2) continue;
        // The physics query comes last, so it runs only for characters nearer than the best so
        // far. The attacker needs no line to itself.
        if (checkCollider && !isSelf && engine::Physics::Linecast(self, p, kWallMask)) continue;
        best = other;
        bestD2 = d2;
    }
    return best;
}

// ---- AIActionUseSkill

AIActionUseSkill::AIActionUseSkill(characters::CharacterBaseCtrl* ctrl, const std::string& param,
                                   int interrupt, const std::string& interruptParam)
    : AIActionBase(ctrl, param, interrupt, interruptParam),
      _hero(dynamic_cast<characters::PlayerCtrl*>(ctrl)) {
    std::vector<std::string> f = core::CommonFunction::ParseString(param);
    if (!f.empty()) _skillIdStr = f[0];
    _runeSkillDt = skills::ParseSkillTxt::Instance().AddRuneSkillData(_skillIdStr);
    // A starting value only: SearchTarget normally replaces it once a target is found.
    _range = (_runeSkillDt ? _runeSkillDt->Distance : 0.0f) + 3.0f;
}

characters::CharacterBaseCtrl* AIActionUseSkill::Target() const {
    return _target.Get();
}

// A cast can't be cut short: even with the interrupt type Any, a higher rule has to wait until the
// finish time has passed.
bool AIActionUseSkill::CanInterrupt() const {
    return _interruptType == static_cast<int>(InterruptType::Any) && Now() >= _finishTime;
}

void AIActionUseSkill::Action() {
    skills::SkillComponentBase* skills = _ctrl ? _ctrl->SkillComponent() : nullptr;
    if (!skills || skills->InSkillCD(_skillIdStr)) {
        // This is also how an ordinary cast ends. CheckHazard leaves the skill cooling down with a
        // finish time ahead, and the action stays here until that time. If the skill is already
        // cooling down when the action starts, the initial finish time of 0 ends it at once.
        if (Now() >= _finishTime) _state = AiLogicState::Finished;
        return;
    }
    if (Target()) {
        if (Now() > _followTime) FollowTarget();
        // The target is read again because FollowTarget drops one that has died.
        if (characters::CharacterBaseCtrl* target = Target(); target && Now() > _raycastTime) {
            const engine::Vec3 d = target->transform().position() - _ctrl->transform().position();
            const float charge = _hero ? _hero->TrullyPressTime() : 0.0f;
            // Closer than about 1.41 units (the root of 2) the robot fires without waiting for the
            // charge; further away the charge must exceed the wanted time.
            if (d.x * d.x + d.y * d.y + d.z * d.z < 2.0f || charge > _skillPressTime) CheckHazard();
        }
    }
    // The search repeats on its own deadline even while there is a target, so the robot may switch
    // to another one.
    if (Now() > _searchTime) SearchTarget();
}

void AIActionUseSkill::SearchTarget() {
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!local || !_ctrl) {
        _state = AiLogicState::Finished;
        // A finish time of 0 lets CanInterrupt pass its time test immediately, as no cast is under
        // way.
        _finishTime = 0.0f;
        return;
    }
    // The lower bound of 1 avoids a division by zero. Level 1 searches every 3 s, level 3 every
    // second, level 6 every half second.
    const int level = std::max(1, _ctrl->AiLevel);
    _searchTime = Now() + 3.0f / static_cast<float>(level);
    // Drawn against (level - 3) * 0.1, the chance of preferring the local hero to the nearest
    // target: 0.1 at level 4, 0.3 at level 6. Below level 3 the threshold is negative, so the draw
    // can't succeed even when the hero has been in the lava.
    const float r = core::RandomTool::Range(0.0f, 1.0f);
    const engine::Vec3 self = _ctrl->transform().position();
    characters::CharacterBaseCtrl* target = nullptr;
    // A robot driving the local hero never aims at itself.
    if (local != _ctrl && !local->HasDead() && (level >= 4 || local->InLavaTime > 0.0f) &&
        r <= static_cast<float>(level - 3) * 0.1f &&
        !engine::Physics::Linecast(self, local->transform().position(), kWallMask))
        target = local;
    if (!target) {
        const int side =
            _runeSkillDt && _runeSkillDt->RuneFxData() ? _runeSkillDt->RuneFxData()->SkillTarget : 0;
        target = NearestSkillTarget(*_ctrl, side, 200.0f, true);
    }
    _target = target;
    if (!target) {
        _state = AiLogicState::Finished;
        _finishTime = 0.0f;
        return;
    }
    const float distance = _runeSkillDt ? _runeSkillDt->Distance : 0.0f;
    engine::Vec3 to = target->transform().position() - self;
    if (target == local) {
        engine::Camera* cam = engine::Camera::main();
        engine::Vec3 right = cam ? cam->transform().right() : engine::Vec3(1.0f, 0.0f, 0.0f);
        right.y = 0.0f;
        engine::Vec3 flat(to.x, 0.0f, to.z);
        const float lf = Length(flat), lr = Length(right);
        if (lf > 1e-6f && lr > 1e-6f) {
            // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
            const float cosine = std::clamp((flat.x * right.x + flat.z * right.z) / (lf * lr), -1.0f, 1.0f);
            const float theta = std::acos(cosine) * kRadToDeg;
            if (theta != 90.0f) {
                // The range becomes the distance from the centre to the edge of a square of half
                // side 3, aligned with the camera's right vector: 3 at 0 degrees, about 3.46 at 30
                // or 60, about 4.24 at 45. The cosine is negative beyond 135 degrees, hence the
                // fabs. The skill's own distance caps the result.
                const float f = (theta < 45.0f || theta > 135.0f) ? std::cos(theta / kRadToDeg)
                                                                  : std::sin(theta / kRadToDeg);
                _range = std::min(std::fabs(3.0f / f), distance);
            }
        }
    } else {
        _range = distance;
    }
    // Weapons are charged longer for distant targets, up to kMaxPressTime: 5 units ask for 0.85 s.
    // Other skills want no charge time.
    _skillPressTime = data::RefWeaponList::Instance().IsWeapon(_skillIdStr)
                          ? std::min(skills::AISkillComponent::kMaxPressTime, Length(to) / 10.0f + 0.35f)
                          : 0.0f;
}

void AIActionUseSkill::FollowTarget() {
    characters::CharacterBaseCtrl* target = Target();
    if (!target || target->HasDead()) {
        // Only the reference is cleared; the next due search picks a new target.
        _target = nullptr;
        return;
    }
    const engine::Vec3 p = target->transform().position();
    engine::NavMeshHit hit;
    // The target may stand off the walkable mesh, so the nearest point within 4 units is used. If
    // there is none, the deadline stays as it was and the next call tries again.
    if (engine::NavMesh::SamplePosition(p, hit, 4.0f, engine::NavMesh::AllAreas)) {
        if (AIMoveComponent* mover = _ctrl->AiMoveComponent()) mover->Move(hit.position, 0.0f, nullptr);
        _followTime = Now() + 0.2f;
    }
}

void AIActionUseSkill::CheckHazard() {
    characters::CharacterBaseCtrl* target = Target();
    if (!target || !_ctrl) return;
    if (!_ctrl->CanAttack()) {
        // Only this refusal sets a delay. A blocked line or too great a distance is tested again
        // on the next call, since the robot keeps moving.
        _raycastTime = Now() + 0.4f;
        return;
    }
    const float charge = _hero ? _hero->TrullyPressTime() : 0.0f;
    if (target != _ctrl) {
        const engine::Vec3 self = _ctrl->transform().position();
        const engine::Vec3 to = target->transform().position() - self;
        const float d = Length(to);
        // The length test protects the division that normalises the direction. The ray ends at the
        // target's distance, so obstacles behind it don't count.
        if (d > 1e-6f && engine::Physics::Raycast(self, to / d, d, kShotMask)) return;
        // Each second of charge adds a fifth to the reach: a range of 10 with 1.5 s of charge
        // allows 13 units.
        if (d > _range * (1.0f + 0.2f * charge)) return;
    }
    if (!_runeSkillDt) return;
    const float delay = SkillDelay(*_runeSkillDt);
    const data::SpecialRuneData* special = _runeSkillDt->SpecialAction();
    if (_runeSkillDt->SkillType() == data::RuneSkillType::Special && special && special->Type == 2) {
        // Following is put off until the skill has run its course, so that no new move order is
        // given meanwhile. The pause below keeps the rules still for a similar time.
        _followTime = Now() + delay + _runeSkillDt->GetDuration() + FinishSlack(_ctrl->AiLevel);
        if (AIComponent* ai = _ctrl->AiComponent())
            ai->PauseForSprint(delay + _runeSkillDt->GetDuration() + 1.0f);
    }
    auto* skills = dynamic_cast<skills::AISkillComponent*>(_ctrl->SkillComponent());
    if (skills && skills->ReadyFire) {
        if (auto* control = _ctrl->GetComponent<AIControlComponent>())
            control->UseSkill(_skillIdStr, target, target->transform().position());
        // Keep this after UseSkill, which turns away an entity that is already cooling down.
        if (skills::SkillEntityBase* entity = skills->GetSkillItemBySkillId(_skillIdStr))
            entity->GoToCD(true);
        // At level 1, a delay of 0.5 and a duration of 1 put the end 2.7 to 3.0 s ahead.
        _finishTime = Now() + delay + _runeSkillDt->GetDuration() + FinishSlack(_ctrl->AiLevel);
    }
    if (battle::BattleProfile::RoomType() == kRoomGuide) {
        if (characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance())
            if (AIComponent* ai = local->AiComponent()) ai->ReceiveGuideMsg = 4;
        // In this room the action ends right here without waiting for the finish time, even if
        // ReadyFire held the cast back. The message number goes to the local hero's rules, where
        // ConditionReceiveGuideMsg can pick it up.
        _state = AiLogicState::Finished;
    }
}

}  // namespace ai
