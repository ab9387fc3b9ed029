/*
 * Drives object transforms from a target, touches or the main camera, and looks up a camera for
 * its pixel size. The follower and the orbit control both take a starting state in Start and work
 * from it afterwards. In the orbit control, Update only turns touches into yaw, pitch and
 * distance; LateUpdate limits the pitch and places the object from those three values.
 * RegisterCameraTools ties each class to its type name in the component registry.
 */
#include "hud/CameraTools.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace hud {

// ---- MyCameraFollow

void MyCameraFollow::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("target_T")) target_T = fields.Object("target_T");
}

// Without a target here the offset keeps its zero default, so a target assigned later has this
// object placed exactly on it.
void MyCameraFollow::Start() {
    if (engine::GameObject* t = target_T.Get())
        distanceV3 = transform().position() - t->transform().position();
}

void MyCameraFollow::Update() {
    if (engine::GameObject* t = target_T.Get())
        transform().SetPosition(t->transform().position() + distanceV3);
}

// ---- MyTouchControl

void MyTouchControl::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("target")) target = fields.Object("target");
    // The current value is passed as the fallback, so a field missing from the data keeps its
    // default.
    distance = fields.Float("distance", distance);
    xSpeed = fields.Float("xSpeed", xSpeed);
    ySpeed = fields.Float("ySpeed", ySpeed);
    yMinLimit = fields.Float("yMinLimit", yMinLimit);
    yMaxLimit = fields.Float("yMaxLimit", yMaxLimit);
}

// Starts the orbit from the object's present rotation: yaw is the turn about the y axis, pitch the
// turn about the x axis.
void MyTouchControl::Start() {
    const engine::Vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
}

void MyTouchControl::Update() {
    const int count = engine::Input::touchCount();
    if (count == 1) {
        if (engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved) {
            x += engine::Input::GetAxis("Mouse X") * xSpeed * 0.02f;
            // Subtracted, so a positive vertical drag lowers the pitch, and with it the height of
            // the orbit.
            y -= engine::Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
        }
        return;
    }
    if (count < 2) return;
    const engine::Touch first = engine::Input::GetTouch(0);
    const engine::Touch second = engine::Input::GetTouch(1);
    if (first.phase != engine::TouchPhase::Moved && second.phase != engine::TouchPhase::Moved) return;
    const float before = glm::length(oldPosition1 - oldPosition2);
    const float now = glm::length(first.position - second.position);
    // Fingers moving apart bring the view closer. The limit is tested before the step: from 3.5
    // the distance goes to 3.0 and then stays there.
    if (before < now) {
        if (distance > kNearest) distance -= kZoomStep;
    } else if (distance < kFarthest) {
        distance += kZoomStep;
    }
    oldPosition1 = first.position;
    oldPosition2 = second.position;
}

// Runs after the Update calls, so it uses this frame's touch input and a target that has moved in
// its Update.
void MyTouchControl::LateUpdate() {
    engine::GameObject* t = target.Get();
    if (!t) return;
    // Takes off one full turn before clamping: 370 becomes 10, which the default limits of -20 to
    // 80 accept, where clamping 370 directly would give 80.
    if (y < -360.0f) y += 360.0f;
    if (y > 360.0f) y -= 360.0f;
    y = std::clamp(y, yMinLimit, yMaxLimit);
    const engine::Quat rotation = engine::QuatFromEuler(engine::Vec3(y, x, 0.0f));
    transform().SetRotation(rotation);
    // Steps back along the rotated z axis, so the object faces the target. With zero yaw and pitch
    // and a distance of 10 it stands at the target plus (0, 0, -10).
    transform().SetPosition(t->transform().position() + rotation * engine::Vec3(0.0f, 0.0f, -distance));
}

// ---- AutoLookAtCamara

void AutoLookAtCamara::ApplyFields(const engine::FieldReader& fields) {
    lookAxis = static_cast<LookAtAxis>(fields.Int("lookAxis", static_cast<int>(lookAxis)));
}

// The turn is made on enabling only, so later camera movement has no effect until the object is
// enabled again.
void AutoLookAtCamara::OnEnable() {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    const engine::Transform& c = main->transform();
    switch (lookAxis) {
        case LookAtAxis::X:
            transform().LookAt(c.right());
            break;
        case LookAtAxis::Y:
            transform().LookAt(c.up());
            break;
        case LookAtAxis::Z:
            transform().LookAt(-c.forward());
            break;
        case LookAtAxis::X_against:
            transform().LookAt(-c.right());
            break;
        case LookAtAxis::Y_against:
            transform().LookAt(-c.up());
            break;
        case LookAtAxis::Z_against:
            transform().LookAt(c.forward());
            break;
        default:
            break;
    }
}

// ---- ScalrCameraTools

engine::Camera* ScalrCameraTools::VessaCamera() {
    // The camera is looked up on first use and kept; while none is found, each call looks again.
    if (!_vessaCamera) _vessaCamera = GetComponent<engine::Camera>();
    return _vessaCamera.Get();
}

void ScalrCameraTools::Awake() {
    if (engine::Camera* c = VessaCamera())
        cameraSize = engine::Vec2(static_cast<float>(c->pixelWidth()), static_cast<float>(c->pixelHeight()));
}

void RegisterCameraTools() {
    engine::ComponentRegistry::Register<MyCameraFollow>(MyCameraFollow::kTypeName);
    engine::ComponentRegistry::Register<MyTouchControl>(MyTouchControl::kTypeName);
    engine::ComponentRegistry::Register<AutoLookAtCamara>(AutoLookAtCamara::kTypeName);
    engine::ComponentRegistry::Register<ScalrCameraTools>(ScalrCameraTools::kTypeName);
}

}  // namespace hud
