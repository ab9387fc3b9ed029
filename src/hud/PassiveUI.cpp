/*
 * Carries a passive from offer to listing. CreateRandomSkill draws rows from GetRandomPassivePool
 * into the choice widgets, and a click goes through SelectPassiveSkill, which gives the hero the
 * pick and any combination it completes. The owned list is drawn by PlaceAt, one passive at a time
 * from AddUIPassive or from scratch by UpdateMyPassiveSkillList. The shared state is the hero's
 * PassiveSkillList: its length decides when a combination is due and which slot a passive takes,
 * so the order of its ids matters.
 */
#include "hud/PassiveUI.h"

#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "characters/PlayerCtrl.h"
#include "core/util/Check.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/tables/RowRecords.h"
#include "data/tables/SkillTables.h"
#include "hud/PlayerButtonEventReg.h"
#include "match/PlayerPrivateData.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace hud {

namespace {

using core::CommonFunction;

// Null means no hero or no record, which callers treat differently from an empty list. The pointer
// reaches into the record, so use it at once and do not store it.
const std::vector<std::string>* OwnedIds(characters::PlayerCtrl* hero) {
    const std::shared_ptr<match::PlayerPrivateData> record = hero ? hero->ppData() : nullptr;
    return record ? &record->PassiveSkillList : nullptr;  // the hero holds its record
}

int OwnedCount(characters::PlayerCtrl* hero) {
    const std::vector<std::string>* ids = OwnedIds(hero);
    return ids ? static_cast<int>(ids->size()) : 0;
}

}  // namespace

void PassiveSkillInfoMono::BindControls(engine::ViewBinder& binder) {
    binder.Bind("Passive_Icon1", Passive_Icon1);
    binder.Bind("Passive_Icon2", Passive_Icon2);
    binder.Bind("Passive_Icon3", Passive_Icon3);
    binder.Bind("Passive_Icon4", Passive_Icon4);
    for (auto [name, slot] : {std::pair{"Name1", &Name1}, std::pair{"Name2", &Name2},
                              std::pair{"Name3", &Name3}, std::pair{"Name4", &Name4}}) {
        binder.Bind(name, *slot);
        // Rich text goes off so that markup characters in a passive's name show literally.
        if (engine::Text* label = slot->Get()) label->SetSupportRichText(false);
    }
    binder.Bind("Txt_Des", Txt_Des);
}

// Slots count from 1, and a number outside 1 to 4 changes nothing. Rebind covers a row that is
// filled before its controls were bound.
void PassiveSkillInfoMono::FillSlot(int slot, const data::PassiveData& passive) {
    if (!IsBound()) Rebind();
    engine::Image* icons[] = {Passive_Icon1.Get(), Passive_Icon2.Get(), Passive_Icon3.Get(),
                              Passive_Icon4.Get()};
    engine::Text* names[] = {Name1.Get(), Name2.Get(), Name3.Get(), Name4.Get()};
    if (slot < 1 || slot > 4) return;
    engine::Image* icon = icons[slot - 1];
    engine::Text* name = names[slot - 1];
    if (icon) icon->gameObject().SetActive(true);
    if (name) name->gameObject().SetActive(true);
    CommonFunction::SetIcon(icon, passive.Icon_Id);
    CommonFunction::SetText(name, passive.Name);
}

void PassiveUI::BindControls(engine::ViewBinder& binder) {
    Root = binder.Object("Root");
    _randomPassiveObj = binder.Object("RandomPassive");
    Grid = binder.Object("Grid");
    PassiveInfoPrefab = binder.Object("PassiveInfoPrefab");
    binder.Bind("CombinePassive", CombinePassive);
    // Binding can run again through Rebind, so the list is emptied first or each widget would
    // appear twice. A missing choice is left out, which can make the list shorter than kChoices.
    _randomPassiveSkillList.clear();
    for (int i = 1; i <= kChoices; ++i) {
        SkillPassiveCompoent* choice = binder.Control<SkillPassiveCompoent>("Choice" + std::to_string(i));
        if (choice) _randomPassiveSkillList.emplace_back(choice);
    }
}

void PassiveUI::Awake() {
    LayoutView::Awake();
    // The search ends at the nearest ancestor with the component, even when that one already has a
    // panel; the panel that registered first keeps its place.
    for (engine::Transform* t = gameObject().transform().parent(); t; t = t->parent())
        if (auto* reg = t->gameObject().GetComponent<PlayerButtonEventReg>()) {
            if (!reg->PassivePanel) reg->PassivePanel = this;
            break;
        }
}

void PassiveUI::Init(characters::PlayerCtrl* playerCtrl) {
    _playerCtrl = playerCtrl;
}

void PassiveUI::InitPassiveSkill() {
    CommonFunction::SetObjActive(_randomPassiveObj.Get(), false);
}

std::vector<data::PassiveData*> PassiveUI::GetRandomPassivePool(characters::PlayerCtrl* playerCtrl) {
    std::vector<data::PassiveData*> pool;
    const std::vector<std::string>* owned = OwnedIds(playerCtrl);
    if (!owned) return pool;
    data::RefPassiveDataList& table = data::RefPassiveDataList::Instance();
    const std::vector<int> allowed = table.GetRandomPassivesType(*owned);
    // PassiveSkillList may hold the same id several times, so the copies are counted.
    std::map<std::string, int, std::less<>> times;
    for (const std::string& ownedId : *owned) ++times[ownedId];
    for (data::PassiveData* row : table.SubList) {
        if (std::find(allowed.begin(), allowed.end(), row->SkillType) == allowed.end()) continue;
        auto it = times.find(row->Id);
        // With kOwnedAtMost at 2, a passive owned twice can still be offered, and one owned three
        // times drops out.
        if (it != times.end() && it->second > kOwnedAtMost) continue;
        pool.push_back(row);
    }
    return pool;
}

void PassiveUI::CreateRandomSkill(characters::PlayerCtrl* playerCtrl) {
    if (!IsBound()) Rebind();
    // Above guide level 1 the root's visibility is left as it was.
    if (battle::BattleProfile::GuideLevel() <= 1) CommonFunction::SetObjActive(Root.Get(), true);
    std::vector<data::PassiveData*> pool = GetRandomPassivePool(playerCtrl);
    // Taken before the loop, because drawing empties the pool: three rows for three widgets leave
    // nothing, yet the panel must show.
    const bool offered = !pool.empty();
    // The pool may hold fewer than there are widgets: offer what there is, hide the rest.
    for (engine::Ref<SkillPassiveCompoent>& ref : _randomPassiveSkillList) {
        SkillPassiveCompoent* widget = ref.Get();
        if (!widget) continue;
        if (pool.empty()) {
            widget->gameObject().SetActive(false);
            continue;
        }
        // p indexes the pool, so the draw relies on an exclusive upper bound. Erasing the drawn
        // row keeps it from being offered twice in one round.
        const int p = core::RandomTool::Range(0, static_cast<int>(pool.size()));
        data::PassiveData* row = pool[static_cast<size_t>(p)];
        pool.erase(pool.begin() + p);
        widget->gameObject().SetActive(true);
        widget->SetRefSkill(row, playerCtrl);
        // The click handler holds a handle and not a bare pointer, so a click after the panel is
        // gone does nothing.
        engine::Ref<PassiveUI> self(this);
        CommonFunction::SetButtonClick(widget->skillButton.Get(), [self](engine::GameObject* clicked) {
            if (PassiveUI* panel = self.Get()) panel->SelectPassiveSkill(clicked);
        });
    }
    CommonFunction::SetObjActive(_randomPassiveObj.Get(), offered);
}

// Climbs from the clicked object itself, so a hit on a button nested inside the widget finds it
// too; null in gives null out.
SkillPassiveCompoent* PassiveUI::WidgetOf(engine::GameObject* clicked) const {
    for (engine::Transform* t = clicked ? &clicked->transform() : nullptr; t; t = t->parent())
        if (auto* widget = t->gameObject().GetComponent<SkillPassiveCompoent>()) return widget;
    return nullptr;
}

// The guide step and the hiding of the choices come before the check, so they happen even when the
// click resolves to no filled widget.
void PassiveUI::SelectPassiveSkill(engine::GameObject* clicked) {
    if (battle::BattleProfile::GuideLevel() <= 1)
        if (battle::MyGameManager* mgr = battle::MyGameManager::Instance())
            mgr->UpdateLocalGuide(kTutorialStep);
    CommonFunction::SetObjActive(_randomPassiveObj.Get(), false);
    SkillPassiveCompoent* w = WidgetOf(clicked);
    if (!core::Check(w && w->PassiveDt() && w->PlayerCtrl(), "PassiveUI.SelectPassiveSkill",
                     "the click is on no filled choice widget"))
        return;
    characters::PlayerCtrl* hero = w->PlayerCtrl();
    const data::PassiveData& picked = *w->PassiveDt();
    const data::PassiveData* combined = nullptr;
    const std::vector<std::string>* owned = OwnedIds(hero);
    const int n = OwnedCount(hero);
    // The third pick of a group of four earns the combination of the group's three.
    if (OwnedCount(_playerCtrl.Get()) % 4 == 2 && owned && n >= 2) {
        data::RefPassiveDataList& table = data::RefPassiveDataList::Instance();
        const data::PassiveData* first = table.GetDataByID((*owned)[static_cast<size_t>(n - 2)]);
        const data::PassiveData* second = table.GetDataByID((*owned)[static_cast<size_t>(n - 1)]);
        // An id the table lacks, or three passives without a combination, leaves this null, and
        // the hero then gets the pick alone.
        if (first && second) combined = table.Combine(*first, *second, picked);
        if (SkillPassiveCompoent* shown = combined ? CombinePassive.Get() : nullptr) {
            shown->gameObject().SetActive(true);
            shown->SetRefSkill(combined, hero);
            core::TimerSystem* timers = core::TimerSystem::Inst();
            // A hide still pending from an earlier combination would cut this one's display short,
            // so it is removed before a new one starts.
            if (_combineTimer && timers) timers->Remove(_combineTimer);
            _combineTimer.reset();
            // Bound to the widget: once the HUD is gone the hide has nothing to do.
            engine::Ref<engine::GameObject> widget(&shown->gameObject());
            if (timers)
                _combineTimer = timers->AddTimer(&shown->gameObject(), kCombineShowMs, [widget] {
                    if (engine::GameObject* go = widget.Get()) go->SetActive(false);
                });
        }
    }
    // The pick goes in before the combination, keeping the order of three picks and then their
    // combination that the slot arithmetic depends on.
    hero->SetPassiveSkill(picked);
    if (combined) hero->SetPassiveSkill(*combined);
}

// The remainder of n by 4 picks the slot: n = 5 gives 1 and opens a new row, while n = 8 gives 0,
// which means slot 4 and also fills the description.
void PassiveUI::PlaceAt(int n, const data::PassiveData& passive) {
    const int slot = n % 4;
    if (slot == 1 || !_curPassiveInfo) {
        engine::GameObject* prefab = PassiveInfoPrefab.Get();
        if (!core::Check(prefab != nullptr, "PassiveUI.AddUIPassive", "no row template")) return;
        engine::GameObject* row = engine::Instantiate(*prefab, Grid ? &Grid->transform() : nullptr);
        row->SetActive(true);
        _curPassiveInfo = row->GetComponent<PassiveSkillInfoMono>();
    }
    PassiveSkillInfoMono* info = _curPassiveInfo.Get();
    if (!info) return;
    info->FillSlot(slot == 0 ? 4 : slot, passive);
    if (slot == 0) {
        CommonFunction::SetObjActive(info->Txt_Des ? &info->Txt_Des->gameObject() : nullptr, true);
        CommonFunction::SetText(info->Txt_Des.Get(), passive.Description);
    }
}

// The hero's list must already include this passive: as the fifth it gives n = 5 and a new row,
// whereas a count still at 4 would overwrite slot 4.
void PassiveUI::AddUIPassive(const data::PassiveData& passive) {
    if (!IsBound()) Rebind();
    PlaceAt(OwnedCount(_playerCtrl.Get()), passive);
}

void PassiveUI::UpdateMyPassiveSkillList() {
    if (!IsBound()) Rebind();
    // Children of the grid without the row component are left in place.
    if (engine::Transform* grid = Grid ? &Grid->transform() : nullptr)
        for (engine::Transform* row : grid->children())
            if (row->gameObject().GetComponent<PassiveSkillInfoMono>()) engine::Destroy(&row->gameObject());
    // Forgetting the old row makes PlaceAt open a new one even when the first id has no table row
    // and the listing starts at n = 2.
    _curPassiveInfo = nullptr;
    const std::vector<std::string>* owned = OwnedIds(_playerCtrl.Get());
    if (!owned) return;
    data::RefPassiveDataList& table = data::RefPassiveDataList::Instance();
    int n = 0;
    for (const std::string& passiveId : *owned) {
        ++n;
        // An id the table lacks keeps its place in the count and shows nothing.
        if (const data::PassiveData* row = table.GetDataByID(passiveId)) PlaceAt(n, *row);
    }
}

}  // namespace hud
