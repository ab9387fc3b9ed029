/*
 * Gives a hero the effect of a map pickup and keeps the match's buff journal. A trigger contact
 * takes the pickup off its tile, attaches a look for two of the kinds, builds a SkillEffect from
 * the kind and hands it to the hero's own effect check, then writes a journal line. The journal is
 * static state shared by all characters: pickups add lines here, while BuffManager::AddBuff
 * reports the starts. Both pile up until they are taken or cleared.
 */
#include "skills/buffs/BuffSystem.h"

#include <cstdio>

#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/physics/Collider.h"
#include "skills/events/WeaponPool.h"

namespace skills {

namespace {

// The look a pickup puts on the hero before its buff: under the model's effect anchor.
void AttachLook(characters::PlayerCtrl& hero, std::string_view name) {
    battle::GamePool* pool = battle::GamePool::instance();
    engine::GameObject* fx = pool ? pool->GetGO(name, true) : nullptr;
    // The look is decoration: without a pool or a pooled object it is skipped and the buff is
    // still given.
    if (!fx) return;
    engine::GameObject* body = hero.characterAni.Get();
    // With false the effect keeps its local values under the new parent; the next line then places
    // it half a unit above the parent's origin.
    fx->transform().SetParent(body ? &body->transform() : &hero.transform(), false);
    fx->transform().SetLocalPosition(engine::Vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace

SkillEffect BuffSystem::EffectOfKind(int kind, const std::string& heroId) {
    SkillEffect e;
    e.damageType = DamageType::SelfMaxHpPercent;
    e.SuperpositionMax = 1;
    e.effectInterval = -1.0f;
    e.buffTarget = SkillEffect::BuffTargetType::Atker;
    e.buffProbability = 100.0f;
    auto set = [&e](SkillEffectType type, float value, float time, const char* fx) {
        e.effectType = type;
        e.effectValue = value;
        e.effectTime = time;
        e.FxName = fx;
    };
    // The sign of the value carries the direction: kinds 3 and 4 weaken the hero with -0.3. A
    // pickup whose SetInfo was never called has kind -1 and ends in the default heal.
    switch (kind) {
        case 0:
            set(SkillEffectType::RecoverHP, 0.3f, 1.0f, "B_004");
            // Naming the hero as shooter makes it the attacker the amount is measured on, so the
            // heal is 30 % of its own maximum health.
            e.shoterID = heroId;
            break;
        case 1:
            set(SkillEffectType::SkillDamageUp, 0.3f, 10.0f, "Passive_AttackBuff_1");
            break;
        case 2:
            set(SkillEffectType::SpeedUp, 0.3f, 10.0f, "Passive_Heal_1");
            break;
        case 3:
            set(SkillEffectType::SpeedDown, -0.3f, 10.0f, "B_001");
            break;
        case 4:
            set(SkillEffectType::SkillDamageUp, -0.3f, 10.0f, "B_009");
            break;
        case 5:
            set(SkillEffectType::ModelSize, -0.1f, 1.0f, "");
            break;
        // No shooter: the heal is measured on the hero itself (10 % of its maximum).
        default:
            set(SkillEffectType::RecoverHP, 0.1f, 1.0f, "B_004");
            break;
    }
    return e;
}

std::string BuffSystem::Describe(const SkillEffect& e) {
    const char* what = "effect";
    switch (e.effectType) {
        case SkillEffectType::RecoverHP:
            what = "health";
            break;
        case SkillEffectType::SkillDamageUp:
            what = "skill damage";
            break;
        case SkillEffectType::SpeedUp:
        case SkillEffectType::SpeedDown:
            what = "speed";
            break;
        case SkillEffectType::ModelSize:
            what = "size";
            break;
        default:
            break;
    }
    char text[96];
    // The + flag prints the sign of gains too, and %g rounds to six digits, so the float -0.3f
    // reads "-0.3". The longest text stays well below 96 characters.
    std::snprintf(text, sizeof text, "%s %+g for %g s", what, static_cast<double>(e.effectValue),
                  static_cast<double>(e.effectTime));
    return text;
}

void BuffSystem::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    auto* hero = other.GetComponent<characters::PlayerCtrl>();
    if (!hero) return;
    // Kind and name are copied before the pickup is taken off its tile; after that call no member
    // of this component is read.
    const int kind = _buffId;
    const std::string pickupName = gameObject().name();
    // With no mode manager, or in another mode, nothing is taken off a tile and the hero gets the
    // effect all the same.
    if (battle::GameModeManager* modes = battle::GameModeManager::Instance())
        if (auto* lava = dynamic_cast<battle::GameMode_WarlockBattle*>(modes->GameMode()))
            lava->DeleteFxBuffByTriggerEnter(_aredId);
    if (kind == 1) AttachLook(*hero, "AbilityUp");
    if (kind == 2) AttachLook(*hero, "AbilityUp_1");
    const SkillEffect e = EffectOfKind(kind, hero->OwnerID());
    hero->SkillEffectSelfCheck({e});
    BuffJournal::Pickup(hero->ppData()->NickName + " picks up " + pickupName + ": " + Describe(e));
}

// ---- BuffJournal

void BuffJournal::Pickup(std::string line) {
    lines.push_back(std::move(line));
}

std::vector<std::string> BuffJournal::TakeLines() {
    std::vector<std::string> out;
    // The swap leaves the shared list empty, so each line is handed out once.
    out.swap(lines);
    return out;
}

void BuffJournal::Started(const std::string& ownerId, SkillEffectType type) {
    const int t = static_cast<int>(type);
    // The type is used as an array index, so a value outside the table is dropped uncounted.
    if (t < 0 || t >= kSkillEffectTypeCount) return;
    auto it = starts.find(ownerId);
    // A character's first start creates a row of zeros. Stacking is not counted, since AddBuff
    // returns before reporting it.
    if (it == starts.end()) it = starts.emplace(ownerId, std::array<int, kSkillEffectTypeCount>{}).first;
    ++it->second[static_cast<size_t>(t)];
}

std::map<std::string, int> BuffJournal::Starts(const std::string& ownerId) {
    std::map<std::string, int> out;
    auto it = starts.find(ownerId);
    if (it == starts.end()) return out;
    for (int t = 0; t < kSkillEffectTypeCount; ++t)
        if (int n = it->second[static_cast<size_t>(t)]; n > 0)
            out.emplace(std::string(SkillEffectTypeName(static_cast<SkillEffectType>(t))), n);
    return out;
}

void BuffJournal::Clear() {
    // Static containers outlive a match; without this the next match would add to the old counts.
    lines.clear();
    starts.clear();
}

void RegisterBuffComponents() {
    // Registered under the same constant that TypeName returns, so the two names cannot drift
    // apart.
    engine::ComponentRegistry::Register<BuffSystem>(BuffSystem::kTypeName);
    WeaponPool::Register();
    engine::ComponentRegistry::Register<AttackPoolTick>("AttackPoolTick");
    engine::ComponentRegistry::Register<HitPoolTick>("HitPoolTick");
    engine::ComponentRegistry::Register<TrailPoolTick>("TrailPoolTick");
}

}  // namespace skills
