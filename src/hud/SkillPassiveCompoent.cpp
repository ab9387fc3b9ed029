/*
 * Binds a passive choice's button, icon and label from its layout and fills them from a table row.
 * SetRefSkill binds the layout first when needed, because the icon and label handles are filled in
 * BindControls. A null row passes an empty icon id and name.
 */
#include "hud/SkillPassiveCompoent.h"

#include "characters/PlayerCtrl.h"
#include "core/util/CommonFunction.h"
#include "data/tables/RowRecords.h"

namespace hud {

void SkillPassiveCompoent::BindControls(engine::ViewBinder& binder) {
    engine::GameObject* button = binder.Find("skillButton");
    skillButton = button ? button : &gameObject();
    binder.Bind("skillImage", skillImage);
    binder.Bind("skillName", skillName);
    if (engine::Text* label = skillName.Get()) label->SetSupportRichText(false);
}

characters::PlayerCtrl* SkillPassiveCompoent::PlayerCtrl() const {
    return _playerCtrl.Get();
}

void SkillPassiveCompoent::SetRefSkill(const data::PassiveData* dt, characters::PlayerCtrl* playerCtrl) {
    _passiveDt = dt;
    _playerCtrl = playerCtrl;
    if (!IsBound()) Rebind();
    core::CommonFunction::SetIcon(skillImage.Get(), dt ? dt->Icon_Id : std::string());
    core::CommonFunction::SetText(skillName.Get(), dt ? dt->Name : std::string());
}

}  // namespace hud
