#pragma once
// A fresh engine with the UI types registered, and builders for small canvases: every
// rectangle made here is anchored at its parent's bottom-left corner with its pivot there,
// so on an overlay canvas of scale 1 its anchored position is its screen position.

#include <string>
#include <vector>

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace uitest {

class UiTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
    }

    engine::InputSystem& In() { return engine::Input::System(); }
    engine::EventSystem& Events() { return *engine::EventSystem::current(); }

    // A root overlay canvas (or a nested one under `parent`) with a ray-caster.
    engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, engine::Transform* parent = nullptr,
                                   bool overrideSorting = false, bool raycaster = true) {
        auto* go = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, parent);
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvas->overrideSorting = overrideSorting;
        if (parent) Fill(*go);
        if (raycaster) go->AddComponent<engine::GraphicRaycaster>();
        return go;
    }

    // A rectangle covering [x, x + w] x [y, y + h] of its parent, optionally with an image.
    engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                                 bool image = true) {
        auto* go = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, parent);
        auto& rt = Rect(*go);
        rt.SetAnchorMin(engine::Vec2(0.0f));
        rt.SetAnchorMax(engine::Vec2(0.0f));
        rt.SetPivot(engine::Vec2(0.0f));
        rt.SetSizeDelta(engine::Vec2(w, h));
        rt.SetAnchoredPosition(engine::Vec2(x, y));
        if (image) go->AddComponent<engine::Image>();
        return go;
    }

    static engine::RectTransform& Rect(engine::GameObject& go) {
        return static_cast<engine::RectTransform&>(go.transform());
    }

    // Stretches a rectangle over its whole parent.
    static void Fill(engine::GameObject& go) {
        auto& rt = Rect(go);
        rt.SetAnchorMin(engine::Vec2(0.0f));
        rt.SetAnchorMax(engine::Vec2(1.0f));
        rt.SetSizeDelta(engine::Vec2(0.0f));
        rt.SetAnchoredPosition(engine::Vec2(0.0f));
    }

    // Touch gestures, one frame per step.
    void Press(const engine::Vec2& p, int finger = 0) {
        In().BeginTouch(finger, p);
        Frames(1);
    }
    void MoveTo(const engine::Vec2& p, int finger = 0) {
        In().MoveTouch(finger, p);
        Frames(1);
    }
    void Release(int finger = 0) {
        In().EndTouch(finger);
        Frames(1);
    }
    void Tap(const engine::Vec2& p, int finger = 0) {
        Press(p, finger);
        Release(finger);
    }

    std::vector<std::string> HitNames(const engine::Vec2& p) {
        std::vector<std::string> out;
        for (const auto& r : Events().RaycastAll(p)) out.push_back(r.gameObject->name());
        return out;
    }
};

// Records the pointer events an object receives, as "Kind" strings.
class EventProbe : public engine::Component,
                   public engine::PointerDownHandler,
                   public engine::PointerUpHandler,
                   public engine::PointerClickHandler,
                   public engine::PointerEnterHandler,
                   public engine::PointerExitHandler,
                   public engine::InitializePotentialDragHandler,
                   public engine::BeginDragHandler,
                   public engine::DragHandler,
                   public engine::EndDragHandler,
                   public engine::DropHandler {
public:
    explicit EventProbe(std::vector<std::string>* journal = nullptr, std::string label = {})
        : shared(journal), tag(std::move(label)) {}
    std::vector<std::string> events;
    engine::Vec2 lastPosition{0.0f};

    void OnPointerDown(engine::PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("Click", e); }
    void OnPointerEnter(engine::PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Note("Exit", e); }
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { Note("InitDrag", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(engine::PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Note("EndDrag", e); }
    void OnDrop(engine::PointerEventData& e) override { Note("Drop", e); }

private:
    void Note(const char* kind, const engine::PointerEventData& e) {
        events.emplace_back(kind);
        lastPosition = e.position;
        if (shared) shared->push_back(tag + "." + kind);
    }
    std::vector<std::string>* shared;
    std::string tag;
};

}  // namespace uitest
