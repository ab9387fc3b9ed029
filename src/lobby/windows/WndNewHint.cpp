/*
 * Puts a message on the toast, opens it and arms the timer that closes it again. Both Show
 * overloads set the label, then open, then tell the observer, which therefore hears of a toast
 * already on screen.
 */
#include "lobby/windows/WndNewHint.h"

#include "core/util/Check.h"
#include "core/util/CommonFunction.h"
#include "lobby/DataAccess.h"

namespace lobby {

void WneNewHintMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("txtMessage", txtMessage);
    binder.Bind("objCloseBg", objCloseBg);
}

void WndNewHint::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (mono) mono->EnsureBound();
}

void WndNewHint::Show(int languageId) {
    const std::string text = LanguageText(languageId);
    if (mono) core::CommonFunction::SetText(mono->txtMessage.Get(), text);
    OnOpen();
    if (shownObserver) shownObserver(languageId, text);
}

void WndNewHint::Show(std::string_view text) {
    if (mono) core::CommonFunction::SetText(mono->txtMessage.Get(), text);
    OnOpen();
    if (shownObserver) shownObserver(0, std::string(text));
}

std::string WndNewHint::Message() const {
    return mono && mono->txtMessage ? mono->txtMessage->text() : std::string();
}

void WndNewHint::OnOpen() {
    BaseWndSingleton::OnOpen();
    if (!wnd) return;
    auto* timers = core::TimerSystem::Inst();
    if (!core::Check(timers != nullptr, "WndNewHint.OnOpen", "no timer service: the toast stays open"))
        return;
    // The old timer goes before a new one is added; left running, it would cut the newer text
    // short.
    if (_thisTimer) timers->Remove(_thisTimer);
    _thisTimer = timers->AddTimer(kShowMs, [this] { OnClose(); });
}

void WndNewHint::OnClose() {
    BaseWndSingleton::OnClose();
    // A close from elsewhere also cancels the pending timer, which could otherwise close a later
    // toast early.
    if (_thisTimer) {
        if (auto* timers = core::TimerSystem::Inst()) timers->Remove(_thisTimer);
        _thisTimer.reset();
    }
}

}  // namespace lobby
