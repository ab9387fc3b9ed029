#include "hud/CustomDepth.h"

#include "support/EngineFixture.h"

#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"

namespace {

class CustomDepthTest : public testsupport::EngineTest {};

TEST_F(CustomDepthTest, AppliesAtStartAndWhenTheCommonFunctionSetsTheOrder) {
    auto* go = engine::GameObject::Create("Panel");
    auto* depth = go->AddComponent<hud::CustomDepth>();
    depth->order = 5;
    Frames(1);
    EXPECT_EQ(depth->appliedOrder(), 5);
    EXPECT_EQ(depth->refreshCount(), 1);

    core::CommonFunction::SetObjCustomDepth(go, 12);
    EXPECT_EQ(depth->order, 12);
    EXPECT_EQ(depth->appliedOrder(), 12);
    EXPECT_EQ(depth->refreshCount(), 2);

    // Without the component, or without an object, nothing happens.
    auto* bare = engine::GameObject::Create("Bare");
    core::CommonFunction::SetObjCustomDepth(bare, 3);
    core::CommonFunction::SetObjCustomDepth(nullptr, 3);
    EXPECT_EQ(bare->GetComponent<hud::CustomDepth>(), nullptr);
}

}  // namespace
