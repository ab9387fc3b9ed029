/*
 * Checks the CommonFunction helpers that change game objects: active flags, layers, item windows
 * made from a prefab, sorting order and click handlers, plus sprite names that cannot be loaded.
 * Small components defined here record what reaches them, so a test sees the effect and not just
 * the final flag. Null objects are passed to several helpers, which must ignore them or return
 * null.
 */
#include "core/util/CommonFunction.h"

#include "support/EngineFixture.h"

#include "core/util/ObjectSeams.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

using core::CommonFunction;

namespace {

class ObjectFunctionsTest : public testsupport::EngineTest {};

// Counts the engine's callbacks, because an object switched off and on again looks the same
// afterwards.
struct EnableCounter : engine::Component {
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(ObjectFunctionsTest, ActiveFlagsAndRestartingEnableHandlers) {
    auto* go = engine::GameObject::Create("Window");
    auto* counter = go->AddComponent<EnableCounter>();
    CommonFunction::SetObjRe_Active(go);
    EXPECT_EQ(counter->disables, 1);
    // Adding the component to an active object already gave the first enable; the restart adds one
    // disable and the second enable.
    EXPECT_EQ(counter->enables, 2);
    CommonFunction::SetObjActive(go, false);
    EXPECT_FALSE(go->activeSelf());
    CommonFunction::SetObjActive(nullptr, true);
    CommonFunction::SetObjRe_Active(nullptr);
}

TEST_F(ObjectFunctionsTest, LayersReachActiveObjectsOnly) {
    auto* root = engine::GameObject::Create("Root");
    auto* shown = engine::GameObject::Create("Shown", &root->transform());
    auto* hidden = engine::GameObject::Create("Hidden", &root->transform());
    auto* underHidden = engine::GameObject::Create("UnderHidden", &hidden->transform());
    auto* deep = engine::GameObject::Create("Deep", &shown->transform());
    // The walk stops at an inactive object, so its children are skipped as well, even those whose
    // own flag is on.
    hidden->SetActive(false);
    CommonFunction::SetObjLayer(root, 12);
    EXPECT_EQ(root->layer(), 12);
    EXPECT_EQ(shown->layer(), 12);
    EXPECT_EQ(deep->layer(), 12);
    EXPECT_EQ(hidden->layer(), 0);
    EXPECT_EQ(underHidden->layer(), 0);
}

TEST_F(ObjectFunctionsTest, ItemWindowsAreCopiesUnderTheParentWithScaleOneAndZZero) {
    auto* parent = engine::GameObject::Create("List");
    parent->transform().SetPosition({10, 0, 0});
    auto* prefab = engine::GameObject::Create("Row");
    // The world position is kept when the copy gets its parent, so x becomes 12 - 10 = 2 in local
    // terms. After that z is set to 0, which drops the 7, and the scale of 2 is replaced by 1.
    prefab->transform().SetPosition({12, 3, 7});
    prefab->transform().SetLocalScale({2, 2, 2});

    engine::GameObject* item = CommonFunction::GetItemWnd(parent, prefab);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, prefab);
    EXPECT_EQ(item->transform().parent(), &parent->transform());
    EXPECT_EQ(item->transform().localScale(), engine::Vec3(1.0f));
    EXPECT_EQ(item->transform().localPosition(), engine::Vec3(2, 3, 0));
    EXPECT_EQ(CommonFunction::GetItemWnd(nullptr, prefab), nullptr);
    EXPECT_EQ(CommonFunction::GetItemWnd(parent, nullptr), nullptr);

    // Unlike GetItemWnd this makes no copy: the object passed in is itself moved under the parent.
    engine::GameObject* moved = CommonFunction::ResetItemWnd(parent, prefab);
    EXPECT_EQ(moved, prefab);
    EXPECT_EQ(prefab->transform().parent(), &parent->transform());
    EXPECT_EQ(prefab->transform().localPosition(), engine::Vec3(2, 3, 0));
}

// SetObjCustomDepth reaches this component through the SortingOrderTarget interface. The starting
// value -1 shows whether the call arrived.
struct Depth : engine::Component, core::SortingOrderTarget {
    int order = -1;
    void SetSortingOrderAndApply(int sort) override { order = sort; }
};

TEST_F(ObjectFunctionsTest, SortingOrderAndButtonsGoThroughTheirComponents) {
    auto* go = engine::GameObject::Create("Panel");
    auto* depth = go->AddComponent<Depth>();
    CommonFunction::SetObjCustomDepth(go, 40);
    EXPECT_EQ(depth->order, 40);
    // No listener type known here: nothing is added and nothing fails.
    CommonFunction::SetButtonClick(go, [](engine::GameObject*) {});
    EXPECT_EQ(go->GetComponent<core::PointerHandlerTarget>(), nullptr);
    // An empty or unknown name gives null rather than an error.
    EXPECT_EQ(CommonFunction::loadSprite(""), nullptr);
    EXPECT_EQ(CommonFunction::loadSprite("NoSuchSprite_xyz"), nullptr);
}

}  // namespace
