#pragma once
// The count-down on a skill button while its skill cools down: a radial fill that empties and
// the remaining whole seconds. It keeps its own time (it never reads the skill's next usable
// time), so it can drift from the skill it shows; time spent in the background is taken off
// on return. A button without its fill image or text still counts and still runs its action.

#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace skills {

class SkillClockSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillClockSystem";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    engine::Ref<engine::GameObject> fillImage_Bg;  // the clock's background; the clock leaves it alone
    engine::Ref<engine::Transform> fillImage_T;    // shown while counting; its Image's fill is the share left
    engine::Ref<engine::Text> showNum_Text;        // the remaining whole seconds

    float countDown() const { return _countDown; }  // seconds left
    void SetCountDown(float value) { _countDown = value; }
    bool isCD() const { return _isCD; }  // counting
    void SetIsCD(bool value) { _isCD = value; }

    float maxCDTime = 3600.0f;            // seconds: the full length of the current count-down
    std::function<void()> endCDAction;    // run at every end or reset; it stays stored
    float lastPauseVessaRealtime = 0.0f;  // real seconds since start when the app was paused

    // Counts (1 - tt) x t seconds with `a` to run at the end; replaces a running count-down.
    void NeedShowClock(float t, float tt, std::function<void()> a);
    // Shortens a running count-down as one frame of dTime would; an idle clock ignores it.
    void DecreaseCDTime(float dTime);
    // Ends the count-down now, running or not: hides the fill, empties the text, runs the action.
    void ReSetClick();

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void ApplyFields(const engine::FieldReader& fields) override;

private:
    void Step(float dTime);
    void EndCD();
    engine::Image* FillImage() const;

    float _countDown = 0.0f;
    bool _isCD = false;
};

}  // namespace skills
