#pragma once
// The merge board: the grids of slots on the lobby main screen, the heroes that stand on
// them and the merge tutorial overlay.
//
// A slot is known by its id; every grid uses the same ids for the slots it shares with the
// others, so an item keeps its slot when a player level brings a bigger grid. The board's
// lasting state is the stored blob (slot id -> hero level); the lobby window's table maps
// the slot ids of the active grid to the items standing on them.
//
// Distances are measured in the canvas's world units with z dropped.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/render/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace lobby {

enum class PetItemType { NONE = 0, HERO = 1, GIFT = 2 };

// Everything that stands in a slot: heroes, and the gift eggs.
class PetItemBase : public engine::Component {
public:
    static constexpr const char* kTypeName = "PetItemBase";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    int index = 0;  // the slot id the item was created on; the drag lock's token
    PetItemType itemType = PetItemType::NONE;
};

// One slot of a grid.
struct MyBaseItem {
    int itemId = 0;                              // the slot id
    engine::Ref<engine::GameObject> itemObj;     // its first child is the same-level highlight
    engine::Ref<engine::GameObject> itemParent;  // where the slot's item stands
};

// One grid: its slots in display order. Scene data gives `baseId` (the slot count it serves)
// and `slotIds`, the id of each child slot object in child order; a slot object's child
// "itemParent" holds the item.
class GridBaseMono : public engine::Component {
public:
    static constexpr const char* kTypeName = "GridBaseMono";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    int baseId = 0;
    std::vector<MyBaseItem> _list;

    // The first slot in list order with that id; null when there is none.
    MyBaseItem* GetBaseItemByItemId(int itemId);
    // Builds `_list` from the children (done when the grid wakes; tests may call it).
    void BuildSlots();
    // Sets the ids of the child slots (scene data does this through `slotIds`).
    void SetSlotIds(std::vector<int> ids) { slotIds = std::move(ids); }

protected:
    void Awake() override { BuildSlots(); }

private:
    std::vector<int> slotIds;
};

// One entry of the lobby view's list of grids.
struct MyGridBase {
    int baseId = 0;
    engine::Ref<GridBaseMono> baseMono;
    engine::Ref<engine::GameObject> baseGridItem;  // shown together with the grid
};

// A hero on the board.
class PetItemMoveMono : public PetItemBase,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler,
                        public engine::BeginDragHandler,
                        public engine::DragHandler,
                        public engine::EndDragHandler {
public:
    static constexpr const char* kTypeName = "PetItemMoveMono";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    static constexpr float kMergeReach = 17.0f;     // an occupied slot nearer than this is a target
    static constexpr float kFreeSlotReach = 15.0f;  // a free slot nearer than this takes the hero
    static constexpr float kDeleteReach = 10.0f;    // the delete button's reach
    static constexpr float kSnapDistance = 9.0f;    // the glide back ends below this
    static constexpr int kFreeSlotGuideStep = 4;    // from this tutorial step heroes move to free slots

    // The drag lock: -1 free, else the index of the item being handled.
    static inline int isCanDrag = -1;

    int itemId = 0;
    int itemLvl = 1;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> txtLvl;
    engine::Ref<engine::Text> txtGdIncome;
    engine::Ref<engine::GameObject> objAni;  // the income pop-up
    bool isDrag = false;
    bool isReturn = false;
    engine::Vec3 offset{0.0f};
    engine::Vec3 vector3Offset{0.0f, 7.5f, 0.0f};
    float nowTimes = 0.0f;
    float frequencyCount = 5.0f;
    core::TimerSystem::TimerPtr _currTimer;
    static inline core::TimerSystem::TimerPtr _currNewHero;
    bool deleteTween = false;
    engine::Tween scaleTweener;
    engine::Vec3 FirstPos{0.0f};

    // What the last release did, for reports: "merge", "swap", "pulse", "move", "sell",
    // "ask" (the last-hero question), "egg", "back" or "none".
    static inline std::string lastRelease;

    // The pointer events.
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // The rules behind them, on the hero's current position.
    void Press();
    void Release();
    void SetDragObjPostion(const engine::PointerEventData& eventData);
    void RefreshDeleteObj();
    void OnRefreshDataLevelUp();
    void AutoDestoryModel(int _itemId, engine::GameObject* obj, bool isActive);
    void OnRefreshReplace(int lvl);
    void ScaleAniBegin();
    // The app came back from the background.
    void OnResume();

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override {
        if (!paused) OnResume();
    }

private:
    void DragEndSteps();
    void Move(MyBaseItem& to);
    void RestoreDeleteButtonLater();
    void HideSlotHighlights();
};

// The merge tutorial overlay (on the main screen's view object).
class CombineGuideLogic : public engine::Component {
public:
    static constexpr const char* kTypeName = "CombineGuideLogic";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    engine::Ref<engine::GameObject> ImageMask;
    std::vector<engine::Ref<engine::GameObject>> Touchs;
    std::vector<engine::Ref<engine::GameObject>> Icons;
    engine::Ref<engine::GameObject> Step3;
    engine::Ref<engine::Text> Step3Tips;
    engine::Ref<engine::Animator> HandAnim;
    bool _show = false;

    // Whether the mask is up (selling is off then).
    bool MaskActive() const { return ImageMask && ImageMask->activeInHierarchy(); }
    void Show();
    void Hide();

protected:
    void Update() override;
};

// A hero model shown in a window: horizontal drags outside the interface turn it.
class ModelMono : public engine::Component {
public:
    static constexpr const char* kTypeName = "ModelMono";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    engine::Ref<engine::GameObject> playerAni;
    engine::Vec2 StartPosition{0.0f};
    engine::Vec2 previousPosition{0.0f};
    engine::Vec2 offset{0.0f};

protected:
    void Update() override;
};

void RegisterBoard();

}  // namespace lobby
