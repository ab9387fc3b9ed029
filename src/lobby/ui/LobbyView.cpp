/*
 * Binds a view's controls on the first call and keeps the binder's list of missing ones.
 */
#include "lobby/ui/LobbyView.h"

#include "engine/GameObject.h"

namespace lobby {

void LobbyView::EnsureBound() {
    if (bound) return;
    // Set before BindControls, so a nested call returns at once.
    bound = true;
    std::string viewName(TypeName());
    if (viewName.empty()) viewName = gameObject().name();
    engine::ViewBinder binder(gameObject(), viewName);
    BindControls(binder);
    missingControls = binder.missing();
}

}  // namespace lobby
