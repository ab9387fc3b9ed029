// The hero's damage, lava, death and reborn.
//
// Contents: the damage override (robot scaling, the lava count); the lava tick; the game
// mode's damage report; health set and raised from outside; Base_AddBlood; the death
// routine with its kill credit, reports and drops; the kill orbs; the health bar switch and
// the death clean-up; the reborn routines and the restore; OnReborn.

#include <algorithm>
#include <cmath>

#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "core/audio/MgrMusic.h"
#include "core/events/ModeMsg.h"
#include "core/util/DebugGame.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Animator.h"
#include "hud/HpUIRoot.h"
#include "hud/PlayerButtonEventReg.h"
#include "match/LaunchManager.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "skills/events/WeaponPool.h"

namespace characters {

namespace {

// Logged with the shooter id appended when a death outside the lava rooms has nobody to credit.
constexpr const char* kNoKiller = "添加分数时无法获取到对应玩家，请检查shoterID=";
constexpr const char* kRebornEffect = "Kq_Skill/NewEffect/4001";

// Null both without a manager and without a running mode, so callers test one pointer.
battle::GameModeBase* CurrentMode() {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    return modes ? modes->GameMode() : nullptr;
}

// False when no mode exists. Without a mode OnDamage therefore still lets damage through, while
// LavaDamage does nothing.
bool ModeIs(battle::ModeState state) {
    battle::GameModeBase* mode = CurrentMode();
    return mode && mode->ModeState1() == state;
}

bool IsLavaRoom(int roomType) {
    // Both ends belong to the range: 8, 9, 10 and 11 are lava rooms.
    return roomType >= 8 && roomType <= 11;
}

bool Owned(const engine::GameObject& go) {
    const net::NetworkView* view = net::NetworkView::Get(go);
    return view && view->IsMine();
}

// The character a kill is credited to: only ids of four or more characters stand for players.
CharacterBaseCtrl* Registered(const std::string& id) {
    // Short ids such as the "0" that LavaDamage passes are rejected here, before the registry is
    // asked. The cast also gives null for an entry that is not a CharacterBaseCtrl.
    if (id.size() < 4) return nullptr;
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    return rooms ? dynamic_cast<CharacterBaseCtrl*>(rooms->GetPlayerCtrl(id)) : nullptr;
}

}  // namespace

// Adjusts the damage and then leaves the rest to the base class. Nothing counts any more once the
// mode has ended.
void PlayerCtrl::OnDamage(int damage, const std::string& shoterID,
                          const std::vector<skills::SkillEffect>* skillEffectList, int skillId,
                          engine::GameObject* shoter, float thrust) {
    if (ModeIs(battle::ModeState::End)) return;
    if (shoter)
        if (auto* by = shoter->GetComponent<CharacterBaseCtrl>(); by && by->isRobot()) {
            // A robot deals damage by its model: model 50 full, lower models less (half to even).
            const float factor = static_cast<float>(by->ppData()->ModelId) * 0.01f + 0.5f;
            // Model 10 gives 0.6, so 25 damage become 15. Model 0 gives 0.5, where 5 damage are
            // 2.5 and round to 2, while 7 are 3.5 and round to 4.
            const float scaled = static_cast<float>(damage) * factor;
            damage = static_cast<int>(std::nearbyint(scaled));
        }
    CharacterBaseCtrl::OnDamage(damage, shoterID, skillEffectList, skillId, shoter, thrust);
    // Ids of one or two characters stand for damage without a player behind it. Each such hit
    // raises the count that sets the strength of the next lava tick.
    if (shoterID.size() <= 2) ++LavaDamageCount;
}

// One lava tick. It builds a burn effect and a share of the maximum health that grows with the
// number of ticks taken, then sends both through OnDamage, which raises the count for the next
// one.
void PlayerCtrl::LavaDamage() {
    if (!ModeIs(battle::ModeState::Start)) return;
    const int roomType = battle::BattleProfile::RoomType();
    skills::SkillEffect burn;
    burn.shoterID = "59";
    burn.effectType = skills::SkillEffectType::LavaDamage;
    burn.buffTarget = skills::SkillEffect::BuffTargetType::Beatker;
    burn.SuperpositionMax = 1;
    burn.buffProbability = 100.0f;
    burn.effectInterval = -1.0f;
    burn.effectTime = 0.5f;
    if (roomType == 9 || roomType == 11 || roomType == 8)
        burn.FxName = "Skill_1001_BurningEffect";
    else if (roomType == 10)
        burn.FxName = "Skill_1001_BurningEffect2";
    // In room type 11 every hero but the local one burns at twice the rate.
    const float rate = roomType == 11 && LocalPlayerInstance() != this ? 0.02f : 0.01f;
    // Single precision, in this order: 5 x 0.01 lies just below 0.05.
    const float share = static_cast<float>(std::min(LavaDamageCount, 5)) * rate;
    // The first tick after a reborn has count 0 and takes no health, only adding the effect. With
    // 1000 maximum health a count of 2 takes 20, or 40 at the double rate, and from a count of 5
    // on the share no longer grows.
    const float amount = share * static_cast<float>(_ppData->playerMaxHealth);
    const std::vector<skills::SkillEffect> effects{burn};
    // The shooter id "0" is short enough to raise LavaDamageCount in OnDamage, and the null
    // shooter skips the robot scaling.
    OnDamage(static_cast<int>(std::floor(amount)), "0", &effects, 0, nullptr, 0.0f);
}

void PlayerCtrl::OnGameModeDamageReceive(int damage, const std::string& shoterID, const std::string& skillId,
                                         float thrust) {
    // The base class handles the damage first; the shove is decided afterwards.
    CharacterBaseCtrl::OnGameModeDamageReceive(damage, shoterID, skillId, thrust);
    OnWarlockDamage(skillId, thrust, shoterID);
}

void PlayerCtrl::OnWarlockDamage(const std::string& /*skillId*/, float thrust, const std::string& shoterID) {
    // Leaving here keeps RuneSkillId, unlike the normal way out at the end of the method.
    if (StateCount(PlayerState::Invincible) > 0) return;
    // A shove needs a lava room, a thrust other than zero, a shooter id of at least four
    // characters and a pending RuneSkillId.
    if (IsLavaRoom(battle::BattleProfile::RoomType()) && thrust != 0.0f && shoterID.size() > 3 &&
        !RuneSkillId.empty()) {
        match::RoomDataManager* rooms = match::RoomDataManager::instance();
        if (match::RoomCharacter* by = rooms ? rooms->GetPlayerCtrl(shoterID) : nullptr; by && _netSycn) {
            const float factor = by->isRobot() ? static_cast<float>(AiLevel) * 0.1f + 0.5f : 1.0f;
            _netSycn->SendRpcToServer(Method_RPC_ShoveNewAdd, net::RpcTarget::All,
                                      net::RpcArgs{net::RpcValue(shoterID), net::RpcValue(thrust * factor)});
        }
    }
    // Cleared whether or not a shove was sent, so one RuneSkillId serves a single hit.
    RuneSkillId.clear();
}

void PlayerCtrl::RPC_HealthChange(int32_t newHealth, std::string shoterID) {
    // The lambda captures nothing and takes its values as parameters, because these are copied
    // into the coroutine frame. Captures would live in the temporary lambda, which is gone after
    // the first wait.
    StartCoroutine([](PlayerCtrl* self, int32_t value, std::string shooter) -> engine::Routine {
        while (!self->InitDown) co_await engine::WaitForEndOfFrame();
        // Tested after the wait, since the hero can die while its set-up is still running. It also
        // keeps a late health message from starting a second death.
        if (self->_hasDead) co_return;
        // Health stays within its bounds: a value at or below 0 is a death, never a living
        // hero with negative health that no later hit can reach.
        const int cap = std::max(self->_ppData->playerMaxHealth, 0);
        self->health = std::clamp(value, 0, cap);
        const int now = static_cast<int>(data::GameDataManager::LocalServerTime());
        if (shooter.size() > 3) {
            // Only a player's id is recorded with its time. OnDeath reads this record later when
            // it works out the drops.
            self->_ppData->wasKilledby_ID = shooter;
            self->_ppData->wasKilledTime = now;
        } else if (self->_ppData->wasKilledby_ID.size() > 3 && self->_ppData->wasKilledTime + 5 < now) {
            // Damage without a player behind it does not erase the last attacker at once. Hit at
            // second 100, the hero keeps that credit through second 105, and from 106 on the short
            // id replaces it.
            self->_ppData->wasKilledby_ID = shooter;
        }
        // The health was clamped above, so zero covers every deadly value.
        if (self->health == 0) self->StartCoroutine("OnDeath", self->OnDeath(shooter));
    }(this, newHealth, std::move(shoterID)));
}

void PlayerCtrl::RPC_AddHP(int32_t amount, std::string /*shoterID*/) {
    // Waits like RPC_HealthChange, because healing before the set-up is done would work on
    // unfinished data. The parameters are again passed in rather than captured.
    StartCoroutine([](PlayerCtrl* self, int32_t add) -> engine::Routine {
        while (!self->InitDown) co_await engine::WaitForEndOfFrame();
        self->Base_AddBlood(add, false);
    }(this, amount));
}

void PlayerCtrl::Base_AddBlood(int add, bool dontShowMaterial) {
    // Only the owner's copy changes the health here, and healing cannot bring back a dead hero.
    if (!Owned(gameObject()) || health <= 0 || _hasDead) return;
    // Added in 64 bits so that a very large amount cannot overflow before the clamp: 80 plus 50
    // with a maximum of 100 ends at 100.
    const long long sum = static_cast<long long>(health) + add;
    health = static_cast<int>(std::clamp<long long>(sum, 0, std::max(_ppData->playerMaxHealth, 0)));
    if (!dontShowMaterial) {
        isTreat = true;
        SetHurtMaterial(true);
    }
}

engine::Routine PlayerCtrl::OnDeath(std::string shoterID) {
    // 1: at once, on every copy.
    _hasDead = true;
    // Stays at zero until RPC_ChangePos restores the default speed.
    moveSpeed = 0.0f;
    health = 0;
    _buffManager->RemoveAllBuff(false);  // permanent buffs outlive the death
    // The speed goes back to 1 first, as a frozen or lifted hero has it at 0 and its animator
    // would not advance.
    if (engine::Animator* ani = BodyAnimator()) {
        ani->speed = 1.0f;
        ani->SetFloat(Float_speed, 0.0f);
        ani->SetInteger(Integer_skill, 0);
    }
    // Scale zero hides the body without switching the object off, so its coroutines, this one
    // included, go on running.
    transform().SetLocalScale(engine::Vec3(0.0f));
    // Called directly and not sent, as each copy runs this routine itself. It also runs
    // Delay_Hero_Death, which plays the burst and clears the counters.
    RPC_SetHealthUIActive(false);
    SetBuffObjActive(false);  // the status effects on the body go with it
    // 2: the scoring needs the hero in the registry.
    while (!addPlayerDataDown) co_await engine::WaitForEndOfFrame();
    // 3
    StopCoroutine("RobotDelayReborn");
    // A reborn routine still under way would go on to move and restore a hero that has just died
    // again. The names must match those given to StartCoroutine, as in Reborn.
    StopCoroutine("PlayerDelayReborn");
    Base_RefreshState(false);
    RefreshPlayerStateTo(PlayerState::Normal);
    const int roomType = battle::BattleProfile::RoomType();
    const bool lavaRoom = IsLavaRoom(roomType);
    const bool owned = Owned(gameObject());
    const int guideLevel = battle::BattleProfile::GuideLevel();
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    // 4: the owner credits the killer and reports the death.
    if (owned) {
        CharacterBaseCtrl* killer = Registered(shoterID);
        // In a lava room the last blow often comes from the ground, whose id finds no character,
        // so the last player who hit the hero gets the credit.
        if (!killer && lavaRoom) killer = Registered(_ppData->lastHitPlayerID);
        if (!killer && !lavaRoom) engine::Debug::LogWarning(kNoKiller + shoterID);
        // A hero that caused its own death earns nothing.
        if (killer && killer != this) {
            if (lavaRoom) {
                // A lava room kill raises the killer's level by one, up to 5: level 4 becomes 5,
                // and 5 stays 5.
                const int killerLevel = killer->ppData()->Level;
                // The orbs are only spawned for a killer that is still alive.
                if (!killer->HasDead()) DeathFx(*killer);
                if (killer->NetSync())
                    killer->NetSync()->SendRpcToServer(
                        Method_RPC_RefreshLevel, net::RpcTarget::All,
                        net::RpcArgs{net::RpcValue(std::min(killerLevel + 1, 5))});
            }
            if (killer->NetSync())
                killer->NetSync()->SendRpcToServer(
                    "RPC_AddScoreToPlayer", net::RpcTarget::All,
                    net::RpcArgs{net::RpcValue(std::vector<int32_t>{1, 0, 0, 1})});
            if (guideLevel > 1 && roomType != 11)
                if (match::LaunchManager* launch = match::LaunchManager::instance())
                    if (net::NetworkView* view = net::NetworkView::Get(launch->gameObject()))
                        view->SendRpc(match::LaunchManager::Method_AddDyingMsg, net::RpcTarget::All,
                                      killer->ppData()->NickName, _ppData->NickName,
                                      killer->ppData()->AddContinuousKill(), killer->ppData()->ModelId,
                                      _ppData->ModelId, killer->Health(), killer->maxHealth());
        }
        if (rooms) {
            if (_isRobot)
                rooms->OnRobotDeath(_ownerID);
            else
                rooms->OnDeath(_ownerID);
        }
        // Outside the lava rooms the local hero's death panel offers a revive.
        if (!_isRobot && LocalPlayerInstance() == this && !lavaRoom)
            if (battle::MyGameManager* mgr = battle::MyGameManager::Instance()) {
                // The panel can call back long after this routine has ended, so the callback holds
                // a Ref and tests it instead of keeping a bare pointer.
                engine::Ref<PlayerCtrl> self(this);
                mgr->Death([self] {
                    if (PlayerCtrl* hero = self.Get()) hero->OnReborn();
                });
            }
        if (!_isRobot)
            if (core::MgrMusic* music = core::MgrMusic::Instance()) {
                music->SoundAllPause();
                music->SoundPlayShot(5, 1.0f);
            }
    }
    // 5: every copy tells the game mode.
    if (battle::GameModeBase* mode = CurrentMode(); mode && mode->Notify())
        mode->Notify()->broadcast(core::ModeMsg::PlayerDie, _ppData->PlayerID);
    bodyMaterial = "normal";
    // Repeated because the wait in step 2 can span many frames in which new buffs may have
    // arrived.
    _buffManager->RemoveAllBuff(false);
    // 6: the owner drops beans worth a fifth of the score.
    if (owned) {
        // The list keeps the drops of the latest death only, and it is filled even when no manager
        // is there to create the beans.
        lastDeathDrops.clear();
        battle::MyGameManager* beans = battle::MyGameManager::Instance();
        const engine::Vec3 at = transform().position();
        auto drop = [this, beans, at](int count, int type) {
            lastDeathDrops.emplace_back(type, count);
            if (beans) beans->CreateBeans(count, type, at, true);
        };
        // Rounded up, so a score of 1 still counts as one bean; a score of 200 gives 40.
        int n = static_cast<int>(std::ceil(static_cast<float>(playerScore) * 0.2f));
        // The bonus follows the attacker recorded in RPC_HealthChange, not the shoterID of this
        // call. The result is cut down to a whole number: 40 becomes 50, and 5 becomes 6.
        if (CharacterBaseCtrl* credited = Registered(_ppData->wasKilledby_ID);
            credited && credited->ppData()->heroPassiveSkillID == 80002)
            n = static_cast<int>(static_cast<float>(n) * 1.25f);
        if (guideLevel < 2) {
            drop(15, 0);
        } else {
            // A hero without any score still leaves one bean. The steps below split the amount
            // into kinds, with type 0 worth 1, type 1 worth 4 and type 2 worth 16.
            int c = n == 0 ? 1 : n;
            if (c > 5) {
                // For an amount of 40: six single beans leave 34, three of type 1 leave 22, one of
                // type 2 leaves 6, one more of type 1 leaves 2, and these two are dropped singly.
                // 6 + 12 + 16 + 4 + 2 is 40 again.
                drop(6, 0);
                c -= 6;
            }
            if (c >= 12) {
                drop(3, 1);
                c -= 12;
            }
            if (c >= 16) {
                // Whole sixteens only; the remainder of 0 to 15 goes on to the next step.
                drop(c / 16, 2);
                c %= 16;
            }
            if (c >= 5) {
                drop(c / 4, 1);
                c %= 4;
            }
            drop(c, 0);
            if (guideLevel > 2) {
                // One type 3 drop for each full 30 in three tenths of the maximum health: 1000
                // gives 300 and so ten drops. Below 30 there is none.
                const int h =
                    static_cast<int>(std::ceil(static_cast<float>(_ppData->playerMaxHealth) * 0.3f));
                if (h >= 30) drop(h / 30, 3);
            }
        }
        if (_isRobot && guideLevel <= 1 && rooms)
            if (battle::MyGameManager* mgr = battle::MyGameManager::Instance()) {
                PlayerCtrl* local = LocalPlayerInstance();
                // Stays true until a living robot of another side is found. This hero already
                // counts as dead, since _hasDead was set at the start. Without a local hero the
                // robots of every side are looked at.
                bool allDead = true;
                for (const auto& record : rooms->GetAllPlayerData()) {
                    const match::RoomCharacter* c = record ? record->BaseCtrl.Get() : nullptr;
                    if (c && c->isRobot() && (!local || c->SideID() != local->SideID()) && !c->HasDead())
                        allDead = false;
                }
                const int step = mgr->GuideLevel();
                // The guide moves on only from steps 2, 5 and 9, so a robot's death during another
                // step leaves it where it is.
                if (allDead && (step == 2 || step == 5 || step == 9)) mgr->UpdateLocalGuide(step + 1);
            }
    }
}

void PlayerCtrl::DeathFx(CharacterBaseCtrl& killer) {
    battle::GamePool* pool = battle::GamePool::instance();
    const engine::Vec3 from = transform().position();
    const engine::Vec3 ahead = transform().forward();
    for (int i = 0; i < 3; ++i) {
        // Both values are drawn anew for each orb, so the spread differs from orb to orb.
        const int r1 = core::RandomTool::Range(35, 72);
        const int r2 = core::RandomTool::Range(2, 7);
        // The first orb lies straight ahead because 0 times any angle is 0. Draws of 40 and 50 for
        // the next two put them at 40 and 100 degrees.
        const engine::Quat turn = engine::QuatFromEuler(engine::Vec3(0.0f, static_cast<float>(i * r1), 0.0f));
        const engine::Vec3 to = from + (turn * ahead) * static_cast<float>(r2);
        // The orb arcs to `to` and then flies to the killer (its flight is the HUD's).
        if (engine::GameObject* orb = pool ? pool->GetGO("Ghost_trail", true) : nullptr) {
            orb->transform().SetPosition(to);
            (void)killer;
        }
    }
}

// Switches more than the bar: hiding it runs the death clean-up and marks the hero dead, showing
// it marks the hero alive. OnDeath calls it with false and RPC_ChangePos sends it with true.
void PlayerCtrl::RPC_SetHealthUIActive(bool show) {
    if (!show) Delay_Hero_Death();
    _hasDead = !show;
    if (show) onRebornHide = false;
    if (hud::HpItem* bar = Hp()) {
        // A maximum of zero would divide by zero, so the fill then keeps its old value. Otherwise
        // 50 of 200 gives 0.25, and health above the maximum still gives a full bar.
        if (maxhealth != 0)
            bar->HpFill = std::min(static_cast<float>(Health()) / static_cast<float>(maxhealth), 1.0f);
        bar->RefreshPos(transform().position());
        bar->Active(show);
    }
}

void PlayerCtrl::Delay_Hero_Death() {
    // A leave message that arrives after this finds no entry and is ignored by
    // PlayerChangeAreaForFireSmoke.
    AreaNumberList.clear();
    // The death burst stays where the hero fell, under the building pool, for a second.
    if (skills::WeaponPool* pool = skills::WeaponPool::instance())
        if (engine::GameObject* burst = pool->GetHitGO(skills::HitPoolType::HERO_DEATH)) {
            battle::BuildingPool* holder = battle::BuildingPool::instance();
            // Not parented to the hero, whose scale is zero by now and would make the burst
            // invisible.
            burst->transform().SetParent(holder ? &holder->transform() : nullptr, true);
            burst->transform().SetLocalScale(engine::Vec3(1.0f));
            burst->transform().SetPosition(transform().position());
            if (auto* tick = burst->GetComponent<skills::HitPoolTick>())
                tick->DestorySelf(1.0f);
            else
                core::DebugGame::Log(kNoPoolTick);
        }
    // Normal through BeDamageInCrease; Vacuum and the later counters keep their values.
    for (size_t i = 0; i < 20; ++i) _playerStateNum[i] = 0;
    // Only the player's own hero has skill buttons on this screen to release from the silence.
    if (this == LocalPlayerInstance() && !_isRobot)
        if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
            controls->SilenceAllSkill(false, 0);
    // Runs a pending break-off callback, so a continuous skill does not outlive its hero.
    Base_ContinueSkillStop();
    // The silence and slow-down marks on the body go back to their pool at once.
    for (engine::Ref<skills::HitPoolTick>* mark : {&decelerationEffectPoolTick, &silentEffectPoolTick}) {
        // The reference is emptied as well, because Delay_Hero_Deceleration and Delay_Hero_Silent
        // refuse a new mark while theirs is set.
        if (skills::HitPoolTick* tick = mark->Get()) tick->DestorySelf(0.0f);
        *mark = nullptr;
    }
}

// Gives a hero the dead look without the death itself: no credit, report or drops. The bar is
// switched directly because RPC_SetHealthUIActive would also play the burst and run the clean-up.
void PlayerCtrl::OtherPlayerDeathOnStart() {
    _hasDead = true;
    RefreshPlayerStateTo(PlayerState::Normal);
    transform().SetLocalScale(engine::Vec3(0.0f));
    if (hud::HpItem* bar = Hp()) bar->Active(false);
}

void PlayerCtrl::Reborn() {
    // The coroutine name is the one OnDeath stops.
    StartCoroutine("RobotDelayReborn", RobotDelayReborn(3));
}

// Serves robots and the local player alike; only the latter sees the countdown. Reborn passes 3,
// so the hero is restored after 3 seconds of counting and 2 more at the new place.
engine::Routine PlayerCtrl::RobotDelayReborn(int seconds) {
    ++_rebornTimes;
    const bool localHuman = LocalPlayerInstance() == this && !_isRobot;
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    while (seconds > 0) {
        // Shows 3, 2 and 1 for one second each; the 0 after the loop ends the display.
        if (localHuman && mgr) mgr->ShowRebornCountDown(seconds);
        co_await engine::WaitForSeconds(1.0f);
        --seconds;
    }
    if (localHuman && mgr) mgr->ShowRebornCountDown(0);
    // Places to stand are known only to this mode. In another mode, or when neither plan has a
    // tile, the routine ends here and the hero is not moved.
    auto* mode = dynamic_cast<battle::GameMode_WarlockBattle*>(CurrentMode());
    if (!mode) co_return;
    std::vector<battle::LavaGround*> tiles = mode->GetRebornPlan();
    if (tiles.empty()) tiles = mode->GetNextSavePlan();
    if (tiles.empty()) co_return;
    battle::LavaGround* tile =
        tiles[static_cast<size_t>(core::RandomTool::Range(0, static_cast<int>(tiles.size())))];
    if (!tile) co_return;
    const engine::Vec3 stand = tile->StandPoint();
    // The tile gives x and z, while the height is the hero's own maxY_Value.
    const engine::Vec3 target(stand.x, maxY_Value, stand.z);
    if (_netSycn)
        _netSycn->SendRpcToServer(Method_RPC_ChangePos, net::RpcTarget::All,
                                  net::RpcArgs{net::RpcValue(target), net::RpcValue(false)});
    engine::Ref<engine::GameObject> effect;
    if (engine::Resources::HasTemplate(kRebornEffect)) {
        effect = engine::Resources::Instantiate(kRebornEffect);
        if (effect) {
            effect->transform().SetPosition(target);
            // Created ahead of time and hidden by scale zero, then shown at the moment the hero
            // returns.
            effect->transform().SetLocalScale(engine::Vec3(0.0f));
        }
    }
    co_await engine::WaitForSeconds(2.0f);
    if (effect) effect->transform().SetLocalScale(engine::Vec3(1.0f));
    // The same position with true, which makes RPC_ChangePos restore the hero fully.
    if (_netSycn)
        _netSycn->SendRpcToServer(Method_RPC_ChangePos, net::RpcTarget::All,
                                  net::RpcArgs{net::RpcValue(target), net::RpcValue(true)});
    OnReborn();
    co_await engine::WaitForSeconds(3.0f);
    // The effect may have been destroyed during the three seconds, so the Ref is tested again.
    if (effect) engine::Destroy(effect.Get());
}

// Like the second half of RobotDelayReborn, but with a place given by the caller and without
// countdown or effect: move, wait two seconds, then restore.
engine::Routine PlayerCtrl::PlayerDelayReborn(engine::Vec3 position) {
    if (_netSycn)
        _netSycn->SendRpcToServer(Method_RPC_ChangePos, net::RpcTarget::All,
                                  net::RpcArgs{net::RpcValue(position), net::RpcValue(false)});
    co_await engine::WaitForSeconds(2.0f);
    // A hero whose skin was hidden when it died must come back visible, whoever was holding that
    // state.
    bodyShown = true;
    SetStateCount(PlayerState::HideSkin, 0);
    const int lvl = std::min(_ppData->Level, 5);
    if (_netSycn) {
        _netSycn->SendRpcToServer(Method_RPC_RefreshLevel, net::RpcTarget::All,
                                  net::RpcArgs{net::RpcValue(lvl)});
        _netSycn->SendRpcToServer(Method_RPC_ChangePos, net::RpcTarget::All,
                                  net::RpcArgs{net::RpcValue(position), net::RpcValue(true)});
    }
    co_await engine::WaitForSeconds(3.0f);
}

void PlayerCtrl::RPC_ChangePos(engine::Vec3 position, bool needResetScale) {
    // A NaN or infinite coordinate would spread into every later distance and placement worked out
    // from the hero, so the whole message is dropped, including its restore part.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        engine::Debug::LogWarning("RPC_ChangePos: dropped a position that is not finite for " + _ownerID);
        return;
    }
    transform().SetPosition(position);
    // The first of the two calls in a reborn ends here; everything below belongs to the restore.
    if (!needResetScale) return;
    if (_ppData->ModelId == 12)
        if (engine::GameObject* weapon = WeaponTrans.Get()) weapon->SetActive(true);
    // Undoes the switch-off in OnDeath.
    SetBuffObjActive(true);
    onRebornHide = true;
    _ppData->OnReborn();
    health = maxhealth;
    moveSpeed = moveSpeedDefault;
    _scale = _ppData->playerScaleRate;
    // Undoes the zero scale that has hidden the body since the death.
    transform().SetLocalScale(engine::Vec3(_scale));
    AreaNumber = 0;
    bodyMaterial = "normal";
    if (engine::GameObject* panel = JoyStick_T.Get()) panel->SetActive(true);
    _hasDead = false;
    isAttack = false;
    // The lava starts at its weakest again, so the first tick of the new life takes no health.
    LavaDamageCount = 0;
    InLavaTime = 0.0f;
    // Brings back the health bar, with the fill worked out from the health restored above.
    if (_netSycn)
        _netSycn->SendRpcToServer(Method_RPC_SetHealthUIActive, net::RpcTarget::All,
                                  net::RpcArgs{net::RpcValue(true)});
    StartCoroutine(rebornStateAdd());
}

void PlayerCtrl::OnReborn() {
    // Several copies of a hero may exist, but the reborn condition is raised only where it is the
    // local player, so robots and other players' heroes pass through without effect.
    if (LocalPlayerInstance() != this) return;
    match::SkillTarget target;
    target.startPos = transform().position();
    target.targetId = _ownerID;
    target.targetType = match::SkillTargetEnum::Enemy;
    RaiseCondition(skills::ConditionType::Reborn, skills::PassiveItemParam({}, target, "0", _ownerID));
}

void PlayerCtrl::Remove_Skill_2101Buff() {
    // Sets the count to zero whoever raised it. Death does not do this, as Delay_Hero_Death leaves
    // the Vacuum counter alone.
    if (StateCount(PlayerState::Vacuum) > 0) SetStateCount(PlayerState::Vacuum, 0);
    // Without this the animator would stay at speed 0. A hero that is also frozen still stands
    // still afterwards.
    Base_RefreshState(false);
}

}  // namespace characters
