#pragma once
// The lobby's confirmation dialogs. Each shows a message and stores an OK callback; they
// differ in what OK does with it:
//   WndNewConfirmation   runs and clears it; the dialog stays open (a second OK does nothing)
//   WndNewConfirmation2  runs and keeps it; the dialog stays open (every OK runs it)
//   WndNewConfirmation3  runs it, clears it and closes (yes / cancel buttons)
// Callers that keep the first two open close them from their callback.

#include <functional>
#include <string_view>

#include "engine/ui/Text.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

class WndNewConfirmationMono : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewConfirmationMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> btnClose;
    engine::Ref<engine::GameObject> objCloseBg;
    engine::Ref<engine::GameObject> btnOK;
    engine::Ref<engine::Text> txtMessage;
    engine::Ref<engine::Text> txtOK_Language;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewConfirmation3Mono : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewConfirmation3Mono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> btnYes;
    engine::Ref<engine::GameObject> btnCancel;
    engine::Ref<engine::Text> txtMessage;
    engine::Ref<engine::Text> txtYes_Language;
    engine::Ref<engine::Text> txtCancel_Language;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewConfirmation : public BaseWndSingleton<WndNewConfirmation, WndNewConfirmationMono> {
public:
    static constexpr int kOkText = 100501;
    void Show(std::string_view content, std::function<void()> clickOK);
    void OnInit(engine::GameObject* obj) override;
    void OnClickClose();
    void OnClickOK();
    bool HasCallback() const { return static_cast<bool>(_clickOK); }

private:
    std::function<void()> _clickOK;
};

class WndNewConfirmation2 : public BaseWndSingleton<WndNewConfirmation2, WndNewConfirmationMono> {
public:
    static constexpr int kOkText = 200202;
    void Show(std::string_view content, std::function<void()> clickOK);
    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
    void OnClickClose();
    void OnClickOK();
    // Callers that are done with the dialog drop its callback.
    void ClearCallback() { _clickOK = nullptr; }
    bool HasCallback() const { return static_cast<bool>(_clickOK); }

private:
    std::function<void()> _clickOK;
};

class WndNewConfirmation3 : public BaseWndSingleton<WndNewConfirmation3, WndNewConfirmation3Mono> {
public:
    static constexpr int kYesText = 101301;
    static constexpr int kCancelText = 101302;
    void Show(std::string_view content, std::function<void()> clickOK);
    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
    void OnClickClose();
    void OnClickOK();
    bool HasCallback() const { return static_cast<bool>(_clickOK); }

private:
    std::function<void()> _clickOK;
};

// The dialogs' button sound (one-shot 3 at volume 1).
void PlayDialogSound();

}  // namespace lobby
