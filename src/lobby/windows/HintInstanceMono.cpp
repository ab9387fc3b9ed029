/*
 * Looks up the prompt's text and buttons by field name, then attaches the click handlers each time
 * the component is enabled. The fields must be applied before that, because the handlers go to
 * whatever the references hold at that moment.
 */
#include "lobby/windows/HintInstanceMono.h"

#include "core/util/CommonFunction.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"

namespace lobby {

void HintInstanceMono::Register() {
    engine::ComponentRegistry::Register<HintInstanceMono>(kTypeName);
}

void HintInstanceMono::ApplyFields(const engine::FieldReader& fields) {
    contentText = fields.ComponentOf<engine::Text>("contentText");
    closeButton1 = fields.Object("closeButton1");
    closeButton2 = fields.Object("closeButton2");
    confirmButton = fields.Object("confirmButton");
}

void HintInstanceMono::OnEnable() {
    // Both close buttons share this handler; running it destroys the object this component sits
    // on.
    auto closePrompt = [this](engine::GameObject*) { engine::Destroy(&gameObject()); };
    core::CommonFunction::SetButtonClick(closeButton1.Get(), closePrompt);
    core::CommonFunction::SetButtonClick(closeButton2.Get(), closePrompt);
    // The platform bridge's quit: the leaving time first, then the app ends.
    core::CommonFunction::SetButtonClick(confirmButton.Get(), [](engine::GameObject*) {
        core::CommonFunction::SaveOutGameTime();
        engine::Application::Quit();
    });
}

}  // namespace lobby
