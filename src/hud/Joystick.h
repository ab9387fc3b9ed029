#pragma once
// The older screen-space stick drawn through a UI camera; nothing in the match calls it.
// The background sits at the camera's world point of the press, 10 units in front of the
// camera; the foreground follows the finger within 5 units of it, and the background turns
// about z towards the foreground.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace hud {

class Joystick : public engine::Component {
public:
    static constexpr const char* kTypeName = "Joystick";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kDepth = 10.0f;     // world units in front of the UI camera
    static constexpr float kMaxOffset = 5.0f;  // world units the foreground may leave the background

    engine::Ref<engine::GameObject> JoystickBg;
    engine::Ref<engine::GameObject> JoystickFg;
    engine::Ref<engine::Camera> uiCam;

    void MoveStart(engine::Vec2 screenPosition);
    void Move(engine::Vec2 screenPosition);
    void End(bool isFire);

protected:
    void ApplyFields(const engine::FieldReader& fields) override;

private:
    engine::Vec3 WorldPoint(engine::Vec2 screenPosition) const;
};

}  // namespace hud
