/*
 * Trigger-zone behaviour for the arena: slowing ground, a teleport pad, grass, a conveyor and a
 * healing tower. Physics callbacks turn the touching collider into a hero through HeroOf and drop
 * anything else. The pad, the conveyor and the tower keep a map by owner id that Enter fills and
 * Exit clears, and their later work acts on heroes found in that map. The pad handles just the
 * heroes this client controls and sends the move to every client by RPC, while grass reports area
 * changes for any hero but feeds the passive condition for the local one alone.
 */
#include "battle/arena/ArenaZones.h"

#include <cmath>

#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "battle/ScenePath.h"
#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "characters/LavaStandIn.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/RandomTool.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "hud/SliderBar.h"
#include "net/NetworkView.h"
#include "skills/buffs/BuffManager.h"
#include "skills/events/SkillEffect.h"
#include "skills/script/ConditionType.h"

namespace battle {

// Each read passes the current value as the fallback, so SetInfo or the defaults supply what the
// description leaves out.
void DownSpeedSystem::ApplyFields(const engine::FieldReader& fields) {
    _buffId = fields.Int("_buffId", _buffId);
    _aredId = fields.Int("_aredId", _aredId);
    addDeBuff = fields.Bool("addDeBuff", addDeBuff);
}

// The effect is built anew and applied again on every physics step of contact. Nothing is undone
// on exit, because the short effectTime ends the slow by itself; a longer time would let it linger
// after the hero has left.
void DownSpeedSystem::OnTriggerStay(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero) return;
    skills::SkillEffect slow;
    slow.effectType = skills::SkillEffectType::SpeedDown;
    slow.effectValue = -0.3f;
    slow.effectTime = 0.1f;
    slow.FxName = "B_001";
    slow.damageType = static_cast<skills::DamageType>(8);
    slow.SuperpositionMax = 1;
    slow.effectInterval = -1.0f;
    slow.buffTarget = skills::SkillEffect::BuffTargetType::Atker;
    slow.buffProbability = 100.0f;
    hero->SkillEffectSelfCheck({slow});
}

// ---- teleport pad

void ChronosphereSystem::ApplyFields(const engine::FieldReader& fields) {
    ItemIndex = fields.Int("ItemIndex", ItemIndex);
    triggerTime = fields.Float("triggerTime", triggerTime);
    // Cleared first so that applying the fields again replaces the targets instead of adding them
    // twice.
    targetPosList.clear();
    for (engine::GameObject* go : FieldObjects(*this, fields, "targetPosList"))
        targetPosList.emplace_back(go);
}

// The offset from pad to target is added to the hero's position, so heroes sharing a pad don't
// land on one spot. With the pad at (2, 0, 3), a target at (10, 5, -4) and a hero at (2.5, 0.1,
// 3), the point becomes (10, 0, -4), the offset (8, 0, -7) and the landing spot (10.5, 0.1, -4).
engine::Vec3 ChronosphereSystem::TargetFor(const engine::Vec3& heroPos) const {
    const engine::Vec3 pad = transform().position();
    engine::Vec3 point(0.0f);
    if (!targetPosList.empty()) {
        const auto& ref = targetPosList[static_cast<size_t>(
            core::RandomTool::Range(0, static_cast<int>(targetPosList.size())))];
        if (const engine::GameObject* go = ref.Get()) point = go->transform().position();
    } else {
        point.x = core::RandomTool::Range(-15.0f, 15.0f);
        point.z = core::RandomTool::Range(-15.0f, 15.0f);
    }
    // Taking the pad's height makes the vertical offset zero, so the hero keeps its own height
    // whatever the target's is.
    point.y = pad.y;
    return heroPos + (point - pad);
}

// Every entry starts the charge at zero; time from an earlier visit doesn't carry over.
void ChronosphereSystem::OnTriggerEnter(engine::Collider& other) {
    if (characters::PlayerCtrl* hero = ControlledHero(other)) stayTimeDic[hero->OwnerID()] = 0.0f;
}

// Charges the hero's time and teleports once it reaches triggerTime. With 2 s and a physics step
// of 0.02 s that takes about 100 steps. A hero without an entry is ignored, which is the state
// after a teleport until the pad is entered again.
void ChronosphereSystem::OnTriggerStay(engine::Collider& other) {
    characters::PlayerCtrl* hero = ControlledHero(other);
    if (!hero) return;
    auto it = stayTimeDic.find(hero->OwnerID());
    if (it == stayTimeDic.end()) return;
    it->second += engine::Time::fixedDeltaTime();
    const bool local = hero == characters::PlayerCtrl::LocalPlayerInstance();
    if (local)
        if (hud::SliderBarManager* bars = hud::SliderBarManager::instance())
            bars->UpdateSlider(SliderKey(), &gameObject(), it->second / triggerTime, "",
                               hud::SliderBarType::ColorfulOpen);
    // A hero who can't move at the end of the charge keeps its entry, and the time goes on
    // growing, so the teleport follows on the first step on which it can move again.
    if (!hero->CanMove() || it->second < triggerTime) return;
    // Erasing the entry before the RPC makes the teleport fire once per entry. The iterator is
    // invalid from here on, so its time must be read above.
    stayTimeDic.erase(it);
    if (local) RecycleBar();
    net::NetworkView* view = net::NetworkView::Get(hero->gameObject());
    if (!view) return;
    view->SendRpc(characters::PlayerCtrl::Method_RPC_ChangePos, net::RpcTarget::All,
                  TargetFor(hero->transform().position()), false);
    StartCoroutine(IE_ArrivalEffect(engine::Ref<characters::PlayerCtrl>(hero)));
    if (BattleProfile::GuideLevel() <= 1)
        if (MyGameManager* mgr = MyGameManager::Instance()) mgr->SetGuideStep(1, 1);
}

// Shows the arrival effect at the position the hero has after the delay. The hero is held by Ref
// because it may be destroyed during the wait; the routine then ends without sending anything.
engine::Routine ChronosphereSystem::IE_ArrivalEffect(engine::Ref<characters::PlayerCtrl> hero) {
    co_await engine::WaitForSeconds(kArrivalEffectDelay);
    characters::PlayerCtrl* pc = hero.Get();
    net::NetworkView* view = pc ? net::NetworkView::Get(pc->gameObject()) : nullptr;
    if (!view) co_return;
    view->SendRpc(characters::CharacterBaseCtrl::Method_RPC_HitEffectShow, net::RpcTarget::All,
                  pc->transform().position(), kChronosphereEffect, pc->OwnerID(), -1);
}

// Leaving early discards the charge. The bar is recycled here as well as after a teleport, since
// either may end the charge.
void ChronosphereSystem::OnTriggerExit(engine::Collider& other) {
    characters::PlayerCtrl* hero = ControlledHero(other);
    if (!hero) return;
    stayTimeDic.erase(hero->OwnerID());
    if (hero == characters::PlayerCtrl::LocalPlayerInstance()) RecycleBar();
}

void ChronosphereSystem::RecycleBar() {
    if (hud::SliderBarManager* bars = hud::SliderBarManager::instance())
        bars->RecycleSlider(SliderKey(), hud::SliderBarType::ColorfulOpen);
}

characters::PlayerCtrl* ChronosphereSystem::ControlledHero(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    const net::NetworkView* view = hero ? net::NetworkView::Get(hero->gameObject()) : nullptr;
    return view && view->IsMine() ? hero : nullptr;
}

// ---- grass

void SingleGrassSystem::ApplyFields(const engine::FieldReader& fields) {
    GrassAreaNumber = fields.String("GrassAreaNumber", GrassAreaNumber);
}

// The area change is applied for any hero that enters, but the InGrass flag and the passive check
// follow for the local hero alone. The passive condition is shared with lava, so its listeners
// can't tell the two apart by the condition type.
void SingleGrassSystem::OnTriggerEnter(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero) return;
    characters::PlayerChangeAreaStandIn(*hero, GrassAreaNumber, true);
    if (hero != characters::PlayerCtrl::LocalPlayerInstance()) return;
    characters::HeroStandIn::Of(*hero).InGrass = true;
    if (GameModeManager* m = GameModeManager::Instance())
        if (GameModeBase* mode = m->GameMode(); mode && mode->Notify()) {
            match::SkillTarget target;
            target.startPos = transform().position();
            target.targetId = hero->OwnerID();
            target.targetType = match::SkillTargetEnum::Self;
            skills::PassiveItemParam param({}, target, "0", hero->OwnerID());
            mode->Notify()->broadcast(core::FightMsg::CheckPassive, skills::ConditionType::InGrassOrLava,
                                      param);
        }
}

// Mirrors the entry: the area is left for any hero, and the local one also clears its flag and
// cancels the shared condition through its own notifier.
void SingleGrassSystem::OnTriggerExit(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero) return;
    characters::PlayerChangeAreaStandIn(*hero, GrassAreaNumber, false);
    if (hero != characters::PlayerCtrl::LocalPlayerInstance()) return;
    characters::HeroStandIn::Of(*hero).InGrass = false;
    if (hero->Notify())
        hero->Notify()->broadcast(core::FightMsg::CancelPassive, skills::ConditionType::InGrassOrLava, false);
}

// ---- conveyor

void SingleConveyorSystem::ApplyFields(const engine::FieldReader& fields) {
    Head_Trans = FieldObject(*this, fields, "Head_Trans");
    Tail_Trans = FieldObject(*this, fields, "Tail_Trans");
    speedPower = fields.Float("speedPower", speedPower);
}

// Computes the unit push direction once, so later movement of the two ends has no effect. A head
// at (0, 0, 0) and a tail at (3, 0, 4) give length 5 and direction (0.6, 0, 0.8). If an end is
// absent or both coincide, initDown stays as it was, and while it is false no hero is taken on.
void SingleConveyorSystem::Start() {
    const engine::GameObject* head = Head_Trans.Get();
    const engine::GameObject* tail = Tail_Trans.Get();
    if (!head || !tail) return;
    const engine::Vec3 d = tail->transform().position() - head->transform().position();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= 0.0f) return;
    dirV3 = d / length;
    initDown = true;
}

void SingleConveyorSystem::OnTriggerEnter(engine::Collider& other) {
    if (!initDown) return;
    if (characters::PlayerCtrl* hero = HeroOf(other)) stayPlayerDict.try_emplace(hero->OwnerID(), hero);
}

void SingleConveyorSystem::OnTriggerExit(engine::Collider& other) {
    if (characters::PlayerCtrl* hero = HeroOf(other)) stayPlayerDict.erase(hero->OwnerID());
}

// Pushes the riders once per frame, not per physics step. Dead or destroyed heroes are dropped
// from the map and must enter the belt again to be pushed.
void SingleConveyorSystem::Update() {
    // Ids are collected and erased after the loop, because erasing the current entry would
    // invalidate the iterator the range-for is using.
    std::vector<std::string> gone;
    for (auto& [ownerId, ref] : stayPlayerDict) {
        auto* hero = dynamic_cast<characters::PlayerCtrl*>(ref.Get());
        if (!hero || characters::IsDead(*hero) || hero->Health() <= 0) {
            gone.push_back(ownerId);
            continue;
        }
        characters::ConstraintMoveStandIn(*hero, dirV3, speedPower);
    }
    for (const std::string& ownerId : gone) stayPlayerDict.erase(ownerId);
}

// ---- healing tower

void SingleRecoverTowerSystem::ApplyFields(const engine::FieldReader& fields) {
    treatNum = fields.Int("treatNum", treatNum);
    treatRate = fields.Float("treatRate", treatRate);
}

void SingleRecoverTowerSystem::OnTriggerEnter(engine::Collider& other) {
    if (characters::PlayerCtrl* hero = HeroOf(other)) stayTimeDict.try_emplace(hero->OwnerID(), 0.0f);
}

void SingleRecoverTowerSystem::OnTriggerExit(engine::Collider& other) {
    if (characters::PlayerCtrl* hero = HeroOf(other)) stayTimeDict.erase(hero->OwnerID());
}

void SingleRecoverTowerSystem::OnTriggerStay(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero) return;
    auto it = stayTimeDict.find(hero->OwnerID());
    if (it == stayTimeDict.end()) return;
    it->second += engine::Time::fixedDeltaTime();
    if (it->second <= treatRate) return;
    // Subtracting the interval instead of zeroing the time keeps the remainder, so heals don't
    // drift later with each round.
    it->second -= treatRate;
    const int missing = hero->ppData()->playerMaxHealth - hero->Health();
    // Rounding up gives a hurt hero at least 1 point while treatNum is positive: 2 percent of 130
    // missing is 2.6, which heals 3. Multiplying as double avoids integer division and overflow.
    const int heal = static_cast<int>(std::ceil(static_cast<double>(treatNum) * missing / 100.0));
    hero->Base_AddBlood(heal, false);
}

// Called by RegisterArenaComponents; a new zone type has to be added to this list to be registered
// with the others.
void RegisterZoneComponents() {
    engine::ComponentRegistry::Register<DownSpeedSystem>(DownSpeedSystem::kTypeName);
    engine::ComponentRegistry::Register<ChronosphereSystem>(ChronosphereSystem::kTypeName);
    engine::ComponentRegistry::Register<SingleGrassSystem>(SingleGrassSystem::kTypeName);
    engine::ComponentRegistry::Register<GrassSystem>(GrassSystem::kTypeName);
    engine::ComponentRegistry::Register<SingleConveyorSystem>(SingleConveyorSystem::kTypeName);
    engine::ComponentRegistry::Register<SingleRecoverTowerSystem>(SingleRecoverTowerSystem::kTypeName);
}

}  // namespace battle
