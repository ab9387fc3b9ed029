/*
 * Plays button scale tweens through three handles, one for each link of a chain. Every play method
 * goes through AnimStop first, so two animations never compete for the same transform.
 */
#include "lobby/widgets/BtnScaleMono.h"

#include "engine/tween/Tweens.h"

namespace lobby {

using engine::Tweens;

void BtnScaleMono::AnimStop() {
    // Any of the three links may be the running one, so all are checked. Killing without
    // completion keeps a stopped link from starting the next.
    for (auto* tween : {&_tweener, &_tweener2, &_tweener3})
        if (tween->IsActive()) tween->Kill(false);
}

void BtnScaleMono::PlayScaleAnim() {
    AnimStop();
    // Nothing here returns the button to full size; that takes a later PlayScaleAnimSmall.
    _tweener = Tweens::Scale(transform(), 0.9f, 0.05f).SetLink(this);
}

void BtnScaleMono::PlayScaleAnimSmall() {
    AnimStop();
    if (isEnter)
        _tweener = Tweens::Scale(transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetLink(this);
    else
        _tweener = Tweens::Scale(transform(), 1.0f, 0.1f).SetLink(this);
}

void BtnScaleMono::PlayScaleItemAnim() {
    PlayChain({0.8f, 0.05f}, {1.2f, 0.05f}, {1.0f, 0.1f});
}

void BtnScaleMono::PlayScaleAnim_Battle() {
    PlayChain({0.8f, 0.05f}, {1.1f, 0.05f}, {1.0f, 0.1f});
}

// The later steps are captured by value because the parameters are gone when the callbacks run.
// With 0.8, 1.2 and 1.0 the button shrinks, overshoots and settles in about 0.2 s.
void BtnScaleMono::PlayChain(Step first, Step second, Step third) {
    AnimStop();
    _tweener = Tweens::Scale(transform(), first.scale, first.seconds)
                   .SetLink(this)
                   .OnComplete([this, second, third] {
                       _tweener2 =
                           Tweens::Scale(transform(), second.scale, second.seconds)
                               .SetLink(this)
                               .OnComplete([this, third] {
                                   _tweener3 =
                                       Tweens::Scale(transform(), third.scale, third.seconds).SetLink(this);
                               });
                   });
}

}  // namespace lobby
