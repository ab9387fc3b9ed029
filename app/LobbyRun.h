/*
 * Turns named controls and board slots into finger touches at screen points, ticks the engine
 * while they happen, and records what appeared. Frames is the heart of it: each tick is followed
 * by a look at the windows, and Touch, Click and Drag all advance time through it. What is seen
 * gathers in one Seen record until Report prints and clears it. Status reads the live lobby into
 * JSON, and the text printers draw on that same JSON.
 */
#pragma once
// The lobby as a player drives it: its start-up and touches on its controls through the
// interface's event system, with what the player saw. Shared by the `lobby` and `match` commands.

#include "core/json/JsonUtilityPlus.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "lobby/MgrNewMain.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/ui/WndSlots.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewMain.h"
#include "shop/WndNewResult.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace match {
class LaunchManager;
}

namespace app {

// What a player saw during one command.
struct Seen {
    std::vector<std::string> toasts;
    std::vector<std::string> windows;
    std::vector<std::string> notes;
};

// Frames should be ticked through this object and not directly on the engine, or a window that
// opens goes unrecorded. It holds a reference to the engine, which therefore has to outlive it.
class LobbyRun {
public:
    using Json = nlohmann::ordered_json;
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kFinger = 0;

    LobbyRun(engine::Engine& running, bool asJson) : engine(running), json(asJson) {}

    engine::Engine& engine;
    // Chooses the form Report prints; RunLobby also reads it to leave out the board drawing.
    bool json;
    Seen seen;
    // The windows open at the last look. It outlives single commands, so a window that stays open
    // is reported once and not with each command.
    std::set<std::string> openWindows;

    // Stops early once the engine has been asked to quit, so fewer than n frames may run.
    void Frames(int n) {
        for (int i = 0; i < n && !engine.IsQuitRequested(); ++i) {
            engine.Tick(kFrame);
            WatchWindows();
        }
    }

    // Null while there is no lobby main object, so callers have to check it.
    lobby::WndNewMono* Root() const {
        lobby::MgrNewMain* main = lobby::MgrNewMain::instance();
        return main ? main->wndMono.Get() : nullptr;
    }

    // The text of what a window gave the player, or empty for windows that hand out nothing known
    // here. A result window with place 2, 5 diamonds and 1K gold reads "place 2, 5 diamonds, 1K
    // gold".
    static std::string Handed(std::string_view window) {
        if (window == "WndNewOffline") return lobby::WndNewOffline::Instance().LastHanded();
        if (window == "WndNewLastHero") return lobby::WndNewLastHero::Instance().LastHanded();
        if (window == "WndNewUnLock") return lobby::WndNewUnLock::Instance().LastHanded();
        if (window == "WndNewUpgrade") return lobby::WndNewUpgrade::Instance().LastHanded();
        if (window == "WndNewLevelUp") return lobby::WndNewLevelUp::Instance().LastHanded();
        for (const shop::ResultShown* shown :
             {&shop::WndNewResult::Instance().shown, &shop::WndNewResult2::Instance().shown})
            if (shown->window == window)
                return (shown->place ? "place " + shown->placeText + ", " : std::string("no place, ")) +
                       shown->diamonds + " diamonds, " + shown->gold + " gold";
        return {};
    }

    // Compares each window with openWindows and records only the change from closed to open;
    // closing removes the name, so a second opening is recorded again. Without a root view the set
    // stays as it was until one exists.
    void WatchWindows() {
        lobby::WndNewMono* root = Root();
        if (!root) return;
        for (const lobby::WndSlot& slot : lobby::kLobbyWndSlots) {
            const std::string name(slot.window);
            // These three are never recorded or put in openWindows. Toasts from WndNewHint reach
            // the record through its observer instead.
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
        // Without an event camera the world position is taken as the screen point itself.
        const engine::Vec3 p = cam ? cam->WorldToScreenPoint(world) : world;
        point = engine::Vec2(p.x, p.y);
        return true;
    }

    // Presses, moves in equal steps and lifts, with a frame after each so the event system sees
    // every stage. It takes moveFrames + 2 frames; with 12 moves, the third puts the finger a
    // quarter of the way along.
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

    // A control of an open window (or of the main screen) by name; `window`, when given, gets
    // the name of the window that shows it.
    engine::GameObject* FindControl(const std::string& name, std::string* window = nullptr) const {
        lobby::WndNewMono* root = Root();
        if (!root) return nullptr;
        // Windows are tried in table order and the first match wins. Inactive objects are passed
        // over, and on failure *window is left unchanged.
        for (const lobby::WndSlot& slot : lobby::kLobbyWndSlots) {
            engine::GameObject* view = root->ViewOfWindow(slot.window);
            if (!view || !view->activeInHierarchy()) continue;
            // A depth-first walk with its own stack. The last child is popped first, so of two
            // controls with the same name under one parent, the later one is found.
            std::vector<engine::Transform*> stack{&view->transform()};
            while (!stack.empty()) {
                engine::Transform* t = stack.back();
                stack.pop_back();
                if (t->gameObject().name() == name && t->gameObject().activeInHierarchy()) {
                    if (window) *window = std::string(slot.window);
                    return &t->gameObject();
                }
                for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
            }
        }
        return nullptr;
    }

    // True means the touch was sent, not that the control reacted: a window lying over it may take
    // the touch. It costs two frames.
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
        // Called for its reference parameter, which receives the board; the returned slot count is
        // not needed. The pointer stays null when no board is set.
        lobby::CommonFunction::GetCombineCount(grid);
        return grid;
    }

    // Drags the hero on slot `from` so that it is dropped on `to` (a slot id, or -1 for the
    // delete button). Returns what the rules did, or an error text.
    std::string Drag(int from, int to) {
        // Failure texts start with "error: ", a prefix RunLobby tests for and cuts off, so new
        // ones must keep it.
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
        // Reset first, so that "none" comes back when this touch releases no hero, instead of the
        // outcome of an earlier drag.
        lobby::PetItemMoveMono::lastRelease = "none";
        Touch(p0, p1, 12);
        std::string did = lobby::PetItemMoveMono::lastRelease;
        Frames(60);  // the merge animation and the glide back
        return did;
    }

    // Reads the live state without clearing seen. PrintStatus and PrintBoard take their values
    // from these keys, so a renamed key or changed type must be followed there.
    Json Status(const std::string& cmd) const {
        Json j;
        j["cmd"] = cmd;
        j["toasts"] = seen.toasts;
        j["windows"] = seen.windows;
        const lobby::GoldDigits digits = lobby::CommonFunction::ReadGoldDigits();
        j["gold"] = {{"text", lobby::CommonFunction::GetPlayerGD()}, {"digits", digits}};
        j["diamonds"] = data::GameDataManager::PlayerCurrencyCT();
        j["income"] = lobby::CommonFunction::GetModelIncomeGD(true);
        const core::JsonValue level =
            data::GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData);
        j["level"] = std::max(1, level.Get("Level").GetInt());
        j["exp"] = level.Get("Exp").GetInt();
        lobby::GridBaseMono* grid = nullptr;
        j["slots"] = lobby::CommonFunction::GetCombineCount(grid);
        // Built from the heroes standing on the slots, with 0 for an empty slot, while "stored"
        // below is the profile's own record; having both lets them be compared.
        Json board = Json::array();
        if (grid)
            for (const lobby::MyBaseItem& slot : grid->_list) {
                lobby::PetItemMoveMono* hero = lobby::WndNewMain::Instance().HeroAt(slot.itemId);
                board.push_back({{"slot", slot.itemId}, {"hero", hero ? hero->itemLvl : 0}});
            }
        j["board"] = board;
        j["stored"] = data::GameDataManager::PlayerModelData();
        int id = 1;
        std::string icon, price;
        // Fills id, icon and price through its reference parameters; the icon is not reported.
        lobby::CommonFunction::BestToBuyModel(id, icon, price);
        j["buy"] = {{"hero", id}, {"price", price}};
        j["energy"] = data::EnergySystem::Energy();
        j["tickets"] = data::GameDataManager::PlayerRecordsCount();
        j["guide"] = data::GameDataManager::HandGuideLevel();
        if (!seen.notes.empty()) j["did"] = seen.notes;
        return j;
    }

    // full matters only for text output; JSON always carries the whole status.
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
        // Starts the next command with nothing seen, so notes must be added before Report is
        // called.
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
            // Starts a new row before slots 1, 4, 7 and so on: five slots give a row of three and
            // a row of two.
            if (n++ % 3 == 0) std::printf("\n   ");
            const int hero = s["hero"].get<int>();
            std::printf("  [%2d] %s", s["slot"].get<int>(),
                        hero ? ("hero " + std::to_string(hero)).c_str() : "--    ");
        }
        std::printf("\n  stored: %s\n", j["stored"].get<std::string>().c_str());
    }
};

// Registers the lobby scene, makes the energy system and the launcher, loads the lobby and
// runs its start-up frames. Returns the launcher, or nullptr after printing why the lobby
// did not start.
match::LaunchManager* StartLobby(engine::Engine& engine, LobbyRun& run);

}  // namespace app
