#pragma once
// The lobby scene's start-up component. Each lobby start binds the lobby windows; the first
// of an app run also loads the tables and logs in; every start applies the daily reset and
// hands the current time to the common bar, which pays offline income and fills the lobby.
// It also holds the lobby's clock and the path taken when the app comes back from the
// background.
//
// Scene data: `wndMono`, the lobby's root view; without one the component takes the view at
// "Canvas/Ui_Offline", building the layout named by `rootLayout` there when it is missing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "match/PlayerPrivateData.h"

namespace lobby {

class WndNewMono;

class MgrNewMain : public engine::Component {
public:
    static constexpr const char* kTypeName = "MgrNewMain";
    static constexpr const char* kEightDayKey = "WndNewEightDay_DayKey";
    static constexpr const char* kRootViewPath = "Canvas/Ui_Offline";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    static MgrNewMain* instance() { return _instance.Get(); }

    engine::Ref<WndNewMono> wndMono;
    std::string rootLayout;  // the layout built under "Canvas" when the root view is missing
    bool _hasStart = false;
    bool _hasCheckCombine = false;

    // The lobby's clock (Unix seconds): the device clock on a login or while the cache is 0,
    // else the gift thrower's running cache.
    static int64_t OnGetNetWebTimeStamp(const std::function<void(int64_t)>& callback = nullptr,
                                        bool isLogin = false);
    // Posts the local player's rank leaderboard entry, built from the profile now.
    static void OnUpdatePlayerRankData();
    // Stores the kill count and posts the kill entry (nothing calls it).
    static void OnUpdatePlayerKillNumData(int _playerKillNum);

    // How a results window is filled with the launcher's ranked list once it is open. Each
    // window library registers its own (the lobby does not link them); a window with none
    // logs what it was handed.
    using ResultsFill = std::function<void(const std::vector<match::PlayerPrivateData>& list)>;
    static void RegisterResultsFill(std::string_view windowName, ResultsFill fill);
    // Opens the results window of a finished match's room type and fills it.
    static void OpenResults(int roomType, const std::vector<match::PlayerPrivateData>& list);

    // The app came back from the background.
    void RetryLogin();
    // The daily reset of quests, their counters, the endless tickets and the season state.
    static void RefreshDailyTaskAndRecordsCount(int64_t t, bool isSendMes);
    void ReInit();
    void InitLogout() {}

    // The start-up sequence (run once by Start).
    void StartUp();
    // Which path the last start-up took: "first", "later" or "resume".
    std::string lastPath;

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override;
    void Start() override { StartUp(); }
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // Advances the lobby's second clock (the gift thrower's cache) once per wall-clock second.
    void Update() override;

private:
    double secondClock = 0.0;
    void FindRootView();
    static void WireLauncher();
    void LoginCallback();
    static inline engine::Ref<MgrNewMain> _instance;
    static std::map<std::string, ResultsFill, std::less<>>& ResultsFills();
};

}  // namespace lobby
