/*
 * Runs the merge board: pointer events on a hero become a move, merge, swap or sale, and each
 * hero's Update pays its income. Press claims isCanDrag, drag events move the hero, and Release
 * frees the claim and picks one outcome by distance. Whenever isReturn is set, Update glides the
 * hero to the centre of its parent. The hero's itemId and itemLvl, the window's _dicPetItemList
 * and the stored model data describe the same board and have to change together. The merge
 * tutorial and the turning of the showcase model follow at the end.
 */
#include "lobby/board/MergeBoard.h"

#include <cmath>
#include <utility>

#include "core/audio/MgrMusic.h"
#include "core/events/MgrBroadCast.h"
#include "core/util/CommonFunction.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/input/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "lobby/DataAccess.h"
#include "lobby/GiftThrower.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/widgets/BtnScaleMono.h"
#include "lobby/widgets/UpAniMono.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewCommon.h"
#include "lobby/windows/WndNewMain.h"

namespace lobby {

namespace {

using data::GameDataManager;

// The dragged hero gets the higher order so that it draws over resting ones. The tutorial uses 301
// and 302, above both.
constexpr int kHighlightOrder = 200;
constexpr int kRestOrder = 100;
constexpr int kDeleteRestoreMs = 100;
constexpr int kEffectLifeMs = 1500;
constexpr int kNewHeroEffectMs = 15000;

// Leaves z out, so differences in depth do not affect any of the reach tests.
float Distance2D(const engine::Vec3& a, const engine::Vec3& b) {
    return core::CommonFunction::GetDistance(a.x, a.y, b.x, b.y);
}

// Uses the row count as the highest level, which relies on the model ids running from 1 without
// gaps. An empty table gives 0, which is why the clamps below wrap this in max(1, ...).
int TopLevel() {
    return data::RefModelList::Instance().Count();
}

WndNewMainMono* View() {
    return WndNewMain::Instance().mono.Get();
}

// Calls GetCombineCount just for the grid it reports through its argument; the count is dropped.
// The result is null when no grid is reported, and callers check for that.
GridBaseMono* ActiveGrid() {
    GridBaseMono* grid = nullptr;
    CommonFunction::GetCombineCount(grid);
    return grid;
}

core::TimerSystem* Timers() {
    return core::TimerSystem::Inst();
}

// Without a timer system the call is dropped, so whatever it was meant to undo or remove stays as
// it is.
void After(int ms, std::function<void()> call) {
    if (auto* timers = Timers()) timers->AddTimer(ms, std::move(call));
}

void PlaySound2D(std::string_view name) {
    if (auto* music = core::MgrMusic::Instance())
        music->PlaySound(engine::Vec3(0.0f), name, 1.0f, core::MgrMusic::SoundType::Sound2D);
}

// A missing view or guide counts as no mask. While the mask is up, the delete button neither
// reacts to a hero nor takes one.
bool TutorialMaskUp() {
    auto* view = View();
    return view && view->combineGuide && view->combineGuide->MaskActive();
}

// A slot's highlight is found as the first child of its slot object, so the order of children in
// the layout matters.
engine::GameObject* FirstChild(engine::GameObject* obj) {
    if (!obj || obj->transform().childCount() == 0) return nullptr;
    return &obj->transform().GetChild(0)->gameObject();
}

// Analytics events go through the platform bridge, which has no event call yet: logged.
void ReportAnalytics(std::string_view name) {
    engine::Debug::Log("analytics: " + std::string(name));
}

}  // namespace

// ---- components from scene data

void PetItemBase::ApplyFields(const engine::FieldReader& fields) {
    index = fields.Int("index", index);
    itemType = static_cast<PetItemType>(fields.Int("itemType", static_cast<int>(itemType)));
}

void GridBaseMono::ApplyFields(const engine::FieldReader& fields) {
    baseId = fields.Int("baseId", baseId);
    slotIds = fields.Ints("slotIds");
}

// Pairs the i-th child with the i-th id and stops at the shorter of the two: 12 children with 10
// ids make 10 slots. A slot without an "itemParent" child holds its hero directly. The rebuild
// invalidates pointers that GetBaseItemByItemId returned earlier.
void GridBaseMono::BuildSlots() {
    _list.clear();
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount() && i < static_cast<int>(slotIds.size()); ++i) {
        engine::GameObject& slot = t.GetChild(i)->gameObject();
        engine::Transform* parent = slot.transform().Find("itemParent");
        _list.push_back({slotIds[static_cast<size_t>(i)], &slot, parent ? &parent->gameObject() : &slot});
    }
}

MyBaseItem* GridBaseMono::GetBaseItemByItemId(int itemId) {
    for (MyBaseItem& item : _list)
        if (item.itemObj && item.itemId == itemId) return &item;
    return nullptr;
}

void PetItemMoveMono::ApplyFields(const engine::FieldReader& fields) {
    PetItemBase::ApplyFields(fields);
    image = GetComponent<engine::Image>();
    if (auto* t = transform().Find("txtLvl")) txtLvl = t->gameObject().GetComponent<engine::Text>();
    if (auto* t = transform().Find("objAni")) objAni = &t->gameObject();
    if (auto* t = transform().Find("objAni/txtGdIncome"))
        txtGdIncome = t->gameObject().GetComponent<engine::Text>();
}

// ---- pointer events

void PetItemMoveMono::OnPointerDown(engine::PointerEventData&) {
    Press();
}
void PetItemMoveMono::OnPointerUp(engine::PointerEventData&) {
    Release();
}

// isDrag stays false here, so SetDragObjPostion does not move the hero yet; the first OnDrag does.
// Clearing isReturn stops the glide in Update, which would otherwise pull against the pointer.
void PetItemMoveMono::OnBeginDrag(engine::PointerEventData& eventData) {
    if (isCanDrag != -1 && isCanDrag != index) return;
    isDrag = false;
    isReturn = false;
    core::CommonFunction::SetObjCustomDepth(&gameObject(), kHighlightOrder);
    SetDragObjPostion(eventData);
}

void PetItemMoveMono::OnDrag(engine::PointerEventData& eventData) {
    if (isCanDrag != -1 && isCanDrag != index) return;
    isDrag = true;
    // Runs before the hero is moved, so the delete button reacts to the position reached by the
    // previous drag event.
    RefreshDeleteObj();
    SetDragObjPostion(eventData);
}

void PetItemMoveMono::OnEndDrag(engine::PointerEventData& eventData) {
    // Follows the pointer one last time while isDrag is still set. If Release came first, isDrag
    // is already false and this does nothing, so a hero that has just changed slots is not pulled
    // back to the pointer.
    SetDragObjPostion(eventData);
    isDrag = false;
    isReturn = true;
    core::CommonFunction::SetObjCustomDepth(&gameObject(), kRestOrder);
}

void PetItemMoveMono::SetDragObjPostion(const engine::PointerEventData& eventData) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&transform());
    if (!rect) return;
    engine::Vec3 world{0.0f};
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            *rect, eventData.position, eventData.pressEventCamera(), world))
        return;
    if (isDrag) transform().SetPosition(world + offset + vector3Offset);
}

// ---- press and release

void PetItemMoveMono::Press() {
    // isCanDrag holds the index of the pressed hero, or -1 when none is pressed. A second press is
    // ignored until Release or OnResume sets it back.
    if (isCanDrag != -1) return;
    isCanDrag = index;
    // The starting point from which Release measures how far the hero was dragged.
    FirstPos = transform().position();
    if (GridBaseMono* grid = ActiveGrid()) {
        for (MyBaseItem& slot : grid->_list) {
            if (!slot.itemParent || slot.itemParent->transform().childCount() == 0) continue;
            auto* other = slot.itemParent->GetComponentInChildren<PetItemMoveMono>(true);
            if (!other || other == this || !other->txtLvl || !txtLvl) continue;
            // Equal heroes are recognised by their level labels, not by itemLvl, so the highlights
            // are right only while the label matches the level, as OnRefreshReplace keeps it.
            if (other->txtLvl->text() != txtLvl->text()) continue;
            if (engine::GameObject* highlight = FirstChild(slot.itemObj.Get())) {
                highlight->transform().SetLocalScale(engine::Vec3(1.0f));
                highlight->SetActive(true);
                engine::Tweens::Scale(highlight->transform(), 1.1f, 0.5f);
            }
        }
    }
    WndNewMain::Instance().SetCombineShadow(true, transform().position(), image ? image->spriteName() : "");
}

void PetItemMoveMono::DragEndSteps() {
    isDrag = false;
    isReturn = true;
    core::CommonFunction::SetObjCustomDepth(&gameObject(), kRestOrder);
}

void PetItemMoveMono::RestoreDeleteButtonLater() {
    auto* view = View();
    if (!view) return;
    if (view->btnDeleteSelect)
        if (auto* scale = view->btnDeleteSelect->GetComponent<BtnScaleMono>())
            scale->PlayerDeleteScaleAnimEnd();
    // The view is looked up again when the timer fires, because the window may have gone within
    // the 100 ms.
    After(kDeleteRestoreMs, [] {
        if (auto* v = View()) {
            core::CommonFunction::SetObjActive(v->btnDelete.Get(), true);
            core::CommonFunction::SetObjActive(v->btnDeleteSelect.Get(), false);
        }
    });
}

void PetItemMoveMono::HideSlotHighlights() {
    if (GridBaseMono* grid = ActiveGrid())
        for (MyBaseItem& slot : grid->_list)
            if (engine::GameObject* highlight = FirstChild(slot.itemObj.Get())) highlight->SetActive(false);
}

// Tries the outcomes in a fixed order: a free slot in reach, then the nearest occupied slot, then
// the delete button. If none applies, lastRelease stays "back" and the glide set up by
// DragEndSteps returns the hero to its slot.
void PetItemMoveMono::Release() {
    if (isCanDrag != -1 && isCanDrag != index) return;
    // Freed before anything else, so that none of the early returns below leaves the board locked.
    isCanDrag = -1;
    lastRelease = "back";
    WndNewMain& window = WndNewMain::Instance();
    window.SetCombineShadow(false, engine::Vec3(0.0f), "");
    DragEndSteps();
    RestoreDeleteButtonLater();

    GridBaseMono* grid = ActiveGrid();
    if (!grid) {
        lastRelease = "none";
        return;
    }
    HideSlotHighlights();

    const engine::Vec3 here = transform().position();
    std::vector<std::pair<int, float>> recorded;
    for (MyBaseItem& slot : grid->_list) {
        if (slot.itemId == itemId) continue;
        // A listed slot is never treated as free, even if its hero's handle is empty; such a slot
        // is just not recorded. An unlisted slot in reach ends the search at once, even if an
        // occupied one lies closer.
        if (window._dicPetItemList.count(slot.itemId)) {
            auto it = window._dicPetItemList.find(slot.itemId);
            bool seen = false;
            for (const auto& r : recorded) seen = seen || r.first == slot.itemId;
            if (!seen && it->second)
                recorded.emplace_back(slot.itemId, Distance2D(it->second->transform().position(), here));
        } else if (GameDataManager::HandGuideLevel() >= kFreeSlotGuideStep && slot.itemParent &&
                   Distance2D(slot.itemParent->transform().position(), here) < kFreeSlotReach) {
            Move(slot);
            lastRelease = "move";
            return;
        }
    }

    // Starts the search for the nearest occupied slot in merge reach. With two in reach at 0.6 and
    // 0.4, the one at 0.4 is taken; on a tie the strict comparison keeps the earlier slot.
    float best = 100.0f;
    int target = -1;
    for (const auto& [slotId, distance] : recorded)
        if (distance < kMergeReach && distance < best) {
            best = distance;
            target = slotId;
        }
    const float dragged = Distance2D(here, FirstPos);

    // The target must be no farther away than the hero was dragged, so a tap beside a close
    // neighbour does not merge. Dragged 0.9 towards a hero 1.2 away, the gap is 0.3 and counts;
    // dragged only 0.3, the gap is 0.9 and does not, and the delete button is tested next.
    if (target != -1 && best <= dragged) {
        PetItemBase* occupant = window._dicPetItemList[target].Get();
        auto* other = dynamic_cast<PetItemMoveMono*>(occupant);
        if (!other || occupant->itemType != PetItemType::HERO) {
            lastRelease = "egg";
            return;
        }
        // The hero under the pointer goes and the other one rises a level. The higher level is
        // stored before this hero's slot is cleared.
        if (other->itemLvl == itemLvl && itemLvl < TopLevel()) {
            lastRelease = "merge";
            other->OnRefreshDataLevelUp();
            AutoDestoryModel(itemId, &gameObject(), false);
            return;
        }
        // Two equal heroes at the top level cannot merge and only pulse. Unequal ones stay in
        // their slots and exchange levels: 3 dropped on 5 leaves 5 here and 3 there. The own level
        // is saved first, because OnRefreshReplace overwrites itemLvl.
        lastRelease = other->itemLvl == itemLvl ? "pulse" : "swap";
        const int mine = itemLvl;
        OnRefreshReplace(other->itemLvl);
        ScaleAniBegin();
        other->OnRefreshReplace(mine);
        other->ScaleAniBegin();
        return;
    }

    auto* view = View();
    if (view && view->btnDelete && Distance2D(here, view->btnDelete->transform().position()) < kDeleteReach &&
        !TutorialMaskUp()) {
        const int slotId = itemId;
        engine::Ref<engine::GameObject> self = &gameObject();
        // Selling the last hero needs a confirmation. The answer may come after this object has
        // gone, so both callbacks hold handles and check them before use.
        if (window._dicPetItemList.size() == 1) {
            lastRelease = "ask";
            engine::Ref<PetItemMoveMono> me = this;
            WndNewLastHero::Instance().OnData(
                itemLvl,
                [me, slotId, self] {
                    if (!me) return;
                    PlaySound2D("BuyHero");
                    me->AutoDestoryModel(slotId, self.Get(), true);
                },
                [me] {
                    if (me) me->isReturn = true;
                });
            return;
        }
        lastRelease = "sell";
        PlaySound2D("BuyHero");
        AutoDestoryModel(slotId, &gameObject(), true);
    }
}

// Moves the hero to an empty slot. The old slot has to be cleared in the list and in the stored
// data while itemId still names it. The slot passed in must have an itemParent, which Release
// checks before calling.
void PetItemMoveMono::Move(MyBaseItem& to) {
    WndNewMain& window = WndNewMain::Instance();
    window._dicPetItemList.erase(itemId);
    CommonFunction::SetPlayerModelsData(itemId, itemLvl, false);
    itemId = to.itemId;
    window._dicPetItemList[itemId] = this;
    CommonFunction::SetPlayerModelsData(itemId, itemLvl, true);
    // Keeps the world position under the new parent, so the hero glides from where it was dropped
    // instead of jumping to the slot.
    transform().SetParent(&to.itemParent->transform(), true);
    isReturn = true;
}

void PetItemMoveMono::RefreshDeleteObj() {
    auto* view = View();
    if (!view || !view->btnDelete) return;
    const bool over =
        Distance2D(transform().position(), view->btnDelete->transform().position()) < kDeleteReach &&
        !TutorialMaskUp();
    if (over) {
        // Only the first drag event over the button finds it active, so the swap and the growing
        // animation start once per visit.
        if (view->btnDelete->activeSelf()) {
            view->btnDelete->SetActive(false);
            core::CommonFunction::SetObjActive(view->btnDeleteSelect.Get(), true);
            if (view->btnDeleteSelect)
                if (auto* scale = view->btnDeleteSelect->GetComponent<BtnScaleMono>())
                    scale->PlayerDeleteScaleAnimStart();
        }
    } else if (!view->btnDelete->activeSelf() && !deleteTween) {
        if (view->btnDeleteSelect)
            if (auto* scale = view->btnDeleteSelect->GetComponent<BtnScaleMono>())
                scale->PlayerDeleteScaleAnimEnd();
        // The button stays inactive until the timer fires, so without this flag each drag event in
        // those 100 ms would queue another restore. The buttons are restored even if the hero is
        // gone by then.
        deleteTween = true;
        engine::Ref<PetItemMoveMono> me = this;
        After(kDeleteRestoreMs, [me] {
            if (me) me->deleteTween = false;
            if (auto* v = View()) {
                core::CommonFunction::SetObjActive(v->btnDelete.Get(), true);
                core::CommonFunction::SetObjActive(v->btnDeleteSelect.Get(), false);
            }
        });
    }
}

// ---- merge, sale, level

void PetItemMoveMono::OnRefreshDataLevelUp() {
    auto* view = View();
    // The first merge finishes the tutorial's merge step; Hide also moves the guide on to step 3.
    if (GameDataManager::HandGuideLevel() == 2 && view && view->combineGuide) view->combineGuide->Hide();
    // The experience comes from the level before the merge and is read before itemLvl changes: two
    // heroes of level 3 pay the LvlUpExp of row 3 and leave one of level 4. A missing row pays 0.
    const data::ModelData* oldRow = data::RefModelList::Instance().GetDataByID(itemLvl);
    const int oldLvl = itemLvl;
    const int oldExp = oldRow ? oldRow->LvlUpExp : 0;
    itemLvl = std::min(itemLvl + 1, std::max(1, TopLevel()));
    // The merged level is stored now, before the animation: an app closed while it plays
    // keeps the merged hero (the source slot is removed in the same step).
    CommonFunction::SetPlayerModelsData(itemId, itemLvl, true);

    engine::GameObject* holder = transform().parent() ? &transform().parent()->gameObject() : &gameObject();
    engine::Ref<engine::GameObject> shine;
    if (view && view->UpAniResultSHine) {
        shine = engine::Instantiate(*view->UpAniResultSHine, &holder->transform());
        shine->transform().SetLocalPosition(engine::Vec3(0.0f));
        shine->SetActive(false);
    }
    // The animation may outlast the hero, so the completion holds handles. If the hero has gone,
    // the shine still plays and is cleaned up, but the rest is skipped.
    engine::Ref<PetItemMoveMono> me = this;
    auto completion = [me, shine, oldExp] {
        if (shine) {
            shine->SetActive(true);
            if (auto* timers = Timers())
                timers->AddModeTimer(kEffectLifeMs, [shine] {
                    if (shine) engine::Destroy(shine.Get());
                });
        }
        if (!me) return;
        me->OnRefreshReplace(me->itemLvl);
        // Decided before the stored maximum is raised, since the comparison would be false
        // afterwards. The unlock window and the new-hero effect further down depend on it.
        const bool newTop = GameDataManager::PlayerMaxModelId() < me->itemLvl;
        if (newTop) GameDataManager::SetPlayerMaxModelId(me->itemLvl);
        PlaySound2D("Combine");
        CommonFunction::SetPlayerModelRecordsByModelId(me->itemLvl, ModelType::SYNTHESIS);
        CommonFunction::SetPlayerModelsData(me->itemId, me->itemLvl, true);
        CommonFunction::RefreshAddLevelUpExp(oldExp);
        core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshRedDot);
        core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshPlayerRankData);
        if (newTop) {
            WndNewUnLock::Instance().OnSetData(me->itemLvl);
            data::Android2Vessa::AppLog_UpdateLevel(me->itemLvl);
            WndNewCommon::Instance().ShowNewHeroEffect(true);
            if (auto* timers = Timers()) {
                // A further new hero within the 15 seconds cancels the pending hide, so the effect
                // lasts its full time from the latest unlock.
                if (_currNewHero) timers->Remove(_currNewHero);
                _currNewHero = timers->AddTimer(kNewHeroEffectMs,
                                                [] { WndNewCommon::Instance().ShowNewHeroEffect(false); });
            }
        }
    };
    // The view has a single merge animation, which is moved under the slot where the merge
    // happened. Without it the completion runs at once, so the merge still pays out.
    if (view && view->upAniMono) {
        view->upAniMono->transform().SetParent(&holder->transform(), false);
        view->upAniMono->transform().SetLocalPosition(engine::Vec3(0.0f));
        view->upAniMono->OnData(oldLvl, completion);
    } else {
        completion();
    }
}

// Removes a hero after a merge (isActive false) or a sale (true); only a sale plays the delete
// effect.
void PetItemMoveMono::AutoDestoryModel(int _itemId, engine::GameObject* obj, bool isActive) {
    // Cancels the pending timer that would hide the income animation, as that object goes away
    // with the hero.
    if (_currTimer) {
        if (auto* timers = Timers()) timers->Remove(_currTimer);
        _currTimer.reset();
    }
    auto* view = View();
    if (isActive && view && view->deleteModelEffect && view->objDeleteParentEffect) {
        engine::GameObject* effect =
            engine::Instantiate(*view->deleteModelEffect, &view->objDeleteParentEffect->transform());
        effect->transform().SetLocalPosition(engine::Vec3(0.0f));
        effect->transform().SetLocalScale(engine::Vec3(0.8f));
        effect->SetActive(true);
        engine::Ref<engine::GameObject> ref = effect;
        After(kEffectLifeMs, [ref] {
            if (ref) engine::Destroy(ref.Get());
        });
    }
    const int lvl = itemLvl;
    if (obj) {
        obj->SetActive(false);
        engine::Destroy(obj);
    }
    WndNewMain::Instance()._dicPetItemList.erase(_itemId);
    CommonFunction::SetPlayerModelsData(_itemId, lvl, false);
    // Runs after the slot has been cleared in both the list and the stored data, so the check
    // already sees it as free.
    GiftThrower::CheckWaittingGift();
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshRedFree);
}

// Sets the hero to a level, clamped to 1 up to the top level. The level is stored even if its
// table row is missing; icon, label and income interval then keep their old values.
void PetItemMoveMono::OnRefreshReplace(int lvl) {
    itemLvl = std::clamp(lvl, 1, std::max(1, TopLevel()));
    CommonFunction::SetPlayerModelsData(itemId, itemLvl, true);
    if (const data::ModelData* row = data::RefModelList::Instance().GetDataByID(itemLvl)) {
        core::CommonFunction::SetIcon(image.Get(), row->IconName);
        core::CommonFunction::SetText(txtLvl.Get(), std::to_string(row->Id));
        // The seconds between two income ticks: a row value of 10 gives 10 normally and 2 while
        // the speed-up of 5 runs.
        frequencyCount = row->FrequencyCount / GiftThrower::IncomeSpeedFloat();
    }
}

void PetItemMoveMono::ScaleAniBegin() {
    // Ends a pulse that is still running and goes back to full size, so repeated pulses do not add
    // up. The shrinking tween is kept in the same handle, so this stops it too.
    scaleTweener.Kill();
    transform().SetLocalScale(engine::Vec3(1.0f));
    engine::Ref<PetItemMoveMono> me = this;
    scaleTweener =
        engine::Tweens::Scale(transform(), 1.2f, 0.2f).SetEase(engine::Ease::OutQuad).OnComplete([me] {
            if (me)
                me->scaleTweener =
                    engine::Tweens::Scale(me->transform(), 1.0f, 0.1f).SetEase(engine::Ease::Linear);
        });
}

// Leaves the board as a release without an outcome would: the claim is freed, the hero glides
// home, and the delete button and highlights are reset. This covers a press whose release never
// arrived.
void PetItemMoveMono::OnResume() {
    isCanDrag = -1;
    isDrag = false;
    isReturn = true;
    core::CommonFunction::SetObjCustomDepth(&gameObject(), kRestOrder);
    RestoreDeleteButtonLater();
    HideSlotHighlights();
}

void PetItemMoveMono::Update() {
    nowTimes += engine::Time::deltaTime();
    // The interval is read anew at each tick, so a change of speed takes effect from the next tick
    // on. The timer goes back to 0 and does not carry the excess over, so a long frame gives one
    // tick, not several.
    if (nowTimes >= frequencyCount) {
        if (const data::ModelData* row = data::RefModelList::Instance().GetDataByID(itemLvl))
            frequencyCount = row->FrequencyCount / GiftThrower::IncomeSpeedFloat();
        nowTimes = 0.0f;
        core::CommonFunction::SetText(txtGdIncome.Get(), "+" + CommonFunction::GetModelIncome(itemLvl));
        if (txtGdIncome) {
            // The speed is 1 or 5, so only the speed-up passes 2. The gold boost gives at least 5;
            // without it, a privilege of 50 percent gives 1.5 and the text stays white.
            const bool boosted =
                GiftThrower::IncomeSpeedFloat() > 2.0f || GiftThrower::IncomePercentFloat() > 2.0f;
            txtGdIncome->SetColor(core::CommonFunction::HexToColor(boosted ? "FFC300FF" : "FFFFFFFF"));
        }
        if (GiftThrower::_nowNetWebTime > 0) {
            // The hide timer of the previous tick would otherwise switch off the animation that is
            // restarted below, since it runs for 1.5 s and ticks can follow faster.
            if (_currTimer) {
                if (auto* timers = Timers()) timers->Remove(_currTimer);
                _currTimer.reset();
            }
            // Switched off and on again so that the animation starts from its beginning at each
            // tick.
            core::CommonFunction::SetObjActive(objAni.Get(), false);
            CommonFunction::GetIncomeFormLastTimeToNow();
            core::CommonFunction::SetObjActive(objAni.Get(), true);
            if (auto* timers = Timers()) {
                engine::Ref<engine::GameObject> ani = objAni;
                _currTimer = timers->AddTimer(kEffectLifeMs, [ani] {
                    const bool lobbyShown = !CommonFunction::IsMatchSceneLoaded();
                    if (ani && lobbyShown) ani->SetActive(false);
                });
            }
        }
    }
    if (isReturn) {
        // Halves the distance to the parent's centre in each frame, such as 8, 4, 2, and snaps to
        // 0 once it is below kSnapDistance, because halving alone would never arrive. After Move
        // the parent is the new slot, so the same glide leads there.
        engine::Vec3 p = transform().localPosition() * 0.5f;
        if (glm::length(p) < kSnapDistance) {
            p = engine::Vec3(0.0f);
            isReturn = false;
        }
        transform().SetLocalPosition(p);
    }
}

// ---- merge tutorial

void CombineGuideLogic::ApplyFields(const engine::FieldReader& fields) {
    ImageMask = fields.Object("ImageMask");
    for (auto* o : fields.Objects("Touchs")) Touchs.emplace_back(o);
    for (auto* o : fields.Objects("Icons")) Icons.emplace_back(o);
    Step3 = fields.Object("Step3");
    Step3Tips = fields.ComponentOf<engine::Text>("Step3Tips");
    HandAnim = fields.ComponentOf<engine::Animator>("HandAnim");
}

void CombineGuideLogic::Show() {
    // The merge hint belongs to guide step 2 alone; at any other step the call has no effect.
    if (GameDataManager::HandGuideLevel() != 2) return;
    _show = true;
    core::CommonFunction::SetText(Step3Tips.Get(), LanguageText(1050));
    core::CommonFunction::SetObjActive(ImageMask.Get(), true);
    core::CommonFunction::SetObjActive(Step3.Get(), true);
    for (auto& t : Touchs) core::CommonFunction::SetObjCustomDepth(t.Get(), 301);
    if (HandAnim) HandAnim->Play("newbie3");
}

void CombineGuideLogic::Hide() {
    _show = false;
    core::CommonFunction::SetObjActive(ImageMask.Get(), false);
    core::CommonFunction::SetObjActive(Step3.Get(), false);
    for (auto& t : Touchs) core::CommonFunction::SetObjCustomDepth(t.Get(), kRestOrder);
    for (auto& icon : Icons) core::CommonFunction::SetObjCustomDepth(FirstChild(icon.Get()), kRestOrder);
    ReportAnalytics("Tutorial_HeroCombine");
    // With the step now at 3, a later Show does nothing. OnRefreshDataLevelUp calls this only at
    // step 2, so it does not set a later step back.
    GameDataManager::SetHandGuideLevel(3);
}

void CombineGuideLogic::Update() {
    if (!_show || Icons.size() < 2) return;
    // The child is looked up anew in each frame, so an object placed there while the hint is up is
    // raised as well. 302 puts it just above the touch areas at 301.
    for (auto& icon : Icons)
        if (engine::GameObject* child = FirstChild(icon.Get()))
            core::CommonFunction::SetObjCustomDepth(child, 302);
}

// ---- model turning

void ModelMono::ApplyFields(const engine::FieldReader& fields) {
    playerAni = fields.Object("playerAni");
}

void ModelMono::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vec3 p = engine::Input::mousePosition();
        StartPosition = previousPosition = engine::Vec2(p.x, p.y);
    }
    if (!engine::Input::GetMouseButton(0)) return;
    const engine::Vec3 p = engine::Input::mousePosition();
    offset = engine::Vec2(p.x, p.y) - previousPosition;
    // Updated before the checks below, so movement in a skipped frame is dropped and does not turn
    // the model in one jump later.
    previousPosition = engine::Vec2(p.x, p.y);
    // Turns the model only for a mainly horizontal drag that does not start or pass over the
    // interface: a step of (3, 4) is skipped, one of (4, 3) counts.
    if (core::CommonFunction::IsPointerOverUIObject() || StartPosition == previousPosition ||
        std::fabs(offset.x) < std::fabs(offset.y) || !playerAni)
        return;
    // The cross product leaves just a vertical axis whose sign follows the direction: (4, 3) gives
    // (0, -1, 0) and (-4, 3) gives (0, 1, 0). The angle is the length of the whole step, here 5.
    const engine::Vec3 axis =
        glm::normalize(glm::cross(engine::Vec3(offset.x, 0.0f, 0.0f), engine::Vec3(0, 0, 1)));
    playerAni->transform().Rotate(axis, glm::length(offset), engine::Space::World);
}

void RegisterBoard() {
    engine::ComponentRegistry::Register<PetItemBase>(PetItemBase::kTypeName);
    engine::ComponentRegistry::Register<PetItemMoveMono>(PetItemMoveMono::kTypeName);
    engine::ComponentRegistry::Register<GridBaseMono>(GridBaseMono::kTypeName);
    engine::ComponentRegistry::Register<CombineGuideLogic>(CombineGuideLogic::kTypeName);
    engine::ComponentRegistry::Register<ModelMono>(ModelMono::kTypeName);
}

}  // namespace lobby
