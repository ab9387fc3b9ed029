/*
 * Runs three confirmation windows that differ in how they treat their callback. Show fills in the
 * texts, stores the callback and opens the window, and the buttons lead to OnClickOK or
 * OnClickClose. The first and third windows give up the callback before running it, so it runs at
 * most once per Show, while the second keeps it for further presses. Only the third closes itself
 * after OK; in the other two the callback has to close the window if that is wanted.
 */
#include "lobby/windows/WndNewConfirmation.h"

#include "core/audio/MgrMusic.h"
#include "core/util/CommonFunction.h"
#include "lobby/DataAccess.h"

namespace lobby {

using core::CommonFunction;

void PlayDialogSound() {
    if (auto* music = core::MgrMusic::Instance()) music->SoundPlayShot(3, 1.0f);
}

void WndNewConfirmationMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("btnClose", btnClose);
    binder.Bind("objCloseBg", objCloseBg);
    binder.Bind("btnOK", btnOK);
    binder.Bind("txtMessage", txtMessage);
    binder.Bind("txtOK_Language", txtOK_Language);
}

void WndNewConfirmation3Mono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("btnYes", btnYes);
    binder.Bind("btnCancel", btnCancel);
    binder.Bind("txtMessage", txtMessage);
    binder.Bind("txtYes_Language", txtYes_Language);
    binder.Bind("txtCancel_Language", txtCancel_Language);
}

namespace {

// Works for any window whose view has these three controls. The handlers hold the window by
// reference, so it must outlive its buttons. A click on the background object counts as a close.
template <class Window>
void WireOkClose(Window& window) {
    if (!window.mono) return;
    window.mono->EnsureBound();
    CommonFunction::SetButtonClick(window.mono->btnClose.Get(),
                                   [&window](engine::GameObject*) { window.OnClickClose(); });
    CommonFunction::SetButtonClick(window.mono->objCloseBg.Get(),
                                   [&window](engine::GameObject*) { window.OnClickClose(); });
    CommonFunction::SetButtonClick(window.mono->btnOK.Get(),
                                   [&window](engine::GameObject*) { window.OnClickOK(); });
}

template <class Window>
void FillConfirmation(Window& window, int okText, std::string_view content) {
    // Without a view the texts are skipped, but Show still stores the callback and opens the
    // window.
    if (!window.mono) return;
    CommonFunction::SetText(window.mono->txtOK_Language.Get(), LanguageText(okText));
    CommonFunction::SetText(window.mono->txtMessage.Get(), content);
}

}  // namespace

// ---- WndNewConfirmation

void WndNewConfirmation::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    WireOkClose(*this);
}

void WndNewConfirmation::Show(std::string_view content, std::function<void()> clickOK) {
    FillConfirmation(*this, kOkText, content);
    _clickOK = std::move(clickOK);
    OnOpen();
}

void WndNewConfirmation::OnClickClose() {
    // This window plays its sound on closing, whereas the other two play theirs on opening and
    // close silently.
    PlayDialogSound();
    OnClose();
}

void WndNewConfirmation::OnClickOK() {
    PlayDialogSound();
    if (!_clickOK) return;
    // The stored callback is emptied before the call, so a second press does nothing, and a
    // callback that calls Show again can store a new one without losing it.
    auto callback = std::move(_clickOK);
    _clickOK = nullptr;
    callback();
}

// ---- WndNewConfirmation2

void WndNewConfirmation2::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    WireOkClose(*this);
}

void WndNewConfirmation2::Show(std::string_view content, std::function<void()> clickOK) {
    FillConfirmation(*this, kOkText, content);
    _clickOK = std::move(clickOK);
    OnOpen();
}

// Placed in OnOpen so that the sound also plays when the window is opened without Show.
void WndNewConfirmation2::OnOpen() {
    PlayDialogSound();
    BaseWndSingleton::OnOpen();
}

void WndNewConfirmation2::OnClickClose() {
    OnClose();
}

void WndNewConfirmation2::OnClickOK() {
    PlayDialogSound();
    if (!_clickOK) return;
    auto callback = _clickOK;  // a copy: the callback may clear or replace the stored one
    callback();
}

// ---- WndNewConfirmation3

void WndNewConfirmation3::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (!mono) return;
    mono->EnsureBound();
    CommonFunction::SetButtonClick(mono->btnYes.Get(), [this](engine::GameObject*) { OnClickOK(); });
    CommonFunction::SetButtonClick(mono->btnCancel.Get(), [this](engine::GameObject*) { OnClickClose(); });
}

void WndNewConfirmation3::Show(std::string_view content, std::function<void()> clickOK) {
    if (mono) {
        CommonFunction::SetText(mono->txtYes_Language.Get(), LanguageText(kYesText));
        CommonFunction::SetText(mono->txtCancel_Language.Get(), LanguageText(kCancelText));
        CommonFunction::SetText(mono->txtMessage.Get(), content);
    }
    _clickOK = std::move(clickOK);
    OnOpen();
}

void WndNewConfirmation3::OnOpen() {
    PlayDialogSound();
    BaseWndSingleton::OnOpen();
}

void WndNewConfirmation3::OnClickClose() {
    OnClose();
}

void WndNewConfirmation3::OnClickOK() {
    PlayDialogSound();
    if (!_clickOK) return;
    auto callback = std::move(_clickOK);
    _clickOK = nullptr;
    callback();
    // Closing comes after the callback, so a callback that calls Show on this same window can't
    // keep it open. With no callback stored, the early return above leaves the window open.
    OnClose();
}

}  // namespace lobby
