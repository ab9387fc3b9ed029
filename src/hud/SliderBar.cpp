/*
 * Shows pooled progress widgets that follow world objects on the screen. The manager files each
 * active widget under a number combined from the caller's key and the type. UpdateSlider registers
 * a widget on first use and then sets its fill, while RecycleSlider hides it and queues it by
 * type; GetOne looks in that queue before it instantiates a template. Each widget places itself at
 * its target's screen point in LateUpdate. A crystal listener on the local hero switches the
 * Button widgets between their yes and no images.
 */
#include "hud/SliderBar.h"

#include "battle/MyGameManager.h"
#include "characters/PlayerCtrl.h"
#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace hud {

namespace {

engine::GameObject* ChildAt(const engine::Transform& root, const std::string& path) {
    // An empty path stands for a part the template does not have; its handle stays null and the
    // methods that use it skip it.
    if (path.empty()) return nullptr;
    engine::Transform* t = root.Find(path);
    return t ? &t->gameObject() : nullptr;
}

bool Ignored(SliderBarType type) {
    return type == SliderBarType::NONE;
}

}  // namespace

const char* SliderBarTemplate(SliderBarType type) {
    switch (type) {
        case SliderBarType::CircleCD:
            return "SingleSliderBar_CircleCD";
        case SliderBarType::Circle:
            return "SingleSliderBar_Circle";
        case SliderBarType::BoxCD:
            return "SingleSliderBar_BoxCD";
        case SliderBarType::Box:
            return "SingleSliderBar_Box";
        case SliderBarType::Button:
            return "SingleSliderBar_Button";
        case SliderBarType::ColorfulOpen:
            return "SingleSliderBar_ColorfulOpen";
        case SliderBarType::HP:
            return "SingleSliderBar_HP";
        // Types without a case of their own, NONE among them, get an empty name. GetOne turns NONE
        // away before it asks for a template.
        default:
            return "";
    }
}

// ---- one widget

void SingleSliderBar::ApplyFields(const engine::FieldReader& fields) {
    // The current path is passed as the fallback, so a field the data lacks keeps its default.
    sliderImagePath = fields.String("sliderImage", sliderImagePath);
    buttonYesPath = fields.String("buttonYesImage", buttonYesPath);
    buttonNoPath = fields.String("buttonNoImage", buttonNoPath);
    showTextPath = fields.String("showText", showTextPath);
}

// The paths are resolved once, here, so changing a path afterwards does not move the handles.
void SingleSliderBar::Awake() {
    sliderImage = ChildAt(transform(), sliderImagePath);
    buttonYesImage = ChildAt(transform(), buttonYesPath);
    buttonNoImage = ChildAt(transform(), buttonNoPath);
    showText = ChildAt(transform(), showTextPath);
}

void SingleSliderBar::Init(engine::GameObject* t) {
    target = t;
}

void SingleSliderBar::Init(engine::GameObject* t, std::function<void()> act) {
    target = t;
    buttonAction = std::move(act);
    // The click handler holds a handle, so a click that arrives after the widget is destroyed does
    // nothing.
    engine::Ref<SingleSliderBar> self(this);
    core::CommonFunction::SetButtonClick(buttonYesImage.Get(), [self](engine::GameObject* go) {
        if (SingleSliderBar* bar = self.Get()) bar->ButtonClick(go);
    });
    const characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    // The state is set from the current count because OnCrystalUpdate runs only when the hero
    // reports one. Without a local hero the button shows its no image.
    SetButtonState(local && local->playerCrystalNum > 0);
}

// The two images get opposite states, so when both exist exactly one of them is active.
void SingleSliderBar::SetButtonState(bool yes) {
    if (engine::GameObject* on = buttonYesImage.Get()) on->SetActive(yes);
    if (engine::GameObject* off = buttonNoImage.Get()) off->SetActive(!yes);
}

bool SingleSliderBar::ButtonYesShown() const {
    const engine::GameObject* on = buttonYesImage.Get();
    return on && on->activeSelf();
}

void SingleSliderBar::ButtonClick(engine::GameObject* /*go*/) {
    if (buttonAction) buttonAction();
}

void SingleSliderBar::UpdateValue(float f) {
    if (engine::GameObject* go = sliderImage.Get())
        if (auto* image = go->GetComponent<engine::Image>()) image->SetFillAmount(f);
}

void SingleSliderBar::UpdateValueText(float f, const std::string& text) {
    UpdateValue(f);
    if (engine::GameObject* go = showText.Get())
        if (auto* label = go->GetComponent<engine::Text>()) label->SetText(text);
}

float SingleSliderBar::Fill() const {
    const engine::GameObject* go = sliderImage.Get();
    const auto* image = go ? go->GetComponent<engine::Image>() : nullptr;
    return image ? image->fillAmount() : 0.0f;
}

std::string SingleSliderBar::ShownText() const {
    const engine::GameObject* go = showText.Get();
    const auto* label = go ? go->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : std::string();
}

void SingleSliderBar::LateUpdate() {
    // A target that is gone leaves the widget where it was until it is recycled.
    const engine::GameObject* t = target.Get();
    const engine::Camera* camera = engine::Camera::main();
    if (!t || !camera) return;
    transform().SetPosition(camera->WorldToScreenPoint(t->transform().position()));
}

// ---- the manager

void SliderBarManager::Awake() {
    _instance = this;
    // Indexing creates an empty queue for each type number from 0 up to and including NONE.
    for (int type = 0; type <= static_cast<int>(SliderBarType::NONE); ++type) sliderPool_Dict[type];
}

void SliderBarManager::Start() {
    StartCoroutine(IE_RegisterCrystal());
}

engine::Routine SliderBarManager::IE_RegisterCrystal() {
    while (!characters::PlayerCtrl::LocalPlayerInstance()) co_await engine::NextFrame();
    // The listener outlives this routine, so it reaches the manager through a handle that reads
    // null once the manager is destroyed.
    engine::Ref<SliderBarManager> self(this);
    crystalToken = characters::PlayerCtrl::LocalPlayerInstance()->RegisterCrystalUpdate([self](int count) {
        if (SliderBarManager* m = self.Get()) m->OnCrystalUpdate(count);
    });
}

void SliderBarManager::OnDestroy() {
    if (characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance(); local && crystalToken)
        local->UnRegisterCrystalUpdate(crystalToken);
    crystalToken = 0;
    // The slot is cleared only while it still points here, so a newer manager that has taken it
    // over stays registered.
    if (_instance.Get() == this) _instance = nullptr;
}

SingleSliderBar* SliderBarManager::Store(int key, engine::GameObject* target, SliderBarType type) {
    const int combined = CombinedKey(key, type);
    // An entry whose widget was destroyed does not count as taken: its handle tests false, and the
    // assignment below replaces it. A live one is logged and refused, so the first registration
    // under a key keeps its target.
    if (sliderManager.count(combined) && sliderManager[combined]) {
        engine::Debug::LogError(std::string(kTakenKey) + std::to_string(combined));
        return nullptr;
    }
    // The widget is filed only after GetOne succeeds, so a failed instantiation leaves no entry
    // under the key.
    SingleSliderBar* bar = GetOne(type);
    if (!bar) return nullptr;
    bar->Init(target);
    sliderManager[combined] = bar;
    return bar;
}

void SliderBarManager::RegisterSlider(int key, engine::GameObject* target, SliderBarType targetType) {
    if (Ignored(targetType)) return;
    Store(key, target, targetType);
}

void SliderBarManager::RegisterSlider(int key, engine::GameObject* target, SliderBarType targetType,
                                      std::function<void()> buttonAct) {
    if (Ignored(targetType)) return;
    // Store has already set the target; this second Init adds the click action and the first
    // button state. When Store refuses, the action is dropped.
    if (SingleSliderBar* bar = Store(key, target, targetType)) bar->Init(target, std::move(buttonAct));
}

bool SliderBarManager::IsSliderExist(int key, SliderBarType targetType) const {
    auto it = sliderManager.find(CombinedKey(key, targetType));
    // The handle is tested as well as the entry, so a widget destroyed while registered counts as
    // missing and UpdateSlider makes a new one.
    return it != sliderManager.end() && it->second;
}

SingleSliderBar* SliderBarManager::Get(int key, SliderBarType type) const {
    auto it = sliderManager.find(CombinedKey(key, type));
    return it == sliderManager.end() ? nullptr : it->second.Get();
}

size_t SliderBarManager::IdleCount(SliderBarType type) const {
    auto it = sliderPool_Dict.find(static_cast<int>(type));
    return it == sliderPool_Dict.end() ? 0 : it->second.size();
}

void SliderBarManager::UpdateSlider(int key, engine::GameObject* target, float sliderValue,
                                    const std::string& showtxt, SliderBarType sbType) {
    if (Ignored(sbType)) return;
    if (!IsSliderExist(key, sbType)) RegisterSlider(key, target, sbType);
    // Still null when the registration could not get a widget, in which case this update is
    // dropped and the next one tries again.
    SingleSliderBar* bar = Get(key, sbType);
    if (!bar) return;
    switch (sbType) {
        case SliderBarType::CircleCD:
        case SliderBarType::BoxCD:
        case SliderBarType::HP:
            bar->UpdateValueText(sliderValue, showtxt);
            break;
        case SliderBarType::Circle:
        case SliderBarType::Box:
        case SliderBarType::ColorfulOpen:
            bar->UpdateValue(sliderValue);
            break;
        // A Button widget has no progress to show, so an update only makes sure that it exists.
        default:
            break;
    }
}

void SliderBarManager::RecycleSlider(int key, SliderBarType sbType) {
    if (Ignored(sbType)) return;
    auto it = sliderManager.find(CombinedKey(key, sbType));
    if (it == sliderManager.end()) return;
    if (SingleSliderBar* bar = it->second.Get()) {
        bar->gameObject().SetActive(false);
        // Widgets join at the back and GetOne takes from the front, so the one idle longest is
        // reused first.
        sliderPool_Dict[static_cast<int>(sbType)].emplace_back(bar);
    }
    // The entry goes even when its widget is already destroyed, which frees the key for a new
    // registration.
    sliderManager.erase(it);
}

SingleSliderBar* SliderBarManager::GetOne(SliderBarType barType) {
    // NONE also marks the end of the range: valid types run from 0 up to, but not including, its
    // number.
    if (static_cast<int>(barType) < 0 || static_cast<int>(barType) >= static_cast<int>(SliderBarType::NONE))
        return nullptr;
    std::deque<engine::Ref<SingleSliderBar>>& idle = sliderPool_Dict[static_cast<int>(barType)];
    // Dead handles are popped and passed over until a live widget turns up; if the queue runs
    // empty, a new one is instantiated below.
    while (!idle.empty()) {
        SingleSliderBar* bar = idle.front().Get();
        idle.pop_front();
        if (!bar) continue;  // destroyed with its layer meanwhile
        bar->gameObject().SetActive(true);
        return bar;
    }
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    engine::GameObject* layer = mgr ? mgr->Ins_Layer_Top_2.Get() : nullptr;
    engine::GameObject* go =
        engine::Resources::Instantiate(SliderBarTemplate(barType), layer ? &layer->transform() : nullptr);
    if (!go) return nullptr;
    go->transform().SetLocalScale(engine::Vec3(1.0f));
    SingleSliderBar* bar = go->GetComponent<SingleSliderBar>();
    // A template that does not carry the component gets one added, so callers can rely on a
    // non-null result from here on.
    if (!bar) bar = go->AddComponent<SingleSliderBar>();
    // OnCrystalUpdate picks out Button widgets by this value. A reused widget keeps it unchanged,
    // since the idle queues are separate for each type.
    bar->barType = barType;
    return bar;
}

void SliderBarManager::OnCrystalUpdate(int nowCount) {
    // Idle widgets are not visited here; the Init that takes an action sets their state anew when
    // they are reused.
    for (auto& [key, ref] : sliderManager)
        if (SingleSliderBar* bar = ref.Get(); bar && bar->barType == SliderBarType::Button)
            bar->SetButtonState(nowCount > 0);
}

void RegisterSliderBarComponents() {
    engine::ComponentRegistry::Register<SingleSliderBar>(SingleSliderBar::kTypeName);
    engine::ComponentRegistry::Register<SliderBarManager>(SliderBarManager::kTypeName);
}

}  // namespace hud
