#pragma once
// A skill button widget of the battle HUD: its own stick (or a plain button), the cooldown
// clock, the reuse fill of a multi-step skill, the silence overlay and the description panel;
// and its variant for the job skill, whose stick opens only while the hero's job gauge is
// full. The battle controls keep these widgets and destroy them when they bind the hero, so a
// match shows none; the controls and the skill casting still address them.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "hud/SkillDescPanel.h"

namespace characters {
class PlayerCtrl;
}
namespace engine {
class Animator;
}
namespace skills {
class SkillClockSystem;
class SkillEventComponent;
}  // namespace skills

namespace hud {

class TOLV_JoyStick;

class SkillJsComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillJsComponent";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<TOLV_JoyStick> Js;  // none for a plain button
    engine::Ref<skills::SkillClockSystem> skillClock;
    engine::Ref<engine::GameObject> skillButton;
    engine::Ref<skills::SkillEventComponent> skillEventComponent;
    engine::Ref<engine::GameObject> slienceShow_Trans;
    engine::Ref<engine::Image> skillImage;
    engine::Ref<engine::Image> SkillImageBg;
    engine::Ref<engine::Image> ReuseIcon;
    SkillDescPanel SkillDesc;
    float _reuseTime = 0.0f;
    float _reuseRunTime = 0.0f;
    std::function<void()> _callback;  // run once when the reuse fill runs out

    // Shows the reuse fill full for `time` seconds; the callback is kept only for a positive
    // time (a zero time keeps one stored before and hides the fill on the next frame).
    virtual void SetReuseTime(float time, std::function<void()> callback);
    void ShowDesc();
    void HideDesc();

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override;
    void Update() override { FrameStep(); }
    // One frame of the widget: the reuse fill.
    virtual void FrameStep();
};

class SkillJsOccupationComponent : public SkillJsComponent {
public:
    static constexpr const char* kTypeName = "SkillJsOccupationComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr int kGaugeEveryFrames = 5;

    engine::Ref<engine::Image> FillOccupation;
    engine::Ref<engine::Animator> FxAnimator;
    std::vector<engine::Ref<engine::GameObject>> Fxs;
    engine::Ref<engine::Image> Bg;
    engine::Ref<characters::PlayerCtrl> _ctrl;
    int _frame = 0;

    void Init(characters::PlayerCtrl* ctrl);
    void SetReuseTime(float, std::function<void()>) override {}

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void FrameStep() override;

private:
    void SetAlpha(float alpha);
};

}  // namespace hud
