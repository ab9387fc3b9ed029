#include "lobby/ui/MgrNewUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "lobby/ui/PendingWnd.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/ui/WndSlots.h"

namespace lobby {

namespace {

bool IsSlot(std::string_view windowName) {
    return std::any_of(kLobbyWndSlots.begin(), kLobbyWndSlots.end(),
                       [&](const WndSlot& slot) { return slot.window == windowName; });
}

}  // namespace

MgrNewUI::MgrNewUI() = default;
MgrNewUI::~MgrNewUI() = default;

// The function-local static is built on first use, so a registration made during another unit's
// static initialisation still finds a constructed map.
std::map<std::string, MgrNewUI::WindowAccess, std::less<>>& MgrNewUI::Registry() {
    static std::map<std::string, WindowAccess, std::less<>> registry;
    return registry;
}

void MgrNewUI::RegisterWindow(std::string_view windowName, WindowAccess access) {
    Registry()[std::string(windowName)] = std::move(access);
}

bool MgrNewUI::IsRegistered(std::string_view windowName) {
    return Registry().count(windowName) > 0;
}

void MgrNewUI::AddBaseWnd(BaseWnd* window) {
    const size_t below = wndList.size();
    wndList.push_back(window);
    // The count was taken before the push: with two windows stacked, indices 0 and 1 are hidden
    // and the new one at 2 is left as it is.
    for (size_t i = 0; i < below; ++i)
        if (wndList[i]->wnd) wndList[i]->wnd->SetActive(false);
}

void MgrNewUI::DeleteBaseWnd(BaseWnd* window) {
    if (auto it = std::find(wndList.begin(), wndList.end(), window); it != wndList.end()) wndList.erase(it);
    // Runs even when the window was not found or sat below the top.
    if (!wndList.empty() && wndList.back()->wnd) wndList.back()->wnd->SetActive(true);
}

BaseWnd* MgrNewUI::Window(std::string_view windowName) {
    if (auto it = Registry().find(windowName); it != Registry().end()) return &it->second();
    if (!IsSlot(windowName)) return nullptr;
    auto it = pending.find(windowName);
    if (it == pending.end())
        it = pending.emplace(std::string(windowName), std::make_unique<PendingWnd>(std::string(windowName)))
                 .first;
    return it->second.get();
}

void MgrNewUI::Init(WndNewMono* rootView) {
    if (!rootView) return;
    InitDown = false;
    wndList.clear();
    for (const WndSlot& slot : kLobbyWndSlots) Window(slot.window)->OnInit(rootView->View(slot.viewField));
    wndList.push_back(Window("WndNewMain"));
    InitDown = true;
}

}  // namespace lobby
