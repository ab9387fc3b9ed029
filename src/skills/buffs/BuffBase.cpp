/*
 * Drives the shared life cycle of a buff: Init binds it, StartLogic starts its clock and effect,
 * UpdateLogic ticks and expires it, and Finish releases the effect and leaves the owner's
 * BuffManager. Two clocks run side by side: ticks gather game time, while expiry compares real
 * time with _endTime, which RefreshTime sets. Init must come first, since the other steps read the
 * owner and the SkillEffect it stores. _isOver is the common stop flag that ends further updates
 * and makes a second Finish harmless.
 */
#include "skills/buffs/BuffBase.h"

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "hud/FxDuration.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"

namespace skills {

namespace {

characters::CharacterBaseCtrl* RoomCharacter(const std::string& id) {
    match::RoomDataManager* room = match::RoomDataManager::instance();
    return room ? dynamic_cast<characters::CharacterBaseCtrl*>(room->GetPlayerCtrl(id)) : nullptr;
}

}  // namespace

bool BuffBase::IsMaster() {
    return masterCheck ? masterCheck() : net::Network::IsMasterClient();
}

bool BuffBase::IsSafeFxName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (name.size() > 1 && name[1] == ':') return false;  // a drive letter
    return true;
}

void BuffBase::Init(characters::CharacterBaseCtrl* ctrl, std::string id, SkillEffect info) {
    if (_hasInit) return;
    // The attacker is looked up before info is moved into _info below, because its shoterID would
    // no longer be reliable afterwards.
    _atker = RoomCharacter(info.shoterID);
    _owner = ctrl;
    _hasInit = true;
    _id = std::move(id);
    _info = std::move(info);
    _buffValue = _info.effectValue;
    _fxBaseScale = 1.0f;
    if (!ctrl) return;
    using T = characters::CharacterBaseCtrl::CharacterType;
    if (ctrl->characterType() == T::Boss || (ctrl->IsHeroController() && ctrl->ArmouredCom()))
        _fxBaseScale = 2.0f;
    else if (ctrl->characterType() == T::DeadMan)
        _fxBaseScale = 1.2f;
}

characters::CharacterBaseCtrl* BuffBase::Atker() const {
    return _atker.Get();
}

bool BuffBase::OwnerIsMine() const {
    if (!_owner) return false;
    const net::NetworkView* view = net::NetworkView::Get(_owner->gameObject());
    return view && view->IsMine();
}

void BuffBase::RefreshOwnerState() const {
    if (_owner) _owner->Base_RefreshState(false);
}

void BuffBase::RefreshTime() {
    _endTime = engine::Time::realtimeSinceStartup() + _info.effectTime;
}

void BuffBase::StartLogic() {
    _curSuperpositionCount = 1;
    RefreshTime();
    FxInit();
}

void BuffBase::UpdateLogic() {
    if (_isOver) return;
    _intervalTime += engine::Time::deltaTime();
    // An interval of -1 means no ticks. Subtracting the interval instead of zeroing keeps the
    // remainder: with an interval of 0.5 and 0.7 gathered, one tick runs and 0.2 carries over. At
    // most one tick runs per call, however long the frame was.
    if (_info.effectInterval != -1.0f && _intervalTime >= _info.effectInterval) {
        _intervalTime -= _info.effectInterval;
        if (IsMaster()) IntervalTrigger();
        // The tick may have finished this buff, so its expiry must not be handled as well.
        if (_isOver) return;
    }
    // A duration of -1 never expires here; such a buff ends through Finish or Interrupt.
    if (_info.effectTime == -1.0f) return;
    if (engine::Time::realtimeSinceStartup() >= _endTime) Finish();
}

void BuffBase::RefreshSuperposition() {
    // A limit below 1 counts as 1: such a buff only restarts its time.
    const int limit = _info.SuperpositionMax < 1 ? 1 : _info.SuperpositionMax;
    if (_curSuperpositionCount < limit) {
        ++_curSuperpositionCount;
        // Scales from the descriptor's value, not the current one, so stacks add up linearly: a
        // value of 2 with a limit of 3 gives 4, then 6, and further hits only restart the time.
        _buffValue = _info.effectValue * static_cast<float>(_curSuperpositionCount);
    }
    RefreshTime();
}

engine::GameObject* BuffBase::TakeFx() const {
    if (!IsSafeFxName(_info.FxName)) return nullptr;
    battle::GamePool* pool = battle::GamePool::instance();
    return pool ? pool->GetGO(_info.FxName, true) : nullptr;
}

void BuffBase::ReturnFx(engine::GameObject* fx) {
    if (!fx || fx->IsDestroyRequested()) return;
    const auto* duration = fx->GetComponent<hud::FxDuration>();
    if (duration && duration->DestroyTime > 0.0f) return;  // it takes itself back
    if (battle::GamePool* pool = battle::GamePool::instance()) pool->RecycleGO(fx->name(), fx);
}

void BuffBase::FxInit() {
    engine::GameObject* fx = TakeFx();
    _fx = fx;
    if (!fx || !_owner) return;
    engine::Transform& t = fx->transform();
    // The parent is set before the world position and rotation, so the later calls place the
    // effect in world terms under the owner.
    t.SetParent(&_owner->transform());
    t.SetLocalScale(engine::Vec3(1.0f));
    const engine::Vec3 at = _owner->transform().position();
    const engine::GameObject* shot = _owner->bulletShotPoint_T.Get();
    t.SetPosition(engine::Vec3(at.x, shot ? shot->transform().position().y : at.y, at.z));
    if (const engine::GameObject* body = _owner->characterAni.Get())
        t.SetRotation(body->transform().rotation());
}

void BuffBase::FxOver() {
    ReturnFx(_fx.Get());
    _fx = nullptr;
}

void BuffBase::Finish() {
    if (_isOver) return;
    FxOver();
    // Set before RemoveBuff, so a Finish reached again from there returns at once.
    _isOver = true;
    if (_owner) _owner->BuffManager().RemoveBuff(this);
}

}  // namespace skills
