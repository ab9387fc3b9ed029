/*
 * Builds one running sequence from a clip's scale and fade settings, and reads the clips from
 * serialized fields. ApplyFields fills both clips, and PlayOpen and PlayClose hand one of them to
 * Play. Play kills the sequence held in `running` before it builds the next, and OnDisable kills
 * it too, so a component drives its panel with one animation at a time.
 */
#include "engine/tween/UiTweenAnimation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void UiTweenAnimation::PlayOpen() { Play(open); }
void UiTweenAnimation::PlayClose() { Play(close); }

void UiTweenAnimation::Play(const Clip& clip) {
    running.Kill();
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(clip.delay);
    float at = clip.delay;
    if (clip.scaleEnabled) {
        // Written at once, not after the delay: with delay 0.5 and duration 0.3 the panel waits at
        // scaleFrom for 0.5 s and reaches scaleTo at 0.8 s. The fade below does the same with its
        // alpha.
        transform().SetLocalScale(clip.scaleFrom);
        s.Insert(at, Tweens::Scale(transform(), clip.scaleTo, clip.duration).SetEase(clip.ease));
    }
    if (clip.fadeEnabled) {
        CanvasGroup* group = GetComponent<CanvasGroup>();
        if (!group) group = gameObject().AddComponent<CanvasGroup>();
        group->SetAlpha(clip.alphaFrom);
        s.Insert(at, Tweens::Fade(*group, clip.alphaTo, clip.duration).SetEase(clip.ease));
    }
    // With neither effect on, the bare interval still makes the end callback come after delay plus
    // duration.
    if (!clip.scaleEnabled && !clip.fadeEnabled) s.AppendInterval(clip.duration);
    s.SetUpdate(ignoreTimeScale);
    s.SetLink(&gameObject());
    // The callback is looked up when the animation ends, so a later SetEndCallback counts.
    s.OnComplete([this] {
        // Calls a copy, so the callback may replace itself through SetEndCallback while it runs.
        if (auto call = endCallback) call();
    });
    running = s;
}

void UiTweenAnimation::OnDisable() { running.Kill(); }

namespace {
// Keys that are absent leave the clip's present value, so whatever the caller put there acts as
// the default.
void ReadClip(const FieldReader& f, std::string_view key, UiTweenAnimation::Clip& clip) {
    const Json* raw = f.Raw(key);
    if (!raw || !raw->is_object()) return;
    FieldReader c(*raw, nullptr, f.Context() + " " + std::string(key));
    if (const Json* s = c.Raw("scale"); s && s->is_object()) {
        FieldReader sf(*s, nullptr, c.Context() + " scale");
        // Naming the effect is enough to switch it on: an empty "scale" object enables scaling
        // with the values already in the clip.
        clip.scaleEnabled = sf.Bool("enabled", true);
        clip.scaleFrom = sf.Vector3("from", clip.scaleFrom);
        clip.scaleTo = sf.Vector3("to", clip.scaleTo);
    }
    if (const Json* a = c.Raw("fade"); a && a->is_object()) {
        FieldReader af(*a, nullptr, c.Context() + " fade");
        clip.fadeEnabled = af.Bool("enabled", true);
        clip.alphaFrom = af.Float("from", clip.alphaFrom);
        clip.alphaTo = af.Float("to", clip.alphaTo);
    }
    clip.duration = std::max(0.0f, c.Float("duration", clip.duration));
    clip.delay = std::max(0.0f, c.Float("delay", clip.delay));
    if (c.Has("ease")) {
        std::string name = c.String("ease");
        if (!EaseByName(name, clip.ease)) Debug::LogError(c.Context() + ": no ease \"" + name + "\"");
    }
}
}  // namespace

void UiTweenAnimation::ApplyFields(const FieldReader& f) {
    ReadClip(f, "open", open);
    // A panel closes the way it opened, backwards, unless told otherwise.
    close.scaleEnabled = open.scaleEnabled;
    close.fadeEnabled = open.fadeEnabled;
    close.scaleFrom = open.scaleTo;
    close.scaleTo = open.scaleFrom;
    close.alphaFrom = open.alphaTo;
    close.alphaTo = open.alphaFrom;
    // Must come after the mirroring, so that "close" overrides just the keys it names. Duration,
    // delay and ease are not mirrored and keep the close clip's own values.
    ReadClip(f, "close", close);
    ignoreTimeScale = f.Bool("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace engine
