/*
 * Runs the lava arena: tiles that sink and rise, pickups lying on them, the scene object that
 * gathers them, and the lava and death plane that hurt heroes. WarLockScene takes its tiles from
 * the description or finds them in the geometry, and gives each a LavaGround for its data and
 * pickup and a LavaCubeSystem for its height. Moves are set up by MoveTo and carried out frame by
 * frame in Update. Pickups hang below the tile's transform, so a sinking tile carries its pickup
 * down until LavaGround removes it and tells the mode that the area is free.
 */
#include "battle/arena/LavaArena.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleProfile.h"
#include "battle/ScenePath.h"
#include "battle/arena/ArenaZones.h"
#include "battle/arena/LavaScenery.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/GamePool.h"
#include "characters/LavaStandIn.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/RandomTool.h"
#include "engine/Time.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "hud/WndReborn.h"
#include "engine/Serialization.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "skills/buffs/BuffManager.h"
#include "skills/buffs/BuffSystem.h"
#include "skills/script/ConditionType.h"

namespace battle {

namespace {

float FrameTime() {
    return engine::Time::deltaTime();
}

// Null when there is no manager, no mode or a mode of another type, so callers must check it;
// pickups still work then, but nobody is told that an area became free.
GameMode_WarlockBattle* LavaMode() {
    GameModeManager* manager = GameModeManager::Instance();
    return manager ? dynamic_cast<GameMode_WarlockBattle*>(manager->GameMode()) : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}

}  // namespace

// The one filter from collider to hero, shared with the zones. It yields null for objects without
// the Player tag, and callers test for that before doing anything else.
characters::PlayerCtrl* HeroOf(engine::Collider& other) {
    if (!other.CompareTag("Player")) return nullptr;
    return other.GetComponent<characters::PlayerCtrl>();
}

// ---- LavaCubeSystem

LavaGround* LavaCubeSystem::Ground() const {
    return GetComponent<LavaGround>();
}

// Starts from the present height, so a move ordered while another is running takes over from where
// the tile is, without a jump. The lower limit on the time keeps Update from dividing by zero.
void LavaCubeSystem::MoveTo(float height, float seconds) {
    moveFrom = transform().position().y;
    moveTo = height;
    moveTime = std::max(seconds, 0.0001f);
    moveLeft = moveTime;
}

void LavaCubeSystem::Update() {
    if (moveLeft <= 0.0f) return;
    moveLeft = std::max(0.0f, moveLeft - FrameTime());
    const float t = 1.0f - moveLeft / moveTime;
    engine::Vec3 p = transform().position();
    p.y = moveFrom + (moveTo - moveFrom) * t;
    transform().SetPosition(p);
}

// Shows the red warning, then starts the drop after a delay, which is longer in room type 11. Here
// seconds is the length of the fall and not of the warning. Inactive tiles are ignored, and
// without a timer system the drop starts at once.
void LavaCubeSystem::FallWarnning(float seconds) {
    if (!gameObject().activeInHierarchy()) return;
    if (LavaGround* g = Ground()) SetActive(g->RedGround, true);
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return StartDrop(seconds);
    // The callback holds a Ref instead of a bare pointer, since the tile may be destroyed before
    // the timer fires.
    engine::Ref<LavaCubeSystem> self(this);
    auto then = core::Callback<>([self, seconds] {
        if (LavaCubeSystem* cube = self.Get()) cube->StartDrop(seconds);
    });
    // The tutorial's tip steps join this path once the tutorial panel exists.
    dropTimer =
        BattleProfile::RoomType() == 11 ? timers->AddModeTimer(3000, then) : timers->AddTimer(2000, then);
}

// Ends the warning and sends the tile down. Its pickup sinks along with it, which
// LavaGround::Update notices.
void LavaCubeSystem::StartDrop(float seconds) {
    if (LavaGround* g = Ground()) SetActive(g->RedGround, false);
    MoveTo(static_cast<float>(GameMode_WarlockBattle::MinHeight), seconds);
}

// Raises the tile back to its standing height from wherever it is; like the warning, this is
// skipped for an inactive tile.
void LavaCubeSystem::GoToNormal(float seconds) {
    if (!gameObject().activeInHierarchy()) return;
    StartNormal(seconds);
}

void LavaCubeSystem::StartNormal(float seconds) {
    MoveTo(GameMode_WarlockBattle::NormalHeight, seconds);
}

// ---- LavaGround

void LavaGround::ApplyFields(const engine::FieldReader& fields) {
    // The object fields are looked up within this tile's own root first, so a tile in an
    // instantiated template finds its own children.
    AreaId = fields.Int("AreaId", AreaId);
    State = static_cast<LavaState>(fields.Int("State", static_cast<int>(State)));
    Vec = FieldObject(*this, fields, "Vec");
    FxGround = FieldObject(*this, fields, "FxGround");
    RedGround = FieldObject(*this, fields, "RedGround");
    Fx = FieldObject(*this, fields, "Fx");
    objTran = FieldObject(*this, fields, "objTran");
}

// Takes x and z from the Vec marker, or from the tile when there is none. The height comes from
// the constant for a standing tile, so the result is the same while the tile is sinking or sunk.
engine::Vec3 LavaGround::StandPoint() const {
    const engine::Vec3 tile = transform().position();
    const engine::GameObject* point = Vec.Get();
    const engine::Vec3 at = point ? point->transform().position() : tile;
    // The walkable top of a standing tile lies 5.05 above the tile's own height.
    return engine::Vec3(at.x, GameMode_WarlockBattle::NormalHeight + 5.05f, at.z);
}

// Places a pickup of the given kind, an index into _buffList; a kind outside the list does
// nothing. The object is recorded, hung on the tile, and then set up according to the components
// it carries.
void LavaGround::CreateBuffObjNew(int kind) {
    if (kind < 0 || kind >= static_cast<int>(_buffList.size())) return;
    _currIndex = kind;
    GamePool* pool = GamePool::instance();
    engine::GameObject* go = pool ? pool->GetGO(_buffList[static_cast<size_t>(kind)], true) : nullptr;
    if (!go) {  // no template: nothing lies on the tile, so the kind may be placed again
        if (GameMode_WarlockBattle* mode = LavaMode()) mode->DeleteFxBuff(AreaId);
        return;
    }
    objBuffFx = go;
    engine::Transform* parent = objTran.Get() ? &objTran.Get()->transform() : &transform();
    go->transform().SetParent(parent, false);
    // Under a holder made by EnsureTiles, at (0, 5.05, -0.5), this 0.5 in z cancels the holder's
    // offset, so the pickup sits at (0, 5.05, 0) relative to the tile.
    go->transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 0.5f));
    go->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Must be read after parenting and placing, as Update compares against this height to see
    // whether the pickup has moved.
    _currY = go->transform().position().y;
    // Kind 3 is slowing ground, which no contact uses up, so a timer removes it.
    if (kind == 3) {
        if (auto* slow = go->GetComponent<DownSpeedSystem>()) slow->SetInfo(3, AreaId);
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
            engine::Ref<LavaGround> self(this);
            engine::Ref<engine::GameObject> pickup(go);
            slowTimer = timers->AddTimer(10000, core::Callback<>([self, pickup] {
                                             LavaGround* g = self.Get();
                                             // The timer may outlive its pickup. If the tile holds
                                             // another one by then, the comparison fails and the
                                             // newer one stays. If the pickup is gone and the tile
                                             // is empty, both sides are null and equal, so the
                                             // last test is what stops a second DropBuff.
                                             if (!g || g->objBuffFx.Get() != pickup.Get() || !pickup.Get())
                                                 return;
                                             g->DropBuff();
                                         }));
        }
    }
    // Kinds 0 to 2 carry the buff pickup, which a hero's contact takes.
    if (auto* pickup = go->GetComponent<skills::BuffSystem>()) pickup->SetInfo(kind, AreaId);
}

// Destroys the pickup, forgets it and reports the area to the mode so that it can be used again.
// Clearing the reference keeps Update from handling the same object twice.
void LavaGround::DropBuff() {
    if (engine::GameObject* go = objBuffFx.Get()) engine::Destroy(go);
    objBuffFx = nullptr;
    if (GameMode_WarlockBattle* mode = LavaMode()) mode->DeleteFxBuff(AreaId);
}

void LavaGround::Update() {
    engine::GameObject* go = objBuffFx.Get();
    if (!go) return;
    const float y = go->transform().position().y;
    // A tile at rest leaves the height unchanged, so the sink limit is tested just after a
    // movement.
    if (y == _currY) return;
    _currY = y;
    if (y < kSinkLimit) DropBuff();
}

// ---- WarLockScene

void WarLockScene::ApplyFields(const engine::FieldReader& fields) {
    // Emptied first so that a second pass doesn't list the tiles twice.
    DropAreaList.clear();
    for (engine::GameObject* go : FieldObjects(*this, fields, "DropAreaList")) {
        LavaGround* g = go->GetComponent<LavaGround>();
        if (!g) g = go->AddComponent<LavaGround>();
        // LavaCubeSystem finds its LavaGround on the same object, so both components must be
        // present on every tile.
        if (!go->GetComponent<LavaCubeSystem>()) go->AddComponent<LavaCubeSystem>();
        DropAreaList.emplace_back(g);
    }
    arena = FieldObject(*this, fields, "arena");
    Lava = FieldObject(*this, fields, "Lava");
    Bubbles.clear();
    for (engine::GameObject* go : FieldObjects(*this, fields, "Bubbles")) Bubbles.emplace_back(go);
    ReflectionRender = FieldObject(*this, fields, "ReflectionRender");
}

// The scene that woke last becomes the instance. EnsureTiles then fills in the tiles if the fields
// named none.
void WarLockScene::Awake() {
    _instance = this;
    EnsureTiles();
}

// Builds the tile list from the children of "Tiles" below the arena, or below this object when no
// arena is set. A list already filled returns at once, as does a missing "Tiles", so the lava and
// dead line steps at the end aren't reached in those cases.
void WarLockScene::EnsureTiles() {
    if (!DropAreaList.empty()) return;
    engine::Transform* root = arena.Get() ? &arena.Get()->transform() : &transform();
    engine::Transform* tiles = root->Find("Tiles");
    if (!tiles) return;
    for (int i = 0; i < tiles->childCount(); ++i) {
        engine::GameObject& go = tiles->GetChild(i)->gameObject();
        LavaGround* g = go.GetComponent<LavaGround>();
        if (!g) {
            g = go.AddComponent<LavaGround>();
            // A tile that had no LavaGround is numbered by its place among the children, so their
            // order matters; one that came with its own keeps the AreaId it has.
            g->AreaId = i;
        }
        if (!go.GetComponent<LavaCubeSystem>()) go.AddComponent<LavaCubeSystem>();
        if (!g->objTran.Get()) {
            // Pickups lie on the tile's walkable top (5.05 above the tile), at their local 0.5 in z.
            auto* holder = engine::GameObject::Create("objTran", &go.transform());
            holder->transform().SetLocalPosition(engine::Vec3(0.0f, 5.05f, -0.5f));
            g->objTran = holder;
        }
        DropAreaList.emplace_back(g);
    }
    // The lava surface and the death plane of the arena's geometry get their behaviour here.
    if (engine::Transform* lava = root->Find("Lava")) {
        // An object already assigned from the fields is kept, and the component below is added
        // just once.
        if (!Lava.Get()) Lava = &lava->gameObject();
        if (!lava->gameObject().GetComponent<LavaSystem>()) lava->gameObject().AddComponent<LavaSystem>();
    }
    if (engine::Transform* line = root->Find("LavaDeadLine"))
        if (!line->gameObject().GetComponent<LavaDeadLine>()) line->gameObject().AddComponent<LavaDeadLine>();
}

void WarLockScene::OnDestroy() {
    // Another scene may have woken before this one is destroyed; its registration must not be
    // wiped.
    if (_instance.Get() == this) _instance = nullptr;
}

// Moves the hue back and forth between 0 and 1. At 0.022222 per second one sweep takes about 45 s.
// Clamping comes before the tests so that the value rests exactly on the end where the direction
// flips.
void WarLockScene::Update() {
    _colorH += FrameTime() * 0.022222f * static_cast<float>(_add);
    _colorH = std::clamp(_colorH, 0.0f, 1.0f);
    if (_colorH >= 1.0f) _add = -1;
    if (_colorH <= 0.0f) _add = 1;
    // The reflection's colour is the HSV colour (hue, 0.329, 0.404) once the renderer's
    // material colour is modelled; the hue is kept for it and for tests.
}

// Counts by State, not by height, and skips tiles that no longer exist.
int WarLockScene::StandingCount() const {
    int n = 0;
    for (const auto& ref : DropAreaList)
        if (const LavaGround* g = ref.Get(); g && g->State == LavaState::Normal) ++n;
    return n;
}

// Hides the bubbles shown last time, then shows up to count random ones closer than 10 units,
// compared as a squared distance of 100. A null target just hides the old ones.
void WarLockScene::ShowBubbleNear(const engine::Transform* target, int count) {
    for (auto& ref : ShowList) SetActive(ref, false);
    ShowList.clear();
    if (!target) return;
    const engine::Vec3 at = target->position();
    std::vector<engine::GameObject*> near;
    for (const auto& ref : Bubbles) {
        engine::GameObject* b = ref.Get();
        if (!b) continue;
        const engine::Vec3 d = b->transform().position() - at;
        if (d.x * d.x + d.y * d.y + d.z * d.z < 100.0f) near.push_back(b);
    }
    for (int i = 0; i < count && !near.empty(); ++i) {
        const int pick = core::RandomTool::Range(0, static_cast<int>(near.size()));
        near[static_cast<size_t>(pick)]->SetActive(true);
        ShowList.emplace_back(near[static_cast<size_t>(pick)]);
        // Removing the pick prevents showing the same bubble twice. With 2 near and a count of 3,
        // both are shown and the loop ends on the empty list.
        near.erase(near.begin() + pick);
    }
}

// ---- LavaSystem

void LavaSystem::OnTriggerEnter(engine::Collider& other) {
    // Lava is handled on the master client alone, so one machine decides the damage and several
    // clients don't each apply it.
    if (!net::Network::IsMasterClient()) return;
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero || characters::IsDead(*hero)) return;
    hero->InUnsafeArea = true;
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
    // The counters live on the hero, so heroes in the lava at the same time are timed separately.
    // They are reset before the first damage, which comes on contact without waiting for a tick.
    auto& s = characters::HeroStandIn::Of(*hero);
    s.LavaDamageCount = 0;
    s.InLavaTime = 0.0f;
    characters::LavaDamage(*hero);
}

void LavaSystem::OnTriggerStay(engine::Collider& other) {
    if (!net::Network::IsMasterClient()) return;
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero || characters::IsDead(*hero)) return;
    // Set on each step, not just on entry: a hero who was dead on entering was skipped there, and
    // is picked up here if alive again while still inside.
    hero->InUnsafeArea = true;
    auto& s = characters::HeroStandIn::Of(*hero);
    s.InLavaTime += engine::Time::fixedDeltaTime();
    // The time restarts from zero after each tick, so the excess over kTickSeconds is dropped,
    // unlike in the healing tower.
    if (s.InLavaTime > kTickSeconds) {
        s.InLavaTime = 0.0f;
        characters::LavaDamage(*hero);
    }
}

// There is no test for death here, so a hero who died in the lava is cleaned up too when its
// collider leaves.
void LavaSystem::OnTriggerExit(engine::Collider& other) {
    if (!net::Network::IsMasterClient()) return;
    characters::PlayerCtrl* hero = HeroOf(other);
    if (!hero) return;
    hero->InUnsafeArea = false;
    if (hero->Notify())
        hero->Notify()->broadcast(core::FightMsg::CancelPassive, skills::ConditionType::InGrassOrLava, false);
    auto& s = characters::HeroStandIn::Of(*hero);
    s.InLavaTime = 0.0f;
    s.LavaDamageCount = 0;
}

// ---- LavaDeadLine

void LavaDeadLine::Hit(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    // A hero already dead is skipped, so touching the plane again doesn't deal the damage a second
    // time.
    if (!hero || characters::IsDead(*hero)) return;
    characters::OnDamageStandIn(*hero, 99999, "0");
}

void RegisterArenaComponents() {
    engine::ComponentRegistry::Register<LavaCubeSystem>(LavaCubeSystem::kTypeName);
    engine::ComponentRegistry::Register<LavaGround>(LavaGround::kTypeName);
    engine::ComponentRegistry::Register<WarLockScene>(WarLockScene::kTypeName);
    engine::ComponentRegistry::Register<LavaSystem>(LavaSystem::kTypeName);
    engine::ComponentRegistry::Register<LavaDeadLine>(LavaDeadLine::kTypeName);
    RegisterZoneComponents();
    RegisterSceneryComponents();
    engine::ComponentRegistry::Register<characters::HeroStandIn>(characters::HeroStandIn::kTypeName);
    hud::RegisterRebornWindow();
}

}  // namespace battle
