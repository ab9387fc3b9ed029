#pragma once
// The kill banner of the battle HUD: when the local player scores a kill it shows the killer's
// and the victim's names and a kill text for 2 seconds; a newer kill restarts the 2 seconds.
// The banner is shown and hidden through Obj_Panel, not by opening the window.
//
// The window is bound once per battle scene to the scene's WndComboMono view: by the battle
// manager when its scene names one, else by RegisterPanels, which builds the layout
// "WndComboMono" under the scene's "Canvas" when a battle scene loads.
//
// SubWndCombo is a kill-list row that nothing creates yet.

#include <string>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "lobby/ui/BaseSubWndItem.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace hud {

class WndComboMono : public lobby::LobbyView {
public:
    static constexpr const char* kTypeName = "WndComboMono";
    static constexpr const char* kLayout = "WndComboMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> Obj_Panel;  // the banner
    engine::Ref<engine::Text> Txt_Killer;
    engine::Ref<engine::Text> Txt_Killed;
    engine::Ref<engine::Text> Txt_KillName_Language;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndCombo : public lobby::BaseWndSingleton<WndCombo, WndComboMono> {
public:
    static constexpr int kShowMs = 2000;

    core::TimerSystem::TimerPtr myTimer;  // the pending hide
    int timeType = 0;                     // nothing uses it

    // Binds the window to the kill-combo view object.
    void OnInit(engine::GameObject* view) override;
    // Shows one kill by the local player: names, the kill text of the streak, a 2 s hide.
    void AddRecord(const std::string& KillerName, const std::string& KilledName, int times, int lvl,
                   int beLvl, int health, int maxHealth);

    // The kill text's language id: by streak, and for a first kill by the two heroes' levels
    // and the killer's health (at most 10 % of a positive maximum).
    static int KillTextId(int times, int lvl, int beLvl, int health, int maxHealth);
    // The one-shot sound of a streak (901 to 906).
    static int KillSoundId(int times);

    // The bound view object, or null once it is gone.
    engine::GameObject* View() const { return wnd.Get(); }

private:
    friend class lobby::BaseWndSingleton<WndCombo, WndComboMono>;
    WndCombo() = default;
};

// One row of a kill list.
class WndComboItemMono : public lobby::LobbyView {
public:
    static constexpr const char* kTypeName = "WndComboItemMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Text> Txt_Killer;
    engine::Ref<engine::Text> Txt_Victim;
    // One object per multi-kill count from 2 upwards: "Obj_Times_2", "Obj_Times_3", ...
    std::vector<engine::Ref<engine::GameObject>> Obj_Times;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class SubWndCombo : public lobby::BaseSubWndItem<WndComboItemMono> {
public:
    static constexpr double kHideSeconds = 3.0;
    // The names, the multi-kill mark of `time` (Obj_Times[i] shown exactly when time = i + 2)
    // and a 3 s hide filed with the delayed-callback list (which nothing advances).
    void SetData(const std::string& KillerName, const std::string& KilledName, int time);
};

}  // namespace hud
