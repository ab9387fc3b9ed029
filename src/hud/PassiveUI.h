#pragma once
// The passive panel of the battle HUD: the player picks one of up to three random passive
// skills (a pool that holds fewer offers what there is and hides the unused widgets), the
// combined passive that every third pick of a group earns shows for 1.5 s, and the owned
// passives are listed in rows of four (three picks, then their combination with its
// description).
//
// The panel is a node of the hero's HUD layout; the battle controls hold it (PassivePanel)
// and set its hero. Controls, by name below the panel's node: "Root" (the whole panel),
// "RandomPassive" (the choice panel) with the choice widgets "Choice1" to "Choice3",
// "CombinePassive", "Grid" (parent of the rows) and "PassiveInfoPrefab" (the row template).

#include <string_view>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "hud/SkillPassiveCompoent.h"

namespace characters {
class PlayerCtrl;
}
namespace data {
struct PassiveData;
}

namespace hud {

// One row of the owned-passive list: four passives with their names, and the description of
// the fourth (the combination).
class PassiveSkillInfoMono : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "PassiveSkillInfoMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Image> Passive_Icon1, Passive_Icon2, Passive_Icon3, Passive_Icon4;
    engine::Ref<engine::Text> Name1, Name2, Name3, Name4;
    engine::Ref<engine::Text> Txt_Des;

    // Slot 1 to 4: shows its icon and name and sets the row's sprite and name.
    void FillSlot(int slot, const data::PassiveData& passive);

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class PassiveUI : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "PassiveUI";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr int kChoices = 3;
    static constexpr int kCombineShowMs = 1500;
    static constexpr int kOwnedAtMost = 2;  // an id owned more often is not offered again
    static constexpr int kTutorialStep = 5;

    engine::Ref<engine::GameObject> PassiveInfoPrefab;  // carries a PassiveSkillInfoMono
    engine::Ref<SkillPassiveCompoent> CombinePassive;
    engine::Ref<engine::GameObject> _randomPassiveObj;
    engine::Ref<engine::GameObject> Root;
    engine::Ref<engine::GameObject> Grid;
    std::vector<engine::Ref<SkillPassiveCompoent>> _randomPassiveSkillList;
    engine::Ref<characters::PlayerCtrl> _playerCtrl;
    engine::Ref<PassiveSkillInfoMono> _curPassiveInfo;
    core::TimerSystem::TimerPtr _combineTimer;  // the pending hide of CombinePassive

    void Init(characters::PlayerCtrl* playerCtrl);
    // Hides the choice panel.
    void InitPassiveSkill();
    // The base passives the hero may be offered next, in table order.
    std::vector<data::PassiveData*> GetRandomPassivePool(characters::PlayerCtrl* playerCtrl);
    // Offers up to three passives of the pool to the hero.
    void CreateRandomSkill(characters::PlayerCtrl* playerCtrl);
    // The click on a choice widget (its button object, or the widget's own object).
    void SelectPassiveSkill(engine::GameObject* clicked);
    // Lists a passive the panel's hero has just gained in the slot its count gives.
    void AddUIPassive(const data::PassiveData& passive);
    // Rebuilds the rows from the hero's owned ids in order.
    void UpdateMyPassiveSkillList();

protected:
    // Binds, and becomes the passive panel of the battle controls above it that have none.
    void Awake() override;
    void BindControls(engine::ViewBinder& binder) override;

private:
    // Places a passive as the n-th owned one (n from 1).
    void PlaceAt(int n, const data::PassiveData& passive);
    SkillPassiveCompoent* WidgetOf(engine::GameObject* clicked) const;
};

}  // namespace hud
