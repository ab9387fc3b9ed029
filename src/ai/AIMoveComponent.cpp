/*
 * Walks a character along the corners of a navigation path, one steering step per OnUpdate. Move
 * stores the goal and computes the path; OnUpdate then steers to the corner at _index, moves on
 * when close enough, and runs the callback after the last one. Every half second or so a look
 * ahead may set _avoiding, which replaces path steering with a sidestep until a later look clears
 * it. Init has to run first, as it supplies the character, its capsule and the room check.
 */
#include "ai/AIMoveComponent.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleProfile.h"
#include "battle/modes/GameModeManager.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"

namespace ai {

namespace {

constexpr int kRoomGuide = 11;
// The body animator's run speed a hero's JoyStickMoveStart sets.
constexpr float kRunSpeed = 2.0f;

// Without a manager or a mode the battle counts as not ended, so the character may still walk.
bool ModeEnded() {
    battle::GameModeManager* mgr = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = mgr ? mgr->GameMode() : nullptr;
    return mode && mode->ModeState1() == battle::ModeState::End;
}

engine::Vec3 Flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

engine::Vec3 NormalizedOrZero(engine::Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 1e-6f ? v / len : engine::Vec3(0.0f);
}

}  // namespace

void AIMoveComponent::Init(characters::CharacterBaseCtrl* ctrl) {
    MoveComponent::Init(ctrl);
    _guideRoom = battle::BattleProfile::RoomType() == kRoomGuide;
    _capsule = ctrl ? ctrl->GetComponent<engine::CharacterController>() : nullptr;
    _hero = dynamic_cast<characters::PlayerCtrl*>(ctrl) != nullptr;
    _path.ClearCorners();
    _path.corners.reserve(32);
    _hits.reserve(8);
}

void AIMoveComponent::Move(engine::Vec3 NextPoint, float stopDis, std::function<void()> MoveFinish) {
    _nextPoint = NextPoint;
    _hasNextPoint = true;
    // If this finds no usable path it runs the earlier move's callback, as the new one is not
    // stored yet. When the path is empty, OnUpdate tries again, and a second failure then ends the
    // new move.
    GotoDestionation(NextPoint);
    _moveFinish = std::move(MoveFinish);
    _stopDis = stopDis;
}

void AIMoveComponent::Stop() {
    _hasNextPoint = false;
    _run = false;
    _path.ClearCorners();
}

void AIMoveComponent::CallFinish() {
    if (!_moveFinish) return;
    // Cleared before the call: the callback may give the next destination at once.
    std::function<void()> finish = std::move(_moveFinish);
    // A moved-from std::function has no guaranteed value, so it is emptied explicitly for the test
    // above to work next time.
    _moveFinish = nullptr;
    finish();
}

float AIMoveComponent::CapsuleRadius() const {
    const engine::CharacterController* capsule = _capsule.Get();
    return capsule ? capsule->radius() : 0.5f;
}

void AIMoveComponent::HoldStick() {
    if (_hero)
        if (const engine::Animator* ani = _ctrl->BodyAnimator();
            ani && ani->GetFloat(characters::CharacterBaseCtrl::Float_speed) == kRunSpeed)
            return;
    _ctrl->JoyStickMoveStart();
}

void AIMoveComponent::Steer(const engine::Vec3& dir) {
    if (SteerProbe) SteerProbe(true);
    _ctrl->SmartMove(dir);
    if (SteerProbe) SteerProbe(false);
}

void AIMoveComponent::GotoDestionation(engine::Vec3 pos) {
    _run = true;
    if (!_ctrl) return;
    const engine::Vec3 self = _ctrl->transform().position();
    engine::NavMeshWorld& nav = engine::NavMeshWorld::Get();
    // The reach belongs to the shared mesh world, so it is widened for this one query and put back
    // at once for the other users.
    const float reach = nav.pathStartReach();
    nav.SetPathStartReach(kPathStartReach);
    engine::NavMesh::CalculatePath(self, pos, engine::NavMesh::AllAreas, _path);
    nav.SetPathStartReach(reach);
    const size_t n = _path.corners.size();
    if (n > 0) {
        const engine::Vec3 d = _path.corners.back() - _path.corners.front();
        // A path whose ends lie less than 0.5 apart counts as already arrived: it takes the same
        // way out as no path, one step and then the callback.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= 0.5f) {
            _index = 0;
            return;
        }
    }
    // No usable path: steer straight at the destination at walking speed for this frame (a
    // walk, not a jump, so walls still hold and the frame rate does not change the speed).
    const engine::Vec3 dir = NormalizedOrZero(Flat(_nextPoint - self));
    Steer(dir);
    // Cleared before the callback, so that a move started from inside it keeps its own _run.
    _run = false;
    CallFinish();
    _index = 0;
}

bool AIMoveComponent::RayHitsOther(const engine::Vec3& origin, const engine::Vec3& dir) {
    _hits.clear();
    engine::Physics::RaycastAll(origin, dir, _hits, kLookAheadLength, 1 << engine::Layer::Player);
    const engine::GameObject* self = &_ctrl->gameObject();
    for (const engine::RaycastHit& hit : _hits)
        if (hit.collider && hit.gameObject() != self) return true;
    return false;
}

void AIMoveComponent::CheckPlayer_Front() {
    // The timer also grows while standing still, so a robot that has waited over 0.5 s looks ahead
    // as soon as it runs.
    if (_raycastTime > kLookAheadSeconds && _run) {
        engine::GameObject* body = _ctrl->characterAni.Get();
        const engine::Transform& facing = body ? body->transform() : _ctrl->transform();
        const float radius = CapsuleRadius();
        const engine::Vec3 pos = _ctrl->transform().position();
        const engine::Vec3 forward = NormalizedOrZero(Flat(facing.forward()));
        const engine::Vec3 right = NormalizedOrZero(Flat(facing.right()));
        // The ray starts at the capsule's front edge. Left is tried before right; with all three
        // ways blocked, the previous choice stays in force.
        if (!RayHitsOther(pos + forward * radius, forward)) {
            _avoiding = false;
        } else if (!RayHitsOther(pos, -right)) {
            _moveDir = -right;
            _avoiding = true;
        } else if (!RayHitsOther(pos, right)) {
            _moveDir = right;
            _avoiding = true;
        }
        _raycastTime = 0.0f;
    }
    _raycastTime += engine::Time::deltaTime();
}

void AIMoveComponent::OnUpdate() {
    if (!_ctrl || _ctrl->TestAI) return;
    const AIComponent* ai = _ctrl->AiComponent();
    // Only the stick is released. The path and _index are kept, so after a pause the walk goes on
    // to the same corner.
    if (_ctrl->HasDead() || ModeEnded() || (ai && ai->Pause)) {
        _ctrl->JoyStickMoveEnd(true);
        return;
    }
    if (!_guideRoom) CheckPlayer_Front();
    if (_avoiding) {
        Steer(_moveDir);
        HoldStick();
        return;
    }
    const int count = static_cast<int>(_path.corners.size());
    if (count == 0 && _hasNextPoint) {
        GotoDestionation(_nextPoint);
        return;
    }
    if (_index >= count) return;
    const engine::Vec3 pos = _ctrl->transform().position();
    const engine::Vec3& corner = _path.corners[static_cast<size_t>(_index)];
    // The corner is taken at the character's own height, so the distance below is horizontal and
    // slopes do not delay arrival.
    _moveDir = engine::Vec3(corner.x, pos.y, corner.z) - pos;
    const float d = std::sqrt(_moveDir.x * _moveDir.x + _moveDir.y * _moveDir.y + _moveDir.z * _moveDir.z);
    Steer(NormalizedOrZero(_moveDir));
    HoldStick();
    // Tested at every corner, not just the last. With a stop distance of 0.5 and a radius of 0.5
    // it passes for distances between 0 and 1; with a stop distance of 0, below 0.5.
    if (std::fabs(d - _stopDis) < CapsuleRadius()) {
        ++_index;
        if (_index >= count) {
            _ctrl->JoyStickMoveEnd(true);
            // The flags are reset before the callback, which may call Move and set them for the
            // next destination.
            _hasNextPoint = false;
            _run = false;
            CallFinish();
        }
    }
}

}  // namespace ai
