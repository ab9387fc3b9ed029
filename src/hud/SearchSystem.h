#pragma once
// The local hero's auto-aim: on request (FightMsg 101 SearchEnemy on the hero's table, with
// the skill's search distance) it turns the hero's aim node toward the nearest enemy it may
// see, or back to the model's facing when there is none.
//
// The scan walks the room's player records once, comparing squared ground-plane distances;
// it allocates nothing.

#include "core/events/Callback.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace hud {

class SearchSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SearchSystem";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kMaxRadius = 12.0f;

    // Arms the search for the hero, turning `dir_t`.
    void BeginSearch(characters::PlayerCtrl* from, engine::Transform* dir_t);
    // The listener of SearchEnemy: aims `direction_T` at the nearest enemy within `dis`.
    void SearchImmediatly(float dis);
    // The nearest enemy's node within min(dis, 12) (strictly), or null. Skipped: records
    // without a character, the hero itself, the dead (health <= 0), the invisible, its own
    // side. A tie keeps the earlier record.
    engine::Transform* GetTarget(float dis) const;

    characters::PlayerCtrl* Searcher() const;
    engine::Transform* DirectionNode() const;
    engine::Transform* LastTarget() const;
    bool needSearch = false;  // set when armed

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<characters::PlayerCtrl> fromPC;
    engine::Ref<engine::GameObject> direction_T;
    engine::Ref<engine::GameObject> temp_T;
    core::Callback<float> onSearch;  // kept to release the same listener
    bool subscribed = false;
};

}  // namespace hud
