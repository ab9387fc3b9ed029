/*
 * Turns parsed JSON into typed field values and named components, refusing what is malformed, too
 * deep or out of range instead of converting it wrongly. Text enters through ParseJsonText, which
 * measures nesting before the parser sees it. A FieldReader then looks keys up in one JSON object,
 * and its typed readers go through Raw, so an absent key quietly gives the default while a value
 * of the wrong kind is logged with the reader's context. ComponentRegistry keeps two process-wide
 * tables of factories, which have to be filled before descriptions naming those types are built.
 */
#include "engine/Serialization.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

#include <cmath>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>

namespace engine {

// Keeps its own stack of values still to open, each with the number of containers around it. With
// limit 1, [[1]] is refused: the outer array has depth 0 and passes, the inner one has depth 1,
// and 1 + 1 exceeds 1.
bool NestedDeeperThan(const Json& value, int limit) {
    std::vector<std::pair<const Json*, int>> open{{&value, 0}};
    while (!open.empty()) {
        auto [v, depth] = open.back();
        open.pop_back();
        // Only the root can be a scalar here, since children are pushed only when they are arrays
        // or objects.
        if (!v->is_structured()) continue;
        if (depth + 1 > limit) return true;
        for (const Json& child : *v)
            if (child.is_structured()) open.emplace_back(&child, depth + 1);
    }
    return false;
}

namespace {

// The deepest nesting of brackets and braces outside strings, stopping early past `limit`.
bool TextNestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            // Surplus closers can take the count below zero and hide later openers, but the parser
            // rejects such text at the surplus closer, before it reaches them.
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, std::string* error) {
    if (TextNestedDeeperThan(text, kMaxValueDepth)) {
        if (error) *error = "nests values deeper than " + std::to_string(kMaxValueDepth) + " levels";
        return std::nullopt;
    }
    // The base exception type is caught because a number too large for a double raises a different
    // exception than a syntax error does.
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        if (error) *error = Abbreviated(e.what());
        return std::nullopt;
    }
}

std::string LogQuote(const Json& value) {
    // Checked first because dump recurses once per level.
    if (NestedDeeperThan(value, kMaxValueDepth)) return "(a value nested too deep to show)";
    if (value.is_string()) {
        // Cut the text first: a huge string is not copied whole into the escaped form.
        const std::string& text = value.get_ref<const std::string&>();
        std::string head = Abbreviated(text);
        std::string tail;
        // A changed length means the text was cut and ends in a note starting with "... (". That
        // note is split off so it ends up after the closing quote and is not read as part of the
        // value. The search runs from the end because the text may contain the same characters
        // itself.
        if (head.size() != text.size()) {
            size_t dots = head.rfind("... (");
            tail = head.substr(dots);
            head.resize(dots);
        }
        // The cut may fall inside a UTF-8 sequence, and the default error handler would throw on
        // that; replacing keeps logging from failing.
        return Json(head).dump(-1, ' ', false, Json::error_handler_t::replace) + tail;
    }
    return Abbreviated(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace {

// Expects a number; the callers test that first. The unsigned case comes before the integer one
// because the library also reports unsigned values as integers.
bool FitsInt64(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (v.is_number_integer()) return true;
    double d = v.get<double>();
    // The upper bound is exclusive: 2^63 is exact as a double but one more than the largest
    // int64_t, while -2^63 is itself a valid value.
    return std::isfinite(d) && d >= -0x1p63 && d < 0x1p63;
}

}  // namespace

// Fractions are cut toward zero before the comparison, so 2147483647.9 fits and 2147483648 does
// not. The 64-bit test comes first because casting a double outside that range is undefined.
bool FitsInt32(const Json& v) {
    if (!v.is_number() || !FitsInt64(v)) return false;
    int64_t i = v.is_number_integer() ? v.get<int64_t>() : static_cast<int64_t>(v.get<double>());
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
}

bool FitsFloat(const Json& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The JSON is held by reference and the resolver by pointer, so both must outlive the reader. The
// resolver may be null, in which case no object path resolves.
FieldReader::FieldReader(const Json& f, const ReferenceResolver* r, std::string ctx)
    : fields(f), resolver(r), context(std::move(ctx)) {}

// The result points into the caller's document and is valid only while that stays alive and
// unchanged. Fields that are not a JSON object behave as if every key were absent.
const Json* FieldReader::Raw(std::string_view key) const {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(std::string(key));
    return it == fields.end() ? nullptr : &*it;
}

// A key holding null counts as present.
bool FieldReader::Has(std::string_view key) const { return Raw(key) != nullptr; }

void FieldReader::ReportBadType(std::string_view key, const char* expected) const {
    Debug::LogError(context + ": field '" + std::string(key) + "' should be " + expected + "; the default is used");
}

void FieldReader::ReportOutOfRange(std::string_view key, const Json& value) const {
    Debug::LogError(context + ": field '" + std::string(key) + "' is out of range (" + LogQuote(value) +
                    "); the default is used");
}

bool FieldReader::Bool(std::string_view key, bool def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    // Whole numbers count as true unless zero; 1.0 is stored as a float and is reported as a bad
    // type.
    if (v->is_number_integer()) return v->get<int64_t>() != 0;
    ReportBadType(key, "a boolean");
    return def;
}

int FieldReader::Int(std::string_view key, int def) const {
    const Json* v = Raw(key);
    // Range is tested here because Long accepts anything that fits 64 bits: 3000000000 would pass
    // there and then change value in the cast below. Absent keys, booleans and wrong types are
    // left to Long.
    if (v && v->is_number() && !FitsInt32(*v)) {
        ReportOutOfRange(key, *v);
        return def;
    }
    return static_cast<int>(Long(key, def));
}

int64_t FieldReader::Long(std::string_view key, int64_t def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    // Has to precede the integer branch, which an unsigned value above the int64_t maximum would
    // also enter.
    if (v->is_number() && !FitsInt64(*v)) {
        ReportOutOfRange(key, *v);
        return def;
    }
    if (v->is_number_integer()) return v->get<int64_t>();
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (v->is_number_float()) return static_cast<int64_t>(v->get<double>());
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    ReportBadType(key, "a number");
    return def;
}

// Unlike Long, takes no booleans: true is reported as a bad type.
float FieldReader::Float(std::string_view key, float def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    if (v->is_number()) {
        if (FitsFloat(*v)) return v->get<float>();
        ReportOutOfRange(key, *v);
        return def;
    }
    ReportBadType(key, "a number");
    return def;
}

std::string FieldReader::String(std::string_view key, std::string_view def) const {
    const Json* v = Raw(key);
    if (!v) return std::string(def);
    if (v->is_string()) return v->get<std::string>();
    // An explicit null means "use the default" and is not reported; the number and boolean readers
    // do report it.
    if (v->is_null()) return std::string(def);
    ReportBadType(key, "a text");
    return std::string(def);
}

namespace {
enum class Read { Ok, BadShape, OutOfRange };

// Reads the first N elements and ignores extra ones, so [1, 2, 3] read as two floats gives 1 and
// 2. The first faulty element decides the result, and `out` may be partly filled by then, so it is
// used only after Ok.
template <int N>
Read ReadFloats(const Json& v, float (&out)[N]) {
    if (!v.is_array() || v.size() < static_cast<size_t>(N)) return Read::BadShape;
    for (int i = 0; i < N; ++i) {
        const Json& e = v[static_cast<size_t>(i)];
        if (!e.is_number()) return Read::BadShape;
        if (!FitsFloat(e)) return Read::OutOfRange;
        out[i] = e.get<float>();
    }
    return Read::Ok;
}
}  // namespace

Vec2 FieldReader::Vector2(std::string_view key, Vec2 def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    float f[2];
    Read r = ReadFloats(*v, f);
    if (r == Read::Ok) return Vec2(f[0], f[1]);
    if (r == Read::OutOfRange)
        ReportOutOfRange(key, *v);
    else
        ReportBadType(key, "[x, y]");
    return def;
}

Vec3 FieldReader::Vector3(std::string_view key, Vec3 def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    float f[3];
    Read r = ReadFloats(*v, f);
    if (r == Read::Ok) return Vec3(f[0], f[1], f[2]);
    if (r == Read::OutOfRange)
        ReportOutOfRange(key, *v);
    else
        ReportBadType(key, "[x, y, z]");
    return def;
}

Vec4 FieldReader::Vector4(std::string_view key, Vec4 def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    Read r = Read::BadShape;
    // Three elements are a colour without alpha, and w becomes 1: [1, 0, 0] gives (1, 0, 0, 1).
    // Other shapes go to the four-element read, which rejects anything shorter or not an array.
    if (v->is_array() && v->size() == 3) {
        float f[3];
        r = ReadFloats(*v, f);
        if (r == Read::Ok) return Vec4(f[0], f[1], f[2], 1.0f);
    } else {
        float f[4];
        r = ReadFloats(*v, f);
        if (r == Read::Ok) return Vec4(f[0], f[1], f[2], f[3]);
    }
    if (r == Read::OutOfRange)
        ReportOutOfRange(key, *v);
    else
        ReportBadType(key, "[x, y, z, w]");
    return def;
}

namespace {
// Elements of the wrong type are passed over; numbers the type cannot hold are reported
// (once per list) and passed over too.
template <class T, class Accept>
std::vector<T> ReadList(const Json* v, Accept accept, const std::function<void()>& badType,
                        const std::function<void(const Json&)>& outOfRange = {}) {
    std::vector<T> out;
    if (!v) return out;
    if (!v->is_array()) {
        badType();
        return out;
    }
    bool reported = false;
    for (const Json& e : *v) {
        // Passing an element over closes the gap, so positions are not kept: [1, "a", 3] read as
        // numbers gives two elements, 1 and 3.
        if (!accept(e)) continue;
        if constexpr (std::is_same_v<T, float>) {
            if (!FitsFloat(e)) {
                if (!reported && outOfRange) outOfRange(e);
                reported = true;
                continue;
            }
        } else if constexpr (std::is_same_v<T, int>) {
            if (!FitsInt32(e)) {
                if (!reported && outOfRange) outOfRange(e);
                reported = true;
                continue;
            }
        }
        // For int, a fraction that passed the range test is cut toward zero here.
        out.push_back(e.get<T>());
    }
    return out;
}
}  // namespace

std::vector<std::string> FieldReader::Strings(std::string_view key) const {
    return ReadList<std::string>(Raw(key), [](const Json& e) { return e.is_string(); },
                                 [&] { ReportBadType(key, "a list of texts"); });
}

std::vector<float> FieldReader::Floats(std::string_view key) const {
    return ReadList<float>(
        Raw(key), [](const Json& e) { return e.is_number(); },
        [&] { ReportBadType(key, "a list of numbers"); }, [&](const Json& e) { ReportOutOfRange(key, e); });
}

std::vector<int> FieldReader::Ints(std::string_view key) const {
    return ReadList<int>(
        Raw(key), [](const Json& e) { return e.is_number(); },
        [&] { ReportBadType(key, "a list of numbers"); }, [&](const Json& e) { ReportOutOfRange(key, e); });
}

// An absent key or a null is a legitimate empty reference and gives null without an error. A path
// that does not resolve, or any path when there is no resolver, is logged.
GameObject* FieldReader::Object(std::string_view key) const {
    const Json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_string()) {
        ReportBadType(key, "an object path");
        return nullptr;
    }
    std::string path = v->get<std::string>();
    GameObject* go = resolver ? resolver->ResolveObject(path) : nullptr;
    if (!go)
        Debug::LogError(context + ": field '" + std::string(key) + "' names no object \"" +
                        Abbreviated(path) + "\"");
    return go;
}

std::vector<GameObject*> FieldReader::Objects(std::string_view key) const {
    std::vector<GameObject*> out;
    const Json* v = Raw(key);
    if (!v) return out;
    if (!v->is_array()) {
        ReportBadType(key, "a list of object paths");
        return out;
    }
    // Entries that are not strings are dropped silently and unresolved paths with one error each,
    // so the result can be shorter than the list but holds no null.
    for (const Json& e : *v) {
        if (!e.is_string()) continue;
        GameObject* go = resolver ? resolver->ResolveObject(e.get<std::string>()) : nullptr;
        if (!go)
            Debug::LogError(context + ": field '" + std::string(key) + "' names no object \"" +
                            Abbreviated(e.get<std::string>()) + "\"");
        else
            out.push_back(go);
    }
    return out;
}

namespace {
// The table is created on first use, so a registration made from another file's static initializer
// finds it ready. The transparent comparator allows lookup by string_view without building a
// string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}
std::map<std::string, ComponentRegistry::TransformFactory, std::less<>>& TransformFactories() {
    static std::map<std::string, ComponentRegistry::TransformFactory, std::less<>> f;
    return f;
}
}  // namespace

// Registering a name again replaces its earlier factory.
void ComponentRegistry::Register(std::string name, Factory factory) { Factories()[std::move(name)] = std::move(factory); }

void ComponentRegistry::RegisterTransform(std::string name, TransformFactory factory) {
    TransformFactories()[std::move(name)] = std::move(factory);
}

// Looks only at component factories; transform names are kept in the other table.
bool ComponentRegistry::Has(std::string_view name) { return Factories().find(name) != Factories().end(); }

Component* ComponentRegistry::Add(GameObject& object, std::string_view name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        Debug::LogError("Unknown component type '" + Abbreviated(name) + "' on '" +
                        Abbreviated(object.name()) + "'");
        return nullptr;
    }
    return it->second(object);
}

std::unique_ptr<Transform> ComponentRegistry::MakeTransform(std::string_view name) {
    // The plain transform is answered before the table is consulted, so a factory registered as
    // "Transform" would not be used.
    if (name.empty() || name == "Transform") return std::make_unique<Transform>();
    auto it = TransformFactories().find(name);
    if (it == TransformFactories().end()) {
        Debug::LogError("Unknown transform type '" + Abbreviated(name) + "'; a plain transform is used");
        // An unknown name still yields a usable transform, whereas Add returns null in that case.
        return std::make_unique<Transform>();
    }
    return it->second();
}

}  // namespace engine
