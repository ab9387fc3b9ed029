// The in-match scoreboard and the result rows (part of RoomDataManager).

#include "match/RoomDataManager.h"

#include "core/util/CommonFunction.h"
#include "match/BattlePersonInfo.h"
#include "match/LaunchData.h"
#include "match/LaunchManager.h"

#include <algorithm>

namespace match {

namespace {

// Marks the local player's entries in both scoreboard variants.
constexpr const char* kOwnColour = "5EEE3CFF";

}  // namespace

// Updates the local kill text, then fills the rows in sorted order. The kill text comes first
// because two modes leave before the rows but still show it.
void RoomDataManager::RefreshShowData() {
    LaunchManager* launch = LaunchManager::instance();
    RoomCharacter* local = launch ? launch->LocalPlayerCtrl.Get() : nullptr;
    if (local)
        if (auto record = local->ppData()) setKillText(std::to_string(record->ScoreArray[0]));
    const RoomType type = LaunchData::GetRoomType();
    if (type == RoomType::LavaRankDeadFight || type == RoomType::LavaGuide) return;
    const std::vector<RecordPtr> sorted = getSortedPlayPrivateDataList();
    const std::vector<ScoreRowView*> rows = rankItemList();
    // Rows beyond the number of players are left untouched. With RankShowCount at 10, index 9 is
    // shown as rank 10 and index 10 is hidden.
    for (size_t i = 0; i < rows.size() && i < sorted.size(); ++i) {
        if (!rows[i]) continue;
        if (static_cast<int>(i) < RankShowCount)
            CreateRankItem(*rows[i], *sorted[i], static_cast<int>(i) + 1);
        else
            rows[i]->shown = false;
    }
}

// A player whose character is gone is drawn like a dead one: dead icon on, flag and texts off.
void RoomDataManager::CreateRankItem(ScoreRowView& row, const PlayerPrivateData& record, int rank) {
    RoomCharacter* c = record.BaseCtrl.Get();
    const bool alive = c && !c->HasDead();
    row.playerRankTxt = std::to_string(rank);
    row.playerNameTxt = record.NickName;
    row.imgFlagShown = alive;
    row.flagCountry = record.Country;
    row.playerExpTxt = std::to_string(record.ScoreArray[0]);
    row.deadIconShown = !alive;
    row.textsShown = alive;
    if (!alive) row.deadIconColor = record.NameColor;
    LaunchManager* launch = LaunchManager::instance();
    RoomCharacter* local = launch ? launch->LocalPlayerCtrl.Get() : nullptr;
    const bool isLocal = local && c == local;
    if (isLocal) {
        const engine::Color own = core::CommonFunction::HexToColor(kOwnColour);
        row.rankColor = own;
        row.expColor = own;
        row.nameColor = engine::Color{1, 1, 1, 1};
        // The living local player keeps their own name colour as background, so this branch must
        // leave before the shared dark background is set. A dead local player falls through to it.
        if (alive) {
            row.nameBgColor = record.NameColor;
            row.shown = true;
            return;
        }
    } else {
        row.nameColor = record.NameColor;
    }
    row.nameBgColor = engine::Color{0, 0, 0, 100.0f / 255.0f};
    row.shown = true;
}

// Players who never registered come last, in the order of the room's initial records. The list
// holds plain pointers, which stay valid because `sorted` and allInitPlayer_Dic don't change
// during the call.
void RoomDataManager::RefreshShowDataFor10001() {
    std::vector<const PlayerPrivateData*> all;
    const std::vector<RecordPtr> sorted = getSortedPlayPrivateDataList();
    for (const RecordPtr& r : sorted) all.push_back(r.get());
    for (const auto& [pid, init] : allInitPlayer_Dic)
        if (std::none_of(sorted.begin(), sorted.end(),
                         [&](const RecordPtr& r) { return r->PlayerID == pid; }))
            all.push_back(&init);
    const engine::Color own = core::CommonFunction::HexToColor(kOwnColour);
    const engine::Color white{1, 1, 1, 1};
    const std::string localId = LaunchData::PlayerID();
    const std::vector<ScoreRowView*> rows = rankItemList();
    ScoreRowView* self = rankItemSelf();
    for (size_t i = 0; i < all.size(); ++i) {
        const PlayerPrivateData& record = *all[i];
        const bool isLocal = record.PlayerID == localId;
        if (i < 9 && i < rows.size() && rows[i]) {
            ScoreRowView& row = *rows[i];
            row.playerNameTxt = record.NickName;
            row.flagCountry = record.Country;
            row.imgFlagShown = true;
            row.playerLevelTxt = std::to_string(record.Level);
            row.nameColor = isLocal ? own : white;
            row.shown = true;
        }
        // Outside the nine-row limit, so the own row is filled at any place: index 11 shows "12".
        // First place shows an image instead of a number.
        if (isLocal && self) {
            self->rankFirstImageShown = i == 0;
            self->playerRankTxt = i == 0 ? "" : std::to_string(i + 1);
            self->playerNameTxt = record.NickName;
            self->flagCountry = record.Country;
            self->imgFlagShown = true;
            self->playerScoreTxt = std::to_string(record.PlayerScore);
            // These three come from the battle HUD's texts, not from the record.
            const auto kda = killDeathAssistTexts();
            self->killTxt = kda[0];
            self->deathTxt = kda[1];
            self->assistTxt = kda[2];
            self->nameColor = own;
        }
    }
    // Shown even if the local player wasn't in the list; the row then keeps its earlier contents.
    if (self) self->shown = true;
}

// Keeps a full copy of the record, so later score changes don't alter a finished result.
BattleResultInfo::BattleResultInfo(int _battleRank, const PlayerPrivateData& _data) : _ppData(_data) {
    roleName = _data.NickName;
    userId = _data.PlayerID;
    // Fewer than three skills leave all ids at 0, and skillTfId is set only when there are exactly
    // four.
    if (_data.SkillIDList.size() > 2) {
        skill1Id = _data.SkillIDList[0];
        skill2Id = _data.SkillIDList[1];
        skill3Id = _data.SkillIDList[2];
        if (_data.SkillIDList.size() == 4) skillTfId = _data.SkillIDList[3];
    }
    if (_data.RuneSkillIDList.size() > 2) {
        runeSkill1 = _data.RuneSkillIDList[0];
        runeSkill2 = _data.RuneSkillIDList[1];
        runeSkill3 = _data.RuneSkillIDList[2];
    }
    battleRank = _battleRank;
    battleScore = _data.PlayerScore;
    battleKillNum = _data.ScoreArray[0];
    battleBeKillNum = _data.ScoreArray[1];
    battleAssistNum = _data.ScoreArray[2];
    // The bonus keeps the top three in rank order while their other points differ by less than a
    // million. Rank 1 with score 500, 4 kills, 2 assists and 3 deaths gives 3000000 + 500 + 4 + 2
    // - 3 = 3000503.
    const int bonus = _battleRank == 1   ? 3000000
                      : _battleRank == 2 ? 2000000
                      : _battleRank == 3 ? 1000000
                                         : 0;
    sortNum = bonus + battleScore + battleKillNum + battleAssistNum - battleBeKillNum;
}

}  // namespace match
