#include "AiWatch.h"

#include "ai/AIBase.h"
#include "ai/AIComponent.h"
#include "ai/AIControlComponent.h"
#include "battle/MyGameManager.h"
#include "characters/PlayerCtrl.h"
#include "engine/Random.h"
#include "data/tables/RowRecords.h"

namespace app {

engine::Json AiStats::ToJson() const {
    engine::Json taken = engine::Json::object();
    for (const auto& [id, times] : rules) taken[std::to_string(id)] = times;
    return {{"config", config},
            {"level", level},
            {"casts", casts},
            {"moveSkillCasts", moveSkillCasts},
            {"rules", taken}};
}

void AiWatch::Frame() {
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (autoplay && !handedOver && local && local->InitDown && !local->AiComponent()) {
        local->AiLevel = 3;
        // A generator of its own, so the configuration follows the seed and no other draw moves.
        engine::RandomGenerator draw(static_cast<int>(seed));
        local->AIConfigId = draw.Range(1, 16);
        local->AI_Init();
        handedOver = true;
    }
    // The counters change only when a rule is taken or a cast sent: a look every few frames
    // is enough, and the last one before the heroes go is kept.
    if (++frame % 6 != 0) return;
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    if (!mgr) return;
    for (const auto& ref : mgr->SpawnedHeroes()) {
        characters::PlayerCtrl* hero = ref.Get();
        if (!hero || !hero->AiComponent() || !hero->ppData()) continue;
        AiStats& s = stats[hero->ppData()->PlayerID];
        s.config = hero->AIConfigId;
        s.level = hero->AiLevel;
        if (const auto* control = hero->GetComponent<ai::AIControlComponent>()) {
            s.casts = control->Casts;
            s.moveSkillCasts = control->MoveSkillCasts;
        }
        s.rules.clear();
        for (const auto& rule : hero->AiComponent()->Rules())
            if (rule->TimesTaken > 0 && rule->Data()) s.rules[rule->Data()->Id] += rule->TimesTaken;
    }
}

engine::Json AiWatch::StatsOf(const std::string& playerId) const {
    auto it = stats.find(playerId);
    return it == stats.end() ? engine::Json(nullptr) : it->second.ToJson();
}

}  // namespace app
