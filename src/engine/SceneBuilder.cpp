/*
 * Turns JSON descriptions into object trees in two stages. Create walks a description, makes the
 * objects, adds their components and queues the fields in a BuildSession; Finish then applies the
 * queued fields and calls FinishBuilding on the roots, so a field may refer to an object described
 * later. Templates come from a shared cache and are expanded by the same walk, with the placement
 * laid over the result. A built root keeps its description, from which Instantiate makes copies.
 */
#include "engine/SceneBuilder.h"

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"

#include <filesystem>
#include <map>
#include <optional>

namespace engine {

namespace {

// Fields waiting for Finish. `fields` points into a description without owning it, so that JSON
// must stay in place until Finish returns: templates are held by BuildSession::keepAlive, the list
// given to Build by its caller.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string context;
};

// Deepest tree of objects a description may build (a real scene is a dozen levels deep).
constexpr int kMaxObjectDepth = 64;

// "a text, not 5" style wording for a member of the wrong type.
void ReportMember(const std::string& where, std::string_view member, const char* expected, const Json& v,
                  const char* consequence) {
    Debug::LogError(where + ": member '" + std::string(member) + "' should be " + expected + ", not " +
                    LogQuote(v) + "; " + consequence);
}

// Lives for one build call. Create fills the lists, then Finish hands the session to the field
// readers as their resolver.
class BuildSession : public ReferenceResolver {
public:
    std::vector<GameObject*> roots;
    // In walk order, which Finish follows: an object's transform, its components, then its
    // children.
    std::vector<PendingFields> pending;
    // Holds templates while `pending` points into them, even if ClearCache runs in the meantime.
    std::vector<std::shared_ptr<const Json>> keepAlive;
    std::vector<std::string> templateChain;  // templates being expanded, outermost first

    // Splits off the first name and leaves the rest to Transform::Find: "Panel/Button/Icon" gives
    // the root "Panel" and the search "Button/Icon". When the rest is not found the loop goes on,
    // since a later root may bear the same name. The roots are complete only once Finish runs; an
    // earlier call would miss objects.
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

    // `context` names the file ("scene 'Lobby' (scenes/Lobby.json)"), `path` the object's
    // place in it ("Panel/Button", empty for a root), `depth` how many objects stand above.
    GameObject* Create(const Json& d, Transform* parent, const std::string& context,
                       const std::shared_ptr<const Json>& source, const std::string& path = {},
                       int depth = 0);

private:
    GameObject* CreateFromTemplate(const std::string& templatePath, const Json& d, Transform* parent,
                                   const std::string& context, const std::string& where, int depth);
    void AddComponents(GameObject& go, const Json& list, const std::string& objContext);
};

// The comparator std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<const Json>, std::less<>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
    return cache;
}

// Falls back to 0 with an error: 12 gives 12, 40 is reported as out of range, and a text goes
// through NameToLayer, where a negative result means unknown. FitsInt32 has to come before
// get<int>, which would cut 4294967301 down to a valid looking 5; such a number ends in the last
// message instead.
int ReadLayer(const Json& v, const std::string& context) {
    if (v.is_number_integer() && FitsInt32(v)) {
        int l = v.get<int>();
        if (l >= 0 && l <= 31) return l;
        Debug::LogError(context + ": layer " + LogQuote(v) + " is not between 0 and 31; Default is used");
        return 0;
    }
    if (v.is_string()) {
        int l = LayerMask::NameToLayer(v.get<std::string>());
        if (l >= 0) return l;
    }
    Debug::LogError(context + ": unknown layer " + LogQuote(v) + "; Default is used");
    return 0;
}

// Sets only the members that are present, so a placed template keeps its own values wherever the
// placement is silent. Position, rotation and scale are relative to the parent.
void ApplyPlacement(GameObject& go, const Json& d, const std::string& context) {
    FieldReader f(d, nullptr, context);
    Transform& t = go.transform();
    if (f.Has("position")) t.SetLocalPosition(f.Vector3("position"));
    if (f.Has("rotation")) t.SetLocalEulerAngles(f.Vector3("rotation"));
    if (f.Has("scale")) t.SetLocalScale(f.Vector3("scale", Vec3(1.0f)));
    // Create has already refused a wrongly typed name on a plain object, so the error below can
    // only concern a placement over a template.
    if (const Json* n = f.Raw("name")) {
        if (n->is_string())
            go.SetName(n->get<std::string>());
        else
            ReportMember(context, "name", "a text", *n, "the template's name is kept");
    }
    if (f.Has("tag")) go.SetTag(f.String("tag"));
    if (const Json* l = f.Raw("layer")) go.SetLayer(ReadLayer(*l, context));
}

// The "active" member: true, false or absent.
std::optional<bool> ReadActive(const Json& d, const std::string& where) {
    // Absent and wrongly typed both give nullopt, on which the callers leave the object's state
    // alone.
    auto a = d.find("active");
    if (a == d.end()) return std::nullopt;
    if (a->is_boolean()) return a->get<bool>();
    ReportMember(where, "active", "true or false", *a, "the object stays active");
    return std::nullopt;
}

// Builds the template through Create, then lays the placement members and active state of `d` over
// its root. `depth` is passed on unchanged because the template's root takes the place of the
// placing description. A template whose root names itself would therefore never reach the depth
// limit; the chain check is what stops it.
GameObject* BuildSession::CreateFromTemplate(const std::string& templatePath, const Json& d,
                                             Transform* parent, const std::string& context,
                                             const std::string& where, int depth) {
    const std::string shown = Abbreviated(templatePath);
    // Compares with the templates still open, not with those already finished: A may place B
    // twice, but A -> B -> A is refused.
    for (const std::string& open : templateChain) {
        if (open != templatePath) continue;
        std::string chain;
        for (const std::string& link : templateChain) chain += "'" + Abbreviated(link) + "' -> ";
        Debug::LogError(where + ": templates include themselves: " + chain + "'" + shown +
                        "'; the repeated template is not built");
        return nullptr;
    }
    auto tpl = SceneBuilder::LoadTemplate(templatePath);
    if (!tpl) {
        Debug::LogError(where + ": no template \"" + shown + "\"");
        return nullptr;
    }
    // Create queues pointers into *tpl, which must outlive this function until Finish has run.
    keepAlive.push_back(tpl);
    templateChain.push_back(templatePath);
    GameObject* go = Create(*tpl, parent, context + " template '" + shown + "' (" + shown + ".prefab.json)",
                            tpl, {}, depth);
    // Popped even when Create gave null, so that siblings may still use the template.
    templateChain.pop_back();
    if (go) {
        ApplyPlacement(*go, d, where);
        if (auto active = ReadActive(d, where)) go->SetActive(*active);
    }
    return go;
}

// Adds components in list order and only queues their fields. A bad entry is skipped alone;
// messages count from 1, so list[0] is "component 1".
void BuildSession::AddComponents(GameObject& go, const Json& list, const std::string& objContext) {
    if (!list.is_array()) {
        ReportMember(objContext, "components", "a list", list, "the object has no components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        std::string where = objContext + " component " + std::to_string(i + 1);
        if (!c.is_object()) {
            Debug::LogError(where + ": a component description must be a JSON object, not " + LogQuote(c) +
                            "; it is skipped");
            continue;
        }
        auto type = c.find("type");
        // is_string is tested first because get_ref throws on a value of another type.
        if (type == c.end() || (type->is_string() && type->get_ref<const std::string&>().empty())) {
            Debug::LogError(where + ": a component without a type is skipped");
            continue;
        }
        if (!type->is_string()) {
            ReportMember(where, "type", "a text", *type, "the component is skipped");
            continue;
        }
        const std::string& name = type->get_ref<const std::string&>();
        // When the registry gives null, nothing is queued and the loop goes on.
        if (Component* comp = ComponentRegistry::Add(go, name))
            pending.push_back({comp, &c, objContext + " component '" + Abbreviated(name, 80) + "'"});
    }
}

// Builds one object and, by recursion, those below it. Null means nothing was made and the reason
// is already logged.
GameObject* BuildSession::Create(const Json& d, Transform* parent, const std::string& context,
                                 const std::shared_ptr<const Json>& source, const std::string& path,
                                 int depth) {
    // The object's own name is not read yet, so early errors give the path of its parent.
    const std::string where = path.empty() ? context : context + " object '" + path + "'";
    if (!d.is_object()) {
        Debug::LogError(where + ": an object description must be a JSON object, not " + LogQuote(d));
        return nullptr;
    }
    // A root has depth 0, so depths 0 to 63 are built; an object with 64 above it is refused along
    // with its children.
    if (depth >= kMaxObjectDepth) {
        Debug::LogError(where + ": objects are nested deeper than " + std::to_string(kMaxObjectDepth) +
                        " levels; the deeper ones are not built");
        return nullptr;
    }
    // With a template member, the description's own transform, components and children are not
    // read.
    if (auto it = d.find("template"); it != d.end()) {
        if (!it->is_string()) {
            ReportMember(where, "template", "a resource path", *it, "the object is skipped");
            return nullptr;
        }
        return CreateFromTemplate(it->get<std::string>(), d, parent, context, where, depth);
    }

    std::string name = "GameObject";
    if (auto it = d.find("name"); it != d.end()) {
        if (!it->is_string()) {
            ReportMember(where, "name", "a text", *it, "the object is skipped");
            return nullptr;
        }
        name = it->get<std::string>();
    }
    // For messages only: a long name is cut so every line about the object stays short.
    const std::string objPath = path.empty() ? Abbreviated(name, 80) : Abbreviated(path + "/" + name, 160);
    // Path "Panel" and name "Button" give "Panel/Button". Children receive this already shortened
    // path, so it stays bounded in deep trees.
    const std::string objContext = context + " object '" + objPath + "'";
    // The kind of transform must be known before the object exists, because CreateWith takes the
    // transform; its fields can wait. If the type is not a text, transformFields stays null and
    // the fields are dropped as well.
    std::string transformType;
    const Json* transformFields = nullptr;
    if (auto it = d.find("transform"); it != d.end()) {
        if (!it->is_object()) {
            ReportMember(objContext, "transform", "an object", *it, "a plain transform is used");
        } else if (auto type = it->find("type"); type != it->end() && !type->is_string()) {
            ReportMember(objContext + " transform", "type", "a text", *type, "a plain transform is used");
        } else {
            if (type != it->end()) transformType = type->get<std::string>();
            transformFields = &*it;
        }
    }
    GameObject* go = GameObject::CreateWith(ComponentRegistry::MakeTransform(transformType), name, parent);
    // Comes before any component is added: building mode is what holds Awake and OnEnable back
    // until Finish ends it.
    go->BeginBuilding();
    go->SetSourceDescription(source);
    ApplyPlacement(*go, d, objContext);
    if (auto active = ReadActive(d, objContext); active && !*active) go->SetActive(false);
    if (transformFields) pending.push_back({&go->transform(), transformFields, objContext + " transform"});

    if (auto it = d.find("components"); it != d.end()) AddComponents(*go, *it, objContext);
    // A child that comes back null is passed over and its siblings are still built.
    if (auto it = d.find("children"); it != d.end()) {
        if (!it->is_array()) {
            ReportMember(objContext, "children", "a list", *it, "the object has no children");
        } else {
            // Children of a template carry no source of their own: a copy is made from the root.
            for (const Json& child : *it)
                Create(child, &go->transform(), context, nullptr, objPath, depth + 1);
        }
    }
    return go;
}

// Applies the fields of the whole session before the first FinishBuilding, so no object wakes
// while another still lacks its values. A std::exception from one component is logged and the next
// one follows; what the failed component had set by then remains.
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

namespace {

// Copying and printing a description recurse: a value nested past the limit is refused whole.
bool TooDeep(const Json& d, const std::string& where) {
    if (!NestedDeeperThan(d, kMaxValueDepth)) return false;
    Debug::LogError(where + ": the description nests values deeper than " + std::to_string(kMaxValueDepth) +
                    " levels; it is not built");
    return true;
}

}  // namespace

// Returns only the roots that were built, so indices need not match `objects`: three descriptions
// with a refused second give two roots. The queued fields point into `objects`, not into the
// copies, so the list must not change during the call.
std::vector<GameObject*> SceneBuilder::Build(const Json& objects, Transform* parent, std::string_view context) {
    BuildSession s;
    const std::string where(context);
    if (!objects.is_array()) {
        Debug::LogError(where + ": 'objects' must be a list");
        return {};
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const Json& d = objects[i];
        // Has to precede the copy below, which would recurse through the very nesting being
        // refused.
        if (TooDeep(d, where + " object " + std::to_string(i + 1))) continue;
        // Placed objects of a scene keep their own description so a copy can be made.
        auto own = std::make_shared<const Json>(d);
        GameObject* go = s.Create(d, parent, where, own);
        if (go) s.roots.push_back(go);
    }
    return Finish(s);
}

// Builds from its own copy, which is also the object's source. When Create gives null nothing was
// queued, so Finish can be left out.
GameObject* SceneBuilder::BuildOne(const Json& description, Transform* parent, std::string_view context) {
    BuildSession s;
    if (TooDeep(description, std::string(context))) return nullptr;
    auto own = std::make_shared<const Json>(description);
    GameObject* go = s.Create(*own, parent, std::string(context), own);
    s.keepAlive.push_back(own);
    if (!go) return nullptr;
    s.roots.push_back(go);
    Finish(s);
    return go;
}

// Only successes are cached, so a missing or broken template is tried again on each call. A
// missing file gives null without a message, leaving that to the caller; one that exists but is
// unreadable or malformed is reported here.
std::shared_ptr<const Json> SceneBuilder::LoadTemplate(std::string_view path) {
    auto& cache = TemplateCache();
    // A hit needs no path check, since only paths that passed it are stored.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!Assets::IsSafeRelativePath(path)) {
        Debug::LogError("Refused template path outside the asset folder: \"" + Abbreviated(path) + "\"");
        return nullptr;
    }
    auto text = Assets::ReadText(path, ".prefab.json");
    if (!text) {
        // With an error code, exists gives false on a failed lookup instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(Assets::Root() / (std::string(path) + ".prefab.json"), ec))
            Debug::LogError("Template \"" + Abbreviated(path) + "\" (" + Abbreviated(path) +
                            ".prefab.json) cannot be read");
        return nullptr;
    }
    const std::string where =
        "Template \"" + Abbreviated(path) + "\" (" + Abbreviated(path) + ".prefab.json)";
    std::string why;
    std::optional<Json> doc = ParseJsonText(*text, &why);
    if (!doc) {
        // A reason starting with "nests" is about depth, not syntax, and gets its own wording.
        Debug::LogError(where + (why.rfind("nests", 0) == 0 ? ": the description " + why + "; it is not built"
                                                            : " is not valid JSON: " + why));
        return nullptr;
    }
    if (!doc->is_object()) {
        Debug::LogError(where + " is not an object description (a JSON object); it is not used");
        return nullptr;
    }
    auto parsed = std::make_shared<const Json>(std::move(*doc));
    cache.emplace(std::string(path), parsed);
    return parsed;
}

// Loads and caches the template on the way; false also covers a file that exists but cannot be
// used.
bool SceneBuilder::TemplateExists(std::string_view path) { return LoadTemplate(path) != nullptr; }

namespace {

// Serves both Instantiate overloads. A null position or rotation keeps what the template sets;
// given ones are not relative to `parent`.
GameObject* InstantiateTemplate(std::string_view path, Transform* parent, const Vec3* position,
                                const Quat* rotation) {
    auto tpl = SceneBuilder::LoadTemplate(path);
    if (!tpl) {
        Debug::LogWarning("No object template at \"" + Abbreviated(path) + "\"");
        return nullptr;
    }
    BuildSession s;
    s.keepAlive.push_back(tpl);
    // Counts the outermost template as open, so placing the same path inside it is refused at the
    // first repeat.
    s.templateChain.emplace_back(path);
    GameObject* go = s.Create(
        *tpl, parent, "template '" + Abbreviated(path) + "' (" + Abbreviated(path) + ".prefab.json)", tpl);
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

// Builds under way keep their templates through shared pointers; the next LoadTemplate reads the
// file again.
void SceneBuilder::ClearCache() { TemplateCache().clear(); }

// Rebuilds from the description, not from the live state: changes made since to components or
// children are not carried over. Only the name and the root's position, rotation and scale come
// from the original as it is now.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // The cast is unchecked and relies on the stored source being a const Json, as Create sets it.
    auto source = std::static_pointer_cast<const Json>(original.SourceDescription());
    GameObject* copy = nullptr;
    if (source && !source->is_null()) {
        copy = SceneBuilder::BuildOne(*source, parent, "copy of '" + Abbreviated(original.name()) + "'");
    } else {
        // Reached also for children described in place, whose source is null.
        Debug::LogWarning("'" + Abbreviated(original.name()) + "' was not built from a description; its copy is empty");
        copy = GameObject::Create(original.name(), parent);
        copy->SetTag(original.tag());
        copy->SetLayer(original.layer());
    }
    if (!copy) return nullptr;
    copy->SetName(original.name() + "(Clone)");
    const Transform& t = original.transform();
    // With a parent the local values are kept, otherwise the world ones. An original at local
    // (1,0,0) under an unrotated, unscaled parent at (5,0,0) is copied to (1,0,0) relative to the
    // new parent, or to (6,0,0) without one.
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
