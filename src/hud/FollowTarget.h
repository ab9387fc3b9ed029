#pragma once
// The battle camera: an orthographic camera that eases in from a wide view (size 15 down to
// OrthographicSize), then trails its target from a fixed height and distance, and shakes
// its shake node on hits and on skills whose table rows ask for it.
//
// Contents: the shake moments; the component's fields; following; shakes; the start routine.
//
// Timers it starts (the tutorial's follow-speed reset, delayed shakes) are bound to the
// camera's own object, so they end silently when the camera goes with its scene.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
}

namespace hud {

// Which moment of a skill shakes the camera.
enum class SkillShakeType : int { Cast = 0, Fire = 1, Hit = 2 };

class FollowTarget : public engine::Component {
public:
    static constexpr const char* kTypeName = "FollowTarget";
    std::string_view TypeName() const override { return kTypeName; }
    using SkillShakeType = hud::SkillShakeType;

    // The battle camera, set when it is created (null outside a match).
    static FollowTarget* instance;

    // The camera follows the node (null: nothing). When no battle camera exists, a bare one
    // is made so the caller's request is kept. While the battle tutorial is not done
    // (GuideLevel <= 1) the camera catches up at once for 2 s.
    static void SetTarget(engine::Transform* node);
    // What the battle camera follows; null when there is no camera or no target.
    static engine::Transform* Target();

    // The being-hit shake: 0.5 s, strength 0.1.
    void ShakeCamera_BeAtk();
    // Replaces any running shake with one of `time` seconds and strength `power`.
    void ShakeCamera(float power, float time);
    // The shake a numbered skill's info row gives for the moment (no row: nothing).
    static void AtkShake(int skillId, SkillShakeType type);
    // The shake a rune skill's table row gives for the moment (no row: nothing).
    static void AtkShake(const std::string& skillId, SkillShakeType type);
    // Takes the respawnMask layers out of the view (true) or puts them back (false).
    void HideMask(bool shouldHide);

    engine::Ref<engine::GameObject> target;   // what the camera follows (the local hero)
    int respawnMask = 0;                      // layer bits HideMask toggles (scene value)
    bool IsWindowShow = false;                // draw into a centred window of the screen
    float distance = 10.0f;                   // along the view line from the followed point (abs)
    float OrthographicSize = 10.0f;           // size the camera eases to, world units
    float height = 5.0f;                      // above the followed point (abs)
    float FollowLerpSpeed = 0.1f;             // share of the remaining way covered per frame, 0..1
    engine::Vec3 InitPos{0.0f};               // the followed point at the start (scene value)
    engine::Vec3 lerpTargetPos{0.0f};         // the eased followed point
    engine::Ref<engine::GameObject> shake_T;  // its local offset is added to the camera position
    engine::Tween shakeTweener;               // the running shake
    float curCameraSize = 15.0f;              // the eased orthographic size

    engine::Camera* cam() const;  // the camera component (null when the object has none)

    static constexpr float kStartSize = 15.0f;
    static constexpr float kFollowFromSize = 10.5f;  // following starts at or below this size
    static constexpr float kSizeEase = 0.05f;        // share of the size difference per frame
    static constexpr float kSlowFollow = 0.1f;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void ApplyFields(const engine::FieldReader& fields) override;

private:
    engine::Routine IE_Start();
    // Shakes after `delaySeconds` (truncated to whole milliseconds) on the camera that exists
    // now; at once when the delay is not above 0.
    static void ShakeLater(float delaySeconds, float power, float time);

    engine::Ref<engine::Camera> _cam;
};

}  // namespace hud
