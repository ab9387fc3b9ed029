/*
 * Sets the label on every enable, either at once or from a coroutine that polls for the language
 * table, so text written by other code is replaced when the object is shown again.
 */
#include "lobby/widgets/TextTranslation.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/ui/Text.h"
#include "lobby/DataAccess.h"

namespace lobby {

void TextTranslation::ApplyFields(const engine::FieldReader& fields) {
    TransNumber = fields.Int("TransNumber", 1000);
    exStr = fields.String("exStr");
}

void TextTranslation::OnEnable() {
    if (LanguageTableLoaded())
        SetText();
    else
        StartCoroutine("WaitList", WaitList());
}

void TextTranslation::SetText() {
    // An object without a Text component is left alone.
    if (auto* label = GetComponent<engine::Text>()) label->SetText(LanguageText(TransNumber) + exStr);
}

engine::Routine TextTranslation::WaitList() {
    while (true) {
        // Waits before testing, so a table loaded during this frame is noticed at its end.
        co_await engine::WaitForEndOfFrame();
        if (LanguageTableLoaded()) {
            SetText();
            co_return;
        }
    }
}

}  // namespace lobby
