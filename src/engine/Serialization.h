#pragma once
// How scene and template descriptions name components and their field values.
// A component type is registered under a name with a factory; the builder adds it to an
// object and hands it a FieldReader over its JSON fields. References to other objects of
// the same description are "/"-separated paths of names from the description's roots.

#include "engine/Transform.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

class GameObject;
class Component;

// Deepest nesting of arrays and objects a description may hold. Copying and printing a
// value recurse, so anything deeper from a file is refused before it is touched.
constexpr int kMaxValueDepth = 256;

// True when `value` nests arrays or objects more than `limit` levels deep (a scalar is
// level 0). Walks without recursion, so it is safe on any parsed document.
bool NestedDeeperThan(const Json& value, int limit);

// Parses a document read from a file. Nesting is measured on the text first: the parser
// itself copies deep members recursively while it grows an object, so text nested past
// kMaxValueDepth is refused unparsed. Nothing, with the reason in `error` ("nests values
// deeper than 256 levels" or the parser's message, cut short), when it is not usable.
std::optional<Json> ParseJsonText(std::string_view text, std::string* error = nullptr);

// Whether a JSON number fits the type it is read as. A number no game value can hold (a
// layer of 99999999999, a length of 1e300) is refused where it is read, never wrapped or
// made infinite. False for anything that is not a number.
bool FitsInt32(const Json& value);
bool FitsFloat(const Json& value);

// The value as a log line may quote it: compact JSON, cut to kLogQuoteLimit bytes, bad
// UTF-8 replaced.
std::string LogQuote(const Json& value);

// Finds objects by path within the description being built.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual GameObject* ResolveObject(std::string_view path) const = 0;
};

class FieldReader {
public:
    FieldReader(const Json& fields, const ReferenceResolver* resolver, std::string context);

    bool Has(std::string_view key) const;
    const Json* Raw(std::string_view key) const;  // null when absent

    bool Bool(std::string_view key, bool def = false) const;
    int Int(std::string_view key, int def = 0) const;
    int64_t Long(std::string_view key, int64_t def = 0) const;
    float Float(std::string_view key, float def = 0.0f) const;
    std::string String(std::string_view key, std::string_view def = {}) const;
    Vec2 Vector2(std::string_view key, Vec2 def = Vec2(0.0f)) const;
    Vec3 Vector3(std::string_view key, Vec3 def = Vec3(0.0f)) const;
    Vec4 Vector4(std::string_view key, Vec4 def = Vec4(0.0f)) const;  // also colours [r,g,b,a]
    std::vector<std::string> Strings(std::string_view key) const;
    std::vector<float> Floats(std::string_view key) const;
    std::vector<int> Ints(std::string_view key) const;

    // An object of the same description by path; null (with an error naming the field)
    // when the path names nothing.
    GameObject* Object(std::string_view key) const;
    std::vector<GameObject*> Objects(std::string_view key) const;
    template <class T>
    T* ComponentOf(std::string_view key) const;

    const std::string& Context() const { return context; }

private:
    void ReportBadType(std::string_view key, const char* expected) const;
    void ReportOutOfRange(std::string_view key, const Json& value) const;

    const Json& fields;
    const ReferenceResolver* resolver;
    std::string context;  // "object 'Canvas/Button' component 'Button'" for error lines
};

class ComponentRegistry {
public:
    using Factory = std::function<Component*(GameObject&)>;
    using TransformFactory = std::function<std::unique_ptr<Transform>()>;

    static void Register(std::string name, Factory factory);
    template <class T>
    static void Register(std::string name) {
        Register(std::move(name), [](GameObject& go) -> Component* { return go.AddComponent<T>(); });
    }
    // Transform kinds an object can be built with (the UI's rect transform).
    static void RegisterTransform(std::string name, TransformFactory factory);

    static bool Has(std::string_view name);
    // Adds a component of the named type; null with an error line when the name is unknown.
    static Component* Add(GameObject& object, std::string_view name);
    static std::unique_ptr<Transform> MakeTransform(std::string_view name);
};

template <class T>
T* FieldReader::ComponentOf(std::string_view key) const {
    GameObject* go = Object(key);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine
