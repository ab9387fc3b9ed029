// The scenery's mesh combiner merges its children's meshes by material name, in world space.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/arena/LavaScenery.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

namespace {

// Builds a small scene of three one-triangle children, lets the combiner run for two frames, then
// reads the merged result back by its path under the root. Two children share a material name and
// one stands alone, so a single run covers both joining meshes and keeping groups apart.
class CombineMeshTest : public testsupport::EngineTest {};

TEST_F(CombineMeshTest, MergesChildrenByMaterialInWorldSpace) {
    engine::GameObject* root = engine::GameObject::Create("Scenery");
    auto stone = std::make_shared<engine::Material>("Stone");
    auto moss = std::make_shared<engine::Material>("Moss");
    // Each call makes a new mesh, so the children share no geometry and differ only in position
    // and material.
    auto triangle = [] {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
        mesh->SetTriangles({0, 1, 2});
        return mesh;
    };
    struct Piece {
        const char* name;
        engine::Vec3 at;
        std::shared_ptr<engine::Material> material;
    };
    // Piece "c" gets its own material object that is also named "Stone"; grouping by pointer
    // instead of name would leave it out of the mesh of "a".
    for (const Piece& p : {Piece{"a", {10, 0, 0}, stone}, Piece{"b", {0, 0, 10}, moss},
                           Piece{"c", {-10, 0, 0}, std::make_shared<engine::Material>("Stone")}}) {
        engine::GameObject* child = engine::GameObject::Create(p.name, &root->transform());
        child->transform().SetPosition(p.at);
        child->AddComponent<engine::MeshFilter>()->SetSharedMesh(triangle());
        child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(p.material);
    }
    // Added after the children are complete, so that whichever frame it merges in, it finds all
    // three.
    root->AddComponent<battle::CombineMesh>();
    Frames(2);

    EXPECT_EQ(root->transform().Find("a"), nullptr);
    EXPECT_EQ(root->transform().Find("c"), nullptr);
    engine::Transform* merged = root->transform().Find("Combine/Stone");
    ASSERT_NE(merged, nullptr);
    const auto& mesh = *merged->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh();
    // Two triangles of three vertices; this must hold before vertices 1 and 3 are indexed below.
    ASSERT_EQ(mesh.vertexCount(), 6);
    // The second triangle's 0, 1, 2 become 3, 4, 5, shifted by the three vertices already merged.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Vertex 1 of "a": local x 1 plus its position 10.
    EXPECT_FLOAT_EQ(mesh.vertices()[1].x, 11.0f);
    // Vertex 3 is the first of "c": 0 plus -10, so pieces are appended in child order.
    EXPECT_FLOAT_EQ(mesh.vertices()[3].x, -10.0f);
    auto* renderer = merged->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial(), stone);  // the first material seen under the name
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_TRUE(renderer->receiveShadows);
    // A group of one piece still gets its own merged object.
    ASSERT_NE(root->transform().Find("Combine/Moss"), nullptr);
}

}  // namespace
