#pragma once
// One entry of the wait window's player list: the controls of one slot. A plain holder;
// the wait window fills it.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace match {

struct BattlePersonInfo {
    BattlePersonInfo(int slot, engine::Image* icon, engine::Image* flag, engine::GameObject* cover,
                     engine::Text* name)
        : index(slot), imgItemIcon(icon), flagIcon(flag), objCover(cover), txtItemName(name) {}

    int index = 0;
    engine::Ref<engine::Image> imgItemIcon;
    engine::Ref<engine::Image> flagIcon;
    engine::Ref<engine::GameObject> objCover;
    engine::Ref<engine::Text> txtItemName;
};

}  // namespace match
