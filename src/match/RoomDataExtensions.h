#pragma once
// Typed access to the room's shared state: one constant per property key (its value is its
// own name), getters that read the stored value as its type, and setters that send an
// update holding only their own key, merged into the room's table. The player records
// live under "ID_" + player id as escaped JSON (WriteRecord / ReadRecord / ReadRecords).
//
// An integer getter over an absent key (or one holding another kind) answers 0.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/PlayerPrivateData.h"
#include "net/PropertyTable.h"

namespace net {
class Room;
}

namespace match {

class RoomDataExtensions {
public:
    static constexpr uint8_t TeamMax = 5;
    static constexpr uint8_t TeamRoomMaxPlayer = 15;

    static constexpr const char* RoomType = "RoomType";
    static constexpr const char* RoomLevel = "RoomLevel";
    static constexpr const char* RoomStartTime = "RoomStartTime";
    static constexpr const char* VacantSeatTwo = "VacantSeatTwo";
    static constexpr const char* VacantSeatThree = "VacantSeatThree";
    static constexpr const char* RoomMap = "RoomMap";
    static constexpr const char* NeedCreateRoomRobotNum = "NeedCreateRoomRobotNum";
    static constexpr const char* RoomLavaPlan = "RoomLavaPlan";
    static constexpr const char* CurAreaIndex = "CurAreaIndex";
    static constexpr const char* StartCountDown = "StartCountDown";
    static constexpr const char* WaitingTimeCount = "WaitingTimeCount";
    static constexpr const char* DeadCount = "DeadCount";
    static constexpr const char* RoomMasterStep = "RoomMasterStep";
    static constexpr const char* TeamID_Dic = "TeamID_Dic";
    static constexpr const char* TeamPosID_Dic = "TeamPosID_Dic";
    static constexpr const char* CaptureFlagTime_Dic_ = "CaptureFlagTime_Dic_";
    static constexpr const char* CaptureFlagBelongTo_Dic = "CaptureFlagBelongTo_Dic";
    static constexpr const char* TeamPassive_Dic = "TeamPassive_Dic";
    static constexpr const char* TeamFlagTimesCount_Dic = "TeamFlagTimesCount_Dic";
    static constexpr const char* BossCreatedTimes = "BossCreatedTimes";

    static net::StringIntMap GetTeamID_Dic(const net::Room& room);
    static net::IntIntMap GetTeamPosID_Dic(const net::Room& room);
    static net::IntIntMap GetCaptureFlagTime_Dic(const net::Room& room, int teamid);
    static void SetCaptureFlagTime(net::Room& room, int teamid, net::IntIntMap value);
    static net::IntIntMap GetCaptureFlagBelongTo_Dic(const net::Room& room);
    static void SetCaptureFlagBelongTo(net::Room& room, net::IntIntMap value);
    static net::IntIntMap GetTeamFlagTimesCount_Dic(const net::Room& room);
    static void SetTeamFlagTimesCount_Dic(net::Room& room, net::IntIntMap value);
    static net::IntStringMap GetTeamPassive_Dic(const net::Room& room);
    static void SetTeamPassiveDic(net::Room& room, net::IntStringMap value);
    static int GetRoomRobotNum(const net::Room& room);
    static void SetRoomRobotNum(net::Room& room, int robotNum);
    static int GetRoomLavaPlan(const net::Room& room);
    static void SetRoomLavaPlan(net::Room& room, int planIndex);
    static int GetCurAreaIndex(const net::Room& room);
    static void SetCurAreaIndex(net::Room& room, int index);
    static int GetStartCountDown(const net::Room& room);
    static void SetStartCountDown(net::Room& room, int second);
    static int GetWaitingTime(const net::Room& room);
    static void SetWaitingTime(net::Room& room, int second);
    static net::StringIntMap GetModeDeadCount(const net::Room& room);
    static void SetModeDeadCount(net::Room& room, net::StringIntMap deadIdList);
    static std::string GetRoomMapName(const net::Room& room);
    static void SetRoomMapName(net::Room& room, std::string_view mapName);
    // "RoomStartTime" holds the text "0" from creation until the filler writes an integer;
    // a decimal text is read as its number.
    static int GetRoomStartTime(const net::Room& room);
    static void SetRoomStartTime(net::Room& room, int startTime);
    static int GetRoomMasterStep(const net::Room& room);
    static void SetRoomMasterStep(net::Room& room, int step);
    // The stored text; nothing when the key is absent or holds no text.
    static std::optional<std::string> GetJson(const net::Room& room, std::string_view key);
    static void SetJson(net::Room& room, std::string_view key, std::string_view text);
    static int GetRoomBossCreatedTimes(const net::Room& room);
    // Raises the stored count by exactly one (the argument is not used; its caller passes 1).
    static void SetRoomBossCreatedTimes(net::Room& room, int times);

    // ---- player records
    static constexpr const char* ID_Tick = "ID_";
    static constexpr const char* Partner_Tick = "Partner_";
    // JSON text of the record, escaped once more as the body of a string literal.
    static std::string RecordText(const PlayerPrivateData& record);
    static void WriteRecord(net::Room& room, const PlayerPrivateData& record);
    // The record under "ID_" + id; nothing when absent or unreadable (reported).
    static std::optional<PlayerPrivateData> ReadRecord(const net::Room& room, std::string_view playerId);
    // Every readable record under an "ID_" key with a non-empty value, in the table's order;
    // an unreadable one is reported and skipped.
    static std::vector<PlayerPrivateData> ReadRecords(const net::Room& room);
    // A record from its stored text; nothing (reported, naming `where`) when it does not parse.
    static std::optional<PlayerPrivateData> ParseRecord(std::string_view text, std::string_view where);
};

}  // namespace match
