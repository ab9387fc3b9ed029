#pragma once
// Four small camera tools:
//   MyCameraFollow     keeps the offset to its target it had when it started
//   MyTouchControl     the model viewer's orbit (one finger) and pinch zoom (two fingers)
//   AutoLookAtCamara   turns its object by the main camera's axes when activated
//   ScalrCameraTools   records its camera's pixel size

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class Camera;
}

namespace hud {

class MyCameraFollow : public engine::Component {
public:
    static constexpr const char* kTypeName = "MyCameraFollow";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> target_T;
    engine::Vec3 distanceV3{0.0f};  // own position minus the target's, taken at start

protected:
    void Start() override;
    void Update() override;
    void ApplyFields(const engine::FieldReader& fields) override;
};

class MyTouchControl : public engine::Component {
public:
    static constexpr const char* kTypeName = "MyTouchControl";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> target;
    float distance = 10.0f;  // from the target, world units; a pinch keeps it within 3..18.5
    float xSpeed = 250.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;  // pitch limits, degrees
    float yMaxLimit = 80.0f;
    float x = 0.0f;                                       // yaw, degrees
    float y = 0.0f;                                       // pitch, degrees
    engine::Vec2 oldPosition1{0.0f}, oldPosition2{0.0f};  // the two fingers at the last pinch step

    static constexpr float kZoomStep = 0.5f;
    static constexpr float kNearest = 3.0f;
    static constexpr float kFarthest = 18.5f;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void ApplyFields(const engine::FieldReader& fields) override;
};

// Which axis of the main camera an AutoLookAtCamara looks by.
enum class LookAtAxis : int { X = 0, Y = 1, Z = 2, X_against = 3, Y_against = 4, Z_against = 5 };

class AutoLookAtCamara : public engine::Component {
public:
    static constexpr const char* kTypeName = "AutoLookAtCamara";
    std::string_view TypeName() const override { return kTypeName; }

    LookAtAxis lookAxis = LookAtAxis::X;

protected:
    void OnEnable() override;
    void ApplyFields(const engine::FieldReader& fields) override;
};

class ScalrCameraTools : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScalrCameraTools";
    std::string_view TypeName() const override { return kTypeName; }

    // Pixel width and height of the last tool's camera when it was created (read by nothing).
    static inline engine::Vec2 cameraSize{0.0f};
    engine::Camera* VessaCamera();
    engine::Camera* ScreenCamera() { return VessaCamera(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Camera> _vessaCamera;
};

// Registers the four tools under their names.
void RegisterCameraTools();

}  // namespace hud
