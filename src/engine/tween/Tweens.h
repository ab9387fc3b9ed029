#pragma once
// The tweens the game starts, each linked to what it moves (it dies with it). Durations are
// in seconds; colours and alphas 0..1; rotations are Euler angles in degrees.
//   Move, LocalMove, MoveX/Y/Z, LocalMoveX/Y/Z   positions (world or local, one axis or all)
//   AnchorPos, AnchorPosX/Y                      a UI rectangle's anchored position
//   Scale                                        local scale (uniform or per axis)
//   Rotate, LocalRotate                          RotateMode::Fast takes the short way;
//                                                FastBeyond360 runs through whole turns
//   Tint, Fade                                   colour and alpha of UI graphics, sprite
//                                                renderers and materials; canvas group alpha
//   FillAmount                                   an image's fill
//   To                                           any value through a getter and a setter
//   Jump                                         hops to a point (height, number of hops)
//   ShakePosition                                shakes the local position and returns to it
//   NewSequence, DelayedCall                     chains, and a call after a wait
// The material tweens hold the material itself; give them a link (SetLink) when they must
// stop with an object.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/Transform.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Material;
class Object;
class RectTransform;
class SpriteRenderer;

enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

class Tweens {
public:
    static Tween Move(Transform& target, const Vec3& to, float duration, bool snapping = false);
    static Tween LocalMove(Transform& target, const Vec3& to, float duration, bool snapping = false);
    static Tween MoveX(Transform& target, float to, float duration);
    static Tween MoveY(Transform& target, float to, float duration);
    static Tween MoveZ(Transform& target, float to, float duration);
    static Tween LocalMoveX(Transform& target, float to, float duration);
    static Tween LocalMoveY(Transform& target, float to, float duration);
    static Tween LocalMoveZ(Transform& target, float to, float duration);
    static Tween AnchorPos(RectTransform& target, const Vec2& to, float duration);
    static Tween AnchorPosX(RectTransform& target, float to, float duration);
    static Tween AnchorPosY(RectTransform& target, float to, float duration);

    static Tween Scale(Transform& target, const Vec3& to, float duration);
    static Tween Scale(Transform& target, float to, float duration);

    static Tween Rotate(Transform& target, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& target, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);

    static Tween Tint(Graphic& target, const Color& to, float duration);
    static Tween Fade(Graphic& target, float alpha, float duration);
    static Tween Tint(SpriteRenderer& target, const Color& to, float duration);
    static Tween Fade(SpriteRenderer& target, float alpha, float duration);
    static Tween Fade(CanvasGroup& target, float alpha, float duration);
    static Tween Tint(std::shared_ptr<Material> target, const Color& to, float duration,
                      std::string_view property = "_Color");
    static Tween Fade(std::shared_ptr<Material> target, float alpha, float duration,
                      std::string_view property = "_Color");
    static Tween FillAmount(Image& target, float to, float duration);

    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, const Vec2& to, float duration);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, const Vec3& to, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& to, float duration);

    // Hops from the current position to `to`: `numJumps` arcs of `power` height.
    static Tween Jump(Transform& target, const Vec3& to, float power, int numJumps, float duration, bool snapping = false);
    static Tween LocalJump(Transform& target, const Vec3& to, float power, int numJumps, float duration,
                           bool snapping = false);
    // Shakes the local position by up to `strength` per axis, `vibrato` times a second, each
    // shake turning up to `randomness` degrees from the opposite of the last; it fades out
    // when asked and always ends where it began. Linear unless an ease is set.
    static Tween ShakePosition(Transform& target, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform& target, float duration, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    static Sequence NewSequence();
    // Calls `callback` after `delay` seconds (real time unless told otherwise).
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

    // Kills the tweens linked to `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
    static int KillAll(bool complete = false);
    static int ActiveCount();
};

}  // namespace engine
