#pragma once
// A lobby window: one object of the window class T1, created on first use, bound to a view
// component T2 (a core::BaseMono) that sits on the window's scene object.
//
// Opening shows the scene object and, for a full-screen view (isALLWnd), pushes the window on
// MgrNewUI's stack, which hides the full-screen windows below; opening an open window changes
// nothing. Closing hides it and pops it (full-screen views), which shows the window below.
// Windows override OnInit, OnOpen and OnClose and call these base operations in each.

#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "core/util/BaseClasses.h"
#include "lobby/ui/BaseWnd.h"

namespace lobby {

template <class T1, class T2>
class BaseWndSingleton : public BaseWnd {
public:
    static T1& Instance() {
        if (!instance) instance = new T1();
        return *instance;
    }

    engine::Ref<T2> mono;      // the bound view; gone when the object had none or died
    bool isOpen = false;       // read by callers to avoid opening twice
    bool isAddUiStack = true;  // nothing reads it

    // The scene object's own active flag.
    bool IsShow() const { return wnd && wnd->activeSelf(); }

    void OnInit(engine::GameObject* obj) override {
        wnd = obj;
        isOpen = false;
        mono = obj ? obj->GetComponent<T2>() : nullptr;
    }

    void OnOpen() override { OpenWnd(*this, isOpen, mono.Get(), true); }
    void OnClose() override { CloseWnd(*this, isOpen, mono.Get()); }
    // Like OnOpen without the open test: shows and (full-screen) pushes every time.
    void OnMidOpen() override { OpenWnd(*this, isOpen, mono.Get(), false); }
    void OnMidClose() override { CloseWnd(*this, isOpen, mono.Get()); }

    std::string WndName() const override { return ShortTypeName(typeid(T1).name()); }

protected:
    BaseWndSingleton() = default;

private:
    static inline T1* instance = nullptr;  // kept to the end of the run on purpose
};

}  // namespace lobby
