/*
 * Carries a finished match through the lobby's results window and reports what happened there, as
 * printed lines and as JSON. WirePlatformHooks connects the platform bridge and the lobby showcase
 * to the battle singletons. WatchResults must run before the match, because the leaderboard write
 * can finish before ShowResults is called; the two share one static outcome. ShowResults then
 * picks the window by room type, copies what it shows, touches a button for the player and ticks
 * the engine until the write is answered or time runs out. It clears the callbacks at the end, so
 * each match needs its own WatchResults call.
 */
#include "ResultsReport.h"

#include "LobbyRun.h"

#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/platform/LeaderboardWeb.h"
#include "battle/MyGameManager.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/GamePool.h"
#include "data/profile/GameDataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "lobby/windows/WndNewCommon.h"
#include "match/LaunchHooks.h"
#include "shop/WndNewResult.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace app {

namespace {

// The return button fades in over 2 s after the window fills; touches wait for it.
constexpr int kFadeInFrames = 150;

// The separator depends on whether any text has been written yet, so {"a", "b"} gives "a, b" and
// an empty list gives an empty string.
std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

}  // namespace

// The hooks capture nothing and look up their singletons when called, so they can be wired before
// a battle exists and stay valid after one ends.
void WirePlatformHooks() {
    data::Android2Vessa::hooks.battleManagerExists = [] {
        return match::LaunchHooks::Get().battleManagerExists();
    };
    data::Android2Vessa::hooks.roomType = [] { return static_cast<int>(data::GameDataManager::RoomType()); };
    // A lost network in a lava match hands its ranking so far to the launcher and leaves the
    // room, as the battle manager does when the app comes back without the network.
    data::Android2Vessa::hooks.forceOutRoom = [] {
        // Without a mode manager, or in a mode other than the lava match, the cast leaves null and
        // the hook does nothing.
        battle::GameModeManager* modes = battle::GameModeManager::Instance();
        if (auto* lava = modes ? dynamic_cast<battle::GameMode_WarlockBattle*>(modes->GameMode()) : nullptr)
            lava->ForceOutRoom();
    };
    data::Android2Vessa::hooks.leaveRoom = [] {
        if (battle::MyGameManager* manager = battle::MyGameManager::Instance()) manager->LeaveRoom();
    };
    // The showcase's wings come from the effect pool once it has loaded.
    lobby::WndNewCommon::takePooledEffect = [](std::string_view name) -> engine::GameObject* {
        // Until the pool exists and has finished loading the answer is null, so whoever takes an
        // effect must be ready to get none.
        battle::GamePool* pool = battle::GamePool::instance();
        return pool && battle::GamePool::LoadFinish ? pool->GetGO(name, true) : nullptr;
    };
}

namespace {

// The leaderboard write is posted while the results window fills, as the lobby starts after
// the match: its outcome is caught from before the match on.
data::LeaderboardOutcome outcome{false, 0, "not sent: no entry"};

}  // namespace

void WatchResults() {
    // Resetting first keeps an earlier match's outcome out of this report. If no write is posted,
    // this default is what gets printed.
    outcome = {false, 0, "not sent: no entry"};
    data::LeaderboardWeb::onOutcome = [](const data::LeaderboardOutcome& o) { outcome = o; };
}

engine::Json ShowResults(engine::Engine& engine, LobbyRun& run, match::RoomType type, const std::string& take,
                         bool quiet) {
    auto say = [quiet](const std::string& line) {
        if (!quiet) std::printf("%s\n", line.c_str());
    };
    // These locals are filled by the callbacks below, which hold them by reference. That is why
    // the callbacks must be cleared before this function returns. The interstitial stays null,
    // rather than false, when the window never reports a decision.
    engine::Json paid = {{"diamonds", 0}, {"gold", "0"}};
    bool anyPaid = false;
    engine::Json interstitial = nullptr;
    // Gold is carried as text and an empty amount becomes "0". The anyPaid flag ends the video
    // wait and decides whether the return button is still needed.
    shop::ResultWindowBase::onPaid = [&](int diamonds, const std::string& gold) {
        paid = {{"diamonds", diamonds}, {"gold", gold.empty() ? std::string("0") : gold}};
        anyPaid = true;
        say("Credited: " + std::to_string(diamonds) + " diamonds, " + (gold.empty() ? "0" : gold) + " gold");
    };
    shop::ResultWindowBase::onInterstitial = [&](bool shown) {
        interstitial = shown;
        say(shown ? "Interstitial: shown" : "Interstitial: not this time");
    };

    // The lobby opened and filled the window with the launcher's list; the player reads it
    // and touches its buttons. The return button is touchable once it has faded in.
    shop::ResultWindowBase* window = nullptr;
    // For a season match the window pointer stays null, so no button is touched and "results" is
    // null in the JSON, but the leaderboard wait below still runs.
    if (type == match::RoomType::LaveSeason)
        say("Results: WndNewChallenge (the season challenge window is not built yet)");
    else if (type == match::RoomType::LavaRankDeadFight)
        window = &shop::WndNewResult2::Instance();
    else
        window = &shop::WndNewResult::Instance();
    // Frames are run before every touch, since a click sent while the button is still fading in
    // would not count. A control that cannot be clicked is only reported, and the run goes on.
    auto touch = [&run, &say](const std::string& control) {
        run.Frames(kFadeInFrames);
        if (!run.Click(control)) say("The window shows no " + control);
    };
    // Uses the return button if the window lists one and the back button otherwise. It reads the
    // window pointer, so it may only be called when a window was chosen.
    auto clickReturn = [&] {
        const auto& buttons = window->shown.buttons;
        touch(std::find(buttons.begin(), buttons.end(), "objReturn") != buttons.end() ? "objReturn"
                                                                                      : "objBack");
    };
    auto clickVideo = [&] { touch("objAdsToLottery"); };

    engine::Json results = nullptr;
    if (window) {
        const shop::ResultShown& s = window->shown;
        say("Results: " + s.window);
        engine::Json rows = engine::Json::array();
        for (const auto& r : s.rows) {
            // A row longer than the buffer is cut in the printed text only; the JSON row takes the
            // full strings.
            char line[160];
            std::snprintf(line, sizeof line, "  %s%2d  %-18s %-3s reward %s", r.local ? ">" : " ", r.place,
                          r.name.c_str(), r.country.c_str(), r.reward.c_str());
            say(line);
            rows.push_back({{"place", r.place},
                            {"name", r.name},
                            {"country", r.country},
                            {"reward", r.reward},
                            {"local", r.local}});
        }
        if (!s.counter.empty()) say("  Kills: " + s.counter);
        if (!s.tips.empty()) say("  Hero tip: " + Join(s.tips));
        say("  Place: " + (s.placeText.empty() ? std::string("-") : s.placeText) + "   tier: " + s.tier);
        say("  Earned: " + s.diamonds + " diamonds, " + s.gold + " gold");
        say("  Buttons: " + Join(s.buttons));
        // Everything the report needs is copied before a button is touched, because s refers to
        // the window's live state and a touch may change it.
        const engine::Json shownRows = rows;
        const std::string windowName = s.window;
        const int place = s.place;
        const std::string placeText = s.placeText, tier = s.tier, diamonds = s.diamonds, gold = s.gold;
        const std::vector<std::string> buttons = s.buttons;
        const std::vector<std::string> tips = s.tips;

        std::string taken = take;
        if (take == "video") {
            const bool offered =
                std::find(buttons.begin(), buttons.end(), "objAdsToLottery") != buttons.end();
            if (offered) {
                say("Takes: video");
                clickVideo();
                // Runs one frame at a time for up to 600 frames and stops as soon as the payment
                // callback fires.
                for (int i = 0; i < 600 && !anyPaid; ++i) run.Frames(1);
            }
            // A video that was not offered or did not pay falls back to the return button, and
            // "taken" then says "return" although the option said "video".
            if (!anyPaid) {
                say(offered ? "No video paid; takes: return" : "No video offered; takes: return");
                taken = "return";
                clickReturn();
            }
        } else if (take == "return") {
            say("Takes: return");
            clickReturn();
        } else {
            say("Takes: nothing (the window stays open)");
        }
        results = {{"window", windowName}, {"place", place},     {"placeText", placeText},
                   {"rows", shownRows},    {"tier", tier},       {"diamonds", diamonds},
                   {"gold", gold},         {"buttons", buttons}, {"tips", tips},
                   {"taken", taken},       {"paid", paid},       {"interstitial", interstitial}};
    }

    // The write never holds the window; the runner only waits to report it, at most 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5500);
    // The deadline is real time while the engine advances by fixed steps. The short sleep keeps
    // the loop from spinning while the answer is on its way.
    while (data::LeaderboardWeb::InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        engine.Tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A write still in flight is reported as sent with status 0, which sets it apart from the
    // default, where nothing was sent.
    if (data::LeaderboardWeb::InFlight() > 0) outcome = {true, 0, "failed: no answer within 5 s"};
    say("Leaderboard: " + outcome.reason);
    // The first two callbacks refer to locals of this call and would dangle if they outlived it.
    shop::ResultWindowBase::onPaid = nullptr;
    shop::ResultWindowBase::onInterstitial = nullptr;
    data::LeaderboardWeb::onOutcome = nullptr;
    return {
        {"results", results},
        {"leaderboard", {{"sent", outcome.sent}, {"status", outcome.status}, {"reason", outcome.reason}}}};
}

}  // namespace app
