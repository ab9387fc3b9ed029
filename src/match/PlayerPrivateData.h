#pragma once
// The in-room record of one hero, robot or boss. It lives in the room as escaped JSON under
// "ID_" + PlayerID (RoomDataExtensions::WriteRecord) and is read back by every part of the
// match road; each character keeps its own live copy, linked through BaseCtrl.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/json/JsonValue.h"
#include "engine/render/Color.h"
#include "match/RoomCharacter.h"

namespace match {

class PlayerPrivateData {
    // Tells a delayed callback whether the record it was filed for still lives at the same
    // place: every copy or move gets a token of its own, and the old one dies with its object.
    struct LifeToken {
        std::shared_ptr<char> alive = std::make_shared<char>(0);
        LifeToken() = default;
        LifeToken(const LifeToken&) {}
        LifeToken& operator=(const LifeToken&) { return *this; }
    };

public:
    // Defaults of a new record (lists empty, scores zero, killer ids "0").
    PlayerPrivateData() = default;
    // The defaults, then the stored members; draws a fresh RankSort (0..99).
    explicit PlayerPrivateData(const core::JsonValue& json);

    CharacterRef BaseCtrl;  // the live character; empty until one takes the record over
    bool isConnected = false;
    std::string NickName;
    std::string PlayerID;
    int ModelId = 0;
    int TeamID = 0;    // 10001..10010 in lava rooms, 1..3 in team rooms, -100 the boss
    int RankSort = 0;  // random tie-breaker 0..99, drawn when read from JSON
    int Level = 1;
    int Stars = 1;
    int PlayerExp = 0;
    int PlayerScore = 0;
    int Rank = 0;  // final place, set by the game mode
    float Occupation = 0.0f;
    bool isRobot = false;
    bool isCreated = false;  // the battle manager has spawned this robot
    int Ping = 0;            // kept in memory only, never stored
    engine::Color NameColor{0.0f, 0.0f, 0.0f, 0.0f};
    float playerScaleRate = 1.0f;
    int64_t playerMaxExp = 0;
    int WorldRankScore = 0;
    int WeaponId = 0;
    std::string Country = "US";
    int playerMaxHealth = 0, playerMaxAp = 0, playerMaxArmor = 0;
    float playerReduceRate = 0, playerBuffReduceRate = 0, playerBuffInCrease = 0, playerSpeedRate = 0;
    float playerApRate = 1.0f;
    float playerCoolCDRate = 0, playerDoubleRate = 0, playerVampireRate = 0;
    int playerRegionValue = 0;
    float playerBloodRate = 0, playerExpRate = 0, player_5011_Rate = 0, player_5012_Rate = 0,
          player_5013_Rate = 0;
    int player_5014_Value = 0, player_5015_Value = 0;
    std::vector<int> SkillIDList;
    std::vector<std::string> RuneSkillIDList;
    std::vector<int> passiveSkillIdList;
    std::vector<std::string> PassiveSkillList;  // picked in the match; not stored
    std::array<int, 3> ScoreArray{0, 0, 0};     // kills, deaths, assists
    // Damage taken in the current life per attacker id, in the order the attackers first hit.
    std::vector<std::pair<std::string, int>> DamageList;
    std::string wasKilledby_ID = "0";
    std::string lastHitPlayerID = "0";
    int wasKilledTime = 0;
    int ContinuousKill = 0;
    int heroPassiveSkillID = 0;
    int PassivePoint = 0;
    int CommonTimeIndex = 0;  // tag of the armed streak-reset item, 0 for none

    // The stored members (without "AIConfig"); an empty list is written as "".
    core::JsonValue ToJson() const;
    // Scoreboard order: 0 without a character, else 10000 alive + 1000 per kill + RankSort.
    int SortNum() const;
    // Counts a kill in the streak and re-arms the 20 s reset; returns the new streak.
    int AddContinuousKill();
    void AddContinuousKillTime() { ContinuousKill = 0; }
    // Clears what one life gathered: damage list, streak, killer ids.
    void OnReborn();
    std::string ToString() const;

private:
    LifeToken lifeToken;
};

}  // namespace match
