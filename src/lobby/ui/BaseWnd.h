#pragma once
// The common base of every lobby window: the window's scene object and the five operations
// the window framework calls. Windows are plain objects that live for the whole run; their
// scene objects belong to the lobby scene, so `wnd` tests as gone while no lobby is loaded.

#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace core {
class BaseMono;
}

namespace lobby {

class BaseWnd {
public:
    virtual ~BaseWnd() = default;

    engine::Ref<engine::GameObject> wnd;  // the window's scene object; gone until bound

    virtual void OnInit(engine::GameObject* obj) = 0;
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
    virtual void OnMidOpen() = 0;
    virtual void OnMidClose() = 0;

    // The window's class name, for reports.
    virtual std::string WndName() const = 0;
};

// The class name of a type without its namespace, for reports.
std::string ShortTypeName(const char* mangled);

// The open and close steps every window shares (`view` may be null: a window bound to an
// object without its view is reported and handled as a popup rather than failing).
//  open:  an unbound window only warns "未初始化" + its name; otherwise, unless `onlyWhenClosed`
//         finds it open already, shows its object and pushes a full-screen one on the stack;
//         then it counts as open.
//  close: an unbound window does nothing; otherwise hides its object, counts as closed and
//         pops a full-screen one from the stack (also when it was not open).
void OpenWnd(BaseWnd& window, bool& isOpen, const core::BaseMono* view, bool onlyWhenClosed);
void CloseWnd(BaseWnd& window, bool& isOpen, const core::BaseMono* view);

}  // namespace lobby
