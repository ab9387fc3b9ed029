#pragma once
// Builds objects from JSON descriptions: scenes (assets/scenes/<Name>.json) and object
// templates (assets/<path>.prefab.json). An object description:
//   { "name": "Hero", "tag": "Player", "layer": 12 | "Player", "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//     "transform": { "type": "RectTransform", ...fields },      (optional)
//     "components": [ { "type": "BoxCollider", "size": [1,1,1] }, ... ],
//     "children": [ ...object descriptions... ] }
// or a placed template: { "template": "Kq_Skill/NewEffect/4001", "name": ..., "position": ... }.
// Awake and OnEnable run only once every object and field of the description stands.
// Bad data never stops a build: a member of the wrong type is reported with the file, the
// object's path and the member, and that object, component or member is skipped; a template
// that includes itself (directly or through others) is not built again; trees deeper than
// 64 objects and values nested deeper than kMaxValueDepth are refused.

#include "engine/Serialization.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class SceneBuilder {
public:
    // Builds a list of object descriptions under `parent` (may be null).
    static std::vector<GameObject*> Build(const Json& objects, Transform* parent, std::string_view context);
    static GameObject* BuildOne(const Json& description, Transform* parent, std::string_view context);

    // The parsed template at a resource path, cached; null when there is none.
    static std::shared_ptr<const Json> LoadTemplate(std::string_view path);
    static bool TemplateExists(std::string_view path);
    // A new object from a template, named "<root name>(Clone)"; null (logged) when missing.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                                   Transform* parent = nullptr);
    static void ClearCache();
};

}  // namespace engine
