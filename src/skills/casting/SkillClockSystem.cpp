/*
 * Counts a button's cooldown down and runs a stored action at its end. NeedShowClock sets the
 * length and starts it; Update and DecreaseCDTime both feed Step, which redraws the button or
 * hands over to EndCD. ReSetClick goes to EndCD directly, and _isCD decides whether time is
 * counted at all.
 */
#include "skills/casting/SkillClockSystem.h"

#include "core/util/DebugGame.h"
#include "core/util/NumberText.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>

namespace skills {

void SkillClockSystem::Register() {
    engine::ComponentRegistry::Register<SkillClockSystem>(kTypeName);
}

void SkillClockSystem::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("fillImage_Bg")) fillImage_Bg = fields.Object("fillImage_Bg");
    if (fields.Has("fillImage_T"))
        if (engine::GameObject* o = fields.Object("fillImage_T")) fillImage_T = &o->transform();
    if (fields.Has("showNum_Text")) showNum_Text = fields.ComponentOf<engine::Text>("showNum_Text");
}

engine::Image* SkillClockSystem::FillImage() const {
    engine::Transform* t = fillImage_T.Get();
    return t ? t->gameObject().GetComponent<engine::Image>() : nullptr;
}

// With t = 10 and tt = 0.2 the clock runs 8 seconds. With tt = 1 it starts at 0 and ends on the
// next step. The action of a replaced count-down is dropped without being run.
void SkillClockSystem::NeedShowClock(float t, float tt, std::function<void()> a) {
    core::DebugGame::Log("缩减CD冷却时间比例：" + core::numtext::FormatFloat(tt));
    if (engine::Transform* fill = fillImage_T.Get()) fill->gameObject().SetActive(true);
    endCDAction = std::move(a);
    maxCDTime = _countDown = (1.0f - tt) * t;
    _isCD = true;
}

void SkillClockSystem::Update() {
    if (_isCD) Step(engine::Time::deltaTime());
}

void SkillClockSystem::DecreaseCDTime(float dTime) {
    if (_isCD) Step(dTime);
}

void SkillClockSystem::ReSetClick() {
    EndCD();
}

void SkillClockSystem::Step(float dTime) {
    _countDown -= dTime;
    // Tested before the division below, so a count-down started with length zero ends here and is
    // never divided by.
    if (_countDown <= 0.0f) {
        EndCD();
        return;
    }
    if (engine::Image* image = FillImage()) image->SetFillAmount(_countDown / maxCDTime);
    // The whole part plus one: 7.4 shows 8 and 0.3 shows 1, so 0 does not appear while counting.
    if (engine::Text* text = showNum_Text.Get())
        text->SetText(std::to_string(static_cast<int>(_countDown) + 1));
}

void SkillClockSystem::EndCD() {
    // The flag, fill and text are reset before the action runs; done afterwards, they would switch
    // off a count-down that the action had just started.
    _isCD = false;
    if (engine::Transform* fill = fillImage_T.Get()) fill->gameObject().SetActive(false);
    if (engine::Text* text = showNum_Text.Get()) text->SetText("");
    // A copy: the action may start the clock again, which replaces the stored one.
    if (std::function<void()> action = endCDAction) action();
}

// Background time is real time that no frame counted: it comes off the count-down on return,
// at most down to zero, so the next frame ends it.
void SkillClockSystem::OnApplicationPause(bool paused) {
    if (paused) {
        lastPauseVessaRealtime = engine::Time::realtimeSinceStartup();
        return;
    }
    // With 8 seconds left, 5 seconds away leave 3 and 20 leave 0. An idle clock is adjusted too,
    // but runs no action because _isCD stays false.
    _countDown -= engine::Time::realtimeSinceStartup() - lastPauseVessaRealtime;
    if (_countDown < 0.0f) _countDown = 0.0f;
}

}  // namespace skills
