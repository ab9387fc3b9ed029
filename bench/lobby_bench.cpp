// Lobby economy costs: a price string parsed, multiplied and carried up to its unit (the
// step behind every price, income and reward text), the decimal product it rests on, and the
// board's income per second on a full board of twelve heroes (stored, and standing on the
// lobby's board), and one income tick: the credit since the stamp, the profile write and the
// labels.

#include "lobby/economy/CommonFunction.h"
#include "lobby/economy/Decimal.h"

#include "core/timers/TimerSystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRegistry.h"
#include "lobby/GiftThrower.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/MgrNewMain.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/windows/WndNewMain.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The prices take turns so that both outcomes are timed. Times 37, three stay below a thousand of
// their unit (12.5k gives 462.5k), while 999.99 gives 36999.63 and 640 gives 23680, which have to
// be carried up.
void BM_GoldParams(benchmark::State& state) {
    const char* prices[] = {"12.5k", "999.99ag", "1.05m", "640", "3.07ab"};
    size_t i = 0;
    for (auto _ : state) {
        std::string text = lobby::CommonFunction::GoldParams(prices[i++ % 5], 37);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GoldParams);

// Both operands are made before the loop, so only the product and the rounding are timed. 12.57 x
// 1.1 is 13.827, which leaves Round(2) a digit to drop and gives 13.83.
void BM_DecimalProductRounded(benchmark::State& state) {
    // The parse result is dereferenced at once, so this text has to stay a valid number.
    const lobby::Decimal price = *lobby::Decimal::Parse("12.57");
    const lobby::Decimal factor = lobby::Decimal::FromFloat(1.1f);
    for (auto _ : state) {
        lobby::Decimal x = (price * factor).Round(2);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_DecimalProductRounded);

// Builds twelve model rows and a stored board as JSON text, then times the sum over them. No lobby
// objects are created, so the heroes come from the profile data alone.
void BM_GetModelIncomeGD_FullBoard(benchmark::State& state) {
    engine::Engine engine;
    const char* units[] = {"", "k", "m", "b"};
    std::string rows = "[", board = "{";
    for (int id = 1; id <= 12; ++id) {
        // The incomes cover four units, three heroes in each, so the sum has to bring different
        // units together. Id 1 gives "137.1k" and id 12 gives "544.2" with no unit.
        rows += std::string(id > 1 ? "," : "") + R"({"Id": )" + std::to_string(id) +
                R"(, "SecondGDIncome": ")" + std::to_string(100 + 37 * id) + "." + std::to_string(id % 10) +
                units[id % 4] + R"("})";
        // Key and value are the same number, as in "3": 3, so each row's Id appears once.
        board += std::string(id > 1 ? "," : "") + "\"" + std::to_string(id) + "\": " + std::to_string(id);
    }
    auto& models = data::RefModelList::Instance();
    // The table is a shared instance, so it is reset before these rows go in and again after the
    // loop, which keeps them from mixing with another benchmark's rows.
    models.InitLogout();
    models.Add(rows + "]");
    data::GameDataManager::SetPlayerModelData(board + "}");
    for (auto _ : state) {
        std::string income = lobby::CommonFunction::GetModelIncomeGD(true);
        benchmark::DoNotOptimize(income);
    }
    models.InitLogout();
}
BENCHMARK(BM_GetModelIncomeGD_FullBoard);

// A lobby with twelve heroes of levels 1 to 12 standing on the 12-slot grid.
struct FullLobby {
    engine::Engine engine;
    FullLobby() {
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
        engine::RegisterUiComponents();
        lobby::RegisterLobby();
        engine::Screen::SetResolution(1080, 1920);
        engine::GameObject::Create("TimerSystem")->AddComponent<core::TimerSystem>();
        auto* canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = engine::UiLayout::Instantiate("Ui_Offline", &canvas->transform());
        auto* main = engine::GameObject::Create("MgrNewMain")->AddComponent<lobby::MgrNewMain>();
        main->_hasStart = true;
        main->_hasCheckCombine = true;
        // This has to be set before the next line, which passes the same component on to MgrNewUI.
        main->wndMono = root->GetComponent<lobby::WndNewMono>();
        lobby::MgrNewUI::Instance().Init(main->wndMono.Get());
        std::string rows = "[", levels = "[";
        const char* units[] = {"", "k", "m", "b"};
        for (int id = 1; id <= 12; ++id) {
            // The incomes follow the same formula as in BM_GetModelIncomeGD_FullBoard, so both
            // benchmarks work on the same twelve amounts.
            rows += std::string(id > 1 ? "," : "") + R"({"Id": )" + std::to_string(id) +
                    R"(, "IconName": "Hero_1", "SecondGDIncome": ")" + std::to_string(100 + 37 * id) + "." +
                    std::to_string(id % 10) + units[id % 4] +
                    R"(", "CurrencyGD": "100", "FrequencyCount": 5})";
        }
        levels += R"({"Id": 1, "LvlUpExp": 10, "ModelCount": 12}])";
        data::RefModelList::Instance().InitLogout();
        data::RefModelList::Instance().Add(rows + "]");
        data::RefLevelUpList::Instance().InitLogout();
        data::RefLevelUpList::Instance().Add(levels);
        data::GameDataManager::SetPlayerLevelUpData(R"({"Level": 1, "Exp": 0})");
        // Starts from an empty stored board, replacing whatever an earlier benchmark left in the
        // profile data.
        data::GameDataManager::SetPlayerModelData("{}");
        lobby::WndNewMain& window = lobby::WndNewMain::Instance();
        // The window is a shared instance that outlives each FullLobby, so entries from an earlier
        // lobby must not be carried into this one.
        window._dicPetItemList.clear();
        window.SetCombineData();
        lobby::GridBaseMono* grid = nullptr;
        // Called for the grid it stores through its argument; the pointer is null until then, and
        // the loop below dereferences it.
        lobby::CommonFunction::GetCombineCount(grid);
        // Hero id goes to the item with the same id, so no two heroes share a place and the twelve
        // fill the grid. The model rows must already be loaded.
        for (int id = 1; id <= 12; ++id)
            lobby::CommonFunction::CreateModel(grid->GetBaseItemByItemId(id), id,
                                               window.mono->petItemMono.Get(), window);
        // Lets the new objects get through their first frames before anything is timed.
        engine.RunFrames(10);
    }
    // The destructor body runs before the engine member is destroyed, so the window's list lets go
    // of the heroes while they still exist.
    ~FullLobby() {
        lobby::WndNewMain::Instance()._dicPetItemList.clear();
        data::RefModelList::Instance().InitLogout();
        data::RefLevelUpList::Instance().InitLogout();
    }
};

void BM_GetModelIncomeGD_HeroesOnTheBoard(benchmark::State& state) {
    FullLobby lobbyScene;
    // With fewer heroes the sum would be shorter and the figure too low. An error set before the
    // loop also keeps its body from running.
    if (lobby::WndNewMain::Instance()._dicPetItemList.size() != 12)
        state.SkipWithError("the board is not full");
    for (auto _ : state) {
        std::string income = lobby::CommonFunction::GetModelIncomeGD(true);
        benchmark::DoNotOptimize(income);
    }
}
BENCHMARK(BM_GetModelIncomeGD_HeroesOnTheBoard);

// One hero's income tick a second after the last: the board's income since the stamp is
// credited, the balance and stamp written to the profile and the counters relabelled.
void BM_IncomeTick(benchmark::State& state) {
    FullLobby lobbyScene;
    lobby::GiftThrower::_nowNetWebTime = 1'800'000'000;
    // Clock and stamp start equal, so the first pass, at 1'800'000'001, finds exactly one second
    // to credit.
    data::GameDataManager::SetPlayerLastIncomeTimeStamp(lobby::GiftThrower::_nowNetWebTime);
    for (auto _ : state) {
        // The clock must move before the credit is worked out, or no time would have passed since
        // the stamp.
        ++lobby::GiftThrower::_nowNetWebTime;
        lobby::CommonFunction::GetIncomeFormLastTimeToNow();
        lobby::WndNewMain::Instance().SetCurrencyCT();
    }
    // The clock is static and would otherwise keep its made-up time after this benchmark.
    lobby::GiftThrower::_nowNetWebTime = 0;
}
BENCHMARK(BM_IncomeTick);

}  // namespace
