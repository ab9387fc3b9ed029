#include "hud/CustomDepth.h"

namespace hud {

void CustomDepth::OnRefresh() {
    applied = order;
    ++refreshes;
}

void CustomDepth::ApplyFields(const engine::FieldReader& fields) {
    order = fields.Int("order", order);
    isUIPanel = fields.Bool("isUIPanel", isUIPanel);
}

void CustomDepth::Register() { engine::ComponentRegistry::Register<CustomDepth>(kTypeName); }

}  // namespace hud
