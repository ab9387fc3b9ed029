#include "lobby/LobbyRegistration.h"

#include <map>
#include <string>

#include "core/timers/TimerSystem.h"
#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "lobby/EventTriggerListener.h"
#include "lobby/MgrNewMain.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/PendingWnd.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/ui/WndSlots.h"
#include "lobby/windows/HintInstanceMono.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewConfirmation.h"
#include "lobby/windows/WndNewHint.h"
#include "lobby/windows/WndNewCommon.h"
#include "lobby/windows/WndNewMain.h"
#include "lobby/windows/WndNewWait.h"
#include "lobby/widgets/MinorWidgets.h"

namespace lobby {

namespace {

// Hands over a way to reach the singleton, not the window itself: Window::Instance() runs when the
// manager calls the lambda, not during registration.
template <class Window>
void RegisterWindow(const char* name) {
    MgrNewUI::RegisterWindow(name, []() -> BaseWnd& { return Window::Instance(); });
}

}  // namespace

void RegisterLobby() {
    EventTriggerListener::Register();
    WndNewMono::Register();
    HintInstanceMono::Register();
    RegisterWidgets();
    RegisterBoard();
    MgrNewMain::Register();

    RegisterView<WndNewMainMono>();
    RegisterView<WndNewCommonMono>();
    RegisterView<WneNewHintMono>();
    RegisterView<WndNewConfirmationMono>();
    RegisterView<WndNewConfirmation3Mono>();
    RegisterView<WndNewWaitMono2>();
    RegisterView<WndNewWaitMono4>();
    RegisterView<WndNewUnLockMono>();
    RegisterView<WndNewUpgradeMono>();
    RegisterView<WndNewLastHeroMono>();
    RegisterView<WndNewLevelUpMono>();
    RegisterView<WndNewSelectMono>();
    RegisterView<WndNewWingsSelectMono>();
    RegisterView<WndNewbieMono>();
    RegisterView<WndNewOfflineMono>();

    RegisterWindow<WndNewMain>("WndNewMain");
    RegisterWindow<WndNewCommon>("WndNewCommon");
    RegisterWindow<WndNewLastHero>("WndNewLastHero");
    RegisterWindow<WndNewConfirmation>("WndNewConfirmation");
    RegisterWindow<WndNewConfirmation2>("WndNewConfirmation2");
    RegisterWindow<WndNewConfirmation3>("WndNewConfirmation3");
    RegisterWindow<WndNewUpgrade>("WndNewUpgrade");
    RegisterWindow<WndNewHint>("WndNewHint");
    RegisterWindow<WndNewWait2>("WndNewWait2");
    RegisterWindow<WndNewWait3>("WndNewWait3");
    RegisterWindow<WndNewWait4>("WndNewWait4");
    RegisterWindow<WndNewSelect>("WndNewSelect");
    RegisterWindow<WndNewLevelUp>("WndNewLevelUp");
    RegisterWindow<WndNewUnLock>("WndNewUnLock");
    RegisterWindow<WndNewbiePanel>("WndNewbiePanel");
    RegisterWindow<WndNewWingsSelect>("WndNewWingsSelect");
    RegisterWindow<WndNewOffline>("WndNewOffline");

    for (const WndSlot& slot : kLobbyWndSlots) {
        std::string window(slot.window);
        if (!MgrNewUI::IsRegistered(window)) PendingWndMono::RegisterAs(ViewClassOf(window.c_str()));
    }
    // The results windows' row template is a view of their library too.
    PendingWndMono::RegisterAs("WndNewResultItemMono");
}

void RegisterLobbyScene() {
    engine::Engine* engine = engine::Engine::Current();
    // Without a running engine nothing is hooked and nothing is reported, so the engine must exist
    // before this call.
    if (!engine) return;
    engine->scenes().RegisterBuilder("Scene_Ui_New", [] {
        // The timer system is created by the first build and kept across scene changes; later
        // builds find it through Inst() and make no second one.
        if (!core::TimerSystem::Inst()) {
            engine::GameObject* timers = engine::GameObject::Create("TimerSystem");
            timers->AddComponent<core::TimerSystem>();
            engine::DontDestroyOnLoad(*timers);
        }
        // The platform bridge and the ad manager: the first lobby's pair stays for the run,
        // a later lobby's copy removes itself.
        engine::GameObject* platform = engine::GameObject::Create("Android2Vessa");
        platform->AddComponent<data::Android2Vessa>();
        platform->AddComponent<data::AdsManager>();
        auto* main = engine::GameObject::Create("MgrNewMain")->AddComponent<MgrNewMain>();
        // Set after the component is added, which is early enough: Awake does not read rootLayout,
        // only FindRootView does, on the way from Start.
        main->rootLayout = "Ui_Offline";
    });
}

// Windows that share a view or break the naming pattern come from the table; for the rest the name
// is the window name plus "Mono". So "WndNewWait3" gives the view of WndNewWait2, while
// "WndNewMain" gives "WndNewMainMono". The name must not be null.
const char* ViewClassOf(const char* windowName) {
    static const std::pair<std::string_view, const char*> shared[] = {
        {"WndNewHint", WneNewHintMono::kTypeName},
        {"WndNewResult2", "WndNewResultMono"},
        {"WndNewConfirmation", WndNewConfirmationMono::kTypeName},
        {"WndNewConfirmation2", WndNewConfirmationMono::kTypeName},
        {"WndNewConfirmation3", WndNewConfirmation3Mono::kTypeName},
        {"WndNewWait2", WndNewWaitMono2::kTypeName},
        {"WndNewWait3", WndNewWaitMono2::kTypeName},
        {"WndNewWait4", WndNewWaitMono4::kTypeName},
        {"WndNewbiePanel", WndNewbieMono::kTypeName},
    };
    for (const auto& [window, view] : shared)
        if (window == windowName) return view;
    // The returned pointer refers to text owned by this map. Entries are never erased and map
    // nodes do not move when others are added, so a pointer handed out earlier stays valid.
    static std::map<std::string, std::string, std::less<>> names;
    auto it = names.find(windowName);
    if (it == names.end()) it = names.emplace(windowName, std::string(windowName) + "Mono").first;
    return it->second.c_str();
}

}  // namespace lobby
