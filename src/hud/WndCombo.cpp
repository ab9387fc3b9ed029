/*
 * Fills the kill banner's labels, switches its panel on, plays the streak's sound and arms a timer
 * that switches the panel off again. AddRecord drives this, asking KillTextId and KillSoundId what
 * to show and play, and relies on OnInit having bound the labels. The list row works on its own:
 * SetData binds its view on demand, then writes the names and picks the mark.
 */
#include "hud/WndCombo.h"

#include "core/audio/MgrMusic.h"
#include "core/timers/MgrTimeDelegate.h"
#include "core/util/CommonFunction.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"

#include <string>

namespace hud {

namespace {

using core::CommonFunction;

void PlainLabel(engine::Text* label) {
    if (label) label->SetSupportRichText(false);  // player names are never markup
}

}  // namespace

void WndComboMono::BindControls(engine::ViewBinder& binder) {
    Obj_Panel = binder.Object("Obj_Panel");
    binder.Bind("Txt_Killer", Txt_Killer);
    binder.Bind("Txt_Killed", Txt_Killed);
    binder.Bind("Txt_KillName_Language", Txt_KillName_Language);
    // Only the two name labels are made plain; Txt_KillName_Language gets its text from the
    // language list and keeps its own markup setting.
    PlainLabel(Txt_Killer.Get());
    PlainLabel(Txt_Killed.Get());
}

void WndCombo::OnInit(engine::GameObject* view) {
    BaseWndSingleton::OnInit(view);
    if (WndComboMono* m = mono.Get()) m->EnsureBound();
}

int WndCombo::KillTextId(int times, int lvl, int beLvl, int health, int maxHealth) {
    switch (times) {
        // Levels are compared before health, so the low-health text needs equal levels: 50 of 500
        // is exactly the 10 % limit and gives 1097, 51 of 500 gives 101003.
        case 1: {
            if (lvl > beLvl) return 1095;
            if (lvl < beLvl) return 1096;
            // Without a positive maximum the share is undefined: the low-health text needs one.
            const bool lowHealth =
                maxHealth > 0 && static_cast<float>(health) / static_cast<float>(maxHealth) <= 0.1f;
            return lowHealth ? 1097 : 101003;
        }
        case 2:
            return 101004;
        case 3:
            return 101005;
        case 4:
            return 101006;
        case 5:
            return 101007;
        default:
            return 101008;
    }
}

int WndCombo::KillSoundId(int times) {
    // A streak of 3 gives 903; 6 and above, like 0 or less, give 906.
    return times >= 1 && times <= 5 ? 900 + times : 906;
}

void WndCombo::AddRecord(const std::string& KillerName, const std::string& KilledName, int times, int lvl,
                         int beLvl, int health, int maxHealth) {
    core::TimerSystem* timers = core::TimerSystem::Inst();
    // The older hide must go first: with kills at 0 and 1500 ms it would close the newer banner at
    // 2000 ms instead of 3500.
    if (myTimer && timers) timers->Remove(myTimer);
    myTimer.reset();
    WndComboMono* view = mono.Get();
    engine::GameObject* panel = view ? view->Obj_Panel.Get() : nullptr;
    if (view) {
        CommonFunction::SetText(view->Txt_Killer.Get(), KillerName);
        CommonFunction::SetText(view->Txt_Killed.Get(), KilledName);
    }
    CommonFunction::SetObjActive(panel, true);
    if (core::MgrMusic* music = core::MgrMusic::Instance()) music->SoundPlayShot(KillSoundId(times), 1.0f);
    if (view)
        CommonFunction::SetText(view->Txt_KillName_Language.Get(),
                                data::RefLanguageList::Instance().GetNewLanguage(
                                    KillTextId(times, lvl, beLvl, health, maxHealth)));
    // Bound to the banner: a kill shortly before the scene goes hides nothing afterwards.
    if (panel && timers) {
        engine::Ref<engine::GameObject> shown(panel);
        myTimer = timers->AddTimer(panel, kShowMs, [shown] {
            if (engine::GameObject* p = shown.Get()) p->SetActive(false);
        });
    }
}

void WndComboItemMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("Txt_Killer", Txt_Killer);
    binder.Bind("Txt_Victim", Txt_Victim);
    PlainLabel(Txt_Killer.Get());
    PlainLabel(Txt_Victim.Get());
    // Emptied first, so that binding again does not append a second set of marks.
    Obj_Times.clear();
    for (int count = 2;; ++count) {
        engine::GameObject* mark = binder.Find("Obj_Times_" + std::to_string(count));
        // Stops at the first gap in the numbering, which keeps index i equal to count i + 2.
        if (!mark) break;
        Obj_Times.emplace_back(mark);
    }
}

void SubWndCombo::SetData(const std::string& KillerName, const std::string& KilledName, int time) {
    WndComboItemMono* view = mono.Get();
    if (!view) return;
    view->EnsureBound();
    CommonFunction::SetText(view->Txt_Killer.Get(), KillerName);
    CommonFunction::SetText(view->Txt_Victim.Get(), KilledName);
    // A time of 3 shows index 1, "Obj_Times_3"; a time of 1 matches no index and hides every mark.
    for (size_t i = 0; i < view->Obj_Times.size(); ++i)
        CommonFunction::SetObjActive(view->Obj_Times[i].Get(), time == static_cast<int>(i) + 2);
    // The callback holds a handle, not a raw pointer, so a row destroyed in the meantime is simply
    // skipped.
    engine::Ref<engine::GameObject> row = baseWnd;
    core::MgrTimeDelegate::Instance().OnReginCommonTimeDelegate(
        [row] {
            if (engine::GameObject* r = row.Get()) r->SetActive(false);
        },
        kHideSeconds, false, 0);
}

}  // namespace hud
