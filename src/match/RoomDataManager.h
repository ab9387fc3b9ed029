#pragma once
// The match scene's registry of the heroes, robots and the boss in the room, keyed by
// player id, with the room's initial records. It answers the lookups of characters,
// skills, robots and modes, hands the robot list to the battle manager at start, turns a
// death into kill, death and assist scores, and fills the in-match scoreboard.
//
// Records are shared with the characters that own them, so a record registered here stays
// readable after its character is gone (the lookups then find no character).
//
// Contents: RoomDataManager.cpp (start-up, registry, lookups, death scoring, backup) and
// RoomScoreboard.cpp (the scoreboard rows and BattleResultInfo).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Transform.h"
#include "engine/render/Color.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomCharacter.h"
#include "match/SkillTarget.h"
#include "net/NetworkBehaviour.h"

namespace engine {
class Text;
}
namespace net {
class Player;
}

namespace match {

// One scoreboard row as the battle HUD shows it (WndPlayerRankMono): what the room data
// manager wrote into it.
struct ScoreRowView {
    bool shown = false;
    std::string playerRankTxt, playerNameTxt, playerExpTxt;
    engine::Color rankColor{1, 1, 1, 1}, nameColor{1, 1, 1, 1}, expColor{1, 1, 1, 1};
    bool textsShown = true;
    bool imgFlagShown = false;
    std::string flagCountry;
    bool deadIconShown = false;
    engine::Color deadIconColor{1, 1, 1, 1};
    engine::Color nameBgColor{0, 0, 0, 0};
    // Used by the nine-row variant and its own row only.
    std::string playerLevelTxt;
    bool rankFirstImageShown = false;
    std::string playerScoreTxt, killTxt, deathTxt, assistTxt;
};

// One row of the results, built from a record (the results and challenge windows use it).
struct BattleResultInfo {
    BattleResultInfo(int _battleRank, const PlayerPrivateData& _data);

    std::string userId, roleName;
    int heroId = 0;
    std::string heroIcon;
    int skill1Id = 0, skill2Id = 0, skill3Id = 0;
    std::string runeSkill1, runeSkill2, runeSkill3;
    int skillTfId = 0;
    int battleRank = 0, battleScore = 0, battleKillNum = 0, battleBeKillNum = 0, battleAssistNum = 0;
    int battleAchieve = 0;
    std::string battleAchieveIcon;
    PlayerPrivateData _ppData;
    int sortNum = 0;
};

class RoomDataManager : public net::NetworkCallbackBehaviour {
public:
    static constexpr const char* kTypeName = "RoomDataManager";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    using RecordPtr = std::shared_ptr<PlayerPrivateData>;

    // The manager of the current match scene (the last one created).
    static RoomDataManager* instance() { return _instance.Get(); }

    RoomDataManager();

    // ---- fields
    // Text styles of the scene's score and death lines: their font sizes follow the screen
    // height (scaled by height / 1080 at start).
    engine::Ref<engine::Text> textStyle, deathMsgStyle;
    std::vector<std::pair<std::string, RecordPtr>> allPlayer_Dic;  // by id, in registration order
    std::map<int, std::vector<CharacterRef>> OneTeamPlayer_Dic;
    std::vector<std::pair<std::string, PlayerPrivateData>> allInitPlayer_Dic;  // the room's records at start
    std::vector<RecordPtr> _list;  // registry in registration order
    bool onDeath = false;
    bool showDeathMsg = false;
    bool InitDown = false;
    std::map<int, std::vector<int>> localPassiveDic;
    std::array<int, 3> teamFlagScoreArray{0, 0, 0};
    int RoomTrulyPlayerCount = 0;
    std::string masterName;
    int ChangeMasterPing = 150;
    int ChangeMasterDelayCount = 3;
    int RankShowCount = 10;

    // The battle HUD's scoreboard rows and the local kill text (set by the battle layer).
    std::function<std::vector<ScoreRowView*>()> rankItemList = [] { return std::vector<ScoreRowView*>{}; };
    std::function<void(const std::string&)> setKillText = [](const std::string&) {};
    // The separate own row and the battle HUD's kill, death and assist texts.
    std::function<ScoreRowView*()> rankItemSelf = [] { return nullptr; };
    std::function<std::array<std::string, 3>()> killDeathAssistTexts = [] {
        return std::array<std::string, 3>{};
    };

    // ---- robots
    void CreateRobot(bool ignoreCheck);

    // ---- registration
    void AddPlayer(RoomCharacter* pc, bool needRefreshRoomData = false);
    void AddGamePlayer(RoomCharacter* pc);
    void RemoveGamePlayer(RoomCharacter* gamePlayer);
    void RemovePlayer(const std::string& v_id);

    // ---- death scoring
    void OnDeath(const std::string& deadID);
    void OnRobotDeath(const std::string& deadID);
    void OnReborn();

    // ---- sorting and the scoreboard
    std::vector<RecordPtr> getSortedPlayPrivateDataList() const;
    // Attacker ids by damage, highest first; among equals the earlier attacker stays first.
    static std::vector<std::string> getSortedDamegeList(
        const std::vector<std::pair<std::string, int>>& damage);
    std::vector<RecordPtr> getSortedList(
        const std::function<bool(const PlayerPrivateData&, const PlayerPrivateData&)>& judge) const;
    void RefreshShowData();
    void CreateRankItem(ScoreRowView& row, const PlayerPrivateData& record, int rank);
    // Nine rows of every record (registered first, then the initial ones not registered)
    // and the local player's own row.
    void RefreshShowDataFor10001();

    // ---- lookups
    RoomCharacter* GetPlayerCtrl(const std::string& playerID) const;
    engine::Transform* GetPlayerTransform(const std::string& playerID) const;
    RoomCharacter* GetGamePlayer(const std::string& playerOwnerId) const;
    RecordPtr GetPlayerDataByPlayerId(const std::string& playerId, bool useInitDic = false) const;
    std::vector<RecordPtr>& GetAllPlayerData() { return _list; }
    std::vector<CharacterRef> GetTeamPlayerCtrl(int teamId) const;
    std::vector<RecordPtr> GetPlayersBySkillTarget(int teamId, const std::string& selfId,
                                                   SkillTargetEnum targetType) const;
    std::vector<RoomCharacter*> GetNearPosPlayers(const engine::Vec3& pos, float distance, bool includeBoss,
                                                  const std::string& safeNames) const;
    std::string GetLowBloodPlayerID() const;
    engine::Transform* GetNearOtherTeamPlayerTrans(const RoomCharacter& self) const;
    const net::Player* GetTessinPlayerByPlayerID(const std::string& id) const;
    int GetRobotCount() const;
    int TrulyPlayerCount();
    bool IsTeamMate(const std::string& id1, const std::string& id2) const;

    // ---- room writes
    void BackupAllPlayerDataInRoom();
    void OnScoreChanged(int id, const std::vector<int>& scores);
    void RefreshPPDataSkillID() {}

    // ---- master watch (nothing starts it: offline the local client is always the master)
    engine::Routine IE_LoopCheckMasterPing();
    // One pass of the watch: hands the master to a better client when the master is slow
    // or stalled, and writes masterName.
    void CheckMasterPingOnce();
    std::map<std::string, int> playerLastPing_Dic, playerSamePingCounter_Dic;

protected:
    void Awake() override;
    void Start() override;

private:
    RecordPtr* FindRegistered(const std::string& id);
    const PlayerPrivateData* FindInit(const std::string& id) const;
    // Sends the launcher's score call for `id` to the owner of `character`'s view, or to the
    // master client when it has none (or always the owner, when `ownerOnly`).
    bool SendScore(RoomCharacter& character, std::vector<int32_t> scores, bool isRobot, const std::string& id,
                   bool ownerOnly);
    void ScoreAssists(const PlayerPrivateData& dead, const std::string& excludedId);
    engine::Routine IE_Backup();

    static inline engine::Ref<RoomDataManager> _instance;
};

}  // namespace match
