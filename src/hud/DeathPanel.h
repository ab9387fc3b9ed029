#pragma once

#include <functional>
#include <string_view>

#include "engine/Component.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace hud {

// The death panel (outside the lava rooms): revive or leave, as the battle manager binds them.
class DeathPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "DeathPanel";
    std::string_view TypeName() const override { return kTypeName; }
    void regDeathDelegate(std::function<void()> reborn, std::function<void()> leave) {
        onReborn = std::move(reborn);
        onLeave = std::move(leave);
    }
    void Reborn() {
        if (onReborn) onReborn();
    }
    void Leave() {
        if (onLeave) onLeave();
    }

private:
    std::function<void()> onReborn, onLeave;
};

}  // namespace hud
