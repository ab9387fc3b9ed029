/*
 * Loads the view references into an array indexed like kRootViewFields, and answers lookups by
 * field name or by window name through the slot table. On enable it switches off the raycaster of
 * the enclosing canvas and leaves a coroutine to switch it back on.
 */
#include "lobby/ui/WndNewMono.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"

namespace lobby {

namespace {

constexpr float kTouchBlockSeconds = 0.5f;

// Linear search; -1 marks an unknown field, which View turns into null before indexing.
int FieldIndex(std::string_view field) {
    auto it = std::find(kRootViewFields.begin(), kRootViewFields.end(), field);
    return it == kRootViewFields.end() ? -1 : static_cast<int>(it - kRootViewFields.begin());
}

engine::GraphicRaycaster* CanvasRaycaster(const engine::GameObject& go) {
    auto* canvas = go.GetComponentInParent<engine::Canvas>(true);
    return canvas ? canvas->gameObject().GetComponent<engine::GraphicRaycaster>() : nullptr;
}

}  // namespace

void WndNewMono::Register() {
    engine::ComponentRegistry::Register<WndNewMono>(kTypeName);
}

engine::GameObject* WndNewMono::View(std::string_view field) const {
    const int i = FieldIndex(field);
    return i < 0 ? nullptr : views[static_cast<size_t>(i)].Get();
}

engine::GameObject* WndNewMono::ViewOfWindow(std::string_view windowName) const {
    for (const WndSlot& slot : kLobbyWndSlots)
        if (slot.window == windowName) return View(slot.viewField);
    return nullptr;
}

void WndNewMono::ApplyFields(const engine::FieldReader& fields) {
    UIListener = fields.ComponentOf<engine::AudioListener>("UIListener");
    // Position i in the array belongs to field name i. View uses the same index, so both must go
    // on reading the same table.
    for (size_t i = 0; i < kRootViewFields.size(); ++i) views[i] = fields.Object(kRootViewFields[i]);
}

void WndNewMono::OnEnable() {
    if (auto* raycaster = CanvasRaycaster(gameObject())) raycaster->SetEnabled(false);
    StartCoroutine("IE_ChangeMaster", IE_ChangeMaster());
}

engine::Routine WndNewMono::IE_ChangeMaster() {
    co_await engine::WaitForSeconds(kTouchBlockSeconds);
    // The raycaster is looked up again after the wait instead of being kept across the suspension,
    // so one that is gone by then is simply skipped.
    if (auto* raycaster = CanvasRaycaster(gameObject())) raycaster->SetEnabled(true);
}

}  // namespace lobby
