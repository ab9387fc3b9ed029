#pragma once
// A one-field text editor. The text never exceeds characterLimit code points (0: no
// limit), whether typed or set from code; typed characters the content type does not allow
// are dropped. Its label shows the text literally (rich text off), since it is the
// player's own input. Headless typing goes through AppendText / Backspace / SubmitEdit.

#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
    enum class LineType { SingleLine, MultiLineNewline };

    const std::string& text() const { return value; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    int characterLimit() const { return limit; }
    void SetCharacterLimit(int value);  // cuts the current text when it is longer
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty

    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit: onEndEdit runs when it was focused

    // The player types `input` (one or more characters) into the focused field.
    void AppendText(std::string_view input);
    void Backspace();
    // The player confirms (the Return key): ends the edit.
    void SubmitEdit();

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "InputField"; }

protected:
    void OnDisable() override;

private:
    void Set(std::string_view text, bool notify);
    bool Accepts(std::string_view codePoint, const std::string& current) const;
    void UpdateLabel();

    std::string value;
    int limit = 0;
    bool focused = false;
};

}  // namespace engine
