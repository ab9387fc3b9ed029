// Lobby economy costs: a price string parsed, multiplied and carried up to its unit (the
// step behind every price, income and reward text), and the decimal product it rests on.

#include "lobby/economy/CommonFunction.h"
#include "lobby/economy/Decimal.h"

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

}  // namespace
