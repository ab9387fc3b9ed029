// Match rooms: the registry lookups characters and skills make every frame, and the
// scoreboard's ranking that runs every second, over a full ten-hero room.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomCharacter.h"
#include "match/RoomDataManager.h"

namespace {

// A character reduced to what the room asks of it. Most answers are constants and Kill_AddScore
// does nothing, so the scores being ranked stay as the set-up left them.
class BenchCharacter : public match::RoomCharacter {
public:
    std::string id;
    int side = 0;
    // ppData returns a copy of this pointer, so the room and the set-up code work on one shared
    // record.
    std::shared_ptr<match::PlayerPrivateData> record = std::make_shared<match::PlayerPrivateData>();
    std::string score = "0@0@0";
    const std::string& OwnerID() const override { return id; }
    bool HasDead() const override { return false; }
    int SideID() const override { return side; }
    int Health() const override { return 100; }
    bool isRobot() const override { return true; }
    match::CharacterType characterType() const override { return match::CharacterType::Player; }
    std::shared_ptr<match::PlayerPrivateData> ppData() const override { return record; }
    bool IsHeroController() const override { return true; }
    const std::string& ppDataScoreStr() const override { return score; }
    void SetPpDataScoreStr(const std::string& text) override { score = text; }
    void Kill_AddScore(int) override {}
};

struct TenHeroRoom {
    engine::Engine e;
    match::RoomDataManager* rdm = nullptr;
    std::vector<std::string> ids;
    TenHeroRoom() {
        rdm = engine::GameObject::Create("RoomDataManager")->AddComponent<match::RoomDataManager>();
        for (int i = 0; i < 10; ++i) {
            auto* c = engine::GameObject::Create("Hero")->AddComponent<BenchCharacter>();
            // The IDs run from 999999999 down to 999999990: equal in length and different only in
            // the last digit, so comparing two of them has to read to the end.
            c->id = std::to_string(999999999 - i);
            c->side = 10001 + i;
            c->record->PlayerID = c->id;
            // Scores repeat as 0, 1, 2, giving four heroes with 0 and three each with 1 and 2, so
            // the ranking has ties to deal with.
            c->record->ScoreArray[0] = i % 3;
            c->record->BaseCtrl = match::CharacterRef(c);
            // Added last, once the record holds its player ID, score and controller.
            rdm->AddPlayer(c);
            ids.push_back(c->id);
        }
    }
};

// Asks for the ten IDs in turn, going back to the first after the tenth, so the figure averages
// over the heroes. Each ID is registered; a failed lookup is not measured.
void BM_RoomDataManager_GetPlayerCtrl_TenHeroes(benchmark::State& state) {
    TenHeroRoom room;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(room.rdm->GetPlayerCtrl(room.ids[i]));
        i = (i + 1) % room.ids.size();
    }
}
BENCHMARK(BM_RoomDataManager_GetPlayerCtrl_TenHeroes);

// Nothing changes between iterations, so each pass ranks the same ten records from the same state.
void BM_RoomDataManager_SortedScoreboard_TenHeroes(benchmark::State& state) {
    TenHeroRoom room;
    for (auto _ : state) benchmark::DoNotOptimize(room.rdm->getSortedPlayPrivateDataList());
}
BENCHMARK(BM_RoomDataManager_SortedScoreboard_TenHeroes);

}  // namespace
