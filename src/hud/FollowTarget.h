#pragma once
// The battle camera (FollowTarget) in its least form: it remembers what it follows and counts
// the shakes asked of it.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace hud {

// Which moment of a skill shakes the camera.
enum class SkillShakeType : int { Cast = 0, Fire = 1, Hit = 2 };

class FollowTarget : public engine::Component {
public:
    static FollowTarget* instance;
    // The camera shake of a skill's moment, in its least form: the camera does not shake
    // yet; the requests are counted so the callers can be followed.
    static void AtkShake(const std::string& skillId, SkillShakeType type) {
        (void)skillId;
        ++shakeRequests[static_cast<int>(type)];
    }
    static inline int shakeRequests[3] = {0, 0, 0};
    // The battle camera follows the node (the root is made on first use when none is in the scene).
    static void SetTarget(engine::Transform* node);
    static engine::Transform* Target();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    engine::Ref<engine::GameObject> target;
};

}  // namespace hud
