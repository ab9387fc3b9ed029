#pragma once
// Lobby windows that so far have only their smallest form: bound, opened and closed by the
// framework, popups closing from "btnClose", and their data operations logging what they are
// handed. The hero progression windows (unlock, upgrade, last hero, level
// up), the hero and wings select windows and the newbie panel.

#include <cstdint>
#include <functional>
#include <string>

#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LeastFormMono.h"

namespace lobby {

inline constexpr char kWndNewUnLockMono[] = "WndNewUnLockMono";
inline constexpr char kWndNewUpgradeMono[] = "WndNewUpgradeMono";
inline constexpr char kWndNewLastHeroMono[] = "WndNewLastHeroMono";
inline constexpr char kWndNewLevelUpMono[] = "WndNewLevelUpMono";
inline constexpr char kWndNewSelectMono[] = "WndNewSelectMono";
inline constexpr char kWndNewWingsSelectMono[] = "WndNewWingsSelectMono";
inline constexpr char kWndNewbieMono[] = "WndNewbieMono";

using WndNewUnLockMono = LeastFormMono<kWndNewUnLockMono>;
using WndNewUpgradeMono = LeastFormMono<kWndNewUpgradeMono>;
using WndNewLastHeroMono = LeastFormMono<kWndNewLastHeroMono>;
using WndNewLevelUpMono = LeastFormMono<kWndNewLevelUpMono>;
using WndNewSelectMono = LeastFormMono<kWndNewSelectMono>;
using WndNewWingsSelectMono = LeastFormMono<kWndNewWingsSelectMono>;
using WndNewbieMono = LeastFormMono<kWndNewbieMono>;

// A window of the smallest form: its close button closes it; what it is handed is logged.
template <class T, class View>
class LeastFormWnd : public BaseWndSingleton<T, View> {
public:
    void OnInit(engine::GameObject* obj) override;
    const std::string& LastHanded() const { return lastHanded; }

protected:
    void Hand(std::string what);
    virtual void OnClickClose() { this->OnClose(); }

private:
    std::string lastHanded;
};

class WndNewSelect : public LeastFormWnd<WndNewSelect, WndNewSelectMono> {};
class WndNewWingsSelect : public LeastFormWnd<WndNewWingsSelect, WndNewWingsSelectMono> {};

// A new highest hero level was reached.
class WndNewUnLock : public LeastFormWnd<WndNewUnLock, WndNewUnLockMono> {
public:
    void OnSetData(int lvl);
};

// The upgrade offer for a hero just bought: closing hands the level back unchanged.
class WndNewUpgrade : public LeastFormWnd<WndNewUpgrade, WndNewUpgradeMono> {
public:
    void OnData(int lvl, std::function<void(int)> callback);
    void OnClose() override;

private:
    int _currTempLvl = 0;
    std::function<void(int)> _clickOK;
};

// Confirms deleting the last hero: OK runs the confirm callback, close keeps the hero.
class WndNewLastHero : public LeastFormWnd<WndNewLastHero, WndNewLastHeroMono> {
public:
    void OnInit(engine::GameObject* obj) override;
    void OnData(int lvl, std::function<void()> ac, std::function<void()> ac2);
    void OnClickOK();

protected:
    void OnClickClose() override;

private:
    std::function<void()> _currAc;
    std::function<void()> _currAc2;
};

// The player level has risen.
class WndNewLevelUp : public LeastFormWnd<WndNewLevelUp, WndNewLevelUpMono> {
public:
    void OnSetData(int level);
};

// The lobby tutorial; its step check opens nothing yet.
// The offline income offer: what it is handed stays owed in the profile until its plain take
// (btnOK) pays it.
inline constexpr char kWndNewOfflineMono[] = "WndNewOfflineMono";
using WndNewOfflineMono = LeastFormMono<kWndNewOfflineMono>;
class WndNewOffline : public LeastFormWnd<WndNewOffline, WndNewOfflineMono> {
public:
    static constexpr const char* kOwedSecondsKey = "WndNewOffline_OwedSeconds";
    static constexpr int64_t kMaxSeconds = 14400;

    void OnInit(engine::GameObject* obj) override;
    void OnData(int64_t sec);
    // Pays the owed seconds' board income and clears them; returns the amount paid ("" for none).
    std::string OnClickGet();
    static int64_t OwedSeconds();
    static void SetOwedSeconds(int64_t sec);
};

class WndNewbiePanel : public LeastFormWnd<WndNewbiePanel, WndNewbieMono> {
public:
    void CheckGuide();
};

}  // namespace lobby
