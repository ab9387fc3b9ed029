#pragma once
// Small HUD widgets that wait for the local hero (ShowUI), and the crystal counter.
//
// When the widget starts, a routine waits frame by frame until the local hero exists and
// then calls Init. The widget's disable and destroy call OnUIDisable and OnUIDestroy.

#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

namespace characters {
class PlayerCtrl;
}

namespace hud {

enum class ShowUIType { CrystalKey = 0 };

class ShowUI : public engine::Component {
public:
    ShowUIType uiType = ShowUIType::CrystalKey;
    std::function<void()> closeAction;
    std::function<void()> openAction;

    virtual void Init() {}
    virtual void OnUIDisable() {}
    virtual void OnUIDestroy() {}
    // Runs the action when set, then shows or hides the widget (nothing calls them).
    void Open();
    void Close();
    bool Initialised() const { return initialised; }

protected:
    void Start() override;
    void OnDisable() override { OnUIDisable(); }
    void OnDestroy() override { OnUIDestroy(); }

private:
    engine::Routine WaitForLocalHero();
    bool initialised = false;
};

class ShowUI_CrystalKey : public ShowUI {
public:
    static constexpr const char* kTypeName = "ShowUI_CrystalKey";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Text> crystalCountText;

    // Follows the local hero's crystal count.
    void Init() override;
    // Stops following it: a count arriving later changes nothing.
    void OnUIDestroy() override;
    void ShowCount(int count);

    void ApplyFields(const engine::FieldReader& fields) override;

private:
    engine::Ref<characters::PlayerCtrl> _hero;  // the hero listened to
    int _token = 0;                             // its listener's token; 0: none
};

}  // namespace hud
