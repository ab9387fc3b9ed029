/*
 * Binds the bubble's controls and fills them with one message; the fade and its timing are not
 * handled here. Fill relies on the references set by BindControls and checks each separately, so
 * one missing control does not stop the others from being filled.
 */
#include "hud/ChatInGameItemMono.h"
#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace hud {

void ChatInGameItemMono::ApplyFields(const engine::FieldReader& fields) {
    showTime = fields.Float("showTime", showTime);
}

void ChatInGameItemMono::BindControls(engine::ViewBinder& binder) {
    canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();  // on the bubble itself
    binder.Bind("HeadImage", headImage);
    binder.Bind("NameText", nameText);
    binder.Bind("ChatContentText", chatContentText);
}

void ChatInGameItemMono::Fill(const std::string& name, const std::string& icon, const std::string& text) {
    if (engine::Text* label = nameText.Get()) {
        // Switched off before the text is set, so markup in the new name is not interpreted.
        label->SetSupportRichText(false);
        label->SetText(name);
    }
    if (engine::Text* label = chatContentText.Get()) {
        label->SetSupportRichText(false);
        label->SetText(text);
    }
    if (engine::Image* head = headImage.Get()) core::CommonFunction::SetIcon(head, icon);
}

}  // namespace hud
