/*
 * Plays one match from the lobby to the results and reports it as text or as one JSON object.
 * RunMatch starts the lobby, touches the mode's battle button or calls the launcher directly, and
 * then ticks frame by frame while several watchers look at the match and return lines to print.
 * Flags that only turn on mark the passage from waiting to match scene and back to the lobby. All
 * frames go through one LobbyRun, whose record of open windows tells when the results have
 * appeared.
 */
#include "MatchCommand.h"

#include "AiWatch.h"
#include "BattleWatch.h"
#include "HudPanelsWatch.h"
#include "HudWatch.h"
#include "LavaWatch.h"

#include "LobbyData.h"
#include "LobbyRun.h"
#include "ResultsReport.h"
#include "StickScript.h"

#include "battle/pools/BuildingPool.h"
#include "characters/PlayerCtrl.h"
#include "battle/pools/GamePool.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"
#include "engine/Settings.h"
#include "hud/WndCombo.h"
#include "match/LaunchData.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/windows/WndNewHint.h"
#include "shop/WndNewResult.h"
#include "skills/buffs/BuffSystem.h"
#include "skills/casting/WeaponComponent.h"
#include "skills/script/ParseSkillTxt.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>

namespace app {

namespace {

using match::GameRoomState;
using match::RoomType;

// The single list of modes: its keys are also the values --mode accepts, so an option that passed
// the parser is always found by at() in RunMatch.
const std::map<std::string, RoomType>& Modes() {
    static const std::map<std::string, RoomType> modes = {
        {"lava-rank", RoomType::LavaRank},
        {"endless", RoomType::LavaRankDeadFight},
        {"season", RoomType::LaveSeason},
        {"guide", RoomType::LavaGuide},
    };
    return modes;
}

// The main screen's control that starts a room type, or nullptr where the lobby has none and
// the launcher is called as the mode's own panel would.
const char* BattleButton(RoomType type) {
    switch (type) {
        case RoomType::LavaRank:
            return "btnBattle";
        case RoomType::LavaRankDeadFight:
            return "btnBattle2";
        default:
            return nullptr;
    }
}

// Filled in two steps: the first five fields from the room records when the match starts, the
// weapon fields later by ReadWeapons. RunMatch fills it by position, so the order of the fields
// matters.
struct Player {
    std::string id, nickname;
    int team = 0, model = 0;
    bool robot = false;
    int weapon = 0;           // the hero's weapon id once it is set up
    std::string weaponSkill;  // the weapon's attack; "" when it has none
    bool weaponSeen = false;
};

// Reads the weapons of the heroes that have finished their set-up; a weapon without a row or
// whose skill is not a weapon skill is named on stderr once.
void ReadWeapons(std::vector<Player>& players) {
    // Called on every frame after the start, since heroes finish their set-up at different times.
    // Those not ready are tried again on the next frame.
    match::RoomDataManager* room = match::RoomDataManager::instance();
    if (!room) return;
    for (Player& p : players) {
        if (p.weaponSeen) continue;
        // The cast gives null for a missing player as well as for one that is not a PlayerCtrl;
        // both are simply tried again.
        auto* hero = dynamic_cast<characters::PlayerCtrl*>(room->GetGamePlayer(p.id));
        if (!hero || !hero->InitDown) continue;
        // Set before the checks below, so that a bad weapon is named once and not on each frame.
        // weaponSkill then stays empty and becomes null in the JSON.
        p.weaponSeen = true;
        p.weapon = hero->ppData()->WeaponId;
        const data::WeaponData* row = hero->WponComponent() ? hero->WponComponent()->WponData() : nullptr;
        if (!row) {
            std::fprintf(stderr, "lava-arena: hero %s has no weapon row for weapon %d\n", p.id.c_str(),
                         p.weapon);
            continue;
        }
        if (!skills::ParseSkillTxt::Instance().GetRuneSkillData(row->SkillId)) {
            std::fprintf(stderr,
                         "lava-arena: weapon %d of hero %s names skill %s, which is no weapon skill\n",
                         p.weapon, p.id.c_str(), row->SkillId.c_str());
            continue;
        }
        p.weaponSkill = row->SkillId;
    }
}

// Prints for people unless the run prints JSON.
struct Out {
    bool quiet = false;
    template <class... A>
    void Line(const char* format, A... args) const {
        if (quiet) return;
        // Without arguments the text is written as it stands, so a percent sign in it is not taken
        // as a format. With arguments it is a printf format; lines from elsewhere are therefore
        // passed through "%s".
        if constexpr (sizeof...(A) == 0)
            std::fputs(format, stdout);
        else
            std::printf(format, args...);
        std::printf("\n");
    }
};

}  // namespace

CLI::App* AddMatchCommand(CLI::App& cli, MatchOptions& options) {
    CLI::App* command =
        cli.add_subcommand("match", "Play one match from the lobby's battle button, on a simulated clock");
    command->fallthrough();  // --seed, --profile and the other program options also work after `match`
    // Taken from Modes, so a mode added there is accepted here without another change.
    std::vector<std::string> names;
    for (const auto& [name, type] : Modes()) names.push_back(name);
    command->add_option("--mode", options.mode, "Which button: lava-rank, endless, season or guide")
        ->check(CLI::IsMember(names))
        ->capture_default_str();
    // The upper limit keeps the frame count within an int: 1.0e7 seconds at 60 frames are 600
    // million.
    command->add_option("--max-seconds", options.maxSeconds, "Stop after this many simulated seconds")
        ->check(CLI::Range(0.0, 1.0e7))
        ->capture_default_str();
    command->add_flag("--json", options.json, "Print one JSON object at the end instead of the text");
    command
        ->add_option("--results", options.results,
                     "On the results window: return (plain earnings), video (multiplied, through the ad "
                     "stand-in) or none (left open)")
        ->check(CLI::IsMember({"return", "video", "none"}))
        ->capture_default_str();
    // A negative value means the network is never dropped; the range check keeps users from typing
    // one.
    command
        ->add_option("--drop-network-at", options.dropNetworkAt,
                     "Turn reachability off at this simulated second")
        ->check(CLI::Range(0.0, 1.0e7));
    command->add_flag("--revive", options.revive,
                      "Take the revive offer of a lava rank match with the stand-in rewarded video");
    command->add_option("--stick", options.stick,
                        "A finger on the move stick: \"T:down; T:drag X Y; T:up; ...\" (T seconds after GO!, "
                        "X Y the thumb offset in clamp radii)");
    command->add_flag("--autoplay", options.autoplay,
                      "Hand the local hero to the robot AI (level 3), as the tutorial room does");
    command->add_flag(
        "--hud", options.hud,
        "Also print what the battle HUD shows (joining window, banners, bars), read from its widgets");
    command->add_option("--hud-every", options.hudEvery, "Seconds between the HUD's bar snapshots")
        ->check(CLI::Range(0.1, 1.0e7))
        ->capture_default_str();
    return command;
}

int RunMatch(const RunOptions& options, const MatchOptions& matchOptions) {
    // A steady clock, so a change of the system time during the run does not distort wallSeconds.
    const auto wallStart = std::chrono::steady_clock::now();
    const RoomType type = Modes().at(matchOptions.mode);
    Out out{matchOptions.json};
    std::optional<StickScript> stick;
    // Parsed before the engine and the profile are touched, so a faulty stick script ends with
    // code 2 and leaves the profile alone.
    if (!matchOptions.stick.empty()) {
        std::string why;
        stick = StickScript::Parse(matchOptions.stick, why);
        if (!stick) {
            std::fprintf(stderr, "lava-arena: --stick: %s\n", why.c_str());
            return 2;
        }
    }

    engine::Debug::SetDefaultSinkLevel(options.verbose ? engine::LogLevel::Log : engine::LogLevel::Error);
    if (!PrepareFolders(options)) return 1;
    core::CommonFunction::DefineWebSettings();
    engine::Settings::Load(options.profileDir);
    engine::EngineOptions engineOptions;
    engineOptions.startUnixMs = options.startUnixMs;
    engine::Engine engine(engineOptions);
    // Seeding precedes the profile and the lobby start, so the draws made there can be replayed as
    // well.
    if (options.seeded) {
        engine::Random::InitState(static_cast<int>(options.seed));
        engine::CryptoRandom::SetDeterministicSeed(static_cast<uint64_t>(options.seed));
    }
    core::RandomTool::ResetSeed();
    OpenLobbyProfile(options.profileDir);
    RegisterAllComponents();
    match::RegisterMatchScenes();

    // Earnings a results window left owed (the app closed on it) are paid at lobby start.
    const bool owed = shop::ResultEarnings::HasOwed();
    // The owed amounts are read before StartLobby because the lobby's start-up pays them;
    // afterwards there would be nothing left to name.
    const int owedDiamonds = shop::ResultEarnings::OwedDiamonds();
    const std::string owedGold = shop::ResultEarnings::OwedGold();
    WirePlatformHooks();
    WatchResults();

    // The lobby starts as a player opens it: its scene, its start-up (tables, login, the first
    // run makes the profile), its windows. With --json the lobby's lines are not printed.
    LobbyRun run(engine, matchOptions.json);
    // Set before StartLobby, so toasts of the start-up are printed too. Out drops them in a JSON
    // run.
    lobby::WndNewHint::shownObserver = [&out](int id, const std::string& text) {
        if (id)
            out.Line("  Toast %d: %s", id, text.c_str());
        else
            out.Line("  Toast: %s", text.c_str());
    };
    match::LaunchManager* launch = StartLobby(engine, run);
    if (!launch) return 1;
    // Has to match the Frames(40) call in StartLobby, because the time limit and the printed
    // seconds count from the first lobby frame.
    int frames = 40;  // the start-up frames StartLobby ran
    // PrintLobbyData writes to a FILE, so a JSON run sends it to /dev/null to keep its text out of
    // the JSON output. Table problems still reach stderr.
    std::FILE* lobbyOut = matchOptions.json ? std::fopen("/dev/null", "w") : stdout;
    PrintLobbyData(lobbyOut ? lobbyOut : stdout);
    // Only a file opened here is closed; closing stdout would lose everything printed later.
    if (lobbyOut && lobbyOut != stdout) std::fclose(lobbyOut);
    if (owed)
        out.Line("Owed from the last results: %d diamonds, %s gold (paid at the lobby start)", owedDiamonds,
                 owedGold.empty() ? "0" : owedGold.c_str());
    const int rankBefore = data::GameDataManager::PlayerRank();

    // What the player sees, through the launcher's hooks.
    match::LaunchHooks& hooks = match::LaunchHooks::Get();
    std::vector<Player> players;
    int joined = 0;
    // The windows answer the hooks first (the joining window, the kill banner).
    hooks.waitUpdate = [&, window = hooks.waitUpdate](int modelId, const std::string& name,
                                                      const std::string& country) {
        // window is the handler that was installed before this one, copied when the lambda was
        // made. Calling it keeps the joining window working while the line is printed as well.
        if (window) window(modelId, name, country);
        out.Line("  %-16s %-3s hero %2d   joined (%d)", name.c_str(), country.c_str(), modelId, ++joined);
    };
    // Replaces the hook without calling an earlier handler, so it feeds the kill banner itself;
    // dropping the AddRecord call would leave the banner without these kills.
    hooks.comboAddRecord = [&](const std::string& killer, const std::string& killed, int times, int lvl,
                               int beLvl, int health, int maxHealth) {
        hud::WndCombo::Instance().AddRecord(killer, killed, times, lvl, beLvl, health, maxHealth);
        out.Line("  Kill feed: %s defeated %s (streak %d)", killer.c_str(), killed.c_str(), times);
    };
    HudPanelsWatch panelsWatch;
    double buttonAt = 0.0;  // simulated seconds when the battle button was touched
    // The results are the lobby's: its start-up after the match wires the launcher to its own
    // results window, which opens with the launcher's ranked list.
    std::vector<match::PlayerPrivateData> ranked;
    bool resultsShown = false;

    // Read before the match is started, so the difference printed at the end includes its cost.
    const int energyBefore = match::LaunchData::Energy();
    if (options.seeded)
        out.Line("Seed %lld (replay with --seed %lld)", static_cast<long long>(options.seed),
                 static_cast<long long>(options.seed));
    out.Line("Lobby: %s (%s), energy %d", data::GameDataManager::PlayerNickname().c_str(),
             data::GameDataManager::PlayerID().c_str(), energyBefore);
    if (type == RoomType::LavaGuide) {
        // The tutorial panel makes its room itself and runs the filler as its own routine.
        out.Line("Tutorial panel opens (room type 11)");
        // The tutorial has no button on the main screen: the room type is stored, the room made
        // and the filler started by hand, with a wait of 0. This path also skips the check below
        // that a room was entered.
        data::GameDataManager::SetRoomType(RoomType::LavaGuide);
        launch->CreateRoomWithMyOptions(RoomType::LavaGuide);
        launch->StartCoroutine(launch->PrepareRoomDataForLavaRank(0.0f));
    } else {
        out.Line("Battle button: %s (room type %d)", matchOptions.mode.c_str(), static_cast<int>(type));
        buttonAt = frames / 60.0;
        if (const char* button = BattleButton(type)) {
            // The lobby may open a window by itself at start-up (the sign-in window on the
            // first start of a new day) that covers the battle button: the player closes it.
            std::string covering;
            // Closes at most three windows, and only while the battle button cannot be found and
            // some btnClose can. FindControl also puts the name of the window that shows it into
            // covering.
            for (int i = 0; i < 3 && !run.FindControl(button) && run.FindControl("btnClose", &covering);
                 ++i) {
                out.Line("Closes the window the lobby opened: %s", covering.c_str());
                run.Click("btnClose");
                run.Frames(2);
                frames += 3;
                buttonAt = frames / 60.0;
            }
            if (!run.Click(button)) {
                // The endless button stays locked below player level 8: the player touches
                // the locked one, which only says so.
                const bool locked = type == RoomType::LavaRankDeadFight && run.Click("objBattle2Disable");
                if (locked)
                    std::fprintf(stderr,
                                 "lava-arena: the match could not start: the endless battle opens at player "
                                 "level 8 (this profile is level %d)\n",
                                 core::CommonFunction::GetCurrPlayerLvl());
                else
                    std::fprintf(stderr,
                                 "lava-arena: the match could not start: the lobby shows no %s button\n",
                                 button);
                return 1;
            }
            run.Frames(2);
            frames += 3;  // the touch and the frames after it
        } else {
            // For a mode without a control on the main screen, such as season, the launcher is
            // called directly.
            launch->GameStartButton(type);
        }
        if (!net::Network::InRoom()) {
            std::fprintf(stderr,
                         "lava-arena: the match could not start: too little energy (%d, a match costs %d)\n",
                         match::LaunchData::Energy(), match::LaunchManager::energyCast);
            return 1;
        }
        out.Line("Waiting for players ...");
    }

    // Empties the journal before the loop, so it holds only what happens from here on.
    skills::BuffJournal::Clear();
    BattleWatch battleWatch;
    LavaWatch lavaWatch(matchOptions.revive);
    // An unseeded run passes 0 as the seed.
    AiWatch aiWatch(matchOptions.autoplay, options.seeded ? static_cast<int64_t>(options.seed) : 0);
    HudWatch hudWatch(matchOptions.hudEvery);
    constexpr double kFrame = 1.0 / 60.0;
    // Rounded to the nearest frame. The limit includes the lobby start: with 90 seconds the total
    // is 5400 frames, and the 40 of the start-up are already used.
    const int maxFrames = static_cast<int>(matchOptions.maxSeconds * 60.0 + 0.5);
    bool started = false, inMatchScene = false, backInLobby = false;
    while (frames < maxFrames && !engine.IsQuitRequested()) {
        run.Frames(1);
        ++frames;
        // The stored setting serves as the latch: once it is "none" the test fails, so the loss is
        // announced a single time.
        if (matchOptions.dropNetworkAt >= 0 && frames * kFrame >= matchOptions.dropNetworkAt &&
            engine::Settings::GetString(engine::Settings::kReachability, "reachable") != "none") {
            out.Line("Network: lost at %.1f s", frames * kFrame);
            engine::Settings::Set(engine::Settings::kReachability, "none");
        }
        // The room records are copied once, at the moment the room enters the game; players keeps
        // this order through to the JSON.
        if (!started && launch->gameRoomState == GameRoomState::EnterGame) {
            started = true;
            for (const auto& r : match::LaunchManager::RoomRecords())
                players.push_back({r.PlayerID, r.NickName, r.TeamID, r.ModelId, r.isRobot, 0, {}, false});
            out.Line("Match starts with %zu players (%s)", players.size(), launch->TargetMapName.c_str());
            for (const Player& p : players)
                out.Line("  team %d  %-16s hero %2d%s", p.team, p.nickname.c_str(), p.model,
                         p.robot ? "  (robot)" : "");
        }
        // Before the start, a launcher without a room state and a network without a room mean that
        // the attempt has failed, so waiting for the time limit would be pointless.
        if (!started && launch->gameRoomState == GameRoomState::None && !net::Network::InRoom()) {
            std::fprintf(stderr, "lava-arena: the match could not start: no network\n");
            return 1;
        }
        const int level = match::LaunchManager::nowLevel;
        // Level 0 is the lobby. The flag records that the match scene was reached, so that a later
        // level 0 can be read as the return.
        if (started && !inMatchScene && level != 0) {
            inMatchScene = true;
            out.Line("Scene %s: the match is on", engine.scenes().GetActiveScene().name.c_str());
        }
        if (started) ReadWeapons(players);
        for (const std::string& line : battleWatch.Frame()) out.Line("%s", line.c_str());
        // Runs ahead of the blocks below that print lavaWatch.Now(), so their times rest on this
        // frame's look at the match.
        for (const std::string& line : lavaWatch.Frame()) out.Line("%s", line.c_str());
        if (stick)
            for (const std::string& line : stick->Frame()) out.Line("%s", line.c_str());
        // A button touched at frame 40 and a line at frame 100 give 1.0 s. In the tutorial
        // buttonAt stays 0, so there the time runs from the first lobby frame.
        if (matchOptions.hud) {
            // Before the match scene the lines count from the battle button, then from "GO!".
            const double now = inMatchScene ? lavaWatch.Now() : frames * kFrame - buttonAt;
            for (const std::string& line : panelsWatch.Frame(now)) out.Line("%s", line.c_str());
        }
        for (const std::string& line : skills::BuffJournal::TakeLines())
            out.Line("  t=%.2fs %s", lavaWatch.Now(), line.c_str());
        if (matchOptions.hud && inMatchScene)
            for (const std::string& line : hudWatch.Frame(lavaWatch.Now())) out.Line("%s", line.c_str());
        // Compared with the value after Frame, so the line is printed only on the frame in which
        // the AI takes over.
        const bool handed = aiWatch.HandedOver();
        aiWatch.Frame();
        if (!handed && aiWatch.HandedOver()) out.Line("  Autoplay: the AI plays the local hero");
        // Being back does not end the loop by itself: it goes on until a result window is open, or
        // until the time limit. backInLobby only keeps the line from being repeated.
        if (inMatchScene && level == 0 && !net::Network::InRoom()) {
            if (!backInLobby) out.Line("Back in the lobby");
            backInLobby = true;
            for (const char* window : {"WndNewResult", "WndNewResult2", "WndNewChallenge"})
                if (!resultsShown && run.openWindows.count(window)) {
                    // Copied at the frame the window is first seen open, so later changes to the
                    // launcher's list do not reach the report.
                    ranked = launch->allPlayerDataList;
                    resultsShown = true;
                }
            if (resultsShown) break;
        }
    }
    const double simSeconds = frames * kFrame;
    if (!backInLobby) out.Line("Stopped after %.1f simulated seconds; the match was still on", simSeconds);
    if (resultsShown) {
        out.Line("Result (in order of elimination, the winner last):");
        for (const auto& r : ranked)
            out.Line("  rank %2d  %-16s%s", r.Rank, r.NickName.c_str(), r.isRobot ? "  (robot)" : "  (you)");
    }
    // Read before ShowResults acts on the results window, so the figure covers the match alone.
    const int energyAfter = match::LaunchData::Energy();
    out.Line("Energy %d -> %d", energyBefore, energyAfter);
    // Both keys start as null, so the JSON document has them even when no results window appeared.
    engine::Json resultsJson = {{"results", nullptr}, {"leaderboard", nullptr}};
    if (resultsShown) resultsJson = ShowResults(engine, run, type, matchOptions.results, matchOptions.json);
    // Read after ShowResults, so gold and diamonds include what was collected there, and before
    // engine.Quit, while the lobby is still up.
    engine::Json profile = {{"rankBefore", rankBefore},
                            {"rankAfter", data::GameDataManager::PlayerRank()},
                            {"streak", data::GameDataManager::BattleWinningStreak()},
                            {"battleLevel", data::GameDataManager::BattleLevel()},
                            {"maxRankLevel", data::GameDataManager::MaxRankLevel()},
                            {"diamonds", data::GameDataManager::PlayerCurrencyCT()},
                            {"gold", lobby::CommonFunction::GetPlayerGD()}};
    engine.Quit();

    if (matchOptions.json) {
        engine::Json doc = engine::Json::object();
        doc["mode"] = matchOptions.mode;
        doc["roomType"] = static_cast<int>(type);
        // Null tells an unseeded run apart from one that was given the seed 0.
        doc["seed"] = options.seeded ? engine::Json(options.seed) : engine::Json(nullptr);
        engine::Json list = engine::Json::array();
        for (const Player& p : players)
            list.push_back(
                {{"id", p.id},
                 {"nickname", p.nickname},
                 {"team", p.team},
                 {"model", p.model},
                 {"robot", p.robot},
                 {"weapon",
                  {{"id", p.weaponSeen ? engine::Json(p.weapon) : engine::Json(nullptr)},
                   {"skill", p.weaponSkill.empty() ? engine::Json(nullptr) : engine::Json(p.weaponSkill)}}},
                 {"buffs", skills::BuffJournal::Starts(p.id)},
                 {"ai", aiWatch.StatsOf(p.id)}});
        doc["players"] = list;
        engine::Json rankedList = engine::Json::array();
        for (const auto& r : ranked) {
            engine::Json entry = {{"rank", r.Rank},     {"id", r.PlayerID}, {"nickname", r.NickName},
                                  {"robot", r.isRobot}, {"at", nullptr},    {"stage", nullptr},
                                  {"killedBy", nullptr}};
            // Matches the ranked list with the eliminations by player id. A player without one,
            // such as a winner who was never eliminated, keeps the three nulls. The loop does not
            // stop at a match, so of several entries for one player the last in the list counts.
            for (const LavaSummary::Elimination& e : lavaWatch.Summary().eliminations)
                if (e.id == r.PlayerID) {
                    entry["at"] = e.t;
                    entry["stage"] = e.stage;
                    entry["killedBy"] = e.killedBy;
                }
            rankedList.push_back(entry);
        }
        doc["ranked"] = rankedList;
        doc["battle"] = battleWatch.Summary().ToJson();
        doc["lava"] = lavaWatch.Summary().ToJson();
        doc["frames"] = frames;
        doc["simSeconds"] = simSeconds;
        doc["wallSeconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        doc["energy"] = {{"before", energyBefore}, {"after", energyAfter}};
        doc["results"] = resultsJson["results"];
        doc["leaderboard"] = resultsJson["leaderboard"];
        doc["profile"] = profile;
        // The key is written with or without --stick, so readers of the JSON need not test for it.
        doc["casts"] = stick ? stick->CastsJson() : StickScript::NoCasts();
        std::cout << doc.dump() << "\n";
    }
    // Reaching the time limit also ends with 0; of the two outcomes, only the text line or an
    // empty ranked list shows that no results were seen.
    return 0;
}

}  // namespace app
