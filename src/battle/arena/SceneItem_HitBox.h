#pragma once
// A breakable box of the arena, in its least form: hit points that drop by one per hit and
// an open flag at 0. The announcement to the room and the box's contents come with the
// arena's scene items.

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace battle {

class SceneItem_HitBox : public engine::Component {
public:
    static constexpr const char* kTypeName = "SceneItem_HitBox";
    std::string_view TypeName() const override { return kTypeName; }

    int hitPoints = 3;
    bool opened = false;
    std::string lastHitFrom;

    // One hit from the owner id; ignored at 0 hit points.
    void OnHit(const std::string& fromID) {
        if (hitPoints <= 0) return;
        --hitPoints;
        lastHitFrom = fromID;
        if (hitPoints == 0) opened = true;
    }
};

}  // namespace battle
