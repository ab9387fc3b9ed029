/*
 * Checks that a single depth value ends up as the sorting order of whatever draws the object. A
 * component left in its default panel mode gets a canvas and a raycaster of its own, while one
 * with isUIPanel off hands the order to the sprite renderers on its object and below.
 * SetObjCustomDepth changes the order later and leaves an object without the component as it was.
 */
#include "hud/CustomDepth.h"

#include "support/EngineFixture.h"

#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace {

class CustomDepthTest : public testsupport::EngineTest {};

TEST_F(CustomDepthTest, PanelGetsItsOwnSortingCanvasAtStartAndOnEachRefresh) {
    auto* go = engine::GameObject::Create("Panel");
    auto* depth = go->AddComponent<hud::CustomDepth>();
    depth->order = 5;
    Frames(1);
    auto* canvas = go->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 5);
    EXPECT_NE(go->GetComponent<engine::GraphicRaycaster>(), nullptr);

    core::CommonFunction::SetObjCustomDepth(go, 12);
    EXPECT_EQ(depth->order, 12);
    EXPECT_EQ(canvas->sortingOrder, 12);
    EXPECT_EQ(go->GetComponents<engine::Canvas>().size(), 1u);
    EXPECT_EQ(go->GetComponents<engine::GraphicRaycaster>().size(), 1u);
    // One refresh came from the start in the first frame, the other from SetObjCustomDepth.
    EXPECT_EQ(depth->refreshCount(), 2);

    auto* bare = engine::GameObject::Create("Bare");
    core::CommonFunction::SetObjCustomDepth(bare, 3);
    core::CommonFunction::SetObjCustomDepth(nullptr, 3);
    EXPECT_EQ(bare->GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(CustomDepthTest, SceneObjectOrdersEveryRendererBelowIt) {
    auto* root = engine::GameObject::Create("Effect");
    auto* own = root->AddComponent<engine::SpriteRenderer>();
    auto* child = engine::GameObject::Create("Glow", &root->transform());
    auto* below = child->AddComponent<engine::SpriteRenderer>();
    // An inactive child must get the order too.
    child->SetActive(false);
    auto* depth = root->AddComponent<hud::CustomDepth>();
    depth->isUIPanel = false;
    // No frame runs before the checks, so the call itself has to apply 30.
    core::CommonFunction::SetObjCustomDepth(root, 30);
    EXPECT_EQ(own->sortingOrder, 30);
    EXPECT_EQ(below->sortingOrder, 30);
    EXPECT_EQ(root->GetComponent<engine::Canvas>(), nullptr);
}

}  // namespace
