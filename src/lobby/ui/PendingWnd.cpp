/*
 * Fills in for windows that have no registered library: one view class answers to many type names,
 * and one window class carries its name as data. OnInit binds the view, and Hand records what it
 * is given and then opens the window.
 */
#include "lobby/ui/PendingWnd.h"

#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/ui/UiLayout.h"

namespace lobby {

void PendingWndMono::RegisterAs(const std::string& typeName) {
    if (engine::ComponentRegistry::Has(typeName)) return;
    // The factory runs after RegisterAs has returned, so it captures its own copy of the name.
    engine::ComponentRegistry::Register(typeName, [typeName](engine::GameObject& go) -> engine::Component* {
        auto* view = go.AddComponent<PendingWndMono>();
        view->typeName = typeName;
        return view;
    });
}

void PendingWnd::OnInit(engine::GameObject* obj) {
    // State is reset before the null check, so binding to null also drops the previous view.
    wnd = obj;
    isOpen = false;
    mono = obj ? obj->GetComponent<PendingWndMono>() : nullptr;
    if (!obj) return;
    engine::ViewBinder binder(*obj, name);
    if (auto* close = binder.Find("btnClose"))
        core::CommonFunction::SetButtonClick(close, [this](engine::GameObject*) { OnClose(); });
}

void PendingWnd::Hand(std::string_view what) {
    lastHanded = std::string(what);
    engine::Debug::Log(name + " handed " + lastHanded);
    OnOpen();
}

}  // namespace lobby
