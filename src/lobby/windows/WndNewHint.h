#pragma once
// The lobby toast: one line of text that closes itself one second after it was last shown.
// A Show while the toast is open replaces the text and restarts the one close timer, so every
// text stays its full second.

#include <functional>
#include <string>
#include <string_view>

#include "core/timers/TimerSystem.h"
#include "engine/ui/Text.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

class WneNewHintMono : public LobbyView {
public:
    static constexpr const char* kTypeName = "WneNewHintMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Text> txtMessage;
    engine::Ref<engine::GameObject> objCloseBg;  // not wired

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewHint : public BaseWndSingleton<WndNewHint, WneNewHintMono> {
public:
    static constexpr int kShowMs = 1000;

    // Told of every toast shown (the language id, or 0 for a plain text), for reports.
    static inline std::function<void(int languageId, const std::string& text)> shownObserver;

    void Show(int languageId);
    void Show(std::string_view text);

    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
    void OnClose() override;

    // The text on the toast now (empty while unbound).
    std::string Message() const;

private:
    core::TimerSystem::TimerPtr _thisTimer;  // the pending close timer
    bool _isWindow = false;                  // not used
};

}  // namespace lobby
