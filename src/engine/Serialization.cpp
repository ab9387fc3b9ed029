#include "engine/Serialization.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

#include <map>

namespace engine {

FieldReader::FieldReader(const Json& f, const ReferenceResolver* r, std::string ctx)
    : fields(f), resolver(r), context(std::move(ctx)) {}

const Json* FieldReader::Raw(std::string_view key) const {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(std::string(key));
    return it == fields.end() ? nullptr : &*it;
}

bool FieldReader::Has(std::string_view key) const { return Raw(key) != nullptr; }

void FieldReader::ReportBadType(std::string_view key, const char* expected) const {
    Debug::LogError(context + ": field '" + std::string(key) + "' should be " + expected + "; the default is used");
}

bool FieldReader::Bool(std::string_view key, bool def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<int64_t>() != 0;
    ReportBadType(key, "a boolean");
    return def;
}

int FieldReader::Int(std::string_view key, int def) const { return static_cast<int>(Long(key, def)); }

int64_t FieldReader::Long(std::string_view key, int64_t def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_float()) return static_cast<int64_t>(v->get<double>());
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    ReportBadType(key, "a number");
    return def;
}

float FieldReader::Float(std::string_view key, float def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    if (v->is_number()) return v->get<float>();
    ReportBadType(key, "a number");
    return def;
}

std::string FieldReader::String(std::string_view key, std::string_view def) const {
    const Json* v = Raw(key);
    if (!v) return std::string(def);
    if (v->is_string()) return v->get<std::string>();
    if (v->is_null()) return std::string(def);
    ReportBadType(key, "a text");
    return std::string(def);
}

namespace {
template <int N>
bool ReadFloats(const Json& v, float (&out)[N]) {
    if (!v.is_array() || v.size() < static_cast<size_t>(N)) return false;
    for (int i = 0; i < N; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) return false;
        out[i] = v[static_cast<size_t>(i)].get<float>();
    }
    return true;
}
}  // namespace

Vec2 FieldReader::Vector2(std::string_view key, Vec2 def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    float f[2];
    if (ReadFloats(*v, f)) return Vec2(f[0], f[1]);
    ReportBadType(key, "[x, y]");
    return def;
}

Vec3 FieldReader::Vector3(std::string_view key, Vec3 def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    float f[3];
    if (ReadFloats(*v, f)) return Vec3(f[0], f[1], f[2]);
    ReportBadType(key, "[x, y, z]");
    return def;
}

Vec4 FieldReader::Vector4(std::string_view key, Vec4 def) const {
    const Json* v = Raw(key);
    if (!v) return def;
    if (v->is_array() && v->size() == 3) {
        float f[3];
        if (ReadFloats(*v, f)) return Vec4(f[0], f[1], f[2], 1.0f);
    }
    float f[4];
    if (ReadFloats(*v, f)) return Vec4(f[0], f[1], f[2], f[3]);
    ReportBadType(key, "[x, y, z, w]");
    return def;
}

namespace {
template <class T, class Accept>
std::vector<T> ReadList(const Json* v, Accept accept, const std::function<void()>& badType) {
    std::vector<T> out;
    if (!v) return out;
    if (!v->is_array()) {
        badType();
        return out;
    }
    for (const Json& e : *v)
        if (accept(e)) out.push_back(e.get<T>());
    return out;
}
}  // namespace

std::vector<std::string> FieldReader::Strings(std::string_view key) const {
    return ReadList<std::string>(Raw(key), [](const Json& e) { return e.is_string(); },
                                 [&] { ReportBadType(key, "a list of texts"); });
}

std::vector<float> FieldReader::Floats(std::string_view key) const {
    return ReadList<float>(Raw(key), [](const Json& e) { return e.is_number(); },
                           [&] { ReportBadType(key, "a list of numbers"); });
}

std::vector<int> FieldReader::Ints(std::string_view key) const {
    return ReadList<int>(Raw(key), [](const Json& e) { return e.is_number(); },
                         [&] { ReportBadType(key, "a list of numbers"); });
}

GameObject* FieldReader::Object(std::string_view key) const {
    const Json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_string()) {
        ReportBadType(key, "an object path");
        return nullptr;
    }
    std::string path = v->get<std::string>();
    GameObject* go = resolver ? resolver->ResolveObject(path) : nullptr;
    if (!go) Debug::LogError(context + ": field '" + std::string(key) + "' names no object \"" + path + "\"");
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
    for (const Json& e : *v) {
        if (!e.is_string()) continue;
        GameObject* go = resolver ? resolver->ResolveObject(e.get<std::string>()) : nullptr;
        if (!go)
            Debug::LogError(context + ": field '" + std::string(key) + "' names no object \"" + e.get<std::string>() + "\"");
        else
            out.push_back(go);
    }
    return out;
}

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}
std::map<std::string, ComponentRegistry::TransformFactory, std::less<>>& TransformFactories() {
    static std::map<std::string, ComponentRegistry::TransformFactory, std::less<>> f;
    return f;
}
}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory) { Factories()[std::move(name)] = std::move(factory); }

void ComponentRegistry::RegisterTransform(std::string name, TransformFactory factory) {
    TransformFactories()[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view name) { return Factories().find(name) != Factories().end(); }

Component* ComponentRegistry::Add(GameObject& object, std::string_view name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        Debug::LogError("Unknown component type '" + std::string(name) + "' on '" + object.name() + "'");
        return nullptr;
    }
    return it->second(object);
}

std::unique_ptr<Transform> ComponentRegistry::MakeTransform(std::string_view name) {
    if (name.empty() || name == "Transform") return std::make_unique<Transform>();
    auto it = TransformFactories().find(name);
    if (it == TransformFactories().end()) {
        Debug::LogError("Unknown transform type '" + std::string(name) + "'; a plain transform is used");
        return std::make_unique<Transform>();
    }
    return it->second();
}

}  // namespace engine
