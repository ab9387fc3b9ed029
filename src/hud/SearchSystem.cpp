/*
 * Turns an aim node toward the nearest enemy when the hero's message table raises SearchEnemy.
 * BeginSearch has to store the hero before Start runs, since Start subscribes only if it finds
 * one, and OnDestroy releases the same callback. Each request scans the room's records in
 * GetTarget; SearchImmediatly then remembers the result and rotates the node. Hero, node and last
 * target are handles, looked up again on each use.
 */
#include "hud/SearchSystem.h"

#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "engine/GameObject.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataManager.h"

#include <algorithm>

namespace hud {

void SearchSystem::BeginSearch(characters::PlayerCtrl* from, engine::Transform* dir_t) {
    fromPC = from;
    direction_T = dir_t ? &dir_t->gameObject() : nullptr;
    needSearch = true;
}

characters::PlayerCtrl* SearchSystem::Searcher() const {
    return fromPC.Get();
}

engine::Transform* SearchSystem::DirectionNode() const {
    engine::GameObject* go = direction_T.Get();
    return go ? &go->transform() : nullptr;
}

engine::Transform* SearchSystem::LastTarget() const {
    engine::GameObject* go = temp_T.Get();
    return go ? &go->transform() : nullptr;
}

void SearchSystem::Start() {
    characters::PlayerCtrl* hero = fromPC.Get();
    if (!hero || !hero->Notify()) return;
    onSearch = core::Bind(this, &SearchSystem::SearchImmediatly);
    hero->Notify()->add(core::FightMsg::SearchEnemy, onSearch);
    subscribed = true;
}

void SearchSystem::OnDestroy() {
    if (!subscribed) return;
    if (characters::PlayerCtrl* hero = fromPC.Get())
        if (hero->Notify()) hero->Notify()->release(core::FightMsg::SearchEnemy, onSearch);
    subscribed = false;
}

engine::Transform* SearchSystem::GetTarget(float dis) const {
    const characters::PlayerCtrl* self = fromPC.Get();
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    if (!self || !rooms) return nullptr;
    const float r = std::min(dis, kMaxRadius);
    // Comparing squares saves a square root per record. With dis = 20, r is 12 and best starts at
    // 144, so an enemy exactly 12 away is not below it and is left out.
    float best = r * r;
    const engine::Vec3 from = self->transform().position();
    const int side = self->SideID();
    engine::Transform* found = nullptr;
    for (const auto& record : rooms->GetAllPlayerData()) {
        if (!record) continue;
        match::RoomCharacter* rc = record->BaseCtrl.Get();
        if (!rc || rc == self) continue;
        // Every character in the room is a character base (the only kind the room registers).
        auto* c = dynamic_cast<characters::CharacterBaseCtrl*>(rc);
        if (!c || c->Health() <= 0 || c->StateCount(characters::PlayerState::Invisible) > 0 ||
            c->SideID() == side)
            continue;
        const engine::Vec3 p = c->transform().position();
        // Height is left out, so an enemy on higher ground counts by its ground distance alone.
        const float dx = p.x - from.x, dz = p.z - from.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 < best) {
            best = d2;
            found = &c->transform();
        }
    }
    return found;
}

void SearchSystem::SearchImmediatly(float dis) {
    engine::Transform* found = GetTarget(dis);
    // A search that finds nobody clears the last target too, so LastTarget does not keep an old
    // one.
    temp_T = found ? &found->gameObject() : nullptr;
    engine::Transform* dir = DirectionNode();
    characters::PlayerCtrl* hero = fromPC.Get();
    if (found) {
        if (hero) hero->ResetLastDir();
        if (dir) {
            const engine::Vec3 p = found->position();
            // Looking at a point on the node's own height makes it turn level instead of tilting
            // toward a higher or lower target.
            dir->LookAt(engine::Vec3(p.x, dir->position().y, p.z));
        }
        return;
    }
    if (!hero || !dir) return;
    if (engine::GameObject* model = hero->characterAni.Get()) dir->SetRotation(model->transform().rotation());
}

}  // namespace hud
