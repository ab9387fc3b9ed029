/*
 * Plays a text script against a running lobby: each line is split into words, turned into touches
 * or simulated time, and answered with a report of what the player saw. RunLobby first prepares
 * the folders, random seeds, profile, components and scenes, then gives the engine to a LobbyRun,
 * which ticks the frames and gathers toasts, windows and notes. Apart from quit, the command
 * branches act and add notes, and leave the gold comparison and the printing to shared code after
 * them. A line that cannot be carried out ends the run with code 2.
 */
#include "LobbyCommand.h"

#include "LobbyData.h"
#include "LobbyRun.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/timers/TimerSystem.h"
#include "core/util/RandomTool.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/MgrNewMain.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/ui/WndSlots.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewHint.h"
#include "lobby/windows/WndNewMain.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "net/Network.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace app {

namespace {

using data::GameDataManager;
using Json = nlohmann::ordered_json;

// Accepts a word only when the number uses it up: "12" passes, "12x" leaves a character unread,
// and "-1" fails the sign check. out may be changed even when the result is false, so callers give
// up at once on failure.
bool ParseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    return static_cast<bool>(in >> out) && in.eof() && out >= 0.0;
}

}  // namespace

CLI::App* AddLobbyCommand(CLI::App& cli, LobbyOptions& options) {
    CLI::App* command =
        cli.add_subcommand("lobby", "Start the lobby and play a script of player commands on it");
    command->fallthrough();
    // The options are bound by reference and filled while the command line is parsed, so the
    // caller's LobbyOptions must still exist then.
    command->add_option("--script", options.script,
                        "Command file, a command a line (default: standard input)");
    command->add_flag("--json", options.json, "Print one JSON object per command");
    return command;
}

int RunLobby(const RunOptions& options, const LobbyOptions& lobbyOptions) {
    engine::Debug::SetDefaultSinkLevel(options.verbose ? engine::LogLevel::Log : engine::LogLevel::Error);
    std::ifstream file;
    // The script is opened before any folder, profile or engine is touched, so a wrong path ends
    // the run with code 2 before anything else happens.
    if (!lobbyOptions.script.empty()) {
        file.open(lobbyOptions.script);
        if (!file) {
            std::fprintf(stderr, "lava-arena: --script: cannot read %s\n", lobbyOptions.script.c_str());
            return 2;
        }
    }
    if (!PrepareFolders(options)) return 1;
    engine::Settings::Load(options.profileDir);
    engine::EngineOptions engineOptions;
    engineOptions.startUnixMs = options.startUnixMs;
    engine::Engine engine(engineOptions);
    // Seeding comes before the profile, the components and the lobby start, so random draws made
    // in those steps follow from the seed too.
    if (options.seeded) {
        engine::Random::InitState(static_cast<int>(options.seed));
        engine::CryptoRandom::SetDeterministicSeed(static_cast<uint64_t>(options.seed));
    }
    core::RandomTool::ResetSeed();
    OpenLobbyProfile(options.profileDir);
    RegisterAllComponents();
    match::RegisterMatchScenes();
    LobbyRun run(engine, lobbyOptions.json);
    // Set before StartLobby so that toasts of the start-up frames are caught as well. An id of 0
    // leaves just the quoted text; id 7 with the text Full is kept as 7 "Full".
    lobby::WndNewHint::shownObserver = [&run](int id, const std::string& text) {
        run.seen.toasts.push_back(id ? std::to_string(id) + " \"" + text + "\"" : "\"" + text + "\"");
    };
    if (!StartLobby(engine, run)) return 1;
    if (lobby::MgrNewMain* main = lobby::MgrNewMain::instance())
        run.seen.notes.push_back("lobby start-up: " + main->lastPath + " start");
    // Reports and clears what the start-up gathered, so the first script command begins with an
    // empty record.
    run.Report("start", true);
    if (!run.json) run.PrintBoard();

    std::istream& in = lobbyOptions.script.empty() ? std::cin : file;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so an error names the line's real
        // position in the script.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Lines without a word stop here, which is what makes w[0] valid below.
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        // Prints the error and yields the exit code, but does not leave the loop itself: each use
        // has to be returned.
        auto bad = [&](const std::string& why) {
            std::fprintf(stderr, "lava-arena: script line %d: %s: %s\n", number, line.c_str(), why.c_str());
            return 2;
        };
        const std::string goldBefore = lobby::CommonFunction::GetPlayerGD();
        bool full = true;
        // The empty body is intended: the full report after the chain is all that status has to
        // do.
        if (cmd == "status" && w.size() == 1) {
        } else if (cmd == "board" && w.size() == 1) {
            full = false;
        } else if (cmd == "buy" && w.size() == 1) {
            if (!run.Click("objBuyPetItem")) return bad("the buy button is not shown");
            run.Frames(6);
        } else if (cmd == "drag" && w.size() == 3) {
            // The word delete leaves to at -1, and Drag takes a negative target as the delete
            // button. A typed -1 never gets that far, because ParseNumber refuses it.
            double from = 0, to = -1;
            if (!ParseNumber(w[1], from)) return bad("FROM must be a slot id");
            if (w[2] != "delete" && !ParseNumber(w[2], to)) return bad("TO must be a slot id or delete");
            const std::string did = run.Drag(static_cast<int>(from), static_cast<int>(to));
            // Drag marks a failure with the prefix "error: ". Cutting its 7 characters turns
            // "error: no board" into "no board".
            if (did.rfind("error", 0) == 0) return bad(did.substr(7));
            run.seen.notes.push_back("drag: " + did);
        } else if (cmd == "click" && w.size() == 2) {
            const bool battle = w[1] == "btnBattle" || w[1] == "btnBattle2";
            if (!run.Click(w[1])) return bad("no control " + w[1] + " on an open window");
            run.Frames(2);
            if (battle) {
                match::LaunchManager* launch = match::LaunchManager::instance();
                // Touching a battle button need not start a match; the room state two frames later
                // tells the two cases apart.
                if (launch && launch->gameRoomState != match::GameRoomState::None) {
                    run.seen.notes.push_back("the match starts");
                    // The match runs until it sends the player back, or for at most kMatchSeconds;
                    // then the player leaves it and the lobby loads again.
                    constexpr int kMatchSeconds = 300;
                    // left stays true once a level other than 0 has been seen. Without it, the
                    // level 0 from before the match scene would pass for the return to the lobby.
                    bool left = false, back = false;
                    for (int f = 0; f < 60 * kMatchSeconds && !engine.IsQuitRequested(); ++f) {
                        run.Frames(1);
                        left = left || match::LaunchManager::nowLevel != 0;
                        back = left && match::LaunchManager::nowLevel == 0 &&
                               lobby::MgrNewUI::Instance().InitDown;
                        // Also stops when the room closes before the match scene was reached. The
                        // first 61 passes, about a second, are not judged by that test.
                        if (back || (!left && launch->gameRoomState == match::GameRoomState::None && f > 60))
                            break;
                    }
                    if (!left) {
                        run.seen.notes.push_back("the match did not start");
                    } else if (back) {
                        run.seen.notes.push_back("the match was played; back in the lobby");
                    } else {
                        run.seen.notes.push_back("the match was still on after " +
                                                 std::to_string(kMatchSeconds) + " s; the player left it");
                        net::Network::LeaveRoom();
                        engine.scenes().LoadScene(engine.scenes().NameOfBuildIndex(0));
                        // Gives the lobby at most 600 frames, 10 simulated seconds, to finish its
                        // start-up.
                        for (int f = 0; f < 600 && !lobby::MgrNewUI::Instance().InitDown; ++f) run.Frames(1);
                    }
                    run.Frames(10);
                } else {
                    run.seen.notes.push_back("no match starts");
                }
            }
        } else if (cmd == "wait" && w.size() == 2) {
            double s = 0;
            if (!ParseNumber(w[1], s)) return bad("S must be seconds");
            // Rounds to the nearest frame at 60 a second: 0.33 s is 19.8 frames and runs 20, while
            // 0.005 s is 0.3 and runs none.
            run.Frames(static_cast<int>(s * 60.0 + 0.5));
        } else if (cmd == "away" && w.size() == 2) {
            double s = 0;
            if (!ParseNumber(w[1], s)) return bad("S must be seconds");
            engine.SimulateBackground(s);
            run.Frames(2);
        } else if (cmd == "collect" && w.size() == 1) {
            if (!run.Click("btnOK") && !lobby::WndNewOffline::Instance().isOpen)
                return bad("the offline window is not open");
            run.Frames(2);
        } else if (cmd == "guide" && w.size() == 2) {
            double n = 0;
            // ParseNumber has already refused negative numbers, so 0 to 10 is left. The cast below
            // drops a fraction: 2.7 sets step 2.
            if (!ParseNumber(w[1], n) || n > 10) return bad("N must be a tutorial step");
            GameDataManager::SetHandGuideLevel(static_cast<int>(n));
        } else if (cmd == "quit" && w.size() == 1) {
            // Reports by itself because break skips the shared code below the chain; leaving with
            // break rather than return still reaches the saving of the preferences.
            run.Report(line, true);
            break;
        } else {
            return bad("unknown command or wrong number of arguments");
        }
        const std::string goldAfter = lobby::CommonFunction::GetPlayerGD();
        // The note has to be added before Report, which prints the notes and then clears them.
        if (goldAfter != goldBefore) run.seen.notes.push_back("gold " + goldBefore + " -> " + goldAfter);
        run.Report(line, full);
        if (cmd == "board" && !run.json) run.PrintBoard();
        if (cmd == "drag" && !run.json) run.PrintBoard();
    }
    engine::PlayerPrefs::Save();
    return 0;
}

}  // namespace app
