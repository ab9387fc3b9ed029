#pragma once
// The lobby's root view ("Canvas/Ui_Offline"): the lobby's audio listener and one reference
// per lobby window to its view's scene object, read from the layout by field name. When it
// is activated it blocks every touch on its canvas for 0.5 s (IE_ChangeMaster), so a touch
// left over from the scene before reaches no lobby control.

#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "lobby/ui/WndSlots.h"

namespace engine {
class AudioListener;
}

namespace lobby {

class WndNewMono : public engine::Component {
public:
    static constexpr const char* kTypeName = "WndNewMono";
    static void Register();

    engine::Ref<engine::AudioListener> UIListener;

    // The view object the root view holds under that field; null when it holds none.
    engine::GameObject* View(std::string_view field) const;
    // The view object of a window by its class name.
    engine::GameObject* ViewOfWindow(std::string_view windowName) const;

    void ApplyFields(const engine::FieldReader& fields) override;
    std::string_view TypeName() const override { return kTypeName; }

protected:
    void OnEnable() override;

private:
    engine::Routine IE_ChangeMaster();

    std::array<engine::Ref<engine::GameObject>, kLobbyWndCount> views;  // by kRootViewFields
};

}  // namespace lobby
