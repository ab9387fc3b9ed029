#pragma once
// The battle tutorial's hand-guide window, in its least form: its view is an animator whose
// integer "step" the tutorial sets (MyGameMgr_Extensions_LavaGuide::SetStep). The panels that
// play the steps are still to come; until then the step is held on the animator, unseen.

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace engine {
class Animator;
}

namespace hud {

class WndNewHandGuide {
public:
    static constexpr const char* kStepParameter = "step";
    // The view's animator ("GuideAnimator"), made on first use and again after a scene change.
    static engine::Animator* GuideAnimator();

private:
    static inline engine::Ref<engine::GameObject> view;
};

}  // namespace hud
