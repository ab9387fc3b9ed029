#pragma once
// The client side of the leaderboard web API: the signed rank-entry and kill-entry writes,
// the two board reads, the time stamp and signatures of the server's contract, and the rules
// that turn a board answer into rows. The lobby's main component forwards its
// OnUpdatePlayerRankData / OnUpdatePlayerKillNumData here.
//
// The server is a setting (CommonFunction::LeaderboardBaseUrl); without a host nothing is
// sent, without the salt writes are not sent (reads still go). Nothing waits on a request:
// the profile keeps the truth and the next write carries the current totals, so a failed
// write is reported once on the engine log (naming the exchange and why) and never retried.
// Bodies, headers, the salt and the device id are never logged.
//
// The signatures are the server's contract and stay as they are: the body signature covers
// the device id, the scores and the time stamp (not the nickname), the header signature only
// the time stamp; a client-side salt deters casual forgery, nothing more.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"

namespace data {

// What became of the last leaderboard write.
struct LeaderboardOutcome {
    bool sent = false;   // the request went out
    int status = 0;      // the HTTP status of the answer; 0 without one
    std::string reason;  // "sent, status 200", "not sent: no host", "failed: refused", ...
};

// One row of a board answer, as it may be shown.
struct LeaderboardRow {
    std::string rankId;    // the place, as text
    std::string name;      // plain text (PlainName)
    int64_t score = 0;     // rank points or kills
    std::string deviceId;  // compared with the local id; never shown
};

struct LeaderboardBoard {
    std::vector<LeaderboardRow> rows;  // at most kMaxRows, in the order received
    std::optional<size_t> own;         // the last row with the local device id
};

class LeaderboardWeb {
public:
    static constexpr const char* kRankEntryPath = "/Offine/SetLeaderboard5.ashx";
    static constexpr const char* kKillEntryPath = "/Offine/SetLeaderboard3.ashx";
    static constexpr const char* kRankBoardPath = "/Offine/GetLeaderboard4.ashx";
    static constexpr const char* kKillBoardPath = "/Offine/GetLeaderboard3.ashx";
    static constexpr int kMaxRows = 100;
    static constexpr int kMaxNameLength = 32;  // characters

    // Writes the rank entry from the profile as it is now (no callback; see the file comment).
    static void OnUpdatePlayerRankData();
    // Stores the count in the profile's PlayerKillNum and writes the kill entry (nothing calls
    // it in the game).
    static void OnUpdatePlayerKillNumData(int _playerKillNum);
    // Reads tab "1" (rank points) or "2" (endless kills); `onRows` runs on the main thread
    // with the board, only for a usable answer.
    static void ReadBoard(std::string_view tab, std::function<void(const LeaderboardBoard&)> onRows);

    // "yyyyMMddHhmmssfff": 24-hour hour then 12-hour hour, both without a leading zero.
    static std::string Timestamp(const engine::LocalDateTime& t);
    // The rank entry's JSON body (six members in order) for these values and salt.
    static std::string RankEntryBody(std::string_view deviceId, std::string_view name, int rank,
                                     std::string_view killNum, std::string_view timestamp,
                                     std::string_view salt);
    static std::string KillEntryBody(std::string_view deviceId, std::string_view name, int killNum,
                                     std::string_view timestamp, std::string_view salt);
    // Any text: "error" answers, non-arrays and ill-typed elements give no rows.
    static LeaderboardBoard ParseBoard(std::string_view answer, std::string_view localDeviceId);
    // Outside text as a label may show it: control characters removed, at most kMaxNameLength
    // characters (a broken UTF-8 sequence is dropped).
    static std::string PlainName(std::string_view text);

    // The last write's outcome, and a listener told of every outcome (the runner's report).
    static const LeaderboardOutcome& LastOutcome() { return lastOutcome; }
    static inline std::function<void(const LeaderboardOutcome&)> onOutcome;
    // Writes sent and not answered yet.
    static int InFlight() { return inFlight; }

private:
    static void Write(const char* exchange, const char* path, std::string body, std::string_view timestamp,
                      std::string_view salt);
    static void Finish(LeaderboardOutcome outcome);
    static inline LeaderboardOutcome lastOutcome;
    static inline int inFlight = 0;
};

}  // namespace data
