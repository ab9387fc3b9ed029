#include "engine/SceneBuilder.h"

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"

#include <map>
#include <unordered_map>

namespace engine {

namespace {

struct PendingFields {
    Component* component;
    const Json* fields;
    std::string context;
};

class BuildSession : public ReferenceResolver {
public:
    std::vector<GameObject*> roots;
    std::vector<PendingFields> pending;
    std::vector<std::shared_ptr<const Json>> keepAlive;

    GameObject* ResolveObject(std::string_view path) const override {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    GameObject* Create(const Json& d, Transform* parent, const std::string& context,
                       const std::shared_ptr<const Json>& source);
};

std::map<std::string, std::shared_ptr<const Json>, std::less<>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
    return cache;
}

int ReadLayer(const Json& v, const std::string& context) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_string()) {
        int l = LayerMask::NameToLayer(v.get<std::string>());
        if (l >= 0) return l;
    }
    Debug::LogError(context + ": unknown layer " + v.dump() + "; Default is used");
    return 0;
}

void ApplyPlacement(GameObject& go, const Json& d, const std::string& context) {
    FieldReader f(d, nullptr, context);
    Transform& t = go.transform();
    if (f.Has("position")) t.SetLocalPosition(f.Vector3("position"));
    if (f.Has("rotation")) t.SetLocalEulerAngles(f.Vector3("rotation"));
    if (f.Has("scale")) t.SetLocalScale(f.Vector3("scale", Vec3(1.0f)));
    if (f.Has("name")) go.SetName(f.String("name"));
    if (f.Has("tag")) go.SetTag(f.String("tag"));
    if (const Json* l = f.Raw("layer")) go.SetLayer(ReadLayer(*l, context));
}

GameObject* BuildSession::Create(const Json& d, Transform* parent, const std::string& context,
                                 const std::shared_ptr<const Json>& source) {
    if (!d.is_object()) {
        Debug::LogError(context + ": an object description must be a JSON object");
        return nullptr;
    }
    if (auto it = d.find("template"); it != d.end() && it->is_string()) {
        std::string path = it->get<std::string>();
        auto tpl = SceneBuilder::LoadTemplate(path);
        if (!tpl) {
            Debug::LogError(context + ": no template \"" + path + "\"");
            return nullptr;
        }
        keepAlive.push_back(tpl);
        GameObject* go = Create(*tpl, parent, context + " template '" + path + "'", tpl);
        if (go) {
            ApplyPlacement(*go, d, context);
            if (auto a = d.find("active"); a != d.end() && a->is_boolean()) go->SetActive(a->get<bool>());
        }
        return go;
    }

    std::string name = d.value("name", std::string("GameObject"));
    std::string objContext = context + " object '" + name + "'";
    std::string transformType;
    const Json* transformFields = nullptr;
    if (auto it = d.find("transform"); it != d.end() && it->is_object()) {
        transformType = it->value("type", std::string());
        transformFields = &*it;
    }
    GameObject* go = GameObject::CreateWith(ComponentRegistry::MakeTransform(transformType), name, parent);
    go->BeginBuilding();
    go->SetSourceDescription(source);
    ApplyPlacement(*go, d, objContext);
    if (auto a = d.find("active"); a != d.end() && a->is_boolean() && !a->get<bool>()) go->SetActive(false);
    if (transformFields) pending.push_back({&go->transform(), transformFields, objContext + " transform"});

    if (auto it = d.find("components"); it != d.end()) {
        if (!it->is_array()) {
            Debug::LogError(objContext + ": 'components' must be a list");
        } else {
            for (const Json& c : *it) {
                std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
                if (type.empty()) {
                    Debug::LogError(objContext + ": a component without a type is skipped");
                    continue;
                }
                if (Component* comp = ComponentRegistry::Add(*go, type))
                    pending.push_back({comp, &c, objContext + " component '" + type + "'"});
            }
        }
    }
    if (auto it = d.find("children"); it != d.end() && it->is_array()) {
        for (const Json& child : *it) {
            // Children of a template carry no source of their own: a copy is made from the root.
            Create(child, &go->transform(), objContext, nullptr);
        }
    }
    return go;
}

std::vector<GameObject*> Finish(BuildSession& s) {
    for (PendingFields& p : s.pending) {
        FieldReader reader(*p.fields, &s, p.context);
        try {
            p.component->ApplyFields(reader);
        } catch (const std::exception& e) {
            Debug::LogException(p.context + ": " + e.what());
        }
    }
    for (GameObject* r : s.roots)
        if (r) r->FinishBuilding();
    return s.roots;
}

}  // namespace

std::vector<GameObject*> SceneBuilder::Build(const Json& objects, Transform* parent, std::string_view context) {
    BuildSession s;
    if (!objects.is_array()) {
        Debug::LogError(std::string(context) + ": 'objects' must be a list");
        return {};
    }
    for (const Json& d : objects) {
        // Placed objects of a scene keep their own description so a copy can be made.
        auto own = std::make_shared<const Json>(d);
        GameObject* go = s.Create(d, parent, std::string(context), own);
        if (go) s.roots.push_back(go);
    }
    return Finish(s);
}

GameObject* SceneBuilder::BuildOne(const Json& description, Transform* parent, std::string_view context) {
    BuildSession s;
    auto own = std::make_shared<const Json>(description);
    GameObject* go = s.Create(*own, parent, std::string(context), own);
    s.keepAlive.push_back(own);
    if (!go) return nullptr;
    s.roots.push_back(go);
    Finish(s);
    return go;
}

std::shared_ptr<const Json> SceneBuilder::LoadTemplate(std::string_view path) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!Assets::IsSafeRelativePath(path)) {
        Debug::LogError("Refused template path outside the asset folder: \"" + std::string(path) + "\"");
        return nullptr;
    }
    auto text = Assets::ReadText(path, ".prefab.json");
    if (!text) return nullptr;
    try {
        auto parsed = std::make_shared<const Json>(Json::parse(*text));
        cache.emplace(std::string(path), parsed);
        return parsed;
    } catch (const std::exception& e) {
        Debug::LogError("Template \"" + std::string(path) + "\" is not valid JSON: " + e.what());
        return nullptr;
    }
}

bool SceneBuilder::TemplateExists(std::string_view path) { return LoadTemplate(path) != nullptr; }

namespace {

GameObject* InstantiateTemplate(std::string_view path, Transform* parent, const Vec3* position,
                                const Quat* rotation) {
    auto tpl = SceneBuilder::LoadTemplate(path);
    if (!tpl) {
        Debug::LogWarning("No object template at \"" + std::string(path) + "\"");
        return nullptr;
    }
    BuildSession s;
    s.keepAlive.push_back(tpl);
    GameObject* go = s.Create(*tpl, parent, "template '" + std::string(path) + "'", tpl);
    if (!go) return nullptr;
    go->SetName(go->name() + "(Clone)");
    // Placed before Awake, so the object's first look at itself sees where it stands.
    if (position) go->transform().SetPosition(*position);
    if (rotation) go->transform().SetRotation(*rotation);
    s.roots.push_back(go);
    Finish(s);
    return go;
}

}  // namespace

GameObject* SceneBuilder::Instantiate(std::string_view path, Transform* parent) {
    return InstantiateTemplate(path, parent, nullptr, nullptr);
}

GameObject* SceneBuilder::Instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                                      Transform* parent) {
    return InstantiateTemplate(path, parent, &position, &rotation);
}

void SceneBuilder::ClearCache() { TemplateCache().clear(); }

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    auto source = std::static_pointer_cast<const Json>(original.SourceDescription());
    GameObject* copy = nullptr;
    if (source && !source->is_null()) {
        copy = SceneBuilder::BuildOne(*source, parent, "copy of '" + original.name() + "'");
    } else {
        Debug::LogWarning("'" + original.name() + "' was not built from a description; its copy is empty");
        copy = GameObject::Create(original.name(), parent);
        copy->SetTag(original.tag());
        copy->SetLayer(original.layer());
    }
    if (!copy) return nullptr;
    copy->SetName(original.name() + "(Clone)");
    const Transform& t = original.transform();
    if (parent) {
        copy->transform().SetLocalPosition(t.localPosition());
        copy->transform().SetLocalRotation(t.localRotation());
    } else {
        copy->transform().SetPosition(t.position());
        copy->transform().SetRotation(t.rotation());
    }
    copy->transform().SetLocalScale(t.localScale());
    return copy;
}

}  // namespace engine
