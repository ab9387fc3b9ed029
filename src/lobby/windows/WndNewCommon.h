#pragma once
// The lobby layer above the main screen: the hero showcase with its name and catchword, the
// energy counter and the start-buff badge. It holds the one listener of each lobby refresh
// broadcast and forwards them to the main screen, and its OnData is the lobby's data refresh
// after start-up, after a match and on resume: offline income, every display, the board.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/events/MgrBroadCast.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

class WndNewCommonMono : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewCommonMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> objHeroParanct, obj3DCamera, obj3DBG;
    int tranpTime = 300;
    engine::Ref<engine::Text> txtModelName, heroCatchwordText, energyCount, nowRecoverTimeCount,
        startBuffCountDown_Text;
    engine::Ref<engine::GameObject> CatchwordObj, objNewHeroEffect, StartBuffSmallObj,
        StartBuffSmallObj_Icon1, StartBuffSmallObj_Icon2, StartBuffSmallObj_Icon3, addEnergyBtn, startbuffBtn,
        startBuffCountDown_Root, startBuff_Reddot;

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewCommon : public BaseWndSingleton<WndNewCommon, WndNewCommonMono> {
public:
    static constexpr int64_t kOfflineMinSeconds = 300;
    static constexpr int64_t kOfflineMaxSeconds = 14400;
    static constexpr int kStartBuffWaitSeconds = 60;

    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::GameObject> wingsModel;
    int startbuffCD = 0;

    void OnInit(engine::GameObject* obj) override;
    // Opens the loading overlay (the first lobby start).
    void OnInit();
    void OnData(bool isLogin, bool isPause, int64_t sec);
    void OnShowModel(bool show);
    void UpdateHero(const core::BroadCastArgs& args = {});
    void UpdateHeroModel(std::string_view modelName);
    // Strips what a hero template brings for a match and the showcase must not run: the
    // character controller, PlayerCtrl, the rigid body, the transform-sync and network views
    // and the TessinReceive relay. Returns the object.
    static engine::GameObject* RemoveAllComponent(engine::GameObject* obj);
    // Waits 0.3 s and does nothing else (nothing starts it).
    static engine::Routine DelayShowInput();
    // The effect pool's object of a name, when a pool has finished loading; set from above
    // (the lobby does not link the pools). Null or a null answer: the effect is made from its
    // resource "Kq_Skill/NewEffect/" + name.
    static inline std::function<engine::GameObject*(std::string_view name)> takePooledEffect;
    void OnTrigger();
    void UpdateEnergy(const core::BroadCastArgs& args);
    void RefreshStartBuffUI();
    void RefreshStartBuffCountDown();
    void SetCatchwordObjActive();
    void InitLogout();
    void OnSelfAdaption();
    void ShowNewHeroEffect(bool show);
    // Turns the showcase camera to a vertical-axis angle over tranpTime ms (nothing calls it).
    void Update3DCameraRotation(float angleY);
    // The battle-buff offer by rewarded video (nothing calls it): its ad slot never has a
    // video, so OK only shows the no-video toast.
    void AddBattleBuff(std::function<void()> callback);

    // How many start-buff draws are left today (the start-buff window's count).
    static int StartBuffTodayCount();
};

}  // namespace lobby
