/*
 * Gives a family of lobby windows one shared close button and one logging step, and adds the
 * callbacks and the payout in which some of them differ. An operation that receives data describes
 * it as text through Hand, and all but the guide check also open the window. The upgrade and
 * last-hero windows keep callbacks until the player answers. The offline window keeps its debt in
 * the player preferences instead of a member, so it outlives the window and the session.
 */
#include "lobby/windows/LeastFormWnds.h"

#include "core/util/CommonFunction.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "lobby/economy/CommonFunction.h"

#include <algorithm>

namespace lobby {

template <class T, class View>
void LeastFormWnd<T, View>::OnInit(engine::GameObject* obj) {
    BaseWndSingleton<T, View>::OnInit(obj);
    if (!this->mono) return;
    this->mono->EnsureBound();
    // The click goes through the virtual OnClickClose, so a window that overrides it, such as
    // WndNewLastHero, needs no wiring of its own for this button.
    core::CommonFunction::SetButtonClick(this->mono->btnClose.Get(),
                                         [this](engine::GameObject*) { OnClickClose(); });
}

template <class T, class View>
void LeastFormWnd<T, View>::Hand(std::string what) {
    lastHanded = std::move(what);
    engine::Debug::Log(this->WndName() + " handed " + lastHanded);
}

// The template bodies exist only in this source file, so each window built on LeastFormWnd needs a
// line here or its OnInit and Hand fail to link.
template class LeastFormWnd<WndNewOffline, WndNewOfflineMono>;
template class LeastFormWnd<WndNewSelect, WndNewSelectMono>;
template class LeastFormWnd<WndNewWingsSelect, WndNewWingsSelectMono>;
template class LeastFormWnd<WndNewUnLock, WndNewUnLockMono>;
template class LeastFormWnd<WndNewUpgrade, WndNewUpgradeMono>;
template class LeastFormWnd<WndNewLastHero, WndNewLastHeroMono>;
template class LeastFormWnd<WndNewLevelUp, WndNewLevelUpMono>;
template class LeastFormWnd<WndNewbiePanel, WndNewbieMono>;

void WndNewUnLock::OnSetData(int lvl) {
    Hand("lvl " + std::to_string(lvl));
    OnOpen();
}

void WndNewUpgrade::OnData(int lvl, std::function<void(int)> callback) {
    Hand("lvl " + std::to_string(lvl));
    _currTempLvl = lvl;
    _clickOK = std::move(callback);
    OnOpen();
}

// The callback runs after the base close and gets the level from OnData: OnData(5, cb) followed by
// a close calls cb(5).
void WndNewUpgrade::OnClose() {
    LeastFormWnd::OnClose();
    if (_clickOK) _clickOK(_currTempLvl);
}

void WndNewLastHero::OnInit(engine::GameObject* obj) {
    LeastFormWnd::OnInit(obj);
    if (mono)
        core::CommonFunction::SetButtonClick(mono->btnOK.Get(), [this](engine::GameObject*) { OnClickOK(); });
}

void WndNewLastHero::OnData(int lvl, std::function<void()> ac, std::function<void()> ac2) {
    OnOpen();
    Hand("lvl " + std::to_string(lvl));
    _currAc = std::move(ac);
    _currAc2 = std::move(ac2);
}

void WndNewLastHero::OnClickOK() {
    OnClose();
    // Running a copy keeps the function alive even if it calls OnData and replaces the stored one;
    // the window is already closed by then.
    if (auto ac = _currAc) ac();
}

void WndNewLastHero::OnClickClose() {
    OnClose();
    if (auto ac2 = _currAc2) ac2();
}

void WndNewLevelUp::OnSetData(int level) {
    Hand("level " + std::to_string(level));
    OnOpen();
}

void WndNewbiePanel::CheckGuide() {
    Hand("CheckGuide");
}

}  // namespace lobby

namespace lobby {

void WndNewOffline::OnInit(engine::GameObject* obj) {
    LeastFormWnd::OnInit(obj);
    if (mono)
        core::CommonFunction::SetButtonClick(mono->btnOK.Get(),
                                             [this](engine::GameObject*) { OnClickGet(); });
}

// Reading clamps too, so a stored 20000 counts as 14400 and a negative value as 0.
int64_t WndNewOffline::OwedSeconds() {
    return std::clamp<int64_t>(engine::PlayerPrefs::GetInt(kOwedSecondsKey, 0), 0, kMaxSeconds);
}

void WndNewOffline::SetOwedSeconds(int64_t sec) {
    engine::PlayerPrefs::SetInt(kOwedSecondsKey, static_cast<int>(std::clamp<int64_t>(sec, 0, kMaxSeconds)));
    engine::PlayerPrefs::Save();
}

// Replaces the stored debt instead of adding to it, so the caller must pass the total, earlier
// unpaid seconds included.
void WndNewOffline::OnData(int64_t sec) {
    SetOwedSeconds(sec);
    Hand("sec " + std::to_string(sec));
    OnOpen();
}

// A second click finds 0 owed seconds, credits nothing and returns an empty string.
std::string WndNewOffline::OnClickGet() {
    const int64_t sec = OwedSeconds();
    std::string paid;
    if (sec > 0) {
        paid = CommonFunction::GetIncomeFormLastTimeToNowBak(sec, true);
        // The owed time is cleared together with the credit, so it is paid exactly once.
        if (!paid.empty() && paid != "0") CommonFunction::ProcessingPlayerGD(paid, true);
        SetOwedSeconds(0);
    }
    OnClose();
    return paid;
}

}  // namespace lobby
