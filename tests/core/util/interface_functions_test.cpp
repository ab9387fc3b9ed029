/*
 * Checks the CommonFunction helpers that act on interface and scene objects: texts, icons, buff
 * times, the window fade, the screen position of a world point and the pointer test over the
 * interface. Each test builds a small scene from real engine components, calls a helper and reads
 * the outcome from the components or the returned value. The fade and the pointer test also let
 * the engine run, because their results depend on time or on a canvas that is in place. Several
 * helpers are handed null and must simply do nothing.
 */
#include "core/util/CommonFunction.h"

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using core::CommonFunction;

namespace {

// Supplies the objects that carry interface components.
class InterfaceFunctionsTest : public testsupport::EngineTest {
protected:
    engine::GameObject* UiObject(const std::string& name, engine::Transform* parent = nullptr) {
        // The object is created with a RectTransform from the start; the cast in the pointer test
        // below relies on that. A null parent leaves the object at the top level.
        return engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, parent);
    }
};

TEST_F(InterfaceFunctionsTest, TextsIconsAndMissingControls) {
    auto* label = UiObject("Label")->AddComponent<engine::Text>();
    CommonFunction::SetText(label, "00:01:30");
    EXPECT_EQ(label->text(), "00:01:30");
    CommonFunction::SetText(nullptr, "ignored");

    auto* icon = UiObject("Icon")->AddComponent<engine::Image>();
    CommonFunction::SetIcon(icon, "Combat_2");
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite(), CommonFunction::loadSprite("Combat_2"));  // one cached sprite
    // An empty name clears the sprite instead of keeping the old one.
    CommonFunction::SetIcon(icon, "");
    EXPECT_EQ(icon->sprite(), nullptr);
    // The cast chooses the overload, since SetIcon accepts an Image or a SpriteRenderer and a
    // plain nullptr would fit both.
    CommonFunction::SetIcon(static_cast<engine::Image*>(nullptr), "Combat_2");

    auto* renderer = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    CommonFunction::SetIcon(renderer, "Skill_1");
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite->name, "Skill_1");

    CommonFunction::SetGray(icon);
    // The tint only takes the red channel to 0; green, blue and alpha stay at 1.
    EXPECT_EQ(icon->color(), engine::Color(0, 1, 1, 1));
}

TEST_F(InterfaceFunctionsTest, BuffTimeTextShowsOnlyTimeLeft) {
    auto* holder = engine::GameObject::Create("Buff");
    auto* label = UiObject("Time")->AddComponent<engine::Text>();
    struct Case {
        const char* remain;
        bool shown;
    };
    // Empty text and whole numbers of zero or less hide the holder. Text that is not a plain
    // number, such as 0% or 00:01:30, counts as time left and is shown unchanged.
    const Case cases[] = {{"", false},  {"0", false}, {"-3", false},
                          {"12", true}, {"0%", true}, {"00:01:30", true}};
    for (const Case& c : cases) {
        // Starts from the opposite state, so the call has to change the flag in every case.
        holder->SetActive(!c.shown);
        CommonFunction::SetBuffTimeTxt(holder, label, c.remain);
        EXPECT_EQ(holder->activeSelf(), c.shown) << '"' << c.remain << '"';
        if (c.shown) {
            EXPECT_EQ(label->text(), c.remain);
        }
    }
}

TEST_F(InterfaceFunctionsTest, FadeHoldsInvisibleForASecondThenFadesInWithPointersBack) {
    auto* window = UiObject("Result");
    CommonFunction::SetFadeObj(window);
    auto* group = window->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->ignoreParentGroups);

    // Still inside the one-second hold: invisible, and pointers pass through.
    Seconds(0.9);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    // 1.1 seconds in total, so the fade has begun: pointers are blocked again although alpha is
    // still between 0 and 1.
    Seconds(0.2);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    Seconds(1.0);
    EXPECT_EQ(group->alpha(), 1.0f);
    // Only raycast blocking comes back; interactable stays off after the fade.
    EXPECT_FALSE(group->interactable);

    // An existing group is reused, and a missing object is ignored.
    CommonFunction::SetFadeObj(window);
    EXPECT_EQ(window->GetComponents<engine::CanvasGroup>().size(), 1u);
    CommonFunction::SetFadeObj(nullptr);
}

TEST_F(InterfaceFunctionsTest, WorldPointsOnScreenIncludeTheEdges) {
    engine::Vec2 at(-1.0f);
    EXPECT_FALSE(CommonFunction::IsWorldPointInScreen({0, 0, 0}, at, 0.0f));  // no camera
    engine::Screen::SetResolution(1000, 500);
    auto* go = engine::GameObject::Create("Main Camera");
    // The helper works with the main camera, which is found by this tag.
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    // Half the height is 5 units and the aspect is 1000 / 500 = 2, so half the width is 10 units
    // and one unit covers 50 pixels.
    cam->orthographicSize = 5.0f;  // 10 x 5 world units either side of the centre
    // Moved back along z so that the points at z = 0 lie in front of the camera.
    go->transform().SetPosition({0, 0, -10});

    EXPECT_TRUE(CommonFunction::IsWorldPointInScreen({0, 0, 0}, at, 0.0f));
    EXPECT_NEAR(at.x, 500.0f, 1e-3f);
    EXPECT_NEAR(at.y, 250.0f, 1e-3f);
    EXPECT_TRUE(CommonFunction::IsWorldPointInScreen({-10, -5, 0}, at, 0.0f));  // the bottom-left corner
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_FALSE(CommonFunction::IsWorldPointInScreen({-10.5f, 0, 0}, at, 0.0f));
    // Half a unit beyond the left edge is -0.5 * 50 = -25 pixels.
    EXPECT_NEAR(at.x, -25.0f, 1e-2f);  // written even when off screen
    // The last argument is a margin in pixels: with 30 the accepted range starts at -30, so -25 is
    // inside.
    EXPECT_TRUE(CommonFunction::IsWorldPointInScreen({-10.5f, 0, 0}, at, 30.0f));
}

TEST_F(InterfaceFunctionsTest, PointerOverUiNeedsAnElementUnderThePointer) {
    engine::Screen::SetResolution(800, 600);
    auto* canvasGo = UiObject("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    canvasGo->AddComponent<engine::GraphicRaycaster>();
    auto* button = UiObject("Button", &canvasGo->transform());
    auto& rt = static_cast<engine::RectTransform&>(button->transform());
    // With anchors and pivot at 0 the button is placed from the canvas's bottom-left corner and
    // covers x 10 to 110 and y 10 to 60. The point (50, 30) is inside it, (500, 400) is over the
    // canvas but off the button.
    rt.SetAnchorMin(engine::Vec2(0.0f));
    rt.SetAnchorMax(engine::Vec2(0.0f));
    rt.SetPivot(engine::Vec2(0.0f));
    rt.SetSizeDelta({100, 50});
    rt.SetAnchoredPosition({10, 10});
    button->AddComponent<engine::Image>();
    // One frame passes so that the engine has processed the new canvas before the pointer is
    // tested.
    Frames(1);

    engine::Input::System().SetMousePosition({50, 30});
    EXPECT_TRUE(CommonFunction::IsPointerOverUIObject());
    engine::Input::System().SetMousePosition({500, 400});
    EXPECT_FALSE(CommonFunction::IsPointerOverUIObject());
}

}  // namespace
