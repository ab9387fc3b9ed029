#pragma once
// Press animations of a button: uniform scale tweens of its own transform, single steps or
// chains of up to three (each step starts when the one before completes). Starting any of
// them first kills the chain that runs, where it is, without completing it. The pointer
// being over the button (isEnter) picks the settling animation: a slow overshoot while over
// it, a quick plain settle once it left.

#include <string_view>

#include "engine/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"

namespace lobby {

class BtnScaleMono : public engine::Component,
                     public engine::PointerEnterHandler,
                     public engine::PointerExitHandler {
public:
    static constexpr const char* kTypeName = "BtnScaleMono";
    std::string_view TypeName() const override { return kTypeName; }

    bool isEnter = true;  // the pointer is over the button
    engine::Tween _tweener;
    engine::Tween _tweener2;
    engine::Tween _tweener3;

    void AnimStop();
    void PlayScaleAnim();         // to 0.9 over 0.05
    void PlayScaleAnimSmall();    // back to 1: 0.3 s back-out while over it, else 0.1 s
    void PlayScaleItemAnim();     // 0.8, 1.2, 1 over 0.05, 0.05, 0.1
    void PlayScaleAnim_Battle();  // 0.8, 1.1, 1 over 0.05, 0.05, 0.1
    void PlayerDeleteScaleAnimStart() { PlayScaleAnim(); }
    void PlayerDeleteScaleAnimEnd() { PlayScaleAnimSmall(); }

    void OnPointerEnter(engine::PointerEventData&) override { isEnter = true; }
    void OnPointerExit(engine::PointerEventData&) override { isEnter = false; }

private:
    struct Step {
        float scale;
        float seconds;
    };
    void PlayChain(Step first, Step second, Step third);
};

}  // namespace lobby
