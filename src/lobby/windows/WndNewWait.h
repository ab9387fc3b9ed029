#pragma once
// The plain wait overlays. WndNewWait3 covers the first lobby start while the data loads;
// WndNewWait4 covers the preparation of an endless-mode room (the launcher opens and closes
// it); WndNewWait2 is bound but nothing opens it. WndNewWait2 and WndNewWait3 share one view
// class, each with a view object of its own.

#include <string_view>

#include "engine/ui/Text.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

class WndNewWaitMono2 : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewWaitMono2";
    std::string_view TypeName() const override { return kTypeName; }

protected:
    void BindControls(engine::ViewBinder&) override {}
};

class WndNewWaitMono4 : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewWaitMono4";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Text> txtWait_Language;

protected:
    void BindControls(engine::ViewBinder& binder) override {
        binder.Bind("txtWait_Language", txtWait_Language);
    }
};

class WndNewWait2 : public BaseWndSingleton<WndNewWait2, WndNewWaitMono2> {};
class WndNewWait3 : public BaseWndSingleton<WndNewWait3, WndNewWaitMono2> {};

class WndNewWait4 : public BaseWndSingleton<WndNewWait4, WndNewWaitMono4> {
public:
    static constexpr int kWaitText = 1079;
    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
};

}  // namespace lobby
