/*
 * Keeps one shared guide object and its animator, creating both whenever the stored reference no
 * longer finds a live object.
 */
#include "hud/WndNewHandGuide.h"

#include "engine/render/Animator.h"

namespace hud {

engine::Animator* WndNewHandGuide::GuideAnimator() {
    engine::GameObject* go = view.Get();
    if (!go) {
        go = engine::GameObject::Create("GuideAnimator");
        go->AddComponent<engine::Animator>();
        view = go;
    }
    return go->GetComponent<engine::Animator>();
}

}  // namespace hud
