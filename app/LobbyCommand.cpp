#include "LobbyCommand.h"

#include "LobbyData.h"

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
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFinger = 0;

// What a player saw during one command.
struct Seen {
    std::vector<std::string> toasts;
    std::vector<std::string> windows;
    std::vector<std::string> notes;
};

class LobbyRun {
public:
    LobbyRun(engine::Engine& running, bool asJson) : engine(running), json(asJson) {}

    engine::Engine& engine;
    bool json;
    Seen seen;
    std::set<std::string> openWindows;

    void Frames(int n) {
        for (int i = 0; i < n && !engine.IsQuitRequested(); ++i) {
            engine.Tick(kFrame);
            WatchWindows();
        }
    }

    lobby::WndNewMono* Root() const {
        lobby::MgrNewMain* main = lobby::MgrNewMain::instance();
        return main ? main->wndMono.Get() : nullptr;
    }

    static std::string Handed(std::string_view window) {
        if (window == "WndNewOffline") return lobby::WndNewOffline::Instance().LastHanded();
        if (window == "WndNewLastHero") return lobby::WndNewLastHero::Instance().LastHanded();
        if (window == "WndNewUnLock") return lobby::WndNewUnLock::Instance().LastHanded();
        if (window == "WndNewUpgrade") return lobby::WndNewUpgrade::Instance().LastHanded();
        if (window == "WndNewLevelUp") return lobby::WndNewLevelUp::Instance().LastHanded();
        return {};
    }

    void WatchWindows() {
        lobby::WndNewMono* root = Root();
        if (!root) return;
        for (const lobby::WndSlot& slot : lobby::kLobbyWndSlots) {
            const std::string name(slot.window);
            if (name == "WndNewMain" || name == "WndNewCommon" || name == "WndNewHint") continue;
            engine::GameObject* view = root->ViewOfWindow(name);
            const bool open = view && view->activeSelf();
            if (open && !openWindows.count(name)) {
                openWindows.insert(name);
                const std::string handed = Handed(name);
                seen.windows.push_back(handed.empty() ? name : name + " (" + handed + ")");
            } else if (!open) {
                openWindows.erase(name);
            }
        }
    }

    // The screen point of an object on the lobby canvas.
    static bool ScreenOf(const engine::Vec3& world, engine::Vec2& point) {
        engine::GameObject* canvasObj = engine::GameObject::Find("Canvas");
        auto* canvas = canvasObj ? canvasObj->GetComponent<engine::Canvas>() : nullptr;
        engine::Camera* cam = canvas ? canvas->EventCamera() : nullptr;
        const engine::Vec3 p = cam ? cam->WorldToScreenPoint(world) : world;
        point = engine::Vec2(p.x, p.y);
        return true;
    }

    void Touch(const engine::Vec2& from, const engine::Vec2& to, int moveFrames) {
        auto& input = engine::Input::System();
        input.BeginTouch(kFinger, from);
        Frames(1);
        for (int i = 1; i <= moveFrames; ++i) {
            input.MoveTouch(kFinger, from + (to - from) * (static_cast<float>(i) / moveFrames));
            Frames(1);
        }
        input.EndTouch(kFinger);
        Frames(1);
    }

    // A control of an open window (or of the main screen) by name.
    engine::GameObject* FindControl(const std::string& name) const {
        lobby::WndNewMono* root = Root();
        if (!root) return nullptr;
        for (const lobby::WndSlot& slot : lobby::kLobbyWndSlots) {
            engine::GameObject* view = root->ViewOfWindow(slot.window);
            if (!view || !view->activeInHierarchy()) continue;
            std::vector<engine::Transform*> stack{&view->transform()};
            while (!stack.empty()) {
                engine::Transform* t = stack.back();
                stack.pop_back();
                if (t->gameObject().name() == name && t->gameObject().activeInHierarchy())
                    return &t->gameObject();
                for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
            }
        }
        return nullptr;
    }

    bool Click(const std::string& control) {
        engine::GameObject* obj = FindControl(control);
        if (!obj) return false;
        engine::Vec2 p;
        ScreenOf(obj->transform().position(), p);
        Touch(p, p, 0);
        return true;
    }

    static lobby::GridBaseMono* Grid() {
        lobby::GridBaseMono* grid = nullptr;
        lobby::CommonFunction::GetCombineCount(grid);
        return grid;
    }

    // Drags the hero on slot `from` so that it is dropped on `to` (a slot id, or -1 for the
    // delete button). Returns what the rules did, or an error text.
    std::string Drag(int from, int to) {
        lobby::GridBaseMono* grid = Grid();
        if (!grid) return "error: no board";
        lobby::MyBaseItem* a = grid->GetBaseItemByItemId(from);
        lobby::PetItemMoveMono* hero = lobby::WndNewMain::Instance().HeroAt(from);
        if (!a || !hero) return "error: no hero on slot " + std::to_string(from);
        engine::Vec3 target;
        if (to < 0) {
            auto* view = lobby::WndNewMain::Instance().mono.Get();
            if (!view || !view->btnDelete) return "error: no delete button";
            target = view->btnDelete->transform().position();
        } else {
            lobby::MyBaseItem* b = grid->GetBaseItemByItemId(to);
            if (!b) return "error: no slot " + std::to_string(to);
            target = b->itemParent->transform().position();
        }
        engine::Vec2 p0, p1;
        ScreenOf(hero->transform().position(), p0);
        // The hero is drawn above the finger: the finger stops below the drop point.
        ScreenOf(target - hero->vector3Offset, p1);
        lobby::PetItemMoveMono::lastRelease = "none";
        Touch(p0, p1, 12);
        std::string did = lobby::PetItemMoveMono::lastRelease;
        Frames(60);  // the merge animation and the glide back
        return did;
    }

    Json Status(const std::string& cmd) const {
        Json j;
        j["cmd"] = cmd;
        j["toasts"] = seen.toasts;
        j["windows"] = seen.windows;
        const lobby::GoldDigits digits = lobby::CommonFunction::ReadGoldDigits();
        j["gold"] = {{"text", lobby::CommonFunction::GetPlayerGD()}, {"digits", digits}};
        j["diamonds"] = GameDataManager::PlayerCurrencyCT();
        j["income"] = lobby::CommonFunction::GetModelIncomeGD(true);
        const core::JsonValue level =
            GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData);
        j["level"] = std::max(1, level.Get("Level").GetInt());
        j["exp"] = level.Get("Exp").GetInt();
        lobby::GridBaseMono* grid = nullptr;
        j["slots"] = lobby::CommonFunction::GetCombineCount(grid);
        Json board = Json::array();
        if (grid)
            for (const lobby::MyBaseItem& slot : grid->_list) {
                lobby::PetItemMoveMono* hero = lobby::WndNewMain::Instance().HeroAt(slot.itemId);
                board.push_back({{"slot", slot.itemId}, {"hero", hero ? hero->itemLvl : 0}});
            }
        j["board"] = board;
        j["stored"] = GameDataManager::PlayerModelData();
        int id = 1;
        std::string icon, price;
        lobby::CommonFunction::BestToBuyModel(id, icon, price);
        j["buy"] = {{"hero", id}, {"price", price}};
        j["energy"] = data::EnergySystem::Energy();
        j["tickets"] = GameDataManager::PlayerRecordsCount();
        j["guide"] = GameDataManager::HandGuideLevel();
        if (!seen.notes.empty()) j["did"] = seen.notes;
        return j;
    }

    void Report(const std::string& cmd, bool full) {
        if (json) {
            std::printf("%s\n", Status(cmd).dump().c_str());
        } else {
            std::printf("> %s\n", cmd.c_str());
            for (const auto& n : seen.notes) std::printf("  %s\n", n.c_str());
            for (const auto& t : seen.toasts) std::printf("  toast: %s\n", t.c_str());
            for (const auto& w : seen.windows) std::printf("  window: %s\n", w.c_str());
            if (full) PrintStatus();
        }
        seen = Seen{};
    }

    void PrintStatus() const {
        const Json j = Status("");
        std::string digits;
        for (const auto& d : j["gold"]["digits"])
            digits += (digits.empty() ? "" : " ") + std::to_string(d.get<int64_t>());
        std::printf(
            "  gold %s [%s]  income %s/s  diamonds %d  level %d (exp %d)  energy %d/40  tickets %d  guide "
            "%d\n",
            j["gold"]["text"].get<std::string>().c_str(), digits.c_str(),
            j["income"].get<std::string>().c_str(), j["diamonds"].get<int>(), j["level"].get<int>(),
            j["exp"].get<int>(), j["energy"].get<int>(), j["tickets"].get<int>(), j["guide"].get<int>());
        std::printf("  buy: hero %d for %s\n", j["buy"]["hero"].get<int>(),
                    j["buy"]["price"].get<std::string>().c_str());
    }

    void PrintBoard() const {
        const Json j = Status("");
        std::printf("  board (%d slots):", j["slots"].get<int>());
        int n = 0;
        for (const auto& s : j["board"]) {
            if (n++ % 3 == 0) std::printf("\n   ");
            const int hero = s["hero"].get<int>();
            std::printf("  [%2d] %s", s["slot"].get<int>(),
                        hero ? ("hero " + std::to_string(hero)).c_str() : "--    ");
        }
        std::printf("\n  stored: %s\n", j["stored"].get<std::string>().c_str());
    }
};

bool ParseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    return static_cast<bool>(in >> out) && in.eof() && out >= 0.0;
}

}  // namespace

CLI::App* AddLobbyCommand(CLI::App& cli, LobbyOptions& options) {
    CLI::App* command =
        cli.add_subcommand("lobby", "Start the lobby and play a script of player commands on it");
    command->fallthrough();
    command->add_option("--script", options.script,
                        "Command file, a command a line (default: standard input)");
    command->add_flag("--json", options.json, "Print one JSON object per command");
    return command;
}

int RunLobby(const RunOptions& options, const LobbyOptions& lobbyOptions) {
    engine::Debug::SetDefaultSinkLevel(options.verbose ? engine::LogLevel::Log : engine::LogLevel::Error);
    std::ifstream file;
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
    if (options.seeded) {
        engine::Random::InitState(static_cast<int>(options.seed));
        engine::CryptoRandom::SetDeterministicSeed(static_cast<uint64_t>(options.seed));
    }
    core::RandomTool::ResetSeed();
    OpenLobbyProfile(options.profileDir);
    RegisterAllComponents();
    match::RegisterMatchScenes();
    lobby::RegisterLobbyScene();

    data::EnergySystem::Register();
    if (!data::EnergySystem::Ins()) {
        engine::GameObject* holder = engine::GameObject::Create("EnergySystem");
        holder->AddComponent<data::EnergySystem>();
        engine::DontDestroyOnLoad(*holder);
    }
    auto* launchObject = engine::GameObject::Create("LaunchManager");
    launchObject->AddComponent<match::LaunchManager>();

    LobbyRun run(engine, lobbyOptions.json);
    lobby::WndNewHint::shownObserver = [&run](int id, const std::string& text) {
        run.seen.toasts.push_back(id ? std::to_string(id) + " \"" + text + "\"" : "\"" + text + "\"");
    };

    const std::string lobbyScene = engine.scenes().NameOfBuildIndex(0);
    if (lobbyScene.empty() || !engine.scenes().LoadSceneNow(lobbyScene)) {
        std::fprintf(stderr, "lava-arena: the lobby scene could not be loaded from %s\n",
                     engine::Assets::Root().c_str());
        return 1;
    }
    // The start-up runs on the first frame; the root view then blocks touches for 0.5 s.
    run.Frames(40);
    if (!lobby::MgrNewUI::Instance().InitDown || !run.Root()) {
        std::fprintf(stderr, "lava-arena: the lobby did not start (no lobby layout under \"Canvas\")\n");
        return 1;
    }
    if (lobby::MgrNewMain* main = lobby::MgrNewMain::instance())
        run.seen.notes.push_back("lobby start-up: " + main->lastPath + " start");
    run.Report("start", true);
    if (!run.json) run.PrintBoard();

    std::istream& in = lobbyOptions.script.empty() ? std::cin : file;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        auto bad = [&](const std::string& why) {
            std::fprintf(stderr, "lava-arena: script line %d: %s: %s\n", number, line.c_str(), why.c_str());
            return 2;
        };
        const std::string goldBefore = lobby::CommonFunction::GetPlayerGD();
        bool full = true;
        if (cmd == "status" && w.size() == 1) {
        } else if (cmd == "board" && w.size() == 1) {
            full = false;
        } else if (cmd == "buy" && w.size() == 1) {
            if (!run.Click("objBuyPetItem")) return bad("the buy button is not shown");
            run.Frames(6);
        } else if (cmd == "drag" && w.size() == 3) {
            double from = 0, to = -1;
            if (!ParseNumber(w[1], from)) return bad("FROM must be a slot id");
            if (w[2] != "delete" && !ParseNumber(w[2], to)) return bad("TO must be a slot id or delete");
            const std::string did = run.Drag(static_cast<int>(from), static_cast<int>(to));
            if (did.rfind("error", 0) == 0) return bad(did.substr(7));
            run.seen.notes.push_back("drag: " + did);
        } else if (cmd == "click" && w.size() == 2) {
            const bool battle = w[1] == "btnBattle" || w[1] == "btnBattle2";
            if (!run.Click(w[1])) return bad("no control " + w[1] + " on an open window");
            run.Frames(2);
            if (battle) {
                match::LaunchManager* launch = match::LaunchManager::instance();
                if (launch && launch->gameRoomState != match::GameRoomState::None) {
                    run.seen.notes.push_back("the match starts");
                    // The match runs until it sends the player back, or for at most kMatchSeconds;
                    // then the player leaves it and the lobby loads again.
                    constexpr int kMatchSeconds = 300;
                    bool left = false, back = false;
                    for (int f = 0; f < 60 * kMatchSeconds && !engine.IsQuitRequested(); ++f) {
                        run.Frames(1);
                        left = left || match::LaunchManager::nowLevel != 0;
                        back = left && match::LaunchManager::nowLevel == 0 && lobby::MgrNewUI::Instance().InitDown;
                        if (back || (!left && launch->gameRoomState == match::GameRoomState::None && f > 60)) break;
                    }
                    if (!left) {
                        run.seen.notes.push_back("the match did not start");
                    } else if (back) {
                        run.seen.notes.push_back("the match was played; back in the lobby");
                    } else {
                        run.seen.notes.push_back("the match was still on after " + std::to_string(kMatchSeconds) +
                                                 " s; the player left it");
                        net::Network::LeaveRoom();
                        engine.scenes().LoadScene(engine.scenes().NameOfBuildIndex(0));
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
            if (!ParseNumber(w[1], n) || n > 10) return bad("N must be a tutorial step");
            GameDataManager::SetHandGuideLevel(static_cast<int>(n));
        } else if (cmd == "quit" && w.size() == 1) {
            run.Report(line, true);
            break;
        } else {
            return bad("unknown command or wrong number of arguments");
        }
        const std::string goldAfter = lobby::CommonFunction::GetPlayerGD();
        if (goldAfter != goldBefore) run.seen.notes.push_back("gold " + goldBefore + " -> " + goldAfter);
        run.Report(line, full);
        if (cmd == "board" && !run.json) run.PrintBoard();
        if (cmd == "drag" && !run.json) run.PrintBoard();
    }
    engine::PlayerPrefs::Save();
    return 0;
}

}  // namespace app
