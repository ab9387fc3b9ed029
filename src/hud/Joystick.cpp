/*
 * Three handlers drive two world-space objects: MoveStart sets the centre, Move reads it back from
 * the background's position, and End hides the background and returns the foreground to it. No
 * pressed state is kept, so a Move without a MoveStart measures from wherever the background last
 * stood. Nothing moves while the background reference is empty.
 */
#include "hud/Joystick.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/glm.hpp>

namespace hud {

void Joystick::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("JoystickBg")) JoystickBg = fields.Object("JoystickBg");
    if (fields.Has("JoystickFg")) JoystickFg = fields.Object("JoystickFg");
    if (fields.Has("uiCam")) uiCam = fields.ComponentOf<engine::Camera>("uiCam");
}

engine::Vec3 Joystick::WorldPoint(engine::Vec2 screenPosition) const {
    engine::Camera* cam = uiCam.Get();
    engine::Vec3 p = cam ? cam->ScreenToWorldPoint(engine::Vec3(screenPosition.x, screenPosition.y, 0.0f))
                         : engine::Vec3(screenPosition.x, screenPosition.y, 0.0f);
    // The depth is added along world z, whatever way the camera faces; without a camera, pixels
    // serve as world units.
    return p + engine::Vec3(0.0f, 0.0f, kDepth);
}

void Joystick::MoveStart(engine::Vec2 screenPosition) {
    engine::GameObject* bg = JoystickBg.Get();
    if (!bg) return;
    bg->SetActive(true);
    bg->transform().SetPosition(WorldPoint(screenPosition));
    if (engine::GameObject* fg = JoystickFg.Get()) fg->transform().SetPosition(bg->transform().position());
}

void Joystick::Move(engine::Vec2 screenPosition) {
    engine::GameObject* bg = JoystickBg.Get();
    engine::GameObject* fg = JoystickFg.Get();
    if (!bg || !fg) return;
    const engine::Vec3 centre = bg->transform().position();
    engine::Vec3 p = WorldPoint(screenPosition);
    engine::Vec3 d = p - centre;
    const float len = glm::length(d);
    // An offset of length 8 is scaled by 5/8 to length 5, which keeps its direction.
    if (len > kMaxOffset) {
        d *= kMaxOffset / len;
        p = centre + d;
    }
    fg->transform().SetPosition(p);
    // The angle between the offset and world up, positive when the foreground lies left.
    const engine::Vec3 up(0.0f, 1.0f, 0.0f);
    float angle = 0.0f;
    // A zero offset has no direction to normalize, so the angle stays 0; the clamp keeps rounding
    // from pushing acos out of its domain.
    if (len > 0.0f) {
        const float c = glm::clamp(glm::dot(glm::normalize(d), up), -1.0f, 1.0f);
        angle = glm::degrees(std::acos(c));
    }
    // acos gives 0 to 180 without a side: straight right yields 90, stored as -90.
    if (p.x >= centre.x) angle = -angle;
    bg->transform().SetEulerAngles(engine::Vec3(0.0f, 0.0f, angle));
}

void Joystick::End(bool /*isFire*/) {
    engine::GameObject* bg = JoystickBg.Get();
    if (!bg) return;
    bg->SetActive(false);
    if (engine::GameObject* fg = JoystickFg.Get()) fg->transform().SetPosition(bg->transform().position());
}

}  // namespace hud
