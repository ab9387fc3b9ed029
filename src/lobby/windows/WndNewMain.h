#pragma once
// The lobby main screen, the bottom of the window stack. Its smallest form so far: bound,
// opened and closed by the framework, with the controls the currency fly effects use (the
// fly templates, their parent and the two counters they fly to).

#include <optional>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"

namespace lobby {

class WndNewMainMono : public LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewMainMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> objGold;       // template of a flying coin
    engine::Ref<engine::GameObject> objDiamond;    // template of a flying diamond
    engine::Ref<engine::GameObject> objParentFly;  // parent of the flying copies
    engine::Ref<engine::Text> txtGold;
    engine::Ref<engine::Text> txtDiamond;

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewMain : public BaseWndSingleton<WndNewMain, WndNewMainMono> {
public:
    void OnInit(engine::GameObject* obj) override;
    // The hero levels standing on the board while its list holds entries; none while it is
    // empty (so far always: the board is not built yet), and the stored board counts instead.
    std::optional<std::vector<int>> BoardHeroLevels() const { return std::nullopt; }
};

}  // namespace lobby
