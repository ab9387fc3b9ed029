/*
 * Chooses whom a skill hits and where effects and blinks are placed. The target searches take the
 * room's records for a side, turn each into its character, drop the unfit ones and compare squared
 * ground distances; without a room they find nobody. GetFxPos works out an effect's height from
 * its collider, and GetFlashPoint uses downward sphere casts to pull a blink out of walls.
 */
#include "skills/casting/SkillTools.h"

#include <cmath>
#include <limits>

#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "characters/PlayerState.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataManager.h"

namespace skills {

namespace {

using characters::CharacterBaseCtrl;

// Height is ignored: (3, 9, 4) and the origin give 9 + 16 = 25, so a range is squared before it is
// compared with this.
float GroundDistSq(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

CharacterBaseCtrl* CharacterOf(const match::PlayerPrivateData& record) {
    return dynamic_cast<CharacterBaseCtrl*>(record.BaseCtrl.Get());
}

bool Eligible(const CharacterBaseCtrl* c) {
    return c && !c->HasDead() && c->StateCount(characters::PlayerState::Invisible) <= 0;
}

std::vector<match::RoomDataManager::RecordPtr> Candidates(const CharacterBaseCtrl& attacker,
                                                          SkillTargetEnum side) {
    const match::RoomDataManager* room = match::RoomDataManager::instance();
    if (!room) return {};
    return room->GetPlayersBySkillTarget(attacker.ppData()->TeamID, attacker.OwnerID(), side);
}

}  // namespace

CharacterBaseCtrl* SkillTools::GetSkillTarget(const CharacterBaseCtrl& attacker, SkillTargetEnum side,
                                              float minDis, bool checkCollider) {
    CharacterBaseCtrl* best = nullptr;
    // The limit doubles as the best distance so far, so one comparison serves both. With minDis 5
    // it starts at 25; a character at 4 units lowers it to 16, and a later one also at 4 units is
    // passed over.
    float bestSq = minDis * minDis;
    const engine::Vec3 from = attacker.transform().position();
    for (const auto& record : Candidates(attacker, side)) {
        if (!record) continue;
        CharacterBaseCtrl* c = CharacterOf(*record);
        if (!Eligible(c)) continue;
        const engine::Vec3 to = c->transform().position();
        const float d = GroundDistSq(to, from);
        if (d >= bestSq) continue;
        // The wall test comes after the cheaper distance test. A walled-off candidate leaves
        // bestSq alone, so a farther one in plain view can still win.
        if (checkCollider && engine::Physics::Linecast(from, to, kWallMask)) continue;
        best = c;
        bestSq = d;
    }
    return best;
}

CharacterBaseCtrl* SkillTools::GetSkillTarget(const characters::PlayerCtrl& attacker,
                                              const std::vector<SkillTag>& tags) {
    SkillTargetEnum side = SkillTargetEnum::Self;
    // There is no break on a match, so later tags override: Damage then Defense gives
    // SeldAndTeammate, Defense then Aoe gives Enemy, and Buff or Move changes nothing.
    for (SkillTag tag : tags) {
        if (tag == SkillTag::Damage || tag == SkillTag::Projectile || tag == SkillTag::Aoe)
            side = SkillTargetEnum::Enemy;
        else if (tag == SkillTag::Defense)
            side = SkillTargetEnum::SeldAndTeammate;
    }
    return GetSkillTarget(attacker, side, 200.0f, false);
}

// Distances run from atkPos; the attacker only supplies the team and owner id for the side lookup.
// A character exactly 7 units away gives 49, which is not below the limit, and is left out.
CharacterBaseCtrl* SkillTools::GetSkillTarget_SecondDis(const engine::Vec3& atkPos,
                                                        const CharacterBaseCtrl& attacker,
                                                        SkillTargetEnum side,
                                                        const CharacterBaseCtrl* removePlayer) {
    CharacterBaseCtrl* best = nullptr;
    float bestSq = kSecondDisSq;
    for (const auto& record : Candidates(attacker, side)) {
        if (!record) continue;
        if (removePlayer && record == removePlayer->ppData()) continue;
        CharacterBaseCtrl* c = CharacterOf(*record);
        // c is non-null once Eligible has passed, so a null removePlayer excludes nobody.
        if (!Eligible(c) || c == removePlayer) continue;
        const float d = GroundDistSq(c->transform().position(), atkPos);
        if (d < bestSq) {
            best = c;
            bestSq = d;
        }
    }
    return best;
}

std::vector<CharacterBaseCtrl*> SkillTools::GetSkillTargets(const CharacterBaseCtrl& attacker,
                                                            const engine::Vec3& pos, SkillTargetEnum side,
                                                            float range) {
    std::vector<CharacterBaseCtrl*> found;
    const float rangeSq = range * range;
    for (const auto& record : Candidates(attacker, side)) {
        if (!record) continue;
        CharacterBaseCtrl* c = CharacterOf(*record);
        if (!c || c->HasDead()) continue;
        if (GroundDistSq(pos, c->transform().position()) <= rangeSq) found.push_back(c);
    }
    return found;
}

bool SkillTools::IsTargetByTargetEnum(SkillTargetEnum type, const CharacterBaseCtrl* player,
                                      const CharacterBaseCtrl* target) {
    if (!player || !target) return false;
    switch (type) {
        case SkillTargetEnum::Enemy:
            return player->SideID() != target->SideID();
        case SkillTargetEnum::Self:
            return player == target;
        case SkillTargetEnum::Teammate:
            return player != target && player->SideID() == target->SideID();
        case SkillTargetEnum::SeldAndTeammate:
            return player->SideID() == target->SideID();
        case SkillTargetEnum::All:
            return true;
        default:
            return false;
    }
}

engine::Vec3 SkillTools::GetFxPos(const engine::GameObject& fx, const engine::Vec3& worldPos,
                                  bool isAtGround) {
    const float offset = isAtGround ? 0.4f : 0.2f;
    // This height survives only when there is no collider or its kind is not handled below.
    float y = worldPos.y;
    // The first collider decides, by its exact kind.
    if (const engine::Collider* first = fx.GetComponent<engine::Collider>()) {
        float top = 0.0f;
        bool known = true;
        if (auto* box = dynamic_cast<const engine::BoxCollider*>(first))
            top = box->center().y + box->size().y * 0.5f;
        else if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(first))
            top = sphere->radius() + sphere->center().y;
        else if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(first))
            top = capsule->height() * 0.5f + capsule->center().y;
        else
            known = false;
        // A box with centre y 0.5 and size y 2 has its top at 1.5; with a y scale of 2 and
        // isAtGround set that gives 3 - 0.4 = 2.6.
        if (known) y = top * fx.transform().localScale().y - offset;
    }
    return engine::Vec3(worldPos.x, std::max(0.6f, y), worldPos.z);
}

// Sweeps a sphere of radius 0.4 from 30 units above p down to p, so a wall anywhere in that column
// counts, not only one at p.
bool SkillTools::BlinkBlocked(const engine::Vec3& p) {
    engine::RaycastHit hit;
    return engine::Physics::SphereCast(p + engine::Vec3(0.0f, 30.0f, 0.0f), 0.4f,
                                       engine::Vec3(0.0f, -1.0f, 0.0f), hit, 30.0f, kBlinkMask);
}

engine::Vec3 SkillTools::GetFlashPoint(const engine::Vec3& startPos, const engine::Vec3& endPos) {
    if (!BlinkBlocked(endPos)) return endPos;
    const engine::Vec3 delta = endPos - startPos;
    const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    const engine::Vec3 n = len > 0.0f ? delta / len : engine::Vec3(0.0f);
    // The direction is normalised with its height and flattened afterwards, so a slope shortens
    // the step: a delta of (3, 4, 0) gives n.x = 0.6 and a step of 0.24 instead of 0.4.
    const engine::Vec3 step = engine::Vec3(n.x, 0.0f, n.z) * -0.4f;
    const float stepLen = std::sqrt(step.x * step.x + step.z * step.z);
    // A zero step would never leave the wall; the walk ends at the start point at the latest.
    if (stepLen <= 0.0f) return engine::Vec3(endPos.x, startPos.y, endPos.z);
    const float ground = std::sqrt(GroundDistSq(endPos, startPos));
    // Rounding down keeps the walk from passing the start: 3 units apart on level ground, 3 / 0.4
    // = 7.5 gives 7 steps, the last one 0.2 from the start.
    const int maxSteps = static_cast<int>(std::floor(ground / stepLen));
    engine::Vec3 p = endPos;
    for (int i = 0; i < maxSteps; ++i) {
        p = p + step;
        if (!BlinkBlocked(p)) return engine::Vec3(p.x, startPos.y, p.z);
    }
    return startPos;
}

// The tolerance is the smallest positive float, so apart from zero of either sign only that one
// magnitude becomes 0; 1e-30 comes back unchanged, and so does NaN, which fails the comparisons.
float SkillTools::CompareZero(float value) {
    const float eps = std::numeric_limits<float>::denorm_min();
    return (value >= -eps && value <= eps) ? 0.0f : value;
}

engine::GameObject* SkillTools::CreateFx(const std::string& /*name*/, engine::GameObject* /*parent*/,
                                         const engine::Vec3& /*position*/, bool /*follow*/) {
    return engine::GameObject::Create("Obj");
}

}  // namespace skills
