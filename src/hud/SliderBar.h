#pragma once
// Small progress widgets of the battle HUD that follow arena objects on screen: capture
// rings, cooldown rings and boxes, box health, the teleport pad's charge-up ring and a
// capture button that is pressable only while the local hero holds a crystal.
// SliderBarManager hands them out from one pool per type and keeps those in use under a
// combined key (the caller's key + type x 10000); SingleSliderBar is one widget.

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace hud {

// The value is also the pool key; NONE is ignored by every operation.
enum class SliderBarType {
    CircleCD = 0,
    Circle = 1,
    BoxCD = 2,
    Box = 3,
    Button = 4,
    ColorfulOpen = 5,
    HP = 6,
    NONE = 7,
    Length = 8
};

// The template of a type ("" for NONE and beyond).
const char* SliderBarTemplate(SliderBarType type);

class SingleSliderBar : public engine::Component {
public:
    static constexpr const char* kTypeName = "SingleSliderBar";
    std::string_view TypeName() const override { return kTypeName; }

    void Init(engine::GameObject* t);
    // Also makes the yes image the click target of the action and shows the crystal state.
    void Init(engine::GameObject* t, std::function<void()> act);
    void SetButtonState(bool yes);
    void ButtonClick(engine::GameObject* go);
    void UpdateValue(float f);
    void UpdateValueText(float f, const std::string& text);
    float Fill() const;
    std::string ShownText() const;
    bool ButtonYesShown() const;

    SliderBarType barType = SliderBarType::NONE;
    engine::Ref<engine::GameObject> sliderImage;     // the fill (an image)
    engine::Ref<engine::GameObject> buttonYesImage;  // pressable look; the click target
    engine::Ref<engine::GameObject> buttonNoImage;   // greyed look
    engine::Ref<engine::GameObject> showText;        // the number or time beside the fill
    engine::Ref<engine::GameObject> target;          // the arena object followed
    std::function<void()> buttonAction;

protected:
    void Awake() override;
    void ApplyFields(const engine::FieldReader& fields) override;
    // After the frame's updates: to the main camera's screen point of the target.
    void LateUpdate() override;

private:
    std::string sliderImagePath, buttonYesPath, buttonNoPath, showTextPath;
};

class SliderBarManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SliderBarManager";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* kTakenKey = "注册滚动条出错：";
    static SliderBarManager* instance() { return _instance.Get(); }
    static int CombinedKey(int key, SliderBarType type) { return key + static_cast<int>(type) * 10000; }

    void RegisterSlider(int key, engine::GameObject* target, SliderBarType targetType);
    void RegisterSlider(int key, engine::GameObject* target, SliderBarType targetType,
                        std::function<void()> buttonAct);
    bool IsSliderExist(int key, SliderBarType targetType) const;
    // Registers a widget first when none is there, then writes the fill (and text) its type shows.
    void UpdateSlider(int key, engine::GameObject* target, float sliderValue, const std::string& showtxt,
                      SliderBarType sbType);
    void RecycleSlider(int key, SliderBarType sbType);
    // An idle widget of the type, or one made from its template under the HUD's upper layer.
    SingleSliderBar* GetOne(SliderBarType barType);
    // The local hero's crystal count: every button in use shows whether it can be pressed.
    void OnCrystalUpdate(int nowCount);

    SingleSliderBar* Get(int key, SliderBarType type) const;
    size_t IdleCount(SliderBarType type) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine IE_RegisterCrystal();
    SingleSliderBar* Store(int key, engine::GameObject* target, SliderBarType type);

    static inline engine::Ref<SliderBarManager> _instance;
    std::map<int, engine::Ref<SingleSliderBar>> sliderManager;
    std::map<int, std::deque<engine::Ref<SingleSliderBar>>> sliderPool_Dict;
    int crystalToken = 0;
};

void RegisterSliderBarComponents();

}  // namespace hud
