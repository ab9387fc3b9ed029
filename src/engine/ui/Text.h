#pragma once
// Text labels. With rich text on (the default), <color=...>, <b>, <i> and <size=...> tags
// split the text into styled runs, and <noparse>...</noparse> shows its content as is; a
// tag that is malformed or closes nothing is shown literally, as the phone engine does.
// Labels that show names from outside switch rich text off (supportRichText = false), or
// wrap the outside part with RichText::Escape, so a name cannot restyle the label.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextRun {
    std::string text;  // UTF-8, tags removed
    Color color;
    bool bold = false;
    bool italic = false;
    int size = 0;  // font size in points

    bool operator==(const TextRun&) const = default;
};

namespace RichText {
// Splits `text` into runs styled from `base` by the tags.
std::vector<TextRun> Parse(std::string_view text, const TextRun& base);
// `literal` wrapped so that rich text shows it exactly (its own "</noparse>" included).
std::string Escape(std::string_view literal);
// The text as a rich-text label shows it, without tags.
std::string Strip(std::string_view text);
}  // namespace RichText

class Text : public Graphic {
public:
    const std::string& text() const { return value; }
    void SetText(std::string text);
    int fontSize() const { return size; }
    void SetFontSize(int value);
    FontStyle fontStyle() const { return style; }
    void SetFontStyle(FontStyle value);
    bool supportRichText() const { return richText; }
    void SetSupportRichText(bool value);
    void SetColor(const Color& value) override;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;

    // The styled runs as a renderer would draw them (parsed once per change).
    const std::vector<TextRun>& runs() const;
    // What the player reads: the runs' texts joined.
    std::string visibleText() const;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Text"; }

private:
    std::string value;
    int size = 14;
    FontStyle style = FontStyle::Normal;
    bool richText = true;
    mutable std::vector<TextRun> cachedRuns;
    mutable bool runsDirty = true;
};

}  // namespace engine
