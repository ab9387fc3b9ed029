/*
 * Holds the movement side of the rule actions: an action's Action picks a goal, snaps it to the
 * navigation mesh and hands it to the character's AIMoveComponent with a callback to its own
 * Finish. The walking actions differ mainly in how they choose the goal: nearest pickup, nearest
 * tile, fixed position or random point. The move skill action walks nowhere; it casts through
 * AIControlComponent and waits out a finish time on the game clock. Tile choices read the scene's
 * DropAreaList, where a tile counts as intact while its State is Normal. Wandering robots share
 * one memo of mesh answers, since they keep asking for the same tile centres.
 */
#include "ai/AIMoveActions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "ai/AIControlComponent.h"
#include "ai/AIMoveComponent.h"
#include "ai/AIParse.h"
#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "battle/MyGameMgr_Extensions.h"
#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/util/RandomTool.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "skills/casting/AISkillComponent.h"
#include "skills/casting/SkillEntity.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"

namespace ai {

namespace {

constexpr int kRoomGuide = 11;

float Now() {
    return engine::Time::time();
}

// Snaps a point to the nearest walkable place within the given distance, over all areas. On
// failure out is left untouched, so callers must test the result before using it.
bool Sample(const engine::Vec3& point, float within, engine::Vec3& out) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(point, hit, within, engine::NavMesh::AllAreas)) return false;
    out = hit.position;
    return true;
}

// The tile centres robots wander to are sampled again and again: the last answers, kept for as
// long as the mesh and walkable set they were read from stand (a build, a clear or a switched
// region moves the walk epoch on). Points match bit for bit, so an answer is the query's own.
class TileSampleMemo {
public:
    // Answers from the memo when the same point and distance were asked before, else queries the
    // mesh and stores the answer. Misses are stored too, so a tile with no mesh nearby is not
    // queried again until the epoch moves.
    bool Sample(const engine::Vec3& point, float within, engine::Vec3& out) {
        engine::NavMeshWorld& world = engine::NavMeshWorld::Get();
        // A world without a mesh may stand where an old one stood, at the same epoch.
        if (!world.HasMesh()) return ai::Sample(point, within, out);
        const uint64_t epoch = engine::NavMeshWorld::WalkEpoch();
        // Resetting the count is enough to forget everything: the search below stops at _count, so
        // old entries are never read and get overwritten in turn.
        if (&world != _world || epoch != _epoch) {
            _world = &world;
            _epoch = epoch;
            _count = 0;
            _next = 0;
        }
        const Key key = KeyOf(point, within);
        for (int i = 0; i < _count; ++i)
            if (_entries[i].key == key) {
                if (_entries[i].found) out = _entries[i].at;
                return _entries[i].found;
            }
        // The table is a ring: with 64 entries filled, the 65th distinct query replaces entry 0,
        // the oldest, whether or not it was used recently.
        Entry& e = _entries[_next];
        _next = (_next + 1) % kSize;
        _count = std::min(_count + 1, kSize);
        e.key = key;
        e.found = ai::Sample(point, within, e.at);
        if (e.found) out = e.at;
        return e.found;
    }

private:
    static constexpr int kSize = 64;
    using Key = std::array<uint32_t, 4>;
    // Comparing bits rather than floats makes 0.0 and -0.0 different keys, which costs at most an
    // extra query.
    static Key KeyOf(const engine::Vec3& p, float within) {
        return {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z),
                std::bit_cast<uint32_t>(within)};
    }
    struct Entry {
        Key key{};
        engine::Vec3 at{0.0f};
        bool found = false;
    };
    std::array<Entry, kSize> _entries{};
    const engine::NavMeshWorld* _world = nullptr;
    uint64_t _epoch = 0;
    int _count = 0;
    int _next = 0;
};

// One memo for all robots, built on first use.
TileSampleMemo& TileSamples() {
    static TileSampleMemo memo;
    return memo;
}

// A uniform random intact tile, or null.
battle::LavaGround* RandomIntactLand(battle::WarLockScene& scene) {
    int count = 0;
    for (const auto& ref : scene.DropAreaList)
        if (const battle::LavaGround* g = ref.Get(); g && g->State == battle::LavaState::Normal) ++count;
    if (count == 0) return nullptr;
    // The upper bound is exclusive. With three intact tiles and a pick of 2, the second pass steps
    // over two intact tiles and returns the third; broken or missing ones do not use up the pick.
    int pick = core::RandomTool::Range(0, count);
    for (const auto& ref : scene.DropAreaList) {
        battle::LavaGround* g = ref.Get();
        if (!g || g->State != battle::LavaState::Normal) continue;
        if (pick-- == 0) return g;
    }
    return nullptr;
}

// The centre of a tile as robots aim at it: its stand point.
engine::Vec3 LandCentre(const battle::LavaGround& land) {
    return land.StandPoint();
}

// Squared distance on the ground plane. Height is left out, and callers compare it with squared
// limits.
float GroundDistance2(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The random part of a skill action's finish time.
float FinishSlack(int aiLevel) {
    // Each AI level takes 0.2 s off both ends: level 0 gives 1.4 to 1.7 s, level 2 gives 1.0 to
    // 1.3 s.
    const float lvl = 0.2f * static_cast<float>(aiLevel);
    return core::RandomTool::Range(1.4f - lvl, 1.7f - lvl);
}

}  // namespace

AIMoveComponent* MoverOf(characters::CharacterBaseCtrl* ctrl) {
    return ctrl ? ctrl->AiMoveComponent() : nullptr;
}

// ---- AIActionGetScore

void AIActionGetScore::SearchPoint() {
    // While a walk is under way _gotoNextPoint is false, so the search waits for Finish to set it
    // again.
    if (!_gotoNextPoint || Now() < _time || !_ctrl) return;
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    if (!mgr) return;
    const engine::Vec3 self = _ctrl->transform().position();
    // A squared limit: pickups 100 units away or farther are not considered.
    float best = 10000.0f;
    engine::Vec2 bean(0.0f);
    bool found = false;
    for (const auto& [id, pos] : mgr->AllBeansPosDic_public) {
        // Pickup positions are two-dimensional; their y is the world's z.
        const float dx = pos.x - self.x, dz = pos.y - self.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 < best) {
            best = d2;
            bean = pos;
            found = true;
        }
    }
    if (!found || (bean.x == 0.0f && bean.y == 0.0f)) return;
    // Set before sampling, so a pickup with no mesh within 4 units is tried again only after 0.3 s
    // instead of on the next call.
    _time = Now() + 0.3f;
    engine::Vec3 point;
    if (Sample(engine::Vec3(bean.x, self.y, bean.y), 4.0f, point)) {
        _gotoNextPoint = false;
        // The callback keeps a bare pointer to this action, so the action must outlive the move it
        // starts.
        if (AIMoveComponent* mover = MoverOf(_ctrl)) mover->Move(point, 0.0f, [this] { Finish(); });
    }
}

// ---- AIActionExpression

void AIActionExpression::Action() {
    // A run at 30 s that draws 12 finishes at once; runs up to and including 42 s then return
    // without touching the state.
    if (Now() <= _cdTime) return;
    _state = AiLogicState::Finished;
    _cdTime = Now() + static_cast<float>(core::RandomTool::Range(10, 20));
}

// ---- AIActionGoLand

AIActionGoLand::AIActionGoLand(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                               const std::string& interruptParam)
    : AIActionBase(ctrl, param, interrupt, interruptParam), _warlockScene(battle::WarLockScene::Instance()) {}

battle::LavaGround* AIActionGoLand::CurLand() const {
    return _curLand.Get();
}

void AIActionGoLand::Action() {
    if (!_warlockScene.Get()) {
        _state = AiLogicState::Finished;
        return;
    }
    // A walk towards a tile that is still intact is left alone. Only a missing or no longer Normal
    // target starts a new search, and SearchLand is virtual, so the subclass brings its own choice
    // of tile here.
    const battle::LavaGround* land = _curLand.Get();
    if (!land || land->State != battle::LavaState::Normal) {
        SearchLand();
        RunToDestination();
    }
}

void AIActionGoLand::Finish() {
    _curLand = nullptr;
    _state = AiLogicState::Finished;
}

void AIActionGoLand::SearchLand() {
    _curLand = nullptr;
    battle::WarLockScene* scene = _warlockScene.Get();
    if (!scene || !_ctrl) return;
    const engine::Vec3 self = _ctrl->transform().position();
    // Squared as well, so tiles about 100 units away or more are out of reach. Finding none
    // finishes the action.
    float best = 9999.0f;
    for (const auto& ref : scene->DropAreaList) {
        battle::LavaGround* g = ref.Get();
        if (!g || g->State != battle::LavaState::Normal) continue;
        const float d2 = GroundDistance2(LandCentre(*g), self);
        if (d2 < best) {
            best = d2;
            _curLand = g;
        }
    }
    if (!_curLand.Get()) _state = AiLogicState::Finished;
}

void AIActionGoLand::RunToDestination() {
    battle::LavaGround* land = _curLand.Get();
    if (!land || !_ctrl) return;
    // A character already out of the unsafe area has nothing to flee, so the action finishes
    // without a move.
    if (!_ctrl->InUnsafeArea) {
        _state = AiLogicState::Finished;
        return;
    }
    _state = AiLogicState::Hold;
    const engine::Vec3 centre = LandCentre(*land);
    // The aim lies up to 2 units off the tile's centre on each axis, so robots fleeing to the same
    // tile do not all head for one spot. The mesh may then shift it by up to 5 units.
    const float dx = core::RandomTool::Range(-2.0f, 2.0f);
    const float dz = core::RandomTool::Range(-2.0f, 2.0f);
    const engine::Vec3 target(centre.x + dx, _ctrl->transform().position().y, centre.z + dz);
    engine::Vec3 point;
    if (Sample(target, 5.0f, point)) {
        if (AIMoveComponent* mover = MoverOf(_ctrl)) mover->Move(point, 0.5f, [this] { Finish(); });
    } else {
        // Dropping the tile makes the next Action search again and draw a new offset.
        _curLand = nullptr;
    }
}

// ---- AIActionGoToSaveLand

void AIActionGoToSaveLand::SearchLand() {
    _curLand = nullptr;
    battle::GameModeManager* mgr = battle::GameModeManager::Instance();
    // In another mode, or with no mode running, the cast gives null, no tile is chosen and the
    // action finishes.
    auto* lava = mgr ? dynamic_cast<battle::GameMode_WarlockBattle*>(mgr->GameMode()) : nullptr;
    if (lava && _ctrl) {
        const engine::Vec3 self = _ctrl->transform().position();
        float best = 9999.0f;
        for (battle::LavaGround* g : lava->GetRebornPlan()) {
            if (!g) continue;
            const float d2 = GroundDistance2(LandCentre(*g), self);
            if (d2 < best) {
                best = d2;
                _curLand = g;
            }
        }
    }
    if (!_curLand.Get()) _state = AiLogicState::Finished;
}

// ---- AIActionGoToPos

AIActionGoToPos::AIActionGoToPos(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                                 const std::string& interruptParam)
    : AIActionBase(ctrl, param, interrupt, interruptParam) {
    // The first field of the parameter holds the position. If it is absent or does not parse, the
    // destination stays at the origin.
    std::vector<std::string> f = core::CommonFunction::ParseString(param);
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    if (!f.empty() && ParseVectorField(f[0], xyz)) _destination = engine::Vec3(xyz[0], xyz[1], xyz[2]);
}

void AIActionGoToPos::Action() {
    // The walk is started once; later calls leave it running. A failed sample returns before the
    // flag is set, so the next call tries again.
    if (_hasGo) return;
    engine::Vec3 point;
    if (!Sample(_destination, 5.0f, point)) return;
    _hasGo = true;
    if (AIMoveComponent* mover = MoverOf(_ctrl)) mover->Move(point, 0.5f, [this] { Finish(); });
}

void AIActionGoToPos::Finish() {
    _state = AiLogicState::Finished;
    // The cast is null unless the current extension is the lava guide, so elsewhere the walk
    // simply finishes.
    if (auto* guide = dynamic_cast<battle::MyGameMgr_Extensions_LavaGuide*>(
            battle::MyGameMgr_Extensions_Normal::instance()))
        guide->SetStep(2);
}

// ---- AIActionSaunter

AIActionSaunter::AIActionSaunter(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                                 const std::string& interruptParam)
    : AIActionBase(ctrl, param, interrupt, interruptParam) {
    std::vector<std::string> f = core::CommonFunction::ParseString(param);
    if (!f.empty()) ParseFloatField(f[0], _radius);
}

void AIActionSaunter::Action() {
    // The timer alone decides when to choose again: a destination drawn while the last walk is
    // still going replaces it.
    if (Now() <= _time) return;
    const engine::Vec3 destination = RandomNavmeshLocation();
    if (AIMoveComponent* mover = MoverOf(_ctrl)) mover->Move(destination, 0.0f, [this] { Finish(); });
    _time = Now() + core::RandomTool::Range(0.0f, 2.0f);
    _gotoNextPoint = false;
}

engine::Vec3 AIActionSaunter::RandomNavmeshLocation() {
    const int room = battle::BattleProfile::RoomType();
    if (room == 9 || room == 10) {
        // With neither the lava extension nor the scene there is no tile to choose, and the origin
        // is returned. A scene without intact tiles falls through to Saunter instead.
        if (!battle::MyGameMgr_Extensions_Lava::instance() && !battle::WarLockScene::Instance())
            return engine::Vec3(0.0f);
        if (battle::WarLockScene* scene = battle::WarLockScene::Instance())
            if (battle::LavaGround* land = RandomIntactLand(*scene)) {
                engine::Vec3 point;
                return TileSamples().Sample(LandCentre(*land), 4.0f, point) ? point : engine::Vec3(0.0f);
            }
    }
    return Saunter();
}

engine::Vec3 AIActionSaunter::Saunter() {
    if (!_ctrl) return engine::Vec3(0.0f);
    // A uniform point of the ball of radius _radius, by rejection from its cube.
    engine::Vec3 offset(0.0f);
    // About 52% of the cube's points fall inside the ball, so sixteen misses in a row are very
    // rare; the last point drawn is then used as it is.
    for (int tries = 0; tries < 16; ++tries) {
        offset = engine::Vec3(core::RandomTool::Range(-1.0f, 1.0f), core::RandomTool::Range(-1.0f, 1.0f),
                              core::RandomTool::Range(-1.0f, 1.0f));
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 1.0f) break;
    }
    // The height of the offset is dropped, which keeps the point level with the character and
    // makes nearby points likelier than far ones.
    engine::Vec3 point = _ctrl->transform().position() + engine::Vec3(offset.x, 0.0f, offset.z) * _radius;
    engine::Vec3 found;
    return Sample(point, _radius, found) ? found : engine::Vec3(0.0f);
}

// ---- AIActionStand

void AIActionStand::Action() {
    // Stop does not call the callback of the walk it ends, so the action that started that walk is
    // not finished by it.
    if (AIMoveComponent* mover = MoverOf(_ctrl)) mover->Stop();
    _state = AiLogicState::Finished;
}

// ---- AIActionUseMoveSkill

AIActionUseMoveSkill::AIActionUseMoveSkill(characters::CharacterBaseCtrl* ctrl, const std::string& param,
                                           int interrupt, const std::string& interruptParam)
    : AIActionBase(ctrl, param, interrupt, interruptParam), _warlockScene(battle::WarLockScene::Instance()) {
    std::vector<std::string> f = core::CommonFunction::ParseString(param);
    if (!f.empty()) _skillIdStr = f[0];
    _runeSkillDt = skills::ParseSkillTxt::Instance().AddRuneSkillData(_skillIdStr);
}

bool AIActionUseMoveSkill::CanInterrupt() const {
    // Even a rule marked Any holds until the finish time, so a cast in progress is not cut short.
    return _interruptType == static_cast<int>(InterruptType::Any) && Now() >= _finishTime;
}

void AIActionUseMoveSkill::Action() {
    skills::SkillComponentBase* skills = _ctrl ? _ctrl->SkillComponent() : nullptr;
    // A skill on cooldown cannot be cast, so the action only waits for the finish time of its last
    // cast and then ends.
    if (!skills || skills->InSkillCD(_skillIdStr)) {
        if (Now() >= _finishTime) _state = AiLogicState::Finished;
        return;
    }
    if (!_warlockScene.Get()) {
        _state = AiLogicState::Finished;
        return;
    }
    if (Now() >= _finishTime) UseSkilltoLand();
}

void AIActionUseMoveSkill::UseSkilltoLand() {
    // Action has already checked the scene and the character's skill component, which this method
    // uses without testing again.
    battle::LavaGround* land = RandomIntactLand(*_warlockScene.Get());
    // Nowhere intact to go: the action ends without casting.
    if (!land) {
        _state = AiLogicState::Finished;
        return;
    }
    if (!_runeSkillDt) return;
    const engine::Vec3 self = _ctrl->transform().position();
    engine::Vec3 aim(0.0f);
    if (_runeSkillDt->SkillType() == data::RuneSkillType::Special) {
        const AIComponent* ai = _ctrl->AiComponent();
        if (battle::BattleProfile::RoomType() == kRoomGuide && ai && ai->ReceiveGuideMsg == 3) {
            // At this guide step the aim is one unit to the right of the body model, or of the
            // character if it has no model, at height zero.
            engine::GameObject* body = _ctrl->characterAni.Get();
            aim = self + (body ? body->transform().right() : _ctrl->transform().right());
            aim.y = 0.0f;
        } else {
            engine::Vec3 to = LandCentre(*land) - self;
            const float len = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
            // Standing on the tile's centre gives a length near zero; skipping the division keeps
            // the aim at the character.
            if (len > 1e-6f) to /= len;
            // The aim always lies the skill's full Distance away: for a tile 3 units off and a
            // Distance of 8, it is 8 units along that line, past the tile.
            aim = self + to * _runeSkillDt->Distance;
        }
    }
    const data::SpecialRuneData* special = _runeSkillDt->SpecialAction();
    const float delay = _runeSkillDt->RuneFxData() ? _runeSkillDt->RuneFxData()->Delay : 0.0f;
    // The pause covers the whole cast and one second more: a delay of 0.2 and a duration of 0.5
    // ask for 1.7 s.
    if (special && special->Type == 2)
        if (AIComponent* ai = _ctrl->AiComponent())
            ai->PauseForSprint(delay + _runeSkillDt->GetDuration() + 1.0f);
    if (auto* control = _ctrl->GetComponent<AIControlComponent>())
        control->UseSkill(_skillIdStr, nullptr, aim);
    if (skills::SkillEntityBase* entity = _ctrl->SkillComponent()->GetSkillItemBySkillId(_skillIdStr))
        entity->GoToCD(true);
    // With a delay of 0.2, a duration of 0.5 and level 2, the action may end 1.7 to 2.0 s from
    // now.
    _finishTime = Now() + delay + _runeSkillDt->GetDuration() + FinishSlack(_ctrl->AiLevel);
}

}  // namespace ai
