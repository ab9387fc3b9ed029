#pragma once
// The stand-in for a lobby window whose library is not built yet: it is bound, opened and
// closed by the framework like any window, closes from its "btnClose" control when it has
// one, and logs what callers hand it. Its view, PendingWndMono, is registered under the view
// class names of those windows until their libraries register their own.

#include <string>
#include <string_view>

#include "core/util/BaseClasses.h"
#include "engine/Handle.h"
#include "lobby/ui/BaseWnd.h"

namespace lobby {

class PendingWndMono : public core::BaseMono {
public:
    // Registers the view under `typeName` unless a real view class holds that name already.
    static void RegisterAs(const std::string& typeName);
    std::string_view TypeName() const override { return typeName; }

private:
    std::string typeName;
};

class PendingWnd : public BaseWnd {
public:
    explicit PendingWnd(std::string windowName) : name(std::move(windowName)) {}

    engine::Ref<PendingWndMono> mono;
    bool isOpen = false;

    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override { OpenWnd(*this, isOpen, mono.Get(), true); }
    void OnClose() override { CloseWnd(*this, isOpen, mono.Get()); }
    void OnMidOpen() override { OpenWnd(*this, isOpen, mono.Get(), false); }
    void OnMidClose() override { CloseWnd(*this, isOpen, mono.Get()); }
    std::string WndName() const override { return name; }

    // What a caller hands the window (its data operation's arguments, as text): logged, and
    // the window opens.
    void Hand(std::string_view what);
    const std::string& LastHanded() const { return lastHanded; }

private:
    std::string name;
    std::string lastHanded;
};

}  // namespace lobby
