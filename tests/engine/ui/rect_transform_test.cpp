// Rect transforms, root canvases over the screen, screen points on rectangles, and the
// camera's projections.

#include "UiFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/Layers.h"

#include <functional>

using namespace engine;
using uitest::UiTest;

namespace {

// Besides the shared fixture's MakeRect, these tests need bare rect transforms that hang under no
// canvas, so that the numbers depend on the parent alone.
class RectLayout : public UiTest {
protected:
    // Pass null for an object without a parent. Within these fixtures Rect(...) is the helper that
    // gives an object's RectTransform, which is why the rectangle type is written engine::Rect.
    RectTransform& Make(const std::string& name, Transform* parent) {
        return Rect(*GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent));
    }
};

// The tolerance absorbs the float rounding that comes from working back through anchors and
// pivots.
void ExpectVec(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(RectLayout, RectFollowsAnchorsPivotAndSizeDelta) {
    RectTransform& parent = Make("Parent", nullptr);
    // Without a parent there is no anchor box to add to, so the size delta is the size itself: 400
    // x 200.
    parent.SetSizeDelta({400, 200});
    RectTransform& child = Make("Child", &parent);

    // Point anchors: the size is the size delta, the pivot sits at the local origin.
    child.SetSizeDelta({100, 50});
    // The pivot is at the top-left corner, so the rectangle runs right and down from the origin: x
    // from 0 to 100, y from -50 to 0.
    child.SetPivot({0, 1});
    EXPECT_EQ(child.rect(), engine::Rect(0, -50, 100, 50));

    // Stretched horizontally with 10 units cut on each side.
    child.SetAnchorMin({0, 0.5f});
    child.SetAnchorMax({1, 0.5f});
    // The size delta is added to the size of the anchor box. The box is 400 wide, so the width is
    // 400 - 20 = 380; it has no height, so the height is the full 50.
    child.SetSizeDelta({-20, 50});
    EXPECT_FLOAT_EQ(child.rect().width, 380);
    EXPECT_FLOAT_EQ(child.rect().height, 50);
}

TEST_F(RectLayout, OffsetsAreCornersRelativeToTheAnchorBox) {
    RectTransform& parent = Make("Parent", nullptr);
    parent.SetSizeDelta({400, 200});
    RectTransform& child = Make("Child", &parent);
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    child.SetOffsetMin({10, 20});
    // Setting one corner must leave the other where it was, so both are read back afterwards.
    child.SetOffsetMax({-30, -40});
    ExpectVec(child.offsetMin(), {10, 20});
    ExpectVec(child.offsetMax(), {-30, -40});
    // The upper offset minus the lower one: (-30 - 10, -40 - 20). Added to the parent's 400 x 200,
    // this gives the 360 x 140 checked next.
    ExpectVec(child.sizeDelta(), {-40, -60});
    EXPECT_FLOAT_EQ(child.rect().width, 360);
    EXPECT_FLOAT_EQ(child.rect().height, 140);
    // The centre moved by half the difference of the cuts.
    ExpectVec(child.anchoredPosition(), {-10, -10});
}

TEST_F(RectLayout, AnchoredPositionIsMeasuredFromTheAnchorPoint) {
    RectTransform& parent = Make("Parent", nullptr);
    parent.SetSizeDelta({400, 200});
    RectTransform& child = Make("Child", &parent);
    child.SetAnchorMin({1, 1});
    child.SetAnchorMax({1, 1});
    child.SetAnchoredPosition({-50, -20});
    // The parent's top-right corner is (200, 100) in its local space.
    EXPECT_EQ(Vec2(child.localPosition()), Vec2(150, 80));
    // Plain transform code may move it; the anchored position follows.
    child.SetLocalPosition({0, 0, 5});
    // The reverse of the step above: the local position (0, 0) minus the anchor point (200, 100).
    // The depth of 5 has no anchor and is passed through unchanged.
    ExpectVec(child.anchoredPosition(), {-200, -100});
    EXPECT_EQ(child.anchoredPosition3D().z, 5);
}

TEST_F(RectLayout, ChildrenKeepTheirAnchoredPlaceWhenTheParentResizes) {
    RectTransform& parent = Make("Parent", nullptr);
    parent.SetSizeDelta({400, 200});
    // The corner hangs on one point of the parent. The band stretches along its bottom edge, and
    // InBand hangs on the band's right edge, so it moves only if the new size is passed down two
    // levels.
    RectTransform& corner = Make("Corner", &parent);
    corner.SetAnchorMin({1, 0});
    corner.SetAnchorMax({1, 0});
    corner.SetAnchoredPosition({-10, 10});
    RectTransform& band = Make("Band", &parent);
    band.SetAnchorMin({0, 0});
    band.SetAnchorMax({1, 0});
    band.SetSizeDelta({0, 30});
    RectTransform& inBand = Make("InBand", &band);
    inBand.SetAnchorMin({1, 0.5f});
    inBand.SetAnchorMax({1, 0.5f});
    inBand.SetAnchoredPosition({-5, 0});

    // No frame is run after this: the new places must be right as soon as they are read. The right
    // edge goes from x = 200 to 400, which gives 400 - 10 = 390 for the corner and 400 - 5 = 395
    // for InBand.
    parent.SetSizeDelta({800, 200});
    ExpectVec(corner.anchoredPosition(), {-10, 10});
    EXPECT_FLOAT_EQ(corner.localPosition().x, 390);  // followed the right edge
    EXPECT_FLOAT_EQ(band.rect().width, 800);
    ExpectVec(inBand.anchoredPosition(), {-5, 0});
    EXPECT_FLOAT_EQ(inBand.position().x, 395);
}

TEST_F(RectLayout, OverlayCanvasCoversTheScreenAndFollowsResolutionChanges) {
    Screen::SetResolution(1280, 720);
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform& root = Rect(*canvas);
    EXPECT_FLOAT_EQ(root.rect().width, 1280);
    EXPECT_FLOAT_EQ(root.rect().height, 720);
    GameObject* topRight = MakeRect("TopRight", &root, 0, 0, 10, 10, false);
    Rect(*topRight).SetAnchorMin({1, 1});
    Rect(*topRight).SetAnchorMax({1, 1});
    Rect(*topRight).SetAnchoredPosition({-10, -10});
    // An overlay canvas has its origin at the screen's bottom-left corner, so world positions are
    // screen pixels: 1280 - 10 and 720 - 10.
    EXPECT_EQ(Vec2(topRight->transform().position()), Vec2(1270, 710));

    Screen::SetResolution(1920, 1080);
    // A frame is run before the new size is read; the canvas is not asked to follow the change at
    // once.
    Frames(1);
    EXPECT_FLOAT_EQ(root.rect().width, 1920);
    EXPECT_EQ(Vec2(topRight->transform().position()), Vec2(1910, 1070));
}

TEST_F(RectLayout, ScalerMatchesAReferenceResolution) {
    Screen::SetResolution(2560, 1440);
    GameObject* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
    // The scaler is added and set up before the canvas, since the scale factor is read straight
    // after the canvas is added, with no frame in between.
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // Width and height count equally. For 2560 x 720 the ratios are 2 and 1, and averaging their
    // logarithms gives the square root of 2, about 1.41, where a plain average would give 1.5.
    scaler->matchWidthOrHeight = 0.5f;
    auto* canvas = go->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // The canvas is measured in its own units: 2560 pixels at a scale of 2 are 1280 units.
    EXPECT_FLOAT_EQ(Rect(*go).rect().width, 1280);
    // Blending width and height in log space: a wider screen scales by their geometric mean.
    EXPECT_NEAR(scaler->ComputeScaleFactor(2560, 720), std::sqrt(2.0f), 1e-5f);
}

TEST_F(RectLayout, BadResolutionsAreRefused) {
    Screen::SetResolution(800, 600);
    // One bad side refuses the whole call. The earlier size stays, and the message quotes the size
    // that was asked for.
    Screen::SetResolution(0, 600);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "0x600"));
}

TEST_F(RectLayout, ScreenPointsMapToLocalPointsOnOverlayAndCameraCanvases) {
    Screen::SetResolution(1000, 500);
    GameObject* canvas = MakeCanvas("Canvas");
    // Covers x from 100 to 300 and y from 100 to 200, which the edge checks below rely on.
    GameObject* r = MakeRect("R", &canvas->transform(), 100, 100, 200, 100, false);
    Vec2 local;
    // No camera is passed for an overlay canvas, where screen points and canvas positions are the
    // same.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(*r), {150, 120}, nullptr, local));
    EXPECT_EQ(local, Vec2(50, 20));  // pivot at the bottom-left corner

    // The same rectangle shown by an orthographic camera.
    GameObject* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the height of the view. With 500 units over 500 pixels one unit is one pixel, and with
    // the camera at (500, 250), the middle of the screen, world x and y equal screen x and y.
    cam->orthographicSize = 250;
    camGo->transform().SetPosition({500, 250, -10});
    Vec3 world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(Rect(*r), {150, 120}, cam, world));
    EXPECT_NEAR(world.x, 150, 1e-3f);
    EXPECT_NEAR(world.y, 120, 1e-3f);
    // The right edge is at x = 300, so 299 is inside and 301 is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(Rect(*r), {299, 199}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(Rect(*r), {301, 199}, cam));

    // Turned edge-on to the view, the rectangle has no point under the pointer.
    r->transform().SetRotation(QuatFromEuler({0, 90, 0}));
    // The pointer's ray now runs parallel to the rectangle's plane and meets it nowhere, so the
    // call must report failure and not give a point.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(*r), {150, 120}, cam, local));
}

class CameraTest : public UiTest {};

TEST_F(CameraTest, PerspectiveAndOrthographicProjectionsRoundTrip) {
    Screen::SetResolution(1600, 900);
    GameObject* go = GameObject::Create("Main Camera");
    // Camera::main() finds a camera by this tag.
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    go->transform().SetPosition({0, 10, -10});
    go->transform().LookAt(Vec3(0));
    EXPECT_EQ(Camera::main(), cam);

    // The point looked at is in the middle of the screen, at its distance.
    Vec3 centre = cam->WorldToScreenPoint(Vec3(0));
    EXPECT_NEAR(centre.x, 800, 1e-2f);
    EXPECT_NEAR(centre.y, 450, 1e-2f);
    // The third component of a screen point is the depth in world units. The camera is 10 up and
    // 10 back from the origin, which makes sqrt(100 + 100), about 14.1.
    EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);

    struct Case {
        bool ortho;
        Vec3 world;
    };
    const Case cases[] = {{false, {3, 1, 2}}, {false, {-4, 0, 5}}, {true, {3, 1, 2}}, {true, {-7, 2, -1}}};
    cam->orthographicSize = 6;
    for (const Case& c : cases) {
        cam->orthographic = c.ortho;
        Vec3 s = cam->WorldToScreenPoint(c.world);
        // Works only because s still carries its depth: x and y alone stand for a whole ray, not a
        // point.
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - c.world), 0.0f, 1e-3f) << (c.ortho ? "ortho " : "persp ") << c.world.x;
        // A screen point's ray passes through the world point.
        Ray ray = cam->ScreenPointToRay(s);
        Vec3 toPoint = c.world - ray.origin;
        // The cross product is zero when the two vectors are parallel, that is, when the point
        // lies on the line of the ray.
        EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 1e-3f);
    }
}

// A camera keeps its view between calls: every input that moves the picture must show in
// the very next projection, measured against a camera made fresh with the same settings.
TEST_F(CameraTest, KeptViewFollowsEveryChangeOfItsInputs) {
    Screen::SetResolution(1600, 900);
    // The camera is a child of this object, so the view can change without any call on the camera
    // or its own transform.
    GameObject* rig = GameObject::Create("Rig");
    GameObject* go = GameObject::Create("Cam", &rig->transform());
    auto* cam = go->AddComponent<Camera>();
    go->transform().SetLocalPosition({0, 10, -10});
    go->transform().LookAt(Vec3(0));
    const Vec3 probes[] = {{3, 1, 2}, {-4, 0, 5}, {0.5f, -2, 1}};

    // Makes a camera that has projected nothing yet, with the same world pose and settings. It has
    // no parent, so the pose is copied in world space. The caller destroys it.
    auto fresh = [&] {
        auto* other = GameObject::Create("Fresh")->AddComponent<Camera>();
        other->transform().SetPositionAndRotation(go->transform().position(), go->transform().rotation());
        other->orthographic = cam->orthographic;
        other->orthographicSize = cam->orthographicSize;
        other->fieldOfView = cam->fieldOfView;
        other->rect = cam->rect;
        return other;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The steps add up: each one works on the state left by those before it. The first changes
    // nothing and shows that the comparison itself holds. The field of view comes before the
    // orthographic step because it has no effect on an orthographic picture.
    const Change changes[] = {
        {"nothing", [] {}},
        {"parent moved",
         [&] {
             rig->transform().SetPosition({2, 0, 1});
         }},
        {"parent turned",
         [&] {
             // The camera stands away from the rig's origin, so turning the rig changes both its
             // position and its direction.
             rig->transform().SetRotation(QuatFromEuler({0, 30, 0}));
         }},
        {"camera moved",
         [&] {
             go->transform().SetLocalPosition({1, 8, -12});
         }},
        {"camera turned", [&] { go->transform().Rotate(Vec3(5, 0, 0)); }},
        {"reparented", [&] { go->transform().SetParent(nullptr, false); }},
        {"field of view", [&] { cam->fieldOfView = 35.0f; }},
        {"viewport rect", [&] { cam->rect = engine::Rect(0.1f, 0.2f, 0.5f, 0.6f); }},
        {"screen size", [&] { Screen::SetResolution(800, 1200); }},
        {"orthographic",
         [&] {
             cam->orthographic = true;
             cam->orthographicSize = 7.0f;
         }},
    };
    // The fresh camera's rotation is normalised once more: equal to rounding, while a stale
    // view is off by whole pixels.
    auto near = [](const Vec3& a, const Vec3& b) {
        // The tolerance grows with the size of the value: about 0.002 for a ray direction of
        // length 1, and about 1 for a screen point 1000 pixels out.
        return glm::length(a - b) <= 1e-3f * (1.0f + glm::length(b));
    };
    for (const Change& c : changes) {
        for (const Vec3& p : probes) (void)cam->WorldToScreenPoint(p);  // the view is kept from here
        c.apply();
        // Made after the change, so that it takes the pose and settings as they are now.
        Camera* ref = fresh();
        // Compared exactly: the pixel area and the aspect do not depend on the rotation, the one
        // source of rounding between the two cameras.
        EXPECT_EQ(cam->pixelRect(), ref->pixelRect()) << c.what;
        EXPECT_EQ(cam->aspect(), ref->aspect()) << c.what;
        for (const Vec3& p : probes) {
            EXPECT_TRUE(near(cam->WorldToScreenPoint(p), ref->WorldToScreenPoint(p))) << c.what;
            // Both cameras get the same screen point, so a difference in the results comes from
            // the cameras and not from their input.
            const Vec3 screen = ref->WorldToScreenPoint(p);
            EXPECT_TRUE(near(cam->ScreenToWorldPoint(screen), ref->ScreenToWorldPoint(screen))) << c.what;
            EXPECT_TRUE(
                near(cam->ScreenPointToRay(screen).direction, ref->ScreenPointToRay(screen).direction))
                << c.what;
        }
        // Destroyed at once, because no frame runs inside this loop and the cameras would
        // otherwise pile up.
        DestroyImmediate(&ref->gameObject());
    }
}

TEST_F(CameraTest, ViewportRectLimitsThePixelArea) {
    Screen::SetResolution(1000, 500);
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    // A quarter in from the left and half as wide: pixels 250 to 750 of 1000, over the full height
    // of 500. That makes the area square, hence the aspect of 1.
    cam->rect = engine::Rect(0.25f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(cam->pixelWidth(), 500);
    EXPECT_EQ(cam->pixelHeight(), 500);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->orthographic = true;
    Vec3 s = cam->WorldToScreenPoint(cam->transform().position() + Vec3(0, 0, 5));
    EXPECT_FLOAT_EQ(s.x, 500);  // the middle of its viewport, not of the screen's left part
    // A viewport running off the screen is clipped to it.
    cam->rect = engine::Rect(0.5f, 0.5f, 1.0f, 1.0f);
    // The rectangle asks for x from 500 to 1500 and y from 250 to 750. Cut at the 1000 x 500
    // screen, 500 x 250 pixels are left.
    EXPECT_EQ(cam->pixelWidth(), 500);
    EXPECT_EQ(cam->pixelHeight(), 250);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    // Comes first in the list of cameras but has no tag, so it is not the main camera even when
    // the tagged ones are gone.
    auto* plain = GameObject::Create("Plain")->AddComponent<Camera>();
    GameObject* a = GameObject::Create("A");
    a->SetTag("MainCamera");
    auto* first = a->AddComponent<Camera>();
    GameObject* b = GameObject::Create("B");
    b->SetTag("MainCamera");
    auto* second = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::allCameras().size(), 3u);
    EXPECT_EQ(Camera::main(), first);
    // The first tagged camera is taken out by disabling its component, the second by deactivating
    // its object; Camera::main() must pass over both.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().front(), plain);
    plain->cullingMask &= ~LayerMask::Bit(5);
    EXPECT_EQ(plain->cullingMask & LayerMask::Bit(5), 0);
}

}  // namespace
