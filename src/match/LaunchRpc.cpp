// The remote procedure calls of the launcher's view (part of LaunchManager).

#include "match/LaunchManager.h"

#include "engine/Time.h"
#include "match/LaunchHooks.h"
#include "match/RoomDataExtensions.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "net/Room.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace match {

namespace {

using Ext = RoomDataExtensions;

// Kills, deaths and assists from "k@d@a"; a missing or unreadable part counts 0.
std::array<int, 3> ParseScore(std::string_view text) {
    // "3@1@2" gives 3, 1, 2; "5" gives 5, 0, 0; and "x@4" gives 0, 4, 0, because a failed
    // from_chars leaves the starting zero in place.
    std::array<int, 3> out{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // Without a further '@' find returns npos, and min cuts that to the text's length. That
        // equality is also how the loop knows it has read the last part.
        const size_t end = std::min(text.find('@'), text.size());
        std::from_chars(text.data(), text.data() + end, out[i]);
        if (end == text.size()) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

void LaunchManager::RPC_StartGame() {
    if (!onReconnect) EnterGameRoom();
}

// Adds kills, deaths and assists to one hero's stored score. A robot is looked up by targetID,
// while for a person the local hero is taken and targetID is not consulted.
void LaunchManager::RPC_AddScoreToPlayer(std::vector<int32_t> scoreArray, bool isRobot,
                                         std::string targetID) {
    RoomCharacter* target = nullptr;
    if (isRobot) {
        if (RoomDataManager* rdm = RoomDataManager::instance()) {
            RoomCharacter* c = rdm->GetPlayerCtrl(targetID);
            if (c && c->IsHeroController()) target = c;
        }
    } else {
        target = LocalPlayerCtrl.Get();
    }
    if (!target || scoreArray.size() < 3) return;
    const std::array<int, 3> current = ParseScore(target->ppDataScoreStr());
    // The sums are built in scoreArray itself: a stored "3@1@2" with an incoming 1, 0, 0 becomes
    // "4@1@2".
    for (int i = 0; i < 3; ++i) scoreArray[i] += current[i];
    // Only an array of exactly four carries extra kill score. That fourth value goes to the hero
    // directly and is not part of the score text.
    if (scoreArray.size() == 4) target->Kill_AddScore(scoreArray[3]);
    target->SetPpDataScoreStr(std::to_string(scoreArray[0]) + "@" + std::to_string(scoreArray[1]) + "@" +
                              std::to_string(scoreArray[2]));
}

void LaunchManager::RPC_AddDyingMsg(std::string killer, std::string beKilled, int times, int lvl, int beLvl,
                                    int health, int maxHealth) {
    // The order is a contract with KillFeedStep, which reads killer and victim at 0 and 1 and the
    // numbers at 2 to 6.
    KillMsgQueue.push_back({std::move(killer), std::move(beKilled), std::to_string(times),
                            std::to_string(lvl), std::to_string(beLvl), std::to_string(health),
                            std::to_string(maxHealth)});
}

void LaunchManager::RPC____UpdateTime(int _times) {
    LaunchHooks::Get().setLavaTimerText("塌陷:" + std::to_string(std::max(0, _times)));
}

void LaunchManager::RPC_ShowWarning(int lavaStateInt, int planIndex) {
    LaunchHooks::Get().modeShowWarning(lavaStateInt, planIndex);
}

void LaunchManager::RPC_CountDownOver() {
    LaunchHooks::Get().modeCountDownOver();
}

// Counts the flags each team holds, with team 1 at index 0. Owners 1, 1, 3 and -1 give 2, 0, 1;
// the -1 of an unowned flag falls outside the range and is skipped.
std::vector<uint8_t> LaunchManager::GetTeamFlagCountArray(const net::IntIntMap& map) {
    std::vector<uint8_t> counts(3, 0);
    for (const auto& [flag, holder] : map)
        if (holder >= 1 && holder <= 3) ++counts[holder - 1];
    return counts;
}

// Moves one flag's points, which run from 0 to 10, and changes its owner at the two ends. An
// unowned flag collects points separately for each team; an owned one has only its holder's
// points, which enemies drain. Only the master client does this, so the room's tables have a
// single writer.
void LaunchManager::RPC_FlagTimeAdd(int teamid, int flagNum, int addTime) {
    if (!net::Network::IsMasterClient()) return;
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    LaunchHooks& hooks = LaunchHooks::Get();
    net::IntIntMap owners = Ext::GetCaptureFlagBelongTo_Dic(*room);
    if (!owners.count(flagNum)) {
        owners[flagNum] = -1;
        Ext::SetCaptureFlagBelongTo(*room, owners);
    }
    const int holder = owners[flagNum];
    auto announceOwners = [&] {
        Ext::SetCaptureFlagBelongTo(*room, owners);
        if (net::NetworkView* view = networkView())
            view->SendRpc(Method_TeamFlagCount, net::RpcTarget::All, GetTeamFlagCountArray(owners));
    };
    if (holder == -1) {
        net::IntIntMap points = Ext::GetCaptureFlagTime_Dic(*room, teamid);
        // The reference points into the map, so changing p changes what SetCaptureFlagTime stores
        // below. A flag with no entry yet starts at 0.
        int& p = points[flagNum];
        if (p > 9) return;
        // The clamp makes exactly 10 the capture point: 8 plus 5 ends at 10, not 13, and the flag
        // changes hands.
        p = std::clamp(p + addTime, 0, 10);
        const int now = p;
        Ext::SetCaptureFlagTime(*room, teamid, points);
        if (hooks.battleManagerExists()) hooks.refreshFlagShow(flagNum, teamid, now, false);
        if (now < 10) return;
        owners[flagNum] = teamid;
        announceOwners();
        // The other teams lose their partial progress on a captured flag. Otherwise a team that
        // had reached 7 would need only 3 more once the flag became free again.
        for (int other = 1; other <= 3; ++other) {
            if (other == teamid) continue;
            net::IntIntMap otherPoints = Ext::GetCaptureFlagTime_Dic(*room, other);
            if (otherPoints.erase(flagNum)) Ext::SetCaptureFlagTime(*room, other, otherPoints);
        }
        return;
    }
    net::IntIntMap points = Ext::GetCaptureFlagTime_Dic(*room, holder);
    int& p = points[flagNum];
    if (teamid != holder) {
        addTime = -addTime;  // an enemy drains the holder's points
    } else if (p > 9) {
        return;
    }
    // With the holder at 10, an enemy's 3 brings it to 7, and the holder's own 3 brings it back to
    // 10. At 0 the flag becomes unowned instead of passing to the enemy, who must then collect 10
    // points from the unowned state.
    p = std::clamp(p + addTime, 0, 10);
    const int now = p;
    Ext::SetCaptureFlagTime(*room, holder, points);
    if (hooks.battleManagerExists()) hooks.refreshFlagShow(flagNum, holder, now, now <= 0);
    if (now > 0) return;
    owners[flagNum] = -1;
    announceOwners();
}

void LaunchManager::RPC_TeamFlagCount(std::vector<uint8_t> countArray) {
    if (countArray.size() > 2) teamFlagCountArray = countArray;
    LaunchHooks& hooks = LaunchHooks::Get();
    if (hooks.battleManagerExists()) hooks.refreshTowerCount(countArray);
}

void LaunchManager::RPC_TeamFlagAddScoreCount(std::vector<int32_t> countArray) {
    RoomDataManager* rdm = RoomDataManager::instance();
    if (countArray.size() <= 2 || !rdm) return;
    std::copy_n(countArray.begin(), 3, rdm->teamFlagScoreArray.begin());
    rdm->RefreshShowData();
}

void LaunchManager::RPC_ResultReport(std::vector<std::string> StrArray) {
    // The first report wins, whether it comes as a list or singly, and later ones are ignored
    // until gameTimeCountDown empties the list. Entries that cannot be parsed are skipped.
    if (!allPlayerDataList.empty()) return;
    for (const std::string& text : StrArray)
        if (auto record = Ext::ParseRecord(text, Method_ResultReport))
            allPlayerDataList.push_back(std::move(*record));
}

void LaunchManager::RPC_SingleResultReport(std::string Str) {
    if (!allPlayerDataList.empty()) return;
    if (auto record = Ext::ParseRecord(Str, Method_SingleResultReport))
        allPlayerDataList.push_back(std::move(*record));
}

void LaunchManager::PlayerControllerUpdate(int _seconds) {
    StartCoroutine("UpdatePlayController", UpdatePlayController(_seconds));
}

engine::Routine LaunchManager::UpdatePlayController(int seconds) {
    for (int i = 0; i < seconds; ++i) {
        // The hero is fetched again on every round because it may be gone after the one-second
        // wait. A round without a living hero still uses up its second, and a count of 0 or less
        // does nothing.
        RoomCharacter* hero = LocalPlayerCtrl.Get();
        if (hero && !hero->HasDead()) LaunchHooks::Get().moveLocalHeroDown(engine::Time::deltaTime());
        co_await engine::WaitForSecondsRealtime(1.0f);
    }
}

}  // namespace match
