#pragma once
// One passive choice widget of the passive panel: the button that takes the click, the icon
// and the name of the passive it offers, and the hero the choice is for.

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace characters {
class PlayerCtrl;
}
namespace data {
struct PassiveData;
}

namespace hud {

class SkillPassiveCompoent : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "SkillPassiveCompoent";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> skillButton;  // takes the click ("skillButton", else this object)
    engine::Ref<engine::Image> skillImage;
    engine::Ref<engine::Text> skillName;

    characters::PlayerCtrl* PlayerCtrl() const;
    const data::PassiveData* PassiveDt() const { return _passiveDt; }
    // Stores both; the icon shows the row's sprite and the label its name, as plain text.
    void SetRefSkill(const data::PassiveData* dt, characters::PlayerCtrl* playerCtrl);

protected:
    void BindControls(engine::ViewBinder& binder) override;

private:
    engine::Ref<characters::PlayerCtrl> _playerCtrl;
    const data::PassiveData* _passiveDt = nullptr;  // a row of the passive table (rows stay put)
};

}  // namespace hud
