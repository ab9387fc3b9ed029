#pragma once
// The players-joining window: while the launcher prepares a match it fills up to ten player
// slots, one by one in random order, with hero icon, nickname and flag, and shows how many
// have joined out of the room's maximum with a fill bar and the seconds spent waiting.
//
// The window is one of the lobby's windows: the lobby binds it at each start to the view
// "wndNewWaitMono" of its root layout. That view builds its content from the layout
// "WndNewWait" (assets/ui/WndNewWait.json) the first time it binds, unless its object
// already holds a "Root". The launcher reaches the window through its hooks, which
// RegisterPanels points here.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lobby/ui/BaseWndSingleton.h"
#include "lobby/ui/LobbyView.h"
#include "match/BattlePersonInfo.h"

namespace hud {

class WndNewWaitMono : public lobby::LobbyView {
public:
    static constexpr const char* kTypeName = "WndNewWaitMono";
    static constexpr const char* kLayout = "WndNewWait";
    static constexpr int kSlotCount = 10;
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> Root;
    engine::Ref<engine::Text> txtWaitTime;
    engine::Ref<engine::Text> txtWait_Language;
    engine::Ref<engine::Text> ReadyTxt;
    engine::Ref<engine::Text> CheckNum;
    engine::Ref<engine::Image> FillImage;
    engine::Ref<engine::GameObject> ItemPrefab;  // the joining row's template (hidden)
    engine::Ref<engine::GameObject> objList;     // the slot grid
    std::vector<match::BattlePersonInfo> _infoList;

    // The slot grid's object of slot n (1 to 10): "objList/item<n>".
    static std::string SlotPath(int n);

protected:
    void BindControls(engine::ViewBinder& binder) override;
};

class WndNewWait : public lobby::BaseWndSingleton<WndNewWait, WndNewWaitMono> {
public:
    static constexpr int kWaitText = 100901;
    static constexpr int kReadyText = 100902;
    static constexpr int kRevivesPerMatch = 3;

    std::vector<int> _intList;  // the free slot numbers
    float _time = 0.0f;         // nothing uses it

    void OnInit(engine::GameObject* obj) override;
    void OnOpen() override;
    void OnClose() override;
    // Fill = num / total (empty for a total of 0); the count reads "num/total".
    void RefreshNum(int num, int total);
    // One joined player in a free slot drawn at random; the joining row shows in any case.
    void Update(int modelId, const std::string& nickName, const std::string& country);
    // Fills the first slot numbered _index; none: nothing.
    void UpdateInfo(int _index, int _modelId, const std::string& _nickName, const std::string& flag);
    void ActiveRoot(bool active);
    void SetTextInfo(const std::string& _timesContent);

private:
    friend class lobby::BaseWndSingleton<WndNewWait, WndNewWaitMono>;
    WndNewWait() = default;
};

}  // namespace hud
