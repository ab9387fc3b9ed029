#pragma once
// The lobby's window manager: binds the 45 lobby windows to their views when the lobby scene
// starts and keeps the stack of full-screen windows (bottom first). Opening a full-screen
// window hides every full-screen window below it; closing it shows the one below again.
//
// Windows reach the manager through a table that each window library fills when it registers
// (RegisterWindow), so the lobby binds windows of libraries it does not link. A slot no
// library registered is bound to a stand-in (PendingWnd) that opens and closes and logs what
// it is handed, until its library exists.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/BaseMgrSingleton.h"
#include "lobby/ui/BaseWnd.h"

namespace lobby {

class PendingWnd;
class WndNewMono;

class MgrNewUI : public core::BaseMgrSingleton<MgrNewUI> {
public:
    using WindowAccess = std::function<BaseWnd&()>;

    MgrNewUI();
    ~MgrNewUI();

    std::vector<BaseWnd*> wndList;  // the full-screen stack, bottom first
    bool InitDown = false;          // the windows are bound (cleared when the lobby scene ends)
    int wndListOpenCount = 0;       // nothing uses it

    // Makes a window known under its class name (one of the 45 slots); a later registration
    // of the same name replaces the earlier one.
    static void RegisterWindow(std::string_view windowName, WindowAccess access);
    static bool IsRegistered(std::string_view windowName);

    // Appends the window and hides the scene objects of every window below it.
    void AddBaseWnd(BaseWnd* window);
    // Removes the first occurrence of the window and shows the new top, if any.
    void DeleteBaseWnd(BaseWnd* window);
    // Binds the 45 windows to the views the root view holds, in the fixed order, and starts
    // the stack with WndNewMain. No root view: nothing changes.
    void Init(WndNewMono* rootView);
    void Clear() {}

    // The window bound in a slot by its class name (registered or stand-in); null for a name
    // that is no slot.
    BaseWnd* Window(std::string_view windowName);

private:
    static std::map<std::string, WindowAccess, std::less<>>& Registry();
    std::map<std::string, std::unique_ptr<PendingWnd>, std::less<>> pending;
};

}  // namespace lobby
