/*
 * Binds the overlay's label during init, before anything is written to it, so that each open can
 * fetch the wait text afresh.
 */
#include "lobby/windows/WndNewWait.h"

#include "core/util/CommonFunction.h"
#include "lobby/DataAccess.h"

namespace lobby {

void WndNewWait4::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (mono) mono->EnsureBound();
}

void WndNewWait4::OnOpen() {
    BaseWndSingleton::OnOpen();
    if (mono) core::CommonFunction::SetText(mono->txtWait_Language.Get(), LanguageText(kWaitText));
}

}  // namespace lobby
