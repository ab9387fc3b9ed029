/*
 * Carries out the opening and closing of a window and shortens class names for reports. Both steps
 * update the caller's isOpen flag and touch MgrNewUI's stack only when the view has isALLWnd set.
 */
#include "lobby/ui/BaseWnd.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "core/util/BaseClasses.h"
#include "engine/Log.h"
#include "lobby/ui/MgrNewUI.h"

namespace lobby {

std::string ShortTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so std::free has to release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

namespace {

bool IsFullScreen(const BaseWnd& window, const core::BaseMono* view) {
    if (!view) {
        engine::Debug::LogError(window.WndName() + ": no view component on its object");
        return false;
    }
    return view->isALLWnd;
}

}  // namespace

void OpenWnd(BaseWnd& window, bool& isOpen, const core::BaseMono* view, bool onlyWhenClosed) {
    if (!window.wnd) {
        engine::Debug::LogWarning("未初始化" + window.WndName());
        return;
    }
    // Skipping an open window keeps it from being pushed on the stack again; with onlyWhenClosed
    // false it is shown and pushed regardless.
    if (!onlyWhenClosed || !isOpen) {
        window.wnd->SetActive(true);
        if (IsFullScreen(window, view)) MgrNewUI::Instance().AddBaseWnd(&window);
    }
    isOpen = true;
}

void CloseWnd(BaseWnd& window, bool& isOpen, const core::BaseMono* view) {
    if (!window.wnd) return;
    window.wnd->SetActive(false);
    isOpen = false;
    if (IsFullScreen(window, view)) MgrNewUI::Instance().DeleteBaseWnd(&window);
}

}  // namespace lobby
