/*
 * Fills one waiting-list row and schedules its removal. Awake and Init both call BindLabels, which
 * keeps labels that are already set, so Init also works before Awake has run.
 */
#include "lobby/WaitItem.h"

#include "core/util/CommonFunction.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"

namespace lobby {

void WaitItem::Register() {
    engine::ComponentRegistry::Register<WaitItem>(kTypeName);
}

void WaitItem::Awake() {
    BindLabels();
}

void WaitItem::BindLabels() {
    // Gives null for a missing child or one without a Text; Init then skips the name.
    auto label = [this](std::string_view name) -> engine::Text* {
        engine::Transform* t = gameObject().transform().Find(name);
        return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    };
    if (!WaitTxt) WaitTxt = label("WaitTxt");
    if (!NickName) NickName = label("NickName");
}

void WaitItem::Init(const std::string& nickName) {
    BindLabels();
    if (engine::Text* name = NickName.Get()) {
        name->SetSupportRichText(false);  // a player's name is never markup
        name->SetText(nickName);
    }
    core::CommonFunction::SetText(WaitTxt.Get(), data::RefLanguageList::Instance().GetNewLanguage(kWaitText));
    engine::Destroy(&gameObject(), kLifeSeconds);
}

}  // namespace lobby
