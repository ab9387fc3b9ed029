/*
 * Turns a label's string and its base style into runs of equally styled text, and supplies the
 * escaping and stripping that go with the tag syntax. The parser makes one pass with a stack of
 * open tags, and whatever it does not accept as a tag stays in the text as written. The label
 * parses lazily: its setters mark the cached runs dirty when something really changes, and the
 * next call to runs() rebuilds them. The visible text is joined from those same runs.
 */
#include "engine/ui/Text.h"

#include "engine/Serialization.h"
#include "engine/render/FieldHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

// Ignores case with std::tolower, one byte at a time. The cast to unsigned char is needed because
// tolower is undefined for negative values, which bytes of multi-byte UTF-8 characters can be.
bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Finds `needle` at or after `from`, ignoring case, and returns npos when there is none. The loop
// bound keeps each candidate entirely inside `hay`.
size_t IFind(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= hay.size(); ++i)
        if (IEquals(hay.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

enum class TagKind { Bold, Italic, Size, Color, NoParse };

struct Tag {
    TagKind kind;
    bool closing;
    Color color;
    int size = 0;
};

// Reads the tag in `body` (the text between '<' and '>'); false when it is no tag we know.
bool ReadTag(std::string_view body, Tag& out) {
    // The slash is removed first, so opening and closing forms share the name checks below;
    // `closing` tells them apart.
    out.closing = !body.empty() && body.front() == '/';
    if (out.closing) body.remove_prefix(1);
    size_t eq = body.find('=');
    std::string_view name = body.substr(0, eq);
    std::string_view arg = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
    // Drops one pair of matching quotes, so size="20" and size=20 read alike. The length check
    // keeps a lone quote from counting as both ends.
    if (arg.size() >= 2 && (arg.front() == '"' || arg.front() == '\'') && arg.back() == arg.front())
        arg = arg.substr(1, arg.size() - 2);
    bool hasArg = eq != std::string_view::npos;
    if (IEquals(name, "b") && !hasArg) {
        out.kind = TagKind::Bold;
        return true;
    }
    if (IEquals(name, "i") && !hasArg) {
        out.kind = TagKind::Italic;
        return true;
    }
    // A closing noparse is not accepted here, because Parse looks for it itself after the opening
    // one. Met anywhere else, it stays visible text.
    if (IEquals(name, "noparse") && !hasArg && !out.closing) {
        out.kind = TagKind::NoParse;
        return true;
    }
    if (IEquals(name, "color")) {
        out.kind = TagKind::Color;
        // A closing tag takes no argument: "/color" is accepted, "/color=red" is not.
        if (out.closing) return !hasArg;
        auto c = Color::Parse(arg);
        if (!c) return false;
        out.color = *c;
        return true;
    }
    if (IEquals(name, "size")) {
        out.kind = TagKind::Size;
        if (out.closing) return !hasArg;
        int v = 0;
        auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
        // The number must use up the whole argument and be positive, so "20px", "0", "-3" and an
        // empty argument make the tag invalid and leave it visible.
        if (ec != std::errc() || p != arg.data() + arg.size() || v <= 0) return false;
        out.size = v;
        return true;
    }
    return false;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextRun& style) {
    if (text.empty()) return;
    if (!runs.empty()) {
        TextRun& last = runs.back();
        // Text in the same style extends the last run instead of starting a new one. Tags that
        // change nothing, or pieces split by escaping, therefore do not break up the result.
        if (last.color == style.color && last.bold == style.bold && last.italic == style.italic && last.size == style.size) {
            last.text.append(text);
            return;
        }
    }
    TextRun r = style;
    r.text = std::string(text);
    runs.push_back(std::move(r));
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, const TextRun& base) {
    std::vector<TextRun> runs;
    std::vector<std::pair<TagKind, TextRun>> stack;  // open tags and the style before each
    TextRun style = base;
    style.text.clear();
    size_t i = 0;
    // Start of the text not yet emitted. It moves only when a tag is accepted, so a rejected '<'
    // and what follows it are carried along into the next run.
    size_t literalStart = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i + 1);
        size_t nextOpen = text.find('<', i + 1);
        // A '<' with no '>' after it, or with another '<' before that '>', opens no tag. In "a < b
        // <b>c</b>" the first '<' stays text and the scan goes on to find the real tag.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;
            continue;
        }
        Tag tag;
        if (!ReadTag(text.substr(i + 1, close - i - 1), tag)) {
            ++i;
            continue;
        }
        // Tags must close in reverse order. In "<b><i>x</b>" the innermost open tag is italic, so
        // "</b>" is shown as text and both styles stay on.
        if (tag.closing && (stack.empty() || stack.back().first != tag.kind)) {
            ++i;  // closes nothing that is open: shown as written
            continue;
        }
        // The text before the tag is emitted first, while `style` still holds what applied to it.
        Append(runs, text.substr(literalStart, i - literalStart), style);
        i = close + 1;
        literalStart = i;
        if (tag.kind == TagKind::NoParse) {
            // The content is copied without looking for tags and the stack is left alone, so the
            // surrounding style continues afterwards. Without a closing tag, the rest of the text
            // counts as content.
            size_t end = IFind(text, kNoParseClose, i);
            size_t stop = end == std::string_view::npos ? text.size() : end;
            Append(runs, text.substr(i, stop - i), style);
            i = end == std::string_view::npos ? text.size() : end + kNoParseClose.size();
            literalStart = i;
            continue;
        }
        if (tag.closing) {
            // Restores the whole style saved at the opening tag. For nested sizes, closing the
            // inner one brings back the outer size rather than the base size.
            style = stack.back().second;
            stack.pop_back();
            continue;
        }
        stack.emplace_back(tag.kind, style);
        switch (tag.kind) {
            case TagKind::Bold: style.bold = true; break;
            case TagKind::Italic: style.italic = true; break;
            case TagKind::Color: style.color = tag.color; break;
            case TagKind::Size: style.size = tag.size; break;
            case TagKind::NoParse: break;
        }
    }
    // Emits the remainder. Tags still open at this point have simply styled everything up to the
    // end.
    Append(runs, text.substr(literalStart), style);
    return runs;
}

std::string RichText::Escape(std::string_view literal) {
    // A "</noparse>" inside would end the literal part early: split it so the closing
    // tag's own '<' lies outside, where it is shown as written.
    std::string out(kNoParseOpen);
    size_t from = 0;
    while (true) {
        size_t at = IFind(literal, kNoParseClose, from);
        if (at == std::string_view::npos) break;
        out.append(literal.substr(from, at - from));
        out.append(kNoParseClose);
        out.append("<");
        out.append(kNoParseOpen);
        // Copies the rest of the found tag from the literal itself, which keeps its upper and
        // lower case. For "a</noparse>b" the output is
        // "<noparse>a</noparse><<noparse>/noparse>b</noparse>", which Parse reads back as "a", "<"
        // and "/noparse>b".
        out.append(literal.substr(at + 1, kNoParseClose.size() - 1));
        from = at + kNoParseClose.size();
    }
    out.append(literal.substr(from));
    out.append(kNoParseClose);
    return out;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    // The base style does not matter here, since only the texts of the runs are joined.
    for (const TextRun& r : Parse(text, TextRun{})) out += r.text;
    return out;
}

void Text::SetText(std::string text) {
    if (text == value) return;
    value = std::move(text);
    runsDirty = true;
}

void Text::SetFontSize(int v) {
    if (v == size) return;
    size = v;
    runsDirty = true;
}

void Text::SetFontStyle(FontStyle v) {
    if (v == style) return;
    style = v;
    runsDirty = true;
}

void Text::SetSupportRichText(bool v) {
    if (v == richText) return;
    richText = v;
    runsDirty = true;
}

void Text::SetColor(const Color& v) {
    // The colour is held by Graphic, but each run carries a copy of the styled colour, so a change
    // must also make the cached runs stale.
    if (v == color()) return;
    Graphic::SetColor(v);
    runsDirty = true;
}

const std::vector<TextRun>& Text::runs() const {
    // The returned reference points into the cache, whose contents are replaced by the first call
    // after a change. Both cache members are mutable so that this const method can fill them.
    if (!runsDirty) return cachedRuns;
    TextRun base;
    base.color = color();
    base.bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    base.italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
    base.size = size;
    if (richText) {
        cachedRuns = RichText::Parse(value, base);
    } else {
        // With rich text off the whole string becomes one run in the base style, tags included. An
        // empty string gives no runs, as Parse does too.
        cachedRuns.clear();
        if (!value.empty()) {
            base.text = value;
            cachedRuns.push_back(std::move(base));
        }
    }
    runsDirty = false;
    return cachedRuns;
}

std::string Text::visibleText() const {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

void Text::ApplyFields(const FieldReader& f) {
    Graphic::ApplyFields(f);
    if (f.Has("text")) SetText(f.String("text"));
    // Going through the setters marks the runs dirty only for real changes. An absent field falls
    // back to the present value and so changes nothing.
    SetFontSize(f.Int("fontSize", size));
    SetSupportRichText(f.Bool("supportRichText", richText));
    static const std::pair<std::string_view, FontStyle> styles[] = {{"Normal", FontStyle::Normal},
                                                                    {"Bold", FontStyle::Bold},
                                                                    {"Italic", FontStyle::Italic},
                                                                    {"BoldAndItalic", FontStyle::BoldAndItalic}};
    FontStyle fs = style;
    if (fields::ReadEnum(f, "fontStyle", styles, fs)) SetFontStyle(fs);
    static const std::pair<std::string_view, TextAnchor> anchors[] = {
        {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    // Alignment and line spacing are not part of a run, so they are written directly without
    // touching the cache.
    fields::ReadEnum(f, "alignment", anchors, alignment);
    lineSpacing = f.Float("lineSpacing", lineSpacing);
}

}  // namespace engine
