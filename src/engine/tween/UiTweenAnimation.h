#pragma once
// A panel's open and close animations as data: each may scale the panel (from, to) and fade
// its canvas group (from, to), after a delay, over a duration, with an ease. One end
// callback serves both: it runs when whichever animation was played last ends. Playing one
// stops the other where it is. Fields:
//   "open":  {"scale": {"enabled": true, "from": [0,0,0], "to": [1,1,1]},
//             "fade": {"enabled": false, "from": 0, "to": 1},
//             "duration": 0.3, "delay": 0, "ease": "OutBack"},
//   "close": {...}

#include <functional>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

class UiTweenAnimation : public Component {
public:
    struct Clip {
        bool scaleEnabled = false;
        Vec3 scaleFrom{0.0f};
        Vec3 scaleTo{1.0f};
        bool fadeEnabled = false;
        float alphaFrom = 0.0f;
        float alphaTo = 1.0f;
        float duration = 0.3f;  // seconds
        float delay = 0.0f;
        Ease ease = Ease::OutBack;
    };

    Clip open;
    Clip close;
    bool ignoreTimeScale = true;  // panels animate while the game is paused

    void PlayOpen();
    void PlayClose();
    void SetEndCallback(std::function<void()> callback) { endCallback = std::move(callback); }
    bool IsPlaying() const { return running.IsActive(); }

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "UiTweenAnimation"; }

protected:
    void OnDisable() override;

private:
    void Play(const Clip& clip);

    std::function<void()> endCallback;
    Sequence running;
};

}  // namespace engine
