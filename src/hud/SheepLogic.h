#pragma once
// The sheep model a transformed character wears: it only names its animator, which takes
// the place of the character's own while the transformation lasts. Its walking and idle
// animation choice is still to come.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
}

namespace hud {

class SheepLogic : public engine::Component {
public:
    static constexpr const char* kTypeName = "SheepLogic";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    engine::Animator* Animator() const;

protected:
    void Awake() override;

private:
    mutable engine::Ref<engine::Component> animator;  // engine::Animator on the sheep or a child
};

}  // namespace hud
