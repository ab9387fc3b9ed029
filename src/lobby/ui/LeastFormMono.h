#pragma once
// The view of a lobby window that so far has only its smallest form: its own view class name
// a "btnClose" control and, on confirmations, "btnOK" (absent on the full-screen screens).

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

template <const char* Name>
class LeastFormMono : public LobbyView {
public:
    static constexpr const char* kTypeName = Name;
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> btnClose;
    engine::Ref<engine::GameObject> btnOK;  // on the confirmations among them

protected:
    void BindControls(engine::ViewBinder& binder) override {
        btnClose = binder.Find("btnClose");
        btnOK = binder.Find("btnOK");
    }
};

}  // namespace lobby
