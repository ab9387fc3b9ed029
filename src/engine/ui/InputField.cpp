/*
 * Holds a text value and passes its changes through Set, which cuts the text to the limit,
 * refreshes the label and then tells the listeners. AppendText builds the next value one code
 * point at a time, filtered by Accepts; text set from code skips that filter. The focused flag
 * gates typing and spans one edit: ActivateInputField raises it, while submit, deselect and
 * disable all end in DeactivateInputField, which reports the final text.
 */
#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/FieldHelpers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <cctype>

namespace engine {

void InputField::SetText(std::string_view t) { Set(t, true); }
void InputField::SetTextWithoutNotify(std::string_view t) { Set(t, false); }

void InputField::SetCharacterLimit(int v) {
    limit = std::max(0, v);
    Set(value, true);
}

void InputField::Set(std::string_view t, bool notify) {
    // Only a single-line field drops breaks, so "a\r\nb" becomes "ab"; the inner call finds none
    // left and goes no deeper.
    if (lineType == LineType::SingleLine && t.find_first_of("\r\n") != std::string_view::npos) {
        std::string flat(t);
        std::erase_if(flat, [](char c) { return c == '\r' || c == '\n'; });
        Set(flat, notify);
        return;
    }
    std::string_view cut = limit > 0 ? utf8::Prefix(t, static_cast<size_t>(limit)) : t;
    // Unchanged text still refreshes the label, which may have been assigned since, but no
    // listener is called.
    if (cut == value) {
        UpdateLabel();
        return;
    }
    // `t` may be a view into value itself, as it is from Backspace, so the new string is built
    // before value is replaced.
    value = std::string(cut);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(value);
}

// `current` is the text so far, which settles where a sign or a point may stand: "1-2.5.0" typed
// into an empty DecimalNumber field leaves "12.50". A code point of several bytes is not ASCII and
// passes only as Standard.
bool InputField::Accepts(std::string_view cp, const std::string& current) const {
    if (cp.size() != 1) return contentType == ContentType::Standard;
    char c = cp[0];
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    switch (contentType) {
        case ContentType::Standard: return true;
        case ContentType::Alphanumeric: return std::isalnum(static_cast<unsigned char>(c)) != 0;
        case ContentType::IntegerNumber:
            return std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && current.empty());
        case ContentType::DecimalNumber:
            return std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
    }
    return false;
}

void InputField::AppendText(std::string_view input) {
    if (!focused || readOnly || !IsInteractable()) return;
    std::string next = value;
    size_t count = utf8::CodePointCount(next);
    for (std::string_view cp : utf8::Split(input)) {
        // Breaks are handled ahead of the limit, so Return ends the edit even in a full
        // single-line field; whatever follows it in `input` is dropped.
        if (cp == "\n" || cp == "\r") {
            if (lineType == LineType::SingleLine) {
                Set(next, true);
                SubmitEdit();
                return;
            }
        } else if (!Accepts(cp, next)) {
            continue;
        }
        if (limit > 0 && count >= static_cast<size_t>(limit)) break;
        next.append(cp);
        ++count;
    }
    Set(next, true);
}

void InputField::Backspace() {
    if (!focused || readOnly || value.empty()) return;
    auto parts = utf8::Split(value);
    // Removes a whole code point, not a byte: of the three bytes of "aé" one is kept.
    size_t keep = value.size() - parts.back().size();
    Set(std::string_view(value).substr(0, keep), true);
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable() || focused) return;
    focused = true;
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Lowered before the listeners run, so one that deactivates or disables the field does not set
    // off a second onEndEdit.
    focused = false;
    onEndEdit.Invoke(value);
}

void InputField::SubmitEdit() { DeactivateInputField(); }

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (focused)
        SubmitEdit();
    else
        ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) {
        t->SetSupportRichText(false);
        t->SetText(value);
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(value.empty());
}

void InputField::ApplyFields(const FieldReader& f) {
    Selectable::ApplyFields(f);
    if (f.Has("textComponent")) textComponent = f.ComponentOf<Text>("textComponent");
    if (f.Has("placeholder")) placeholder = f.ComponentOf<Graphic>("placeholder");
    static const std::pair<std::string_view, ContentType> types[] = {{"Standard", ContentType::Standard},
                                                                     {"IntegerNumber", ContentType::IntegerNumber},
                                                                     {"DecimalNumber", ContentType::DecimalNumber},
                                                                     {"Alphanumeric", ContentType::Alphanumeric}};
    static const std::pair<std::string_view, LineType> lines[] = {{"SingleLine", LineType::SingleLine},
                                                                  {"MultiLineNewline", LineType::MultiLineNewline}};
    fields::ReadEnum(f, "contentType", types, contentType);
    fields::ReadEnum(f, "lineType", lines, lineType);
    readOnly = f.Bool("readOnly", readOnly);
    limit = std::max(0, f.Int("characterLimit", limit));
    // Comes last because Set depends on the line type and limit read above; without a "text" key
    // the current value is fitted to them.
    Set(f.String("text", value), false);
}

}  // namespace engine
