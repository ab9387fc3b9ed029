// The scenery's mesh combiner. Kept apart from the cap: the mesh and physics headers each
// define engine::Bounds.

#include "battle/arena/LavaScenery.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace battle {

// Sorts the child meshes into groups by material name, copies their geometry in world space,
// removes the children and then builds one object per group.
void CombineMesh::Start() {
    struct Group {
        std::shared_ptr<engine::Material> material;
        std::vector<engine::Vec3> vertices;
        std::vector<int> triangles;
        std::vector<engine::Vec2> uv;
    };
    std::map<std::string, Group> groups;
    std::vector<std::string> order;  // material names in the order first seen
    std::vector<engine::GameObject*> merged;
    for (engine::MeshFilter* filter : gameObject().GetComponentsInChildren<engine::MeshFilter>(true)) {
        engine::GameObject& child = filter->gameObject();
        // The combiner's own object is skipped because merged objects are destroyed below, and
        // this component lives on it.
        if (&child == &gameObject() || !filter->sharedMesh()) continue;
        auto* renderer = child.GetComponent<engine::MeshRenderer>();
        std::shared_ptr<engine::Material> material = renderer ? renderer->sharedMaterial() : nullptr;
        // Materials are told apart by name alone: two with the same name share a group, drawn with
        // the first one seen. Children without a material share the empty key.
        const std::string key = material ? material->name : std::string();
        auto [it, fresh] = groups.try_emplace(key);
        if (fresh) {
            it->second.material = material;
            order.push_back(key);
        }
        Group& g = it->second;
        const engine::Mesh& mesh = *filter->sharedMesh();
        // Indices are shifted past the vertices already in the group: after a first mesh of 4
        // vertices, index 0 of the next becomes 4.
        const int base = static_cast<int>(g.vertices.size());
        for (const engine::Vec3& v : mesh.vertices())
            g.vertices.push_back(child.transform().TransformPoint(v));
        for (int index : mesh.triangles()) g.triangles.push_back(base + index);
        std::vector<engine::Vec2> uv = mesh.uv();
        // A mesh with missing texture coordinates is padded with zeros, so that the group keeps
        // one uv per vertex and later meshes stay aligned.
        uv.resize(mesh.vertices().size(), engine::Vec2(0.0f));
        g.uv.insert(g.uv.end(), uv.begin(), uv.end());
        merged.push_back(&child);
    }
    // Destroying waits until the loop is done, since the loop still reads the filters and
    // transforms of the children.
    for (engine::GameObject* child : merged) engine::Destroy(child);
    // The combined vertices are in world space; the holder sits at the world's origin.
    engine::GameObject* combine = engine::GameObject::Create("Combine");
    combine->transform().SetParent(&transform(), true);
    for (const std::string& key : order) {
        Group& g = groups[key];
        engine::GameObject* part =
            engine::GameObject::Create(key.empty() ? "Default" : key, &combine->transform());
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = key;
        // The lists can be moved out because each key stands in the order list once, so no group
        // is read again.
        mesh->SetVertices(std::move(g.vertices));
        mesh->SetUV(std::move(g.uv));
        mesh->SetTriangles(std::move(g.triangles));
        // Source normals are not gathered above, so they are worked out afresh from the merged
        // triangles.
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        part->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        auto* renderer = part->AddComponent<engine::MeshRenderer>();
        if (g.material) renderer->SetSharedMaterial(g.material);
        renderer->castShadows = false;
        renderer->receiveShadows = true;
    }
}

}  // namespace battle
