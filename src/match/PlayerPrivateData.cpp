/*
 * Converts a hero's record to and from JSON and keeps its running state during a match. The
 * constructor and ToJson name the same members, so a new stored member has to be added to both;
 * the other members start from their defaults in every record read back. Scoreboard order, kill
 * streak and rebirth work on the live object alone.
 */
#include "match/PlayerPrivateData.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/timers/MgrTimeDelegate.h"
#include "core/util/CommonFunction.h"

namespace match {

namespace {

template <class T>
core::JsonValue ListOrEmpty(const std::vector<T>& list) {
    // An empty list becomes a JSON string, not an empty array, so readers of these members must
    // accept both kinds.
    if (list.empty()) return core::JsonValue("");
    core::JsonValue array = core::JsonValue::Array();
    for (const T& v : list) array.Add(core::JsonValue(v));
    return array;
}

}  // namespace

PlayerPrivateData::PlayerPrivateData(const core::JsonValue& json) {
    using core::JsonUtilityPlus;
    Rank = 0;
    PlayerID = json.Get("PlayerID").GetString();
    NickName = json.Get("NickName").GetString();
    ModelId = json.Get("ModelId").GetInt();
    // ToJson leaves this number out, so reading the same record twice can order equal scores
    // differently.
    RankSort = core::CommonFunction::RandomNum(100);
    TeamID = json.Get("TeamID").GetInt();
    Level = json.Get("Level").GetInt();
    Occupation = json.Get("Occupation").GetFloat();
    PlayerExp = json.Get("PlayerExp").GetInt();
    PlayerScore = json.Get("PlayerScore").GetInt();
    isRobot = json.Get("isRobot").GetBoolean();
    isCreated = json.Get("isCreated").GetBoolean();
    WorldRankScore = json.Get("WorldRankScore").GetInt();
    PassivePoint = json.Get("PassivePoint").GetInt();
    Country = json.Get("Country").GetString();
    JsonUtilityPlus::CopyJsonToIntList(json.Get("SkillIDList"), SkillIDList);
    JsonUtilityPlus::CopyJsonToStringList(json.Get("RuneSkillIDList"), RuneSkillIDList);
    JsonUtilityPlus::CopyJsonToIntList(json.Get("passiveSkillIdList"), passiveSkillIdList);
    // The score array has a fixed size, so the copy fills its three slots through a span instead
    // of growing a list.
    JsonUtilityPlus::CopyJsonToIntList(json.Get("ScoreArray"), std::span<int>(ScoreArray));
}

core::JsonValue PlayerPrivateData::ToJson() const {
    core::JsonValue json = core::JsonValue::Object();
    json.Add("PlayerID", core::JsonValue(PlayerID));
    json.Add("NickName", core::JsonValue(NickName));
    json.Add("ModelId", core::JsonValue(ModelId));
    json.Add("TeamID", core::JsonValue(TeamID));
    json.Add("Level", core::JsonValue(Level));
    json.Add("Occupation", core::JsonValue(Occupation));
    json.Add("PlayerExp", core::JsonValue(PlayerExp));
    json.Add("PlayerScore", core::JsonValue(PlayerScore));
    json.Add("isRobot", core::JsonValue(isRobot));
    json.Add("isCreated", core::JsonValue(isCreated));
    json.Add("WorldRankScore", core::JsonValue(WorldRankScore));
    json.Add("PassivePoint", core::JsonValue(PassivePoint));
    json.Add("Country", core::JsonValue(Country));
    json.Add("SkillIDList", ListOrEmpty(SkillIDList));
    json.Add("RuneSkillIDList", ListOrEmpty(RuneSkillIDList));
    json.Add("passiveSkillIdList", ListOrEmpty(passiveSkillIdList));
    core::JsonValue scores = core::JsonValue::Array();
    for (int v : ScoreArray) scores.Add(core::JsonValue(v));
    json.Add("ScoreArray", scores);
    return json;
}

int PlayerPrivateData::SortNum() const {
    const RoomCharacter* character = BaseCtrl.Get();
    if (!character) return 0;
    // Alive with 3 kills and a RankSort of 42 gives 10000 + 3000 + 42 = 13042; the same hero dead
    // gives 3042. RankSort stays below 100, so it can never outweigh a kill.
    return (character->HasDead() ? 0 : 10000) + 1000 * ScoreArray[0] + RankSort;
}

int PlayerPrivateData::AddContinuousKill() {
    ++ContinuousKill;
    auto& delegates = core::MgrTimeDelegate::Instance();
    if (CommonTimeIndex != 0) delegates.OnUnReginTimeDelegate(CommonTimeIndex);
    // The reset is filed on the delegate list, whose clock the game never advances: streaks
    // therefore end only at rebirth. Removing the old item keeps the list from growing.
    std::weak_ptr<char> alive = lifeToken.alive;
    CommonTimeIndex = delegates.OnReginCommonTimeDelegate(
        [this, alive] {
            // The callback holds a raw pointer to this record, so it first checks the token, which
            // dies with the object. The weak pointer does not keep the record alive, and a copied
            // or moved record has a token of its own, so the check answers for this address only.
            if (alive.lock()) AddContinuousKillTime();
        },
        20.0, false, 0);
    return ContinuousKill;
}

void PlayerPrivateData::OnReborn() {
    // Only what belongs to one life is cleared; the scores carry on across rebirths.
    DamageList.clear();
    ContinuousKill = 0;
    wasKilledby_ID = "0";
    lastHitPlayerID = "0";
}

std::string PlayerPrivateData::ToString() const {
    // The labels read kills, deaths and assists, in the order of ScoreArray.
    return NickName + "\t\t击杀:" + std::to_string(ScoreArray[0]) +
           "\t死亡:" + std::to_string(ScoreArray[1]) + "\t助攻:" + std::to_string(ScoreArray[2]);
}

}  // namespace match
