/*
 * Applies one sorting order either to a canvas on the object or to the renderers under it, on
 * start and on request.
 */
#include "hud/CustomDepth.h"

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace hud {

void CustomDepth::OnRefresh() {
    ++refreshes;
    engine::GameObject& go = gameObject();
    if (isUIPanel) {
        engine::Canvas* canvas = go.GetComponent<engine::Canvas>();
        // Added only when absent, so repeated refreshes reuse the same canvas.
        if (!canvas) canvas = go.AddComponent<engine::Canvas>();
        // Without the override a nested canvas would sort with its parent and ignore `order`.
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
        if (!go.GetComponent<engine::GraphicRaycaster>()) go.AddComponent<engine::GraphicRaycaster>();
        return;
    }
    for (engine::Renderer* renderer : go.GetComponentsInChildren<engine::Renderer>(true))
        renderer->sortingOrder = order;
}

void CustomDepth::ApplyFields(const engine::FieldReader& fields) {
    order = fields.Int("order", order);
    isUIPanel = fields.Bool("isUIPanel", isUIPanel);
}

void CustomDepth::Register() {
    engine::ComponentRegistry::Register<CustomDepth>(kTypeName);
}

}  // namespace hud
