/*
 * Keeps the match's player records and answers questions about them. Start copies the room's
 * stored records into allInitPlayer_Dic and then lets the master client queue robots. AddPlayer
 * later registers live characters in three places: allPlayer_Dic by id, _list for area and target
 * searches, and OneTeamPlayer_Dic by side. A death is looked up in allPlayer_Dic and sent as score
 * calls through the launcher's network view, first for the dead player and then for the helpers.
 * Records are shared pointers while characters are weakly tied to them, so a lookup through
 * BaseCtrl has to expect null.
 */
#include "match/RoomDataManager.h"

#include "core/util/DebugGame.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Text.h"
#include "match/LaunchData.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "net/Room.h"

#include <algorithm>
#include <limits>

namespace match {

namespace {

using Ext = RoomDataExtensions;

// Height is ignored: (0, 0, 0) and (3, 50, 4) are 5 apart.
float GroundDistance(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// There is no square root here, so callers compare against squared limits: 100 stands for 10
// units.
float SquaredDistance(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

void RoomDataManager::Register() {
    engine::ComponentRegistry::Register<RoomDataManager>(kTypeName);
}

// Teams 1 to 3 get their keys here; Start empties the lists but keeps the keys.
RoomDataManager::RoomDataManager() {
    for (int team = 1; team <= 3; ++team) localPassiveDic[team] = {};
}

// The latest manager to wake replaces the previous one as instance().
void RoomDataManager::Awake() {
    _instance = engine::Ref<RoomDataManager>(this);
}

// The initial records are read before InitDown is set and before robots are queued, so code that
// waits for InitDown finds allInitPlayer_Dic filled.
void RoomDataManager::Start() {
    LaunchHooks::Get().resetAIConfig();
    // The cast keeps the division in floating point. A 540 pixel high screen gives 0.5, so a font
    // size of 31 becomes 15 after truncation.
    const float scale = static_cast<float>(engine::Screen::height()) / 1080.0f;
    for (engine::Ref<engine::Text>* style : {&textStyle, &deathMsgStyle})
        if (engine::Text* text = style->Get()) text->SetFontSize(static_cast<int>(text->fontSize() * scale));
    if (net::Room* room = net::Network::CurrentRoom()) {
        for (const auto& [key, value] : room->CustomProperties()) {
            // Searching backwards from position 0 makes this a prefix test; room properties
            // without the record prefix are skipped.
            if (key.rfind(Ext::ID_Tick, 0) != 0) continue;
            const std::string* text = value.As<std::string>();
            if (!text) {
                core::DebugGame::Log("获取到房间初始化列表数据为空：" + key);
                continue;
            }
            // Text that doesn't parse is dropped without a log. The pair builds its first member
            // before its second, so PlayerID is copied out before the record is moved.
            if (auto record = Ext::ParseRecord(*text, key))
                allInitPlayer_Dic.emplace_back(record->PlayerID, std::move(*record));
        }
    }
    for (auto& [team, list] : localPassiveDic) list.clear();
    InitDown = true;
    if (net::Network::IsMasterClient()) CreateRobot(false);
}

// Rebuilds the launcher's RobotIDs from the room's records, then asks the battle layer to create
// them. The parameter has no effect.
void RoomDataManager::CreateRobot(bool /*ignoreCheck*/) {
    net::Room* room = net::Network::CurrentRoom();
    LaunchManager* launch = LaunchManager::instance();
    if (!room || !launch) return;
    // A room without robots stops here unless the launcher is reconnecting, in which case the old
    // id list is still cleared and rebuilt.
    if (Ext::GetRoomRobotNum(*room) <= 0 && !launch->onReconnect) return;
    launch->RobotIDs.clear();
    // Records already marked as created are left out, so the same robot isn't queued again.
    for (const PlayerPrivateData& record : Ext::ReadRecords(*room))
        if (record.isRobot && !record.isCreated) launch->RobotIDs.push_back(record.PlayerID);
    // The check comes after the list is filled, so other clients hold the ids too but don't start
    // the creation.
    if (!net::Network::IsMasterClient()) return;
    LaunchHooks& hooks = LaunchHooks::Get();
    if (!hooks.battleManagerExists()) {
        core::DebugGame::Log("MyGameManager.Instance == null");
        return;
    }
    // The rejoin check that would follow for an empty list needs onReconnect, which nothing sets.
    if (!launch->RobotIDs.empty()) hooks.beginCreateRobots();
}

// The result points into the vector, so use it at once: a later emplace_back may move the entries.
RoomDataManager::RecordPtr* RoomDataManager::FindRegistered(const std::string& pid) {
    for (auto& [key, record] : allPlayer_Dic)
        if (key == pid) return &record;
    return nullptr;
}

const PlayerPrivateData* RoomDataManager::FindInit(const std::string& pid) const {
    for (const auto& [key, record] : allInitPlayer_Dic)
        if (key == pid) return &record;
    return nullptr;
}

// Puts the character's record into _list and allPlayer_Dic without touching teams or the
// scoreboard; AddPlayer adds those steps.
void RoomDataManager::AddGamePlayer(RoomCharacter* pc) {
    if (!pc) return;
    RecordPtr record = pc->ppData();
    if (!record) return;
    // The shared pointers are compared, so adding the same record twice leaves one entry.
    if (std::find(_list.begin(), _list.end(), record) == _list.end()) _list.push_back(record);
    // A known id gets its record replaced in place, which keeps its registration position and so
    // its order among equal scores.
    if (RecordPtr* slot = FindRegistered(pc->OwnerID()))
        *slot = record;
    else
        allPlayer_Dic.emplace_back(pc->OwnerID(), record);
}

void RoomDataManager::AddPlayer(RoomCharacter* pc, bool /*needRefreshRoomData*/) {
    if (!pc || !pc->ppData()) return;
    core::DebugGame::Log("添加玩家" + pc->ppData()->NickName);
    AddGamePlayer(pc);
    // The index operator creates the side's list on first use; GetTeamPlayerCtrl logs an error for
    // a side that has none.
    auto& side = OneTeamPlayer_Dic[pc->SideID()];
    CharacterRef ref(pc);
    if (std::find(side.begin(), side.end(), ref) == side.end()) side.push_back(ref);
    // Runs after the registration so that the redraw already counts the new player.
    RefreshShowData();
}

// Takes the record out of _list only. It stays in allPlayer_Dic, so searches by area, target or
// count lose it while lookups by id and the scoreboard still have it.
void RoomDataManager::RemoveGamePlayer(RoomCharacter* gamePlayer) {
    if (!gamePlayer) return;
    RecordPtr record = gamePlayer->ppData();
    _list.erase(std::remove(_list.begin(), _list.end(), record), _list.end());
}

// Redraws the scoreboard and leaves the registries as they are; the id isn't used.
void RoomDataManager::RemovePlayer(const std::string& /*v_id*/) {
    RefreshShowData();
}

// Scores are ordered kills, deaths, assists, so {0, 1, 0} adds one death. False means nothing was
// sent: there is no launcher view, the character has no view, or the view has no owner while
// ownerOnly is set.
bool RoomDataManager::SendScore(RoomCharacter& character, std::vector<int32_t> scores, bool isRobot,
                                const std::string& pid, bool ownerOnly) {
    LaunchManager* launch = LaunchManager::instance();
    net::NetworkView* launchView = launch ? launch->networkView() : nullptr;
    net::NetworkView* view = net::NetworkView::Get(character.gameObject());
    if (!launchView || !view) return false;
    if (const net::Player* holder = view->Owner()) {
        launchView->SendRpcTo(LaunchManager::Method_AddScoreToPlayer, *holder, std::move(scores), isRobot,
                              pid);
        return true;
    }
    // A view without an owner has no client to receive the call, so the master client gets it
    // unless the caller insists on the owner.
    if (ownerOnly) return false;
    launchView->SendRpc(LaunchManager::Method_AddScoreToPlayer, net::RpcTarget::MasterClient,
                        std::move(scores), isRobot, pid);
    return true;
}

// Gives one assist to each registered attacker, whatever the damage, except excludedId. The caller
// holds the dead record's shared pointer, which keeps the reference valid through the calls.
void RoomDataManager::ScoreAssists(const PlayerPrivateData& dead, const std::string& excludedId) {
    // Copied first: a score call may change the dead record's list.
    const std::vector<std::string> order = getSortedDamegeList(dead.DamageList);
    for (const std::string& pid : order) {
        if (!FindRegistered(pid) || pid == excludedId) continue;
        RoomCharacter* assister = GetPlayerCtrl(pid);
        // An attacker can be registered while their character is already gone; that one is logged
        // and the others still get their assist.
        if (!assister) {
            core::DebugGame::LogError("添加分数时无法获取到对应玩家，请检查AssistID=" + pid);
            continue;
        }
        SendScore(*assister, {0, 0, 1}, assister->isRobot(), pid, false);
    }
}

// Sends the death to the dead player's own client and then the assists. The two parts are
// independent: a failed death call is logged, and assists are still scored if the record is
// registered.
void RoomDataManager::OnDeath(const std::string& deadID) {
    RoomCharacter* dead = GetPlayerCtrl(deadID);
    if (!dead || !SendScore(*dead, {0, 1, 0}, false, deadID, true))
        core::DebugGame::LogError("添加分数时无法获取到对应玩家，请检查deadID=" + deadID);
    if (RecordPtr record = GetPlayerDataByPlayerId(deadID)) {
        std::string excluded = record->wasKilledby_ID;
        const RoomType type = LaunchData::GetRoomType();
        const bool lavaRoom =
            type == RoomType::LavaRank || type == RoomType::LavaRankDeadFight || type == RoomType::LavaGuide;
        // In the three lava modes a killer id of four or more characters is replaced by the last
        // hitter, who is then the one left out of the assists. An id of three characters or fewer
        // stays as it is.
        if (excluded.size() > 3 && lavaRoom) excluded = record->lastHitPlayerID;
        ScoreAssists(*record, excluded);
    }
    // Set even when no score could be sent, and held until OnReborn clears it.
    onDeath = true;
}

// Differs from OnDeath in three ways: a robot's view without an owner falls back to the master
// client, the killer is the one excluded in all modes, and onDeath isn't touched.
void RoomDataManager::OnRobotDeath(const std::string& deadID) {
    RoomCharacter* dead = GetPlayerCtrl(deadID);
    if (!dead || !dead->IsHeroController())
        core::DebugGame::LogError("添加分数时无法获取到对应玩家，请检查deadID=" + deadID);
    else
        SendScore(*dead, {0, 1, 0}, true, deadID, false);
    if (RecordPtr record = GetPlayerDataByPlayerId(deadID)) ScoreAssists(*record, record->wasKilledby_ID);
}

void RoomDataManager::OnReborn() {
    onDeath = false;
    showDeathMsg = false;
}

// Works on a copy, so the record's list keeps its order. Damage A 30, B 50, C 30 gives B, A, C.
std::vector<std::string> RoomDataManager::getSortedDamegeList(
    const std::vector<std::pair<std::string, int>>& damage) {
    std::vector<std::pair<std::string, int>> sorted = damage;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> ids;
    ids.reserve(sorted.size());
    for (auto& [pid, amount] : sorted) ids.push_back(pid);
    return ids;
}

// Sorts a list of pointers, which leaves the registration order in allPlayer_Dic alone while
// sharing the records themselves.
std::vector<RoomDataManager::RecordPtr> RoomDataManager::getSortedPlayPrivateDataList() const {
    std::vector<RecordPtr> list;
    list.reserve(allPlayer_Dic.size());
    for (const auto& [pid, record] : allPlayer_Dic) list.push_back(record);
    // Stable, so equal numbers keep the registration order and a seeded match replays.
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordPtr& a, const RecordPtr& b) { return a->SortNum() > b->SortNum(); });
    return list;
}

// An insertion sort over registered heroes with a live character. judge(a, b) returning true puts
// a ahead of b.
std::vector<RoomDataManager::RecordPtr> RoomDataManager::getSortedList(
    const std::function<bool(const PlayerPrivateData&, const PlayerPrivateData&)>& judge) const {
    std::vector<RecordPtr> placed;
    for (const auto& [pid, record] : allPlayer_Dic) {
        RoomCharacter* c = record->BaseCtrl.Get();
        if (!c || !c->IsHeroController()) continue;
        // Each record goes before the first one it beats, or at the end. If judge prefers higher
        // scores, X 5, Y 9, Z 5 grows as X, then Y X, then Y X Z, so ties keep registration order.
        auto at = std::find_if(placed.begin(), placed.end(),
                               [&](const RecordPtr& p) { return judge(*record, *p); });
        placed.insert(at, record);
    }
    return placed;
}

// Ids shorter than two characters are refused, which includes the "0" that GetLowBloodPlayerID
// returns for nobody. A registered player whose character is gone also gives null.
RoomCharacter* RoomDataManager::GetPlayerCtrl(const std::string& playerID) const {
    if (playerID.size() <= 1) return nullptr;
    for (const auto& [key, record] : allPlayer_Dic)
        if (key == playerID) return record->BaseCtrl.Get();
    return nullptr;
}

engine::Transform* RoomDataManager::GetPlayerTransform(const std::string& playerID) const {
    RoomCharacter* c = GetPlayerCtrl(playerID);
    return c ? &c->transform() : nullptr;
}

// Searches _list through the live characters, so a player taken out by RemoveGamePlayer isn't
// found here although GetPlayerCtrl may still find them.
RoomCharacter* RoomDataManager::GetGamePlayer(const std::string& playerOwnerId) const {
    for (const RecordPtr& record : _list)
        if (RoomCharacter* c = record->BaseCtrl.Get(); c && c->OwnerID() == playerOwnerId) return c;
    return nullptr;
}

RoomDataManager::RecordPtr RoomDataManager::GetPlayerDataByPlayerId(const std::string& playerId,
                                                                    bool useInitDic) const {
    for (const auto& [key, record] : allPlayer_Dic)
        if (key == playerId) return record;
    if (useInitDic) {
        if (const PlayerPrivateData* init = FindInit(playerId)) {
            core::DebugGame::Log("常用字典未查到数据，返回初始化的房间数据");
            // The caller gets a fresh copy, so changes made to it don't reach allInitPlayer_Dic or
            // a later call.
            return std::make_shared<PlayerPrivateData>(*init);
        }
    }
    return nullptr;
}

// Returns a copy of the side's list. An id of -1 isn't a wildcard for all sides: it collects the
// characters whose own side is -1.
std::vector<CharacterRef> RoomDataManager::GetTeamPlayerCtrl(int teamId) const {
    if (teamId != -1) {
        auto it = OneTeamPlayer_Dic.find(teamId);
        if (it != OneTeamPlayer_Dic.end()) return it->second;
        core::DebugGame::LogError("不该出现，检查初始化！");
        return {};
    }
    std::vector<CharacterRef> list;
    // A character on side -1 that isn't a hero adds a default reference, so callers must check
    // each entry before using it.
    for (const auto& [pid, record] : allPlayer_Dic)
        if (RoomCharacter* c = record->BaseCtrl.Get(); c && c->SideID() == -1)
            list.push_back(c->IsHeroController() ? CharacterRef(c) : CharacterRef());
    return list;
}

// Take a, b on team 1 and c on team 2, asked for a: Enemy gives c, Teammate gives b, and
// SeldAndTeammate gives a and b. Self goes through the live character and so is empty once that is
// gone.
std::vector<RoomDataManager::RecordPtr> RoomDataManager::GetPlayersBySkillTarget(
    int teamId, const std::string& selfId, SkillTargetEnum targetType) const {
    std::vector<RecordPtr> out;
    if (targetType == SkillTargetEnum::Self) {
        if (RoomCharacter* self = GetGamePlayer(selfId))
            if (auto record = self->ppData()) out.push_back(record);
        return out;
    }
    for (const RecordPtr& record : _list) {
        if (!record) continue;
        switch (targetType) {
            case SkillTargetEnum::Enemy:
                if (record->TeamID != teamId) out.push_back(record);
                break;
            case SkillTargetEnum::Teammate:
                if (record->TeamID == teamId && record->PlayerID != selfId) out.push_back(record);
                break;
            case SkillTargetEnum::SeldAndTeammate:
                if (record->TeamID == teamId) out.push_back(record);
                break;
            // Other target types end the search with an empty result at the first record.
            default:
                return {};
        }
    }
    return out;
}

std::vector<RoomCharacter*> RoomDataManager::GetNearPosPlayers(const engine::Vec3& pos, float distance,
                                                               bool includeBoss,
                                                               const std::string& safeNames) const {
    std::vector<RoomCharacter*> out;
    for (const RecordPtr& record : _list) {
        RoomCharacter* c = record->BaseCtrl.Get();
        if (!c) continue;
        const bool kind = c->characterType() == CharacterType::Player ||
                          (includeBoss && c->characterType() == CharacterType::Boss);
        if (!kind) continue;
        // The limit is exclusive: a character exactly at the distance is left out. Height doesn't
        // count.
        if (GroundDistance(pos, c->transform().position()) >= distance) continue;
        // safeNames is a single string that is searched for the id, so it can carry several ids at
        // once.
        if (safeNames.find(c->OwnerID()) != std::string::npos) continue;
        out.push_back(c);
    }
    return out;
}

// Finds the living teammate with the least health near the local player, who is never the answer.
// "0" means nobody qualified.
std::string RoomDataManager::GetLowBloodPlayerID() const {
    LaunchManager* launch = LaunchManager::instance();
    RoomCharacter* local = launch ? launch->LocalPlayerCtrl.Get() : nullptr;
    if (!local) return "0";
    std::string best = "0";
    int lowest = 9999999;
    for (const RecordPtr& record : _list) {
        RoomCharacter* c = record->BaseCtrl.Get();
        if (!c || c == local || c->HasDead() || c->SideID() != local->SideID()) continue;
        // Within 10 units, with height included, unlike GetNearPosPlayers.
        if (SquaredDistance(c->transform().position(), local->transform().position()) >= 100.0f) continue;
        // The strict comparison keeps the earlier registered player when two have the same health.
        if (c->Health() > 0 && c->Health() < lowest) {
            lowest = c->Health();
            best = c->OwnerID();
        }
    }
    return best;
}

engine::Transform* RoomDataManager::GetNearOtherTeamPlayerTrans(const RoomCharacter& self) const {
    engine::Transform* best = nullptr;
    // This is a squared distance, so characters 100 units away or further are ignored and the
    // result can be null.
    float bestDistance = 10000.0f;
    for (const RecordPtr& record : _list) {
        RoomCharacter* c = record->BaseCtrl.Get();
        if (!c || c->HasDead() || c->SideID() == self.SideID()) continue;
        const float d = SquaredDistance(c->transform().position(), self.transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = &c->transform();
        }
    }
    return best;
}

// Null has two causes: no view could be reached, which is logged, or the view has no owner, which
// isn't.
const net::Player* RoomDataManager::GetTessinPlayerByPlayerID(const std::string& pid) const {
    RecordPtr record = GetPlayerDataByPlayerId(pid, false);
    RoomCharacter* c = record ? record->BaseCtrl.Get() : nullptr;
    net::NetworkView* view = c ? net::NetworkView::Get(c->gameObject()) : nullptr;
    if (!view) {
        core::DebugGame::Log("未找到玩家的网络对象：" + pid);
        return nullptr;
    }
    return view->Owner();
}

int RoomDataManager::GetRobotCount() const {
    return static_cast<int>(
        std::count_if(_list.begin(), _list.end(), [](const RecordPtr& r) { return r && r->isRobot; }));
}

// Counts once and keeps the result, so later registrations don't change it. Zero doubles as "not
// counted yet" and leads to a new count on the next call.
int RoomDataManager::TrulyPlayerCount() {
    if (RoomTrulyPlayerCount == 0)
        for (const auto& [pid, record] : allPlayer_Dic)
            if (!record->isRobot) ++RoomTrulyPlayerCount;
    return RoomTrulyPlayerCount;
}

// Compares the teams stored in the room at start, not the live records. An id missing there gives
// false and an error log.
bool RoomDataManager::IsTeamMate(const std::string& id1, const std::string& id2) const {
    const PlayerPrivateData* a = FindInit(id1);
    const PlayerPrivateData* b = FindInit(id2);
    if (!a || !b) {
        engine::Debug::LogError("判断是否为队友时，初始化数据里没有目标玩家！！");
        return false;
    }
    return a->TeamID == b->TeamID;
}

void RoomDataManager::BackupAllPlayerDataInRoom() {
    if (LaunchData::GuideLevel() > 3) StartCoroutine(IE_Backup());
}

// Writes one hero record to the room every 0.2 seconds, so ten entries take about two seconds
// instead of one burst.
engine::Routine RoomDataManager::IE_Backup() {
    // The list may change during a wait, so the loop uses an index and reads the size again each
    // time rather than holding an iterator.
    for (size_t i = 0; i < _list.size(); ++i) {
        RecordPtr record = _list[i];
        RoomCharacter* c = record ? record->BaseCtrl.Get() : nullptr;
        // Fetched again on each pass because the room may be gone after a wait.
        net::Room* room = net::Network::CurrentRoom();
        if (c && c->IsHeroController() && room) Ext::WriteRecord(*room, *record);
        co_await engine::WaitForSeconds(0.2f);
    }
}

// Gives the scene three seconds, waits for a local hero, then checks five times a second with no
// end of its own.
engine::Routine RoomDataManager::IE_LoopCheckMasterPing() {
    co_await engine::WaitForSeconds(3.0f);
    auto localHero = [] {
        LaunchManager* launch = LaunchManager::instance();
        return launch && launch->LocalPlayerCtrl.Get();
    };
    while (!localHero()) co_await engine::WaitForSeconds(0.1f);
    while (true) {
        CheckMasterPingOnce();
        co_await engine::WaitForSeconds(0.2f);
    }
}

// A client running this can only claim the master role for itself. It scans the other heroes'
// pings, picks a candidate, and acts if that candidate is the local player.
void RoomDataManager::CheckMasterPingOnce() {
    LaunchManager* launch = LaunchManager::instance();
    RoomCharacter* local = launch ? launch->LocalPlayerCtrl.Get() : nullptr;
    const net::Player* master = net::Network::MasterClient();
    auto ownerOf = [](RoomCharacter& c) {
        net::NetworkView* view = net::NetworkView::Get(c.gameObject());
        return view ? view->Owner() : nullptr;
    };
    RoomCharacter* masterHero = nullptr;
    bool masterBad = false;
    // These start values mean "none found". Ids are compared as text, so "10" comes before "9".
    std::string smallestId = "999999999", lowestPingId;
    int lowestPing = 9999;
    // The master skips the scan, so its ping counters stand still and masterHero stays null; the
    // display code below covers that case.
    if (!net::Network::IsMasterClient()) {
        for (const RecordPtr& record : _list) {
            RoomCharacter* c = record->BaseCtrl.Get();
            if (!c || record->isRobot || !c->IsHeroController()) continue;
            const std::string& pid = record->PlayerID;
            const int ping = c->PlayerPing();
            // A new player starts with a last ping of 1. Readings of 40, 40, 40, 40 then give
            // counts 0, 1, 2, 3, so the fourth equal reading reaches the default limit of 3 and
            // counts as stalled.
            auto last = playerLastPing_Dic.try_emplace(pid, 1).first;
            int& same = playerSamePingCounter_Dic[pid];
            same = ping == last->second ? same + 1 : 0;
            last->second = ping;
            if (master && ownerOf(*c) == master) {
                masterHero = c;
                // With the defaults a ping of 150 is still accepted and 151 is not. The master is
                // judged here and left out of the candidates.
                masterBad = ping > ChangeMasterPing || same >= ChangeMasterDelayCount;
                continue;
            }
            if (same >= ChangeMasterDelayCount) continue;
            // Two candidates are tracked: the smallest id with an acceptable ping, and the lowest
            // ping of any size as a reserve.
            if (ping <= ChangeMasterPing && pid < smallestId) smallestId = pid;
            if (ping < lowestPing) {
                lowestPing = ping;
                lowestPingId = pid;
            }
        }
    }
    if (!masterHero || masterBad) {
        std::string chosen;
        // The smallest id wins even against a faster client: "3" at 140 beats "5" at 20. If they
        // have 200 and 180, neither is acceptable and "5" is taken for its lower ping.
        if (smallestId != "999999999") {
            chosen = smallestId;
            core::DebugGame::Log("[延迟检测]决定切换房主给ID：" + chosen);
        } else if (!lowestPingId.empty()) {
            chosen = lowestPingId;
            core::DebugGame::Log("[延迟检测]没选到Ping小于150的房主，本地选到Ping最低房主ID为" + chosen);
        }
        if (!chosen.empty()) {
            if (local && chosen == local->OwnerID()) {
                core::DebugGame::Log("[延迟检测]本地主动切换为新房主！");
                net::Network::SetMasterClient(net::Network::LocalPlayer());
            }
        } else {
            core::DebugGame::Log("[延迟检测]不满足所有选房主条件！切换房主为房间内ID最小玩家");
            // With no candidate, the local player claims the role if no other live, non-robot
            // character has a smaller id.
            bool someoneBefore = false;
            for (const auto& [pid, record] : allPlayer_Dic)
                if (RoomCharacter* c = record->BaseCtrl.Get();
                    c && !record->isRobot && local && c->OwnerID() < local->OwnerID())
                    someoneBefore = true;
            if (local && !someoneBefore) net::Network::SetMasterClient(net::Network::LocalPlayer());
        }
    }
    RoomCharacter* shown = masterHero ? masterHero : (net::Network::IsMasterClient() ? local : nullptr);
    // masterName keeps its previous text when there is no hero to show.
    if (!shown || !shown->ppData()) return;
    masterName = shown->ppData()->NickName + "  Ping：" + std::to_string(shown->PlayerPing());
    auto same = playerSamePingCounter_Dic.find(shown->OwnerID());
    if (same != playerSamePingCounter_Dic.end()) masterName += " PingDelay: " + std::to_string(same->second);
}

// Writes a log line and changes no score; pid 5 with 1, 0, 2 logs "OnScoreChanged 5 1 0 2".
void RoomDataManager::OnScoreChanged(int pid, const std::vector<int>& scores) {
    std::string line = "OnScoreChanged " + std::to_string(pid);
    for (int s : scores) line += " " + std::to_string(s);
    core::DebugGame::Log(line);
}

}  // namespace match
