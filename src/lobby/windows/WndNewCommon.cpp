/*
 * Keeps the lobby's hero showcase, energy counter and start-buff badge up to date and passes
 * refresh broadcasts on to the main screen. OnInit with an object registers the listeners and
 * buttons; the OnInit without arguments raises the waiting overlay, which OnData later takes down.
 * OnData then settles offline income and redraws every display in one pass. After that, broadcasts
 * drive single updates. The showcased hero and its wings are held in two references that
 * UpdateHeroModel replaces together.
 */
#include "lobby/windows/WndNewCommon.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "core/util/MgrModel.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "data/tables/RefTables.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"
#include "engine/render/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "lobby/DataAccess.h"
#include "lobby/GiftThrower.h"
#include "lobby/MgrNewMain.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewMain.h"
#include "lobby/windows/WndNewConfirmation.h"
#include "lobby/windows/WndNewHint.h"
#include "lobby/windows/WndNewWait.h"
#include "match/LaunchManager.h"

namespace lobby {

namespace {

using core::BroadCastArgs;
using core::BroadCastType;
using data::GameDataManager;

// Minutes are not wrapped into hours: 75 gives "01:15", 3700 gives "61:40", and a negative value
// gives "00:00".
std::string MinSec(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", std::max(0, seconds) / 60, std::max(0, seconds) % 60);
    return text;
}

// Reads a broadcast argument without throwing: the pointer form of any_cast yields null on a type
// mismatch, so a missing argument or one that is neither int nor int64_t counts as 0.
int ArgInt(const BroadCastArgs& args, size_t i) {
    if (i >= args.size()) return 0;
    if (const int* v = std::any_cast<int>(&args[i])) return *v;
    if (const int64_t* v = std::any_cast<int64_t>(&args[i])) return static_cast<int>(*v);
    return 0;
}

constexpr const char* kWingsEffectFolder = "Kq_Skill/NewEffect/";

// The last object of that name in the hierarchy, inactive ones included, in hierarchy order.
engine::GameObject* LastNamed(engine::GameObject* root, std::string_view name) {
    // The root is the first candidate and each match found below replaces it, so with two objects
    // named "WingsRoot" the one later in the hierarchy is returned. The root must not be null.
    engine::GameObject* found = root->name() == name ? root : nullptr;
    for (int i = 0; i < root->transform().childCount(); ++i)
        if (engine::GameObject* below = LastNamed(&root->transform().GetChild(i)->gameObject(), name))
            found = below;
    return found;
}

}  // namespace

void WndNewCommonMono::ApplyFields(const engine::FieldReader& fields) {
    LobbyView::ApplyFields(fields);
    // The current value, 300 by default, is passed as the fallback.
    tranpTime = fields.Int("tranpTime", tranpTime);
}

void WndNewCommonMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("objHeroParanct", objHeroParanct);
    binder.Bind("obj3DCamera", obj3DCamera);
    binder.Bind("obj3DBG", obj3DBG);
    binder.Bind("txtModelName", txtModelName);
    binder.Bind("CatchwordObj", CatchwordObj);
    binder.Bind("heroCatchwordText", heroCatchwordText);
    binder.Bind("objNewHeroEffect", objNewHeroEffect);
    binder.Bind("StartBuffSmallObj", StartBuffSmallObj);
    binder.Bind("StartBuffSmallObj_Icon1", StartBuffSmallObj_Icon1);
    binder.Bind("StartBuffSmallObj_Icon2", StartBuffSmallObj_Icon2);
    binder.Bind("StartBuffSmallObj_Icon3", StartBuffSmallObj_Icon3);
    binder.Bind("addEnergyBtn", addEnergyBtn);
    binder.Bind("energyCount", energyCount);
    binder.Bind("nowRecoverTimeCount", nowRecoverTimeCount);
    binder.Bind("startbuffBtn", startbuffBtn);
    binder.Bind("startBuffCountDown_Root", startBuffCountDown_Root);
    binder.Bind("startBuffCountDown_Text", startBuffCountDown_Text);
    binder.Bind("startBuff_Reddot", startBuff_Reddot);
}

// The listeners are registered before the view is checked, so the main screen still gets its
// refreshes when this window has no view. Only the two buttons depend on the view.
void WndNewCommon::OnInit(engine::GameObject* obj) {
    BaseWndSingleton::OnInit(obj);
    if (mono) mono->EnsureBound();
    auto& main = WndNewMain::Instance();
    auto reg = [](BroadCastType type, core::BroadCastItem::DelegateMethod handler) {
        core::MgrBroadCast::ReginBroadCast(type, std::move(handler));
    };
    reg(BroadCastType::UIRefreshRedDot, [&main](const BroadCastArgs&) { main.SetRedDot(); });
    reg(BroadCastType::UIRefreshRedFree, [&main](const BroadCastArgs&) { main.SetRedFree(); });
    reg(BroadCastType::UIRefreshBattleRecords,
        [&main](const BroadCastArgs&) { main.SetPlayerBattleRecords(); });
    reg(BroadCastType::UIRefreshRights, [&main](const BroadCastArgs&) { main.RefreshPlayerRights(); });
    reg(BroadCastType::UIRefreshCommonLanguage, [](const BroadCastArgs&) {});
    reg(BroadCastType::UIRefreshPlayerRankData, [&main](const BroadCastArgs&) { main.SetPlayerRankData(); });
    reg(BroadCastType::UIRefreshCommonCurrency, [&main](const BroadCastArgs&) { main.SetCurrencyCT(); });
    reg(BroadCastType::UIRefreshPlayerLevelUp, [&main](const BroadCastArgs&) { main.SetPlayerLevelUp(); });
    reg(BroadCastType::UIRefreshBestToBuyModelData,
        [&main](const BroadCastArgs&) { main.SetBestToBuyModelData(); });
    reg(BroadCastType::UIRefreshCombineData, [&main](const BroadCastArgs&) { main.SetCombineData(); });
    reg(BroadCastType::UIRefreshModelsData, [&main](const BroadCastArgs&) { main.SetModelsData(); });
    reg(BroadCastType::UIRefreshCommonCurrency2, [&main](const BroadCastArgs&) { main.SetCurrencyCT2(); });
    reg(BroadCastType::UIRefreshCommonCurrency3, [&main](const BroadCastArgs&) { main.SetCurrencyCT3(); });
    reg(BroadCastType::UIRefreshCommonHero, [this](const BroadCastArgs& a) { UpdateHero(a); });
    reg(BroadCastType::UIRefreshEnergy, [this](const BroadCastArgs& a) { UpdateEnergy(a); });
    GiftThrower::onTriggerSecTimer = 9;
    if (!mono) return;
    core::CommonFunction::SetButtonClick(mono->addEnergyBtn.Get(), [](engine::GameObject*) {
        // The window is looked up by name at the time of the click, and a null answer makes the
        // click do nothing.
        if (BaseWnd* w = MgrNewUI::Instance().Window("WndNewEnergy")) w->OnOpen();
    });
    core::CommonFunction::SetButtonClick(mono->startbuffBtn.Get(), [](engine::GameObject*) {
        if (BaseWnd* w = MgrNewUI::Instance().Window("WndNewStartBuff")) w->OnOpen();
    });
}

// This overlay stays up until OnData closes it, so a start that calls this must be followed by
// OnData.
void WndNewCommon::OnInit() {
    WndNewWait3::Instance().OnOpen();
}

// The income offer comes before the displays are refreshed. isLogin enables the offer and the gift
// check; isPause leaves the merge board's items as they are. The argument sec is the current time
// on the same scale as the stored income timestamp.
void WndNewCommon::OnData(bool isLogin, bool isPause, int64_t sec) {
    OnSelfAdaption();
    WndNewWait3::Instance().OnClose();
    if (isLogin && GameDataManager::HandGuideLevel() > 3) {
        const core::JsonValue level =
            GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData);
        // A missing or zero level in the saved data is raised to 1.
        GiftThrower::playerLvl = std::max(1, level.Get("Level").GetInt());
        const int64_t a = GameDataManager::PlayerLastIncomeTimeStamp();
        // Seconds offered before and never taken stay owed and are offered again with the new
        // gap, within the one cap.
        const int64_t gap = std::max<int64_t>(0, sec - a);
        const int64_t owed = WndNewOffline::OwedSeconds();
        // The minimum applies to the sum: a gap of 200 with 0 owed offers nothing, 200 with 150
        // owed offers 350, and 20000 is cut to 14400. An empty income also blocks the offer, and
        // then neither the timestamp nor the debt is changed here.
        if (gap + owed >= kOfflineMinSeconds && !CommonFunction::GetModelIncomeGD(false).empty()) {
            // Moving the timestamp stops this gap from being counted again, since from here on it
            // is part of the owed seconds that the offline window stores.
            GameDataManager::SetPlayerLastIncomeTimeStamp(sec);
            WndNewOffline::Instance().OnData(std::min(gap + owed, kOfflineMaxSeconds));
        }
    }
    auto& main = WndNewMain::Instance();
    main.SetPlayerName();
    main.SetPlayerRankData();
    main.RefreshPlayerRights();
    main.SetPlayerBattleRecords();
    main.SetRedDot();
    main.SetRedFree();
    UpdateHero();
    main.SetCurrencyCT();
    main.SetPlayerLevelUp();
    main.SetBestToBuyModelData();
    // The item list is emptied before SetCombineData runs, so the board is set up without
    // leftovers from the previous one.
    if (!isPause) {
        main._dicPetItemList.clear();
        main.SetCombineData();
    }
    CommonFunction::GetIncomeFormLastTimeToNow();
    if (MgrNewMain* m = MgrNewMain::instance()) m->_hasCheckCombine = true;
    if (isLogin) GiftThrower::StartGiftCheck();
}

void WndNewCommon::OnShowModel(bool show) {
    if (mono) core::CommonFunction::SetObjActive(mono->objHeroParanct.Get(), show);
}

// The arguments are ignored, which lets the broadcast and OnData share this method; the hero is
// read from the profile. An id without a table row returns early and leaves the previous hero and
// texts on show.
void WndNewCommon::UpdateHero(const BroadCastArgs&) {
    const data::ModelData* row =
        data::RefModelList::Instance().GetDataByID(GameDataManager::PlayerCurrModelId());
    if (!row || !mono) return;
    core::CommonFunction::SetText(mono->heroCatchwordText.Get(), row->GetCatchword());
    UpdateHeroModel(row->ModelName);
    core::CommonFunction::SetText(mono->txtModelName.Get(), row->GetName());
}

// Replaces the showcased hero. The old hero and wings go first, so if the new model can't be
// obtained the showcase stays empty instead of showing the wrong hero.
void WndNewCommon::UpdateHeroModel(std::string_view modelName) {
    if (model) engine::Destroy(model.Get());
    if (wingsModel) engine::Destroy(wingsModel.Get());
    // Cleared at once because the early returns below would otherwise leave references to
    // destroyed objects, which OnTrigger and the next call test.
    model = nullptr;
    wingsModel = nullptr;
    if (!mono || !mono->objHeroParanct) return;
    core::MgrModel::Instance().GetModelObj(modelName, [this](const core::MgrModel::Item& item) {
        // The view and the parent are checked again because this runs as a callback, and they were
        // last tested before the request was made.
        if (!item || !mono || !mono->objHeroParanct) return;
        engine::GameObject* copy =
            engine::SceneBuilder::Instantiate(item->path, &mono->objHeroParanct->transform());
        if (!copy) return;
        // Match-only components are stripped before the copy is placed; the returned pointer is
        // the copy itself.
        model = RemoveAllComponent(copy);
        core::CommonFunction::SetObjLayer(copy, 5);
        copy->transform().SetLocalPosition(engine::Vec3(0.0f, 150.0f, -200.0f));
        copy->transform().SetLocalRotation(engine::Quat(0.0f, 0.0f, 1.0f, 0.0f));
        copy->transform().SetLocalScale(engine::Vec3(60.0f));
        engine::GameObject* wingsRoot = LastNamed(copy, "WingsRoot");
        const int wingsId = GameDataManager::PlayerCurrWingsId();
        const data::WingsData* wings =
            wingsId > 0 ? data::RefWingsList::Instance().GetDataByID(wingsId) : nullptr;
        // Wings need a positive id, a table row and a "WingsRoot" object in the hero; lacking one
        // of these, the hero stands without wings.
        if (!wings || !wingsRoot) return;
        // A pooled effect is preferred, and the resource is instantiated only when there is no
        // pool function or it has nothing to give.
        engine::GameObject* effect = takePooledEffect ? takePooledEffect(wings->Res_Name) : nullptr;
        if (!effect)
            effect = engine::SceneBuilder::Instantiate(std::string(kWingsEffectFolder) + wings->Res_Name);
        if (!effect) return;
        wingsModel = effect;
        effect->transform().SetParent(&wingsRoot->transform(), false);
        // Position, rotation and scale are local values, so they are set after the effect has been
        // attached to the wings root.
        effect->transform().SetLocalPosition(engine::Vec3(0.0f));
        effect->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        effect->transform().SetLocalScale(engine::Vec3(0.5f));
        // The hero's layer was assigned before the effect was attached, so the effect has to be
        // given the same layer itself.
        core::CommonFunction::SetObjLayer(effect, 5);
        core::CommonFunction::SetObjCustomDepth(effect, 100);
    });
}

engine::GameObject* WndNewCommon::RemoveAllComponent(engine::GameObject* obj) {
    static constexpr std::string_view kMatchOnly[] = {"CharacterController",  "PlayerCtrl",  "Rigidbody",
                                                      "NetworkTransformView", "NetworkView", "TessinReceive"};
    if (!obj) return obj;
    // Components are collected first and destroyed afterwards, so the list is not changed while it
    // is being walked. Only the object's own components are examined, not those of its children,
    // and the type name must match exactly.
    std::vector<engine::Component*> doomed;
    for (const auto& component : obj->components())
        if (std::find(std::begin(kMatchOnly), std::end(kMatchOnly), component->TypeName()) !=
            std::end(kMatchOnly))
            doomed.push_back(component.get());
    for (engine::Component* component : doomed) engine::Destroy(component);
    return obj;
}

engine::Routine WndNewCommon::DelayShowInput() {
    co_await engine::WaitForSeconds(0.3f);
}

// Acts on the hero that UpdateHeroModel stored; without a model, or without an animator in its
// hierarchy, nothing happens.
void WndNewCommon::OnTrigger() {
    if (!model) return;
    if (auto* animator = model->GetComponentInChildren<engine::Animator>(true)) {
        animator->SetTrigger("Attack");
        animator->SetInteger("SkillNum", 4);
    }
}

// Expects the seconds to the next point, the current energy and the maximum, in that order. (75,
// 3, 5) shows "3/5" with "01:15"; (0, 5, 5) shows "5/5" and hides the timer. Each energy broadcast
// also refreshes the start-buff countdown, even when its arguments are missing.
void WndNewCommon::UpdateEnergy(const BroadCastArgs& args) {
    RefreshStartBuffCountDown();
    if (!mono) return;
    const int next = ArgInt(args, 0), current = ArgInt(args, 1), max = ArgInt(args, 2);
    core::CommonFunction::SetText(mono->energyCount.Get(),
                                  std::to_string(current) + "/" + std::to_string(max));
    if (mono->nowRecoverTimeCount) {
        const bool recovering = current < max;
        mono->nowRecoverTimeCount->gameObject().SetActive(recovering);
        if (recovering) mono->nowRecoverTimeCount->SetText(MinSec(next));
    }
}

int WndNewCommon::StartBuffTodayCount() {
    return GameDataManager::PlayerTodayStartBuffCount();
}

void WndNewCommon::RefreshStartBuffUI() {
    RefreshStartBuffCountDown();
    if (!mono) return;
    const int type = GameDataManager::PlayerBattleBuffType();
    // Type 0 hides the badge, and types 1 to 3 show it with the matching icon. A higher type would
    // show the badge with no icon.
    core::CommonFunction::SetObjActive(mono->StartBuffSmallObj.Get(), type > 0);
    core::CommonFunction::SetObjActive(mono->StartBuffSmallObj_Icon1.Get(), type == 1);
    core::CommonFunction::SetObjActive(mono->StartBuffSmallObj_Icon2.Get(), type == 2);
    core::CommonFunction::SetObjActive(mono->StartBuffSmallObj_Icon3.Get(), type == 3);
}

// Shows either the countdown or the red dot, or neither when no draws are left today. A stored
// time of 0 means that no wait is running, so the dot appears at once.
void WndNewCommon::RefreshStartBuffCountDown() {
    if (!mono) return;
    auto show = [this](bool countdown, bool dot) {
        core::CommonFunction::SetObjActive(mono->startBuffCountDown_Root.Get(), countdown);
        core::CommonFunction::SetObjActive(mono->startBuff_Reddot.Get(), dot);
    };
    if (StartBuffTodayCount() <= 0) {
        show(false, false);
        return;
    }
    const int64_t t = GameDataManager::PlayerLastStartBuffTime();
    if (t == 0) {
        show(false, true);
        return;
    }
    const int64_t e = core::CommonFunction::NowUnixSeconds() - t;
    // With 20 seconds elapsed the text reads "00:40". At 60 the stored time is reset to 0, so
    // later calls take the short path above and keep the dot until a new time is stored.
    if (e >= kStartBuffWaitSeconds) {
        GameDataManager::SetPlayerLastStartBuffTime(0);
        show(false, true);
    } else {
        show(true, false);
        core::CommonFunction::SetText(mono->startBuffCountDown_Text.Get(),
                                      MinSec(static_cast<int>(kStartBuffWaitSeconds - e)));
    }
}

void WndNewCommon::SetCatchwordObjActive() {
    if (mono) core::CommonFunction::SetObjRe_Active(mono->CatchwordObj.Get());
}

// Ends energy updates only; the other listeners registered in OnInit are left in place.
void WndNewCommon::InitLogout() {
    core::MgrBroadCast::UnReginBroadCast(BroadCastType::UIRefreshEnergy);
}

// Keeps the main view from growing taller than twice the canvas width. A canvas of 1000 by 2200
// gives an inset of (2200 - 2000) / 2 = 100 at the bottom and the top, leaving 2000.
void WndNewCommon::OnSelfAdaption() {
    MgrNewMain* m = MgrNewMain::instance();
    if (!m || !m->wndMono) return;
    auto* root = dynamic_cast<engine::RectTransform*>(&m->wndMono->transform());
    engine::Transform* parent = m->wndMono->transform().parent();
    auto* canvas = parent ? dynamic_cast<engine::RectTransform*>(parent) : nullptr;
    if (!root || !canvas) return;
    const engine::Vec2 size = canvas->rect().size();
    // The width is tested first to avoid dividing by zero. At a ratio of 2 or less the method
    // returns without touching the offsets, so an inset set earlier is not undone.
    if (size.x <= 0.0f || size.y / size.x <= 2.0f) return;
    const float inset = (size.y - 2.0f * size.x) / 2.0f;
    root->SetOffsetMin(engine::Vec2(0.0f, inset));
    root->SetOffsetMax(engine::Vec2(0.0f, -inset));
}

void WndNewCommon::ShowNewHeroEffect(bool show) {
    if (mono) core::CommonFunction::SetObjActive(mono->objNewHeroEffect.Get(), show);
}

// The tween starts from the camera's present y angle and lasts tranpTime milliseconds converted to
// seconds, so 300 becomes 0.3. The setter tests its own camera reference on each step, in case the
// camera is gone before the end, and sets the x and z angles to 0.
void WndNewCommon::Update3DCameraRotation(float angleY) {
    if (!mono || !mono->obj3DCamera) return;
    engine::Ref<engine::GameObject> cam = mono->obj3DCamera;
    const float from = cam->transform().localEulerAngles().y;
    float value = from;
    engine::Tweens::To([value]() mutable { return value; },
                       [cam](float v) {
                           if (cam) cam->transform().SetLocalEulerAngles(engine::Vec3(0.0f, v, 0.0f));
                       },
                       angleY, static_cast<float>(mono->tranpTime) / 1000.0f);
}

void WndNewCommon::AddBattleBuff(std::function<void()> callback) {
    match::LaunchManager* launcher = match::LaunchManager::instance();
    // The offer is skipped without a message when the launcher already has this flag set; with no
    // launcher the dialog still appears.
    if (launcher && launcher->HadBattleBuffFormAds) return;
    (void)callback;  // runs only when a video pays, and this ad slot never has one
    WndNewConfirmation2::Instance().Show(LanguageText(200108), [] { WndNewHint::Instance().Show(1113); });
}

}  // namespace lobby
