// Core framework: event-table broadcasts and the player record's trip through escaped JSON.

#include <benchmark/benchmark.h>

#include <string>

#include "core/events/EventNotifyBase.h"
#include "core/events/FightMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"

namespace {

// Both handlers add to a counter that is read after the loop, which gives the broadcasts a result
// the compiler has to keep.
struct Listener {
    int hits = 0;
    void OnFinish(bool ok) { hits += ok ? 1 : 0; }
    // With "all" and 1.5 the sum is 3 + 1.5 = 4.5, which the cast cuts to 4, so each call adds 4.
    void OnCd(const std::string& which, float seconds) { hits += static_cast<int>(which.size() + seconds); }
};

void BM_Broadcast_ThreeListeners_Bool(benchmark::State& state) {
    core::EventNotifyBase<uint16_t> table;
    Listener a, b, c;
    table.add(core::FightMsg::SkillFinish, core::Bind(&a, &Listener::OnFinish));
    table.add(core::FightMsg::SkillFinish, core::Bind(&b, &Listener::OnFinish));
    table.add(core::FightMsg::SkillFinish, core::Bind(&c, &Listener::OnFinish));
    // One iteration is one broadcast and so three handler calls. Registration stays outside the
    // timing.
    for (auto _ : state) table.broadcast(core::FightMsg::SkillFinish, true);
    benchmark::DoNotOptimize(a.hits + b.hits + c.hits);
}
BENCHMARK(BM_Broadcast_ThreeListeners_Bool);

void BM_Broadcast_ThreeListeners_StringFloat(benchmark::State& state) {
    core::EventNotifyBase<uint16_t> table;
    Listener a, b, c;
    table.add(core::FightMsg::RefreshCd, core::Bind(&a, &Listener::OnCd));
    table.add(core::FightMsg::RefreshCd, core::Bind(&b, &Listener::OnCd));
    table.add(core::FightMsg::RefreshCd, core::Bind(&c, &Listener::OnCd));
    // The string is built once before the loop, so the timing does not include making it from a
    // literal for each broadcast.
    const std::string which = "all";
    for (auto _ : state) table.broadcast(core::FightMsg::RefreshCd, which, 1.5f);
    benchmark::DoNotOptimize(a.hits + b.hits + c.hits);
}
BENCHMARK(BM_Broadcast_ThreeListeners_StringFloat);

void BM_Broadcast_ThreeListeners_NoArgument(benchmark::State& state) {
    core::EventNotifyBase<uint16_t> table;
    int hits = 0;
    // The empty angle brackets state that this handler takes no arguments. The three lambdas share
    // one counter by reference, so a broadcast raises it by 3.
    for (int i = 0; i < 3; ++i) table.add<>(core::FightMsg::BroadTrigger, [&hits] { ++hits; });
    for (auto _ : state) table.broadcast(core::FightMsg::BroadTrigger);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Broadcast_ThreeListeners_NoArgument);

// A hero's in-room record with 20 members, of the kinds the real one holds.
core::JsonValue PlayerRecord() {
    core::JsonValue r;
    // The nickname holds quotation marks and non-ASCII characters, so the writer has something to
    // escape and the reader something to restore. The other members mix whole numbers, fractions,
    // booleans, an empty string and two nested arrays.
    r.Add("PlayerID", "3f2a9c1e-7b44-4d1a-9e0f-12ab34cd56ef")
        .Add("NickName", "Player\"4821\" 未设置")
        .Add("ModelID", 12)
        .Add("TeamID", 3)
        .Add("Level", 7)
        .Add("RankLevel", 1320)
        .Add("IsRobot", false)
        .Add("IsCreated", true)
        .Add("SkillID", 1004)
        .Add("RuneSkill1", "2001|3|1.5")
        .Add("RuneSkill2", "")
        .Add("RuneSkill3", "2007|1|0.25")
        .Add("Score", core::JsonValue::Array().Add(3).Add(1).Add(0).Add(4))
        .Add("SkillList", core::JsonValue::Array().Add("1001").Add("1004").Add("1010"))
        .Add("Country", "CN")
        .Add("Ping", 0)
        .Add("SortNum", 2.5)
        .Add("WingsID", 4)
        .Add("AIConfig", 11)
        .Add("ContinuousKill", 2);
    return r;
}

void BM_PlayerRecord_WriteEscaped(benchmark::State& state) {
    const core::JsonValue record = PlayerRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = core::JsonUtilityPlus::ToStringForJS(record);
        // Bytes are counted on the escaped output, so the reported throughput refers to the
        // written text and not to the record in memory.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PlayerRecord_WriteEscaped);

void BM_PlayerRecord_ReadEscaped(benchmark::State& state) {
    // The input comes from ToStringForJS, the counterpart of the reader under test, and is
    // prepared once outside the timing.
    const std::string text = core::JsonUtilityPlus::ToStringForJS(PlayerRecord());
    int64_t sum = 0;
    for (auto _ : state) {
        core::JsonValue back = core::JsonUtilityPlus::ToObjectFromJS(text);
        // Reading two members uses the parsed result: ModelID gives 12 and Score has 4 entries, so
        // an intact record adds 16 per iteration.
        sum += back.Get("ModelID").GetInt() + back.Get("Score").GetLength();
        benchmark::DoNotOptimize(back);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlayerRecord_ReadEscaped);

void BM_PlayerRecord_WriteAndReread(benchmark::State& state) {
    const core::JsonValue record = PlayerRecord();
    int64_t sum = 0;
    // Each iteration builds and destroys both the text and the parsed copy, so freeing them is
    // part of the measured time. Level adds 7 per round.
    for (auto _ : state) {
        const std::string text = core::JsonUtilityPlus::ToStringForJS(record);
        core::JsonValue back = core::JsonUtilityPlus::ToObjectFromJS(text);
        sum += back.Get("Level").GetInt();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlayerRecord_WriteAndReread);

}  // namespace
