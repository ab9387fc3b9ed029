#pragma once
// Resolves an object path of a scene or template description ("Canvas/ModeTime") for a
// component's field: the first part names a root of the description. A template's root is
// renamed "<name>(Clone)" when it is instantiated, before its fields are read, so the root
// is also matched by its name without that suffix.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"

namespace battle {

// Within the component's own root; null when the path starts at another root.
inline engine::GameObject* ResolveWithinRoot(const engine::Component& from, std::string_view path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    engine::Transform* root = &from.transform();
    while (root->parent()) root = root->parent();
    std::string rootName = root->gameObject().name();
    if (rootName.size() > 7 && rootName.ends_with("(Clone)")) rootName.resize(rootName.size() - 7);
    if (rootName == first) {
        if (slash == std::string_view::npos) return &root->gameObject();
        engine::Transform* t = root->Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
}

// The object a field names: within the component's own root first, else through the
// description's other roots (with the reader's error line when nothing has that path).
inline engine::GameObject* FieldObject(const engine::Component& from, const engine::FieldReader& fields,
                                       std::string_view key) {
    const std::string path = fields.String(key);
    if (path.empty()) return nullptr;
    if (engine::GameObject* go = ResolveWithinRoot(from, path)) return go;
    return fields.Object(key);
}

inline std::vector<engine::GameObject*> FieldObjects(const engine::Component& from,
                                                     const engine::FieldReader& fields,
                                                     std::string_view key) {
    std::vector<engine::GameObject*> out;
    for (const std::string& path : fields.Strings(key)) {
        engine::GameObject* go = ResolveWithinRoot(from, path);
        if (!go) go = engine::GameObject::Find(path);
        if (go)
            out.push_back(go);
        else
            engine::Debug::LogError(fields.Context() + ": field '" + std::string(key) +
                                    "' names no object \"" + path + "\"");
    }
    return out;
}

}  // namespace battle
