#include "lobby/windows/WndNewMain.h"

namespace lobby {

void WndNewMainMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("objGold", objGold);
    binder.Bind("objDiamond", objDiamond);
    binder.Bind("objParentFly", objParentFly);
    binder.Bind("txtGold", txtGold);
    binder.Bind("txtDiamond", txtDiamond);
}

void WndNewMain::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (mono) mono->EnsureBound();
}

}  // namespace lobby
