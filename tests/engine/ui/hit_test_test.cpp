// Which UI object a pointer hits: canvas order, nested canvases, canvas groups, ray-cast
// targets, ray-casters, masks and the draw order inside one canvas.

#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Builds small canvases and checks which object names lie under a screen point, and in what order.
// HitNames returns the names in the order RaycastAll gives them, topmost first, so each expected
// vector tests both what is hit and how it is stacked. Canvas objects carry no image here and so
// do not appear in the lists. Most queries run without stepping a frame, so a change to a sorting
// order, flag or transform has to show in the very next query. Only the tests for destruction and
// for the remembered pointer state step frames.
class HitTest : public UiTest {};

TEST_F(HitTest, LaterSiblingsAndChildrenLieAboveEarlierOnes) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* back = MakeRect("Back", &canvas->transform(), 0, 0, 200, 200);
    MakeRect("BackChild", &back->transform(), 10, 10, 50, 50);
    MakeRect("Front", &canvas->transform(), 100, 100, 200, 200);

    // BackChild spans 10 to 60 on both axes, so (20, 20) lies in it and in Back, but not in Front,
    // which starts at 100. The point (150, 150) lies where Front (100 to 300) and Back (0 to 200)
    // overlap.
    EXPECT_EQ(HitNames({20, 20}), (std::vector<std::string>{"BackChild", "Back"}));
    EXPECT_EQ(HitNames({150, 150}), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_TRUE(HitNames({500, 500}).empty());
    // Edges count as inside, so a rectangle's border is still pressable.
    EXPECT_EQ(HitNames({300, 300}), (std::vector<std::string>{"Front"}));
}

TEST_F(HitTest, CanvasSortingOrderBeatsHierarchyOrder) {
    GameObject* high = MakeCanvas("High", 10);
    GameObject* low = MakeCanvas("Low", 0);  // made later, but drawn below
    MakeRect("OnHigh", &high->transform(), 0, 0, 100, 100);
    MakeRect("OnLow", &low->transform(), 0, 0, 100, 100);
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"OnHigh", "OnLow"}));

    // The order changes on a live canvas, and -1 sorts below Low's 0, so negative orders count and
    // the value is read at query time.
    high->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"OnLow", "OnHigh"}));
}

TEST_F(HitTest, NestedCanvasSortsByOwnOrderOnlyWhenOverriding) {
    GameObject* root = MakeCanvas("Root", 0);
    GameObject* panel = MakeCanvas("Panel", 100, &root->transform(), /*overrideSorting=*/true);
    MakeRect("PanelButton", &panel->transform(), 0, 0, 100, 100);
    MakeRect("Cover", &root->transform(), 0, 0, 100, 100);  // later sibling: above when orders tie
    GameObject* other = MakeCanvas("Other", 50);
    MakeRect("OtherButton", &other->transform(), 0, 0, 100, 100);

    // The orders compared are 100 for Panel, 50 for Other and 0 for Root, so Other lands between
    // two canvases of the same hierarchy.
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"PanelButton", "OtherButton", "Cover"}));

    panel->GetComponent<Canvas>()->overrideSorting = false;  // inherits the root's order 0
    // Panel still stores 100, but it no longer counts. PanelButton ties with Cover at 0, and the
    // later sibling Cover wins the tie, while Other's 50 now beats both.
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"OtherButton", "Cover", "PanelButton"}));
}

TEST_F(HitTest, NestedCanvasWithoutRaycasterTakesNoHits) {
    GameObject* root = MakeCanvas("Root");
    // Order 300 would put Inside on top if it were hit at all. The root's ray-caster does not
    // stand in for the one the nested canvas lacks.
    GameObject* panel = MakeCanvas("Panel", 300, &root->transform(), true, /*raycaster=*/false);
    MakeRect("Inside", &panel->transform(), 0, 0, 100, 100);
    MakeRect("Under", &root->transform(), 0, 0, 100, 100);
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Under"}));

    panel->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Inside", "Under"}));
}

TEST_F(HitTest, DisabledRaycasterBlocksTheWholeCanvas) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeRect("Button", &canvas->transform(), 0, 0, 100, 100);
    // The button stays active with its image enabled, so only the ray-caster's state can empty the
    // result.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(HitNames({50, 50}).empty());
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    EXPECT_EQ(HitNames({50, 50}).size(), 1u);
}

TEST_F(HitTest, CanvasGroupsThatDoNotBlockLetHitsThrough) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeRect("Below", &canvas->transform(), 0, 0, 100, 100);
    // Panel and Inner have no image, so they only carry groups, and Button is the one name this
    // branch can add.
    GameObject* panel = MakeRect("Panel", &canvas->transform(), 0, 0, 100, 100, /*image=*/false);
    GameObject* inner = MakeRect("Inner", &panel->transform(), 0, 0, 100, 100, false);
    MakeRect("Button", &inner->transform(), 0, 0, 100, 100);
    auto* outer = panel->AddComponent<CanvasGroup>();

    outer->blocksRaycasts = false;
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Below"}));

    // A group that ignores its parents decides for its subtree.
    auto* own = inner->AddComponent<CanvasGroup>();
    // The search for groups going up from Button ends at Inner, so outer's false is not consulted.
    // The new group's own blocksRaycasts starts out true, which brings Button back.
    own->ignoreParentGroups = true;
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Button", "Below"}));
    own->blocksRaycasts = false;
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Below"}));

    // A disabled group has no say at all.
    own->SetEnabled(false);
    // Both groups have to be off: once own has no say, it no longer shields Button from outer,
    // whose blocksRaycasts is still false.
    outer->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Button", "Below"}));
}

TEST_F(HitTest, GroupAlphaAndInteractableDoNotChangeHits) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* button = MakeRect("Button", &canvas->transform(), 0, 0, 100, 100);
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f);
    group->interactable = false;
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Button"}));
    // An effective alpha of 0 proves that the group on the canvas does reach the button, so the
    // hit above is not just a group being overlooked.
    EXPECT_FLOAT_EQ(button->GetComponent<Image>()->EffectiveAlpha(), 0.0f);
}

TEST_F(HitTest, GraphicsThatAreNotTargetsOrNotShownAreSkipped) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeRect("Below", &canvas->transform(), 0, 0, 100, 100);
    GameObject* label = MakeRect("Label", &canvas->transform(), 0, 0, 100, 100);
    GameObject* hidden = MakeRect("Hidden", &canvas->transform(), 0, 0, 100, 100);
    GameObject* off = MakeRect("Off", &canvas->transform(), 0, 0, 100, 100);
    // Label, Hidden and Off are all later siblings of Below and would be listed before it. Each
    // drops out for a different reason: the target flag, an inactive object, a disabled component.
    label->GetComponent<Image>()->raycastTarget = false;
    hidden->SetActive(false);
    off->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Below"}));
    // A transparent image still catches the pointer, as on the phone.
    label->GetComponent<Image>()->raycastTarget = true;
    // Hidden and Off stay as they were, so Label alone rejoins the list, above Below.
    label->GetComponent<Image>()->SetColor(Color::Clear());
    EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"Label", "Below"}));
}

TEST_F(HitTest, MaskClipsItsSubtree) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeRect("View", &canvas->transform(), 0, 0, 100, 100, false);
    view->AddComponent<RectMask2D>();
    MakeRect("Row", &view->transform(), 0, 50, 100, 100);  // half of it scrolled out of the view
    // Row covers y from 50 to 150 and View ends at 100. A point at y 75 is inside both, while y
    // 125 is inside Row but cut off by the mask.
    EXPECT_EQ(HitNames({50, 75}), (std::vector<std::string>{"Row"}));
    EXPECT_TRUE(HitNames({50, 125}).empty());
}

TEST_F(HitTest, ScaledAndMovedRectanglesHitWhereTheyAre) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* r = MakeRect("R", &canvas->transform(), 100, 100, 100, 100);
    // The pivot is the bottom-left corner, so doubling the scale keeps that corner at 100 and
    // moves the far edges from 200 to 300. That puts 290 inside and 310 outside.
    r->transform().SetLocalScale(Vec3(2.0f));
    EXPECT_EQ(HitNames({290, 290}).size(), 1u);
    EXPECT_TRUE(HitNames({310, 310}).empty());
    // With the scale still 2, the rectangle now spans x 500 to 700 and y 100 to 300, so its old
    // place must be empty.
    Rect(*r).SetAnchoredPosition(Vec2(500, 100));
    EXPECT_TRUE(HitNames({150, 150}).empty());
    EXPECT_EQ(HitNames({550, 150}).size(), 1u);
}

TEST_F(HitTest, ScaledCanvasMapsScreenPixelsToCanvasUnits) {
    GameObject* canvas = MakeCanvas("Canvas");
    canvas->GetComponent<Canvas>()->SetScaleFactor(2.0f);
    MakeRect("R", &canvas->transform(), 0, 0, 100, 100);  // 200 x 200 pixels on screen
    // At scale 2, pixel 190 is canvas unit 95, inside the width of 100, while pixel 210 is unit
    // 105, outside it.
    EXPECT_EQ(HitNames({190, 190}).size(), 1u);
    EXPECT_TRUE(HitNames({210, 10}).empty());
}

TEST_F(HitTest, DestroyedGraphicsLeaveTheHitTestAtOnce) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* r = MakeRect("R", &canvas->transform(), 0, 0, 100, 100);
    Destroy(r);
    EXPECT_TRUE(HitNames({50, 50}).empty());  // still there until the frame ends, but gone for pointers
    Frames(1);
    EXPECT_TRUE(HitNames({50, 50}).empty());
    // A count of zero shows that the graphic is no longer registered, rather than merely filtered
    // out of the hits.
    EXPECT_EQ(Events().GraphicCount(), 0u);
}

TEST_F(HitTest, PointerOverUiFollowsTheLastProcessedPosition) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeRect("R", &canvas->transform(), 0, 0, 100, 100);
    In().SetMousePosition({50, 50});
    // The answer comes from what the event system stored while processing the frame, so the new
    // position needs a frame before it is asked about.
    Frames(1);
    EXPECT_TRUE(Events().IsPointerOverGameObject(PointerId::MouseLeft));
    In().SetMousePosition({500, 500});
    Frames(1);
    EXPECT_FALSE(Events().IsPointerOverGameObject(PointerId::MouseLeft));
    // This query takes its own point, so it finds R although the mouse rests at (500, 500).
    EXPECT_TRUE(Events().IsScreenPointOverUI({10, 10}));

    Press({20, 20}, 3);
    EXPECT_TRUE(Events().IsPointerOverGameObject(3));
    Release(3);
    // The finger's last position (20, 20) is still inside R, but a lifted finger no longer counts
    // as over anything.
    EXPECT_FALSE(Events().IsPointerOverGameObject(3));
}

}  // namespace
