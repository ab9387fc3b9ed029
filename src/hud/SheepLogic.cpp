#include "hud/SheepLogic.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/Animator.h"

namespace hud {

void SheepLogic::Register() {
    engine::ComponentRegistry::Register<SheepLogic>(kTypeName);
}

void SheepLogic::Awake() {
    animator = gameObject().GetComponentInChildren<engine::Animator>(true);
}

engine::Animator* SheepLogic::Animator() const {
    // The model below may be built after this component woke.
    if (!animator.Get()) animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    return dynamic_cast<engine::Animator*>(animator.Get());
}

}  // namespace hud
