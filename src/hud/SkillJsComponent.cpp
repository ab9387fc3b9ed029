/*
 * Runs the per-frame state of a skill button. SetReuseTime starts a fill that FrameStep drains
 * from 1 down to 0, after which a stored callback fires once. The occupation variant runs that
 * base step first and then, on every fifth frame, works out a gauge from the hero given to Init
 * and opens or closes the stick by it. Widget parts come from ApplyFields, and a part that is
 * absent is skipped.
 */
#include "hud/SkillJsComponent.h"

#include "characters/PlayerCtrl.h"
#include "core/util/CommonFunction.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "hud/TOLV_JoyStick.h"
#include "match/PlayerPrivateData.h"
#include "skills/casting/SkillClockSystem.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SkillEventComponent.h"
#include "skills/runes/RuneSkillData.h"

namespace hud {

void SkillJsComponent::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("Js")) Js = fields.ComponentOf<TOLV_JoyStick>("Js");
    if (fields.Has("skillClock")) skillClock = fields.ComponentOf<skills::SkillClockSystem>("skillClock");
    if (fields.Has("skillButton")) skillButton = fields.Object("skillButton");
    if (fields.Has("slienceShow_Trans")) slienceShow_Trans = fields.Object("slienceShow_Trans");
    // Each pair ties a field name to the member it fills, so one loop serves all three images; a
    // name the data lacks leaves its member as it was.
    for (auto [key, slot] : {std::pair{"skillImage", &skillImage}, std::pair{"SkillImageBg", &SkillImageBg},
                             std::pair{"ReuseIcon", &ReuseIcon}})
        if (fields.Has(key)) *slot = fields.ComponentOf<engine::Image>(key);
    if (fields.Has("SkillDescRoot")) SkillDesc.Root = fields.Object("SkillDescRoot");
    for (auto [key, slot] : {std::pair{"SkillName", &SkillDesc.SkillName},
                             std::pair{"SkillDesc", &SkillDesc.SkillDesc}, std::pair{"Cd", &SkillDesc.Cd}})
        if (fields.Has(key)) *slot = fields.ComponentOf<engine::Text>(key);
}

void SkillJsComponent::Awake() {
    core::CommonFunction::SetObjActive(slienceShow_Trans.Get(), false);
}

void SkillJsComponent::SetReuseTime(float time, std::function<void()> callback) {
    _reuseTime = time;
    _reuseRunTime = 0.0f;
    if (engine::Image* fill = ReuseIcon.Get()) {
        fill->gameObject().SetActive(true);
        fill->SetFillAmount(1.0f);
    }
    if (time > 0.0f) _callback = std::move(callback);
}

void SkillJsComponent::FrameStep() {
    engine::Image* fill = ReuseIcon.Get();
    // The fill's active flag doubles as the running flag: SetReuseTime turns it on and the end of
    // this method turns it off, so an idle button does no timing.
    if (!fill || !fill->gameObject().activeSelf()) return;
    _reuseRunTime += engine::Time::deltaTime();
    // A zero length has nothing left to show: the fill counts as run out.
    const float left = _reuseTime > 0.0f ? (_reuseTime - _reuseRunTime) / _reuseTime : 0.0f;
    // With a reuse time of 4 s and 1 s elapsed this is (4 - 1) / 4 = 0.75. A long frame can take
    // it below zero, which also counts as run out.
    fill->SetFillAmount(left);
    if (left > 0.0f) return;
    if (std::function<void()> done = std::move(_callback)) {
        // A moved-from std::function has an unspecified state, so the member is emptied explicitly
        // before the call; the callback therefore cannot fire a second time.
        _callback = nullptr;
        done();
    }
    fill->gameObject().SetActive(false);
}

void SkillJsComponent::ShowDesc() {
    const skills::SkillEventComponent* input = skillEventComponent.Get();
    // Each link may be missing, and a null at one step carries through to dt, in which case no
    // panel is shown.
    const skills::SkillEntity* entity = input ? input->RuneSkill_() : nullptr;
    const skills::RuneSkillData* dt = entity ? entity->RuneskillData().get() : nullptr;
    if (dt) SkillDesc.Show(&transform(), *dt);
}

void SkillJsComponent::HideDesc() {
    SkillDesc.Hide();
}

void SkillJsOccupationComponent::ApplyFields(const engine::FieldReader& fields) {
    SkillJsComponent::ApplyFields(fields);
    if (fields.Has("FillOccupation")) FillOccupation = fields.ComponentOf<engine::Image>("FillOccupation");
    if (fields.Has("Bg")) Bg = fields.ComponentOf<engine::Image>("Bg");
    if (fields.Has("FxAnimator")) FxAnimator = fields.ComponentOf<engine::Animator>("FxAnimator");
    if (fields.Has("Fxs"))
        for (engine::GameObject* fx : fields.Objects("Fxs")) Fxs.emplace_back(fx);
}

void SkillJsOccupationComponent::SetAlpha(float alpha) {
    for (engine::Image* image : {skillImage.Get(), Bg.Get()})
        if (image) image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, alpha));
}

void SkillJsOccupationComponent::Init(characters::PlayerCtrl* ctrl) {
    _ctrl = ctrl;
    // Half alpha is the same dimmed look that FrameStep gives a gauge that is not full.
    SetAlpha(0.5f);
}

void SkillJsOccupationComponent::FrameStep() {
    SkillJsComponent::FrameStep();
    // The counter reaches 5 on the fifth call and is reset, so the code below runs on one frame in
    // five.
    if (++_frame < kGaugeEveryFrames) return;
    _frame = 0;
    characters::PlayerCtrl* hero = _ctrl.Get();
    if (!hero) return;
    const std::shared_ptr<match::PlayerPrivateData> record = hero->ppData();
    // The cast makes the gauge a float division: 60 of 100 gives 0.6 and keeps the stick closed,
    // while 100 of 100 gives 1 and opens it.
    const float capacity = static_cast<float>(hero->MaxOccupation());
    // No capacity, no gauge: the job skill stays closed.
    const float gauge = record && capacity > 0.0f ? record->Occupation / capacity : 0.0f;
    if (engine::Image* fill = FillOccupation.Get()) fill->SetFillAmount(gauge);
    TOLV_JoyStick* stick = Js.Get();
    engine::Animator* ready = FxAnimator.Get();
    if (gauge < 1.0f) {
        if (stick) stick->SetEnable(false);
        // The animator's enabled flag remembers which look is on, so alpha and effects change only
        // when the gauge crosses full, while the stick is set on each refresh.
        if (ready && ready->enabled()) {
            SetAlpha(0.5f);
            ready->SetEnabled(false);
            for (engine::Ref<engine::GameObject>& fx : Fxs)
                core::CommonFunction::SetObjActive(fx.Get(), false);
        }
    } else {
        if (stick) stick->SetEnable(true);
        if (ready && !ready->enabled()) {
            SetAlpha(1.0f);
            ready->SetEnabled(true);
        }
    }
}

}  // namespace hud
