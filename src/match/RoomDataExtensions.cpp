/*
 * Reads and writes the room's shared property table through typed calls. Plain getters go through
 * GetOr, which falls back to an empty value, and every setter ends in Set, which sends a single
 * key. Player records take a longer path: the record becomes JSON, is escaped and stored as text
 * under its own key, and ParseRecord turns that text back into an object. Getters return copies,
 * so editing a result changes nothing in the room until it is set again.
 */
#include "match/RoomDataExtensions.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonWriter.h"
#include "core/util/Check.h"
#include "net/Room.h"

#include <charconv>
#include <exception>

namespace match {

namespace {

template <class T>
T GetOr(const net::Room& room, std::string_view key) {
    // T{} is the fallback: 0 for integers, an empty text or an empty map for the rest.
    return room.CustomProperties().Get<T>(key, T{});
}

int GetInt(const net::Room& room, std::string_view key) {
    return GetOr<int32_t>(room, key);
}

void Set(net::Room& room, std::string_view key, net::PropertyValue value) {
    // The update starts empty and receives one key, so a setter never sends stale values for the
    // others.
    net::PropertyTable update;
    update.Set(key, std::move(value));
    room.SetCustomProperties(update);
}

std::string FlagKey(int teamid) {
    // Each team has a property of its own: team 3 uses "CaptureFlagTime_Dic_3", so writing its
    // times leaves the other teams' keys alone.
    return std::string(RoomDataExtensions::CaptureFlagTime_Dic_) + std::to_string(teamid);
}

}  // namespace

net::StringIntMap RoomDataExtensions::GetTeamID_Dic(const net::Room& room) {
    return GetOr<net::StringIntMap>(room, TeamID_Dic);
}
net::IntIntMap RoomDataExtensions::GetTeamPosID_Dic(const net::Room& room) {
    return GetOr<net::IntIntMap>(room, TeamPosID_Dic);
}
net::IntIntMap RoomDataExtensions::GetCaptureFlagTime_Dic(const net::Room& room, int teamid) {
    return GetOr<net::IntIntMap>(room, FlagKey(teamid));
}
void RoomDataExtensions::SetCaptureFlagTime(net::Room& room, int teamid, net::IntIntMap value) {
    Set(room, FlagKey(teamid), std::move(value));
}
net::IntIntMap RoomDataExtensions::GetCaptureFlagBelongTo_Dic(const net::Room& room) {
    return GetOr<net::IntIntMap>(room, CaptureFlagBelongTo_Dic);
}
// The map is sent as one value. To change a single entry, read the map, edit the copy and pass all
// of it back, or the other entries are lost.
void RoomDataExtensions::SetCaptureFlagBelongTo(net::Room& room, net::IntIntMap value) {
    Set(room, CaptureFlagBelongTo_Dic, std::move(value));
}
net::IntIntMap RoomDataExtensions::GetTeamFlagTimesCount_Dic(const net::Room& room) {
    return GetOr<net::IntIntMap>(room, TeamFlagTimesCount_Dic);
}
void RoomDataExtensions::SetTeamFlagTimesCount_Dic(net::Room& room, net::IntIntMap value) {
    Set(room, TeamFlagTimesCount_Dic, std::move(value));
}
net::IntStringMap RoomDataExtensions::GetTeamPassive_Dic(const net::Room& room) {
    return GetOr<net::IntStringMap>(room, TeamPassive_Dic);
}
void RoomDataExtensions::SetTeamPassiveDic(net::Room& room, net::IntStringMap value) {
    Set(room, TeamPassive_Dic, std::move(value));
}
int RoomDataExtensions::GetRoomRobotNum(const net::Room& room) {
    return GetInt(room, NeedCreateRoomRobotNum);
}
void RoomDataExtensions::SetRoomRobotNum(net::Room& room, int robotNum) {
    Set(room, NeedCreateRoomRobotNum, robotNum);
}
int RoomDataExtensions::GetRoomLavaPlan(const net::Room& room) {
    return GetInt(room, RoomLavaPlan);
}
void RoomDataExtensions::SetRoomLavaPlan(net::Room& room, int planIndex) {
    Set(room, RoomLavaPlan, planIndex);
}
int RoomDataExtensions::GetCurAreaIndex(const net::Room& room) {
    return GetInt(room, CurAreaIndex);
}
void RoomDataExtensions::SetCurAreaIndex(net::Room& room, int index) {
    Set(room, CurAreaIndex, index);
}
int RoomDataExtensions::GetStartCountDown(const net::Room& room) {
    return GetInt(room, StartCountDown);
}
void RoomDataExtensions::SetStartCountDown(net::Room& room, int second) {
    Set(room, StartCountDown, second);
}
int RoomDataExtensions::GetWaitingTime(const net::Room& room) {
    return GetInt(room, WaitingTimeCount);
}
void RoomDataExtensions::SetWaitingTime(net::Room& room, int second) {
    Set(room, WaitingTimeCount, second);
}
net::StringIntMap RoomDataExtensions::GetModeDeadCount(const net::Room& room) {
    return GetOr<net::StringIntMap>(room, DeadCount);
}
void RoomDataExtensions::SetModeDeadCount(net::Room& room, net::StringIntMap deadIdList) {
    Set(room, DeadCount, std::move(deadIdList));
}
std::string RoomDataExtensions::GetRoomMapName(const net::Room& room) {
    // An absent name and a stored empty one both answer an empty text; GetJson can tell them
    // apart.
    return GetOr<std::string>(room, RoomMap);
}
void RoomDataExtensions::SetRoomMapName(net::Room& room, std::string_view mapName) {
    Set(room, RoomMap, mapName);
}

int RoomDataExtensions::GetRoomStartTime(const net::Room& room) {
    // The two lookups handle the two kinds this key can hold; GetInt alone would answer 0 for a
    // number stored as text.
    if (const int32_t* v = room.CustomProperties().TryGet<int32_t>(RoomStartTime)) return *v;
    if (const std::string* text = room.CustomProperties().TryGet<std::string>(RoomStartTime)) {
        int value = 0;
        // from_chars throws nothing. "15x" gives 15, while a text that does not begin with a
        // number, or one too large for an int, leaves value at 0.
        std::from_chars(text->data(), text->data() + text->size(), value);
        return value;
    }
    return 0;
}
void RoomDataExtensions::SetRoomStartTime(net::Room& room, int startTime) {
    Set(room, RoomStartTime, startTime);
}
int RoomDataExtensions::GetRoomMasterStep(const net::Room& room) {
    return GetInt(room, RoomMasterStep);
}
void RoomDataExtensions::SetRoomMasterStep(net::Room& room, int step) {
    Set(room, RoomMasterStep, step);
}

std::optional<std::string> RoomDataExtensions::GetJson(const net::Room& room, std::string_view key) {
    // TryGet yields a pointer into the table, so the text is copied before it is returned.
    if (const std::string* text = room.CustomProperties().TryGet<std::string>(key)) return *text;
    return std::nullopt;
}
void RoomDataExtensions::SetJson(net::Room& room, std::string_view key, std::string_view text) {
    Set(room, key, text);
}

int RoomDataExtensions::GetRoomBossCreatedTimes(const net::Room& room) {
    return GetInt(room, BossCreatedTimes);
}
void RoomDataExtensions::SetRoomBossCreatedTimes(net::Room& room, int /*times*/) {
    // An absent count reads as 0, so the first call stores 1. Calling this twice for one boss
    // would count it twice.
    Set(room, BossCreatedTimes, GetRoomBossCreatedTimes(room) + 1);
}

std::string RoomDataExtensions::RecordText(const PlayerPrivateData& record) {
    // The order matters: the JSON is written first and then escaped as a whole, so {"Level":1} is
    // stored as {\"Level\":1}. ParseRecord expects this form, so text written by other means must
    // be escaped the same way.
    return core::JsonUtilityPlus::EscapeJavascriptString(core::JsonWriter::Write(record.ToJson()));
}

void RoomDataExtensions::WriteRecord(net::Room& room, const PlayerPrivateData& record) {
    // The key comes from the record itself: PlayerID 42 is stored under "ID_42". The new text
    // replaces the old one entirely, so PlayerID must be set before this call.
    SetJson(room, std::string(ID_Tick) + record.PlayerID, RecordText(record));
}

std::optional<PlayerPrivateData> RoomDataExtensions::ParseRecord(std::string_view text,
                                                                 std::string_view where) {
    // The try covers the record's constructor as well as the parser, so a member that throws while
    // being read also ends in an empty result.
    try {
        core::JsonValue json = core::JsonUtilityPlus::ToObjectFromJS(text);
        // Text can be valid JSON and still be a bare number or list; it is turned away before the
        // constructor asks it for members.
        if (!json.IsObject())
            return core::FailWith(where, "the player record is no JSON object",
                                  std::optional<PlayerPrivateData>{});
        return PlayerPrivateData(json);
    } catch (const std::exception& e) {
        // A broken record must not take the match down: it is reported and left out.
        return core::FailWith(where, std::string("the player record does not parse: ") + e.what(),
                              std::optional<PlayerPrivateData>{});
    }
}

std::optional<PlayerPrivateData> RoomDataExtensions::ReadRecord(const net::Room& room,
                                                                std::string_view playerId) {
    const std::string key = std::string(ID_Tick) + std::string(playerId);
    auto text = GetJson(room, key);
    // Absent and empty texts return quietly, without a report; only text that is present but
    // unreadable is reported by ParseRecord. The key is handed on so that the report names the
    // record.
    if (!text || text->empty()) return std::nullopt;
    return ParseRecord(*text, key);
}

std::vector<PlayerPrivateData> RoomDataExtensions::ReadRecords(const net::Room& room) {
    std::vector<PlayerPrivateData> records;
    for (const auto& [key, value] : room.CustomProperties()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "ID_7" passes, "Partner_7" does not.
        if (key.rfind(ID_Tick, 0) != 0) continue;
        const std::string* text = value.As<std::string>();
        // The pointer is null when the value is not text, so the kind is tested before the
        // content.
        if (!text || text->empty()) continue;
        // A record that fails to parse is left out, so the result can be shorter than the number
        // of "ID_" keys and positions in it do not identify players.
        if (auto record = ParseRecord(*text, key)) records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace match
