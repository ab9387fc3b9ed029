// Lobby economy costs: a price string parsed, multiplied and carried up to its unit (the
// step behind every price, income and reward text), the decimal product it rests on, and the
// board's income per second on a full board of twelve heroes.

#include "lobby/economy/CommonFunction.h"
#include "lobby/economy/Decimal.h"

#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_GoldParams(benchmark::State& state) {
    const char* prices[] = {"12.5k", "999.99ag", "1.05m", "640", "3.07ab"};
    size_t i = 0;
    for (auto _ : state) {
        std::string text = lobby::CommonFunction::GoldParams(prices[i++ % 5], 37);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_GoldParams);

void BM_DecimalProductRounded(benchmark::State& state) {
    const lobby::Decimal price = *lobby::Decimal::Parse("12.57");
    const lobby::Decimal factor = lobby::Decimal::FromFloat(1.1f);
    for (auto _ : state) {
        lobby::Decimal x = (price * factor).Round(2);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_DecimalProductRounded);

void BM_GetModelIncomeGD_FullBoard(benchmark::State& state) {
    engine::Engine engine;
    const char* units[] = {"", "k", "m", "b"};
    std::string rows = "[", board = "{";
    for (int id = 1; id <= 12; ++id) {
        rows += std::string(id > 1 ? "," : "") + R"({"Id": )" + std::to_string(id) +
                R"(, "SecondGDIncome": ")" + std::to_string(100 + 37 * id) + "." + std::to_string(id % 10) +
                units[id % 4] + R"("})";
        board += std::string(id > 1 ? "," : "") + "\"" + std::to_string(id) + "\": " + std::to_string(id);
    }
    auto& models = data::RefModelList::Instance();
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

}  // namespace
