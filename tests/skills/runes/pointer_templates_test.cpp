// The five indicator templates load by their resource paths with the part that carries their
// shape, and without an error line.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRegistry.h"
#include "hud/MeshFan.h"
#include "hud/RectMesh.h"
#include "skills/runes/PointerBase.h"
#include "support/EngineFixture.h"

namespace {

using skills::PointerBase;

class PointerTemplates : public testsupport::EngineTest {};

TEST_F(PointerTemplates, TheFiveIndicatorTemplatesLoadWithTheirMeshOrSprite) {
    // The component types are registered before the first Instantiate, because the templates name
    // them and the checks below look them up by type.
    engine::RegisterUiComponents();
    hud::MeshFan::Register();
    hud::RectMesh::Register();
    struct Case {
        const char* path;
        bool fan, rect, mesh, sprite;  // what the template's objects carry
    };
    // Triangle and square carry only a plain mesh, the two dynamic shapes add the component that
    // builds theirs, and the circle is a sprite without any mesh.
    const Case cases[] = {
        {PointerBase::kDynamicRect, false, true, true, false},
        {PointerBase::kDynamicSector, true, false, true, false},
        {PointerBase::kTriangle, false, false, true, false},
        {PointerBase::kSquare, false, false, true, false},
        {PointerBase::kCircle, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(engine::Resources::HasTemplate(c.path));
        // Errors are compared with the count just before loading, so a line logged by setup or an
        // earlier case does not fail this one.
        const size_t errors = log->Count(engine::LogLevel::Error);
        engine::GameObject* go = engine::Resources::Instantiate(c.path);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(log->Count(engine::LogLevel::Error), errors);
        EXPECT_EQ(go->GetComponent<hud::MeshFan>() != nullptr, c.fan);
        EXPECT_EQ(go->GetComponent<hud::RectMesh>() != nullptr, c.rect);
        // The mesh may sit on a child, whereas the fan, rectangle and sprite components must be on
        // the template's root.
        auto* renderer = go->GetComponentInChildren<engine::MeshRenderer>(true);
        EXPECT_EQ(renderer != nullptr, c.mesh);
        if (renderer) {
            // The filter has to share the renderer's own object, which need not be the root.
            EXPECT_NE(renderer->gameObject().GetComponent<engine::MeshFilter>(), nullptr);
            EXPECT_NE(renderer->sharedMaterial(), nullptr);
        }
        auto* sprite = go->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(sprite != nullptr, c.sprite);
        if (sprite) {
            EXPECT_NE(sprite->sprite, nullptr);
        }
    }
}

}  // namespace
