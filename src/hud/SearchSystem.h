#pragma once
// The local hero's target search in its least form: it remembers who searches from where.

#include "engine/Component.h"
#include "engine/Transform.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace hud {

class SearchSystem : public engine::Component {
public:
    void BeginSearch(characters::PlayerCtrl* from, engine::Transform* node) {
        searcher = from;
        searchNode = node;
    }
    characters::PlayerCtrl* Searcher() const { return searcher; }

private:
    characters::PlayerCtrl* searcher = nullptr;  // the hero that owns the object
    engine::Transform* searchNode = nullptr;
};

}  // namespace hud
