/*
 * Sends two kinds of signed score writes and two kinds of board reads over HTTP, and turns a board
 * answer into rows fit for display. A write checks the server address and the salt, takes one time
 * stamp, builds and signs a body, and hands it to Write, whose callback ends in Finish. Finish
 * stores the outcome and tells the listener, also for writes that were stopped before sending.
 * Reads skip Finish: a failed one only logs a warning, and a good one goes through ParseBoard,
 * which passes the shown texts through PlainName. The body and header signatures of a write must
 * share the same stamp and salt.
 */
#include "data/platform/LeaderboardWeb.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"
#include "core/json/JsonWriter.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/MgrGameDataLogin.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Utf8.h"

#include <cctype>

namespace data {

namespace {

using core::CommonFunction;
using core::JsonValue;

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Why an answer to a write is no success; empty when it is one.
std::string WriteFailure(const engine::WebResponse& r) {
    if (r.isNetworkError) {
        std::string error = r.error;
        // Lowercasing makes the search below catch "Timeout" as well as "timeout"; the cast to
        // unsigned char is needed because tolower is undefined for negative char values.
        for (char& c : error) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return error.find("timeout") != std::string::npos ? "no answer within 5 s" : "refused";
    }
    if (r.responseCode != 200) return "status " + std::to_string(r.responseCode);
    // A 200 answer can still carry a refusal in its text. The match is exact, so a board text that
    // merely contains "error" passes. ReadBoard relies on this check too.
    if (r.text == "error" || r.text == "errorDeviceUniqueId") return "answered \"" + r.text + "\"";
    return {};
}

// An element member read as text: strings as they are, integers in decimal; nothing else.
std::optional<std::string> TextOrNumber(const JsonValue& v) {
    // A rank id sent as 7 or as "7" gives the text "7" either way; for true or null the caller
    // gets no value and drops the row.
    switch (v.GetValueType()) {
        case core::JsonValueType::String:
            return v.GetString();
        case core::JsonValueType::Integer:
            return std::to_string(v.GetLong());
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string LeaderboardWeb::Timestamp(const engine::LocalDateTime& t) {
    char text[40];
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    // The length varies because neither hour is padded: 14:05:09.007 adds "14", "2", "05", "09",
    // "007", and midnight adds "0" then "12". The signatures cover this exact text, so a change of
    // format changes them as well.
    std::snprintf(text, sizeof text, "%04d%02d%02d%d%d%02d%02d%03d", t.year, t.month, t.day, t.hour, hour12,
                  t.minute, t.second, t.millisecond);
    return text;
}

std::string LeaderboardWeb::RankEntryBody(std::string_view deviceId, std::string_view name, int rank,
                                          std::string_view killNum, std::string_view timestamp,
                                          std::string_view salt) {
    // The parts are joined in this order without separators, so rank 12 and kill text "3"
    // contribute "123". Numbers must be spelled here just as they are in the body.
    const std::string signature =
        CommonFunction::UserMd5(std::string(deviceId) + std::to_string(rank) + std::string(killNum) +
                                std::string(timestamp) + std::string(salt));
    JsonValue body = JsonValue::Object();
    body.Add("DeviceUniqueId", JsonValue(deviceId));
    body.Add("PlayerName", JsonValue(name));
    body.Add("PlayerRank", JsonValue(rank));
    // A JSON string here, because the count arrives as text; KillEntryBody writes the same member
    // as a number.
    body.Add("PlayerKillNum", JsonValue(killNum));
    body.Add("Timestamp", JsonValue(timestamp));
    body.Add("SignatureVerify", JsonValue(signature));
    return core::JsonWriter::Write(body);
}

std::string LeaderboardWeb::KillEntryBody(std::string_view deviceId, std::string_view name, int killNum,
                                          std::string_view timestamp, std::string_view salt) {
    const std::string signature = CommonFunction::UserMd5(std::string(deviceId) + std::to_string(killNum) +
                                                          std::string(timestamp) + std::string(salt));
    JsonValue body = JsonValue::Object();
    body.Add("DeviceUniqueId", JsonValue(deviceId));
    body.Add("PlayerName", JsonValue(name));
    body.Add("PlayerKillNum", JsonValue(killNum));
    body.Add("Timestamp", JsonValue(timestamp));
    body.Add("SignatureVerify", JsonValue(signature));
    return core::JsonWriter::Write(body);
}

void LeaderboardWeb::Finish(LeaderboardOutcome outcome) {
    // Stored before the listener runs, so a listener that calls LastOutcome sees the new outcome.
    lastOutcome = std::move(outcome);
    if (onOutcome) onOutcome(lastOutcome);
}

void LeaderboardWeb::Write(const char* exchange, const char* path, std::string body,
                           std::string_view timestamp, std::string_view salt) {
    std::string whyNot;
    const std::string base = CommonFunction::LeaderboardBaseUrl(&whyNot);
    if (base.empty()) return Finish({false, 0, "not sent: " + whyNot});
    // The header signature covers only stamp and salt. The caller passes the pair it signed the
    // body with, so the two signatures belong together.
    const CommonFunction::WebHeaders headers = {
        {"Content-Type", "application/json"},
        {"charset", "utf-8"},
        {"SignatureVerify", CommonFunction::UserMd5(std::string(timestamp) + std::string(salt))},
    };
    // Counted before the post, so the count cannot drop below zero even if the callback were to
    // run at once.
    ++inFlight;
    // An owned copy for the callback, which may run after this function has returned.
    const std::string what = exchange;
    CommonFunction::PostForAnswer(base + path, Bytes(body), headers, [what](const engine::WebResponse& r) {
        --inFlight;
        const std::string failure = WriteFailure(r);
        const int status = static_cast<int>(r.responseCode);
        if (failure.empty()) return Finish({true, status, "sent, status " + std::to_string(status)});
        engine::Debug::LogWarning("leaderboard: the " + what + " write failed: " + failure);
        // The first field stays true on failure, since it says that the request went out; only the
        // reason tells success from failure.
        Finish({true, status, "failed: " + failure});
    });
}

void LeaderboardWeb::OnUpdatePlayerRankData() {
    // Checked first, so nothing is built for a write that cannot be sent.
    std::string whyNot;
    if (CommonFunction::LeaderboardBaseUrl(&whyNot).empty()) return Finish({false, 0, "not sent: " + whyNot});
    const std::string salt = CommonFunction::md5Sign();
    if (salt.empty()) return Finish({false, 0, "not sent: no salt"});
    std::string killNum = GameDataManager::PlayerRecordsMax();
    // Replaced before signing, so the body and its signature both carry "0" for a profile without
    // a record.
    if (killNum.empty()) killNum = "0";
    // Read once and reused for body and header; a second clock read could differ by milliseconds
    // and split the two signatures.
    const std::string stamp = Timestamp(engine::Engine::Get().clock().LocalNow());
    Write("rank entry", kRankEntryPath,
          RankEntryBody(MgrGameDataLogin::DeviceUniqueId(), GameDataManager::PlayerNickname(),
                        GameDataManager::PlayerRank(), killNum, stamp, salt),
          stamp, salt);
}

void LeaderboardWeb::OnUpdatePlayerKillNumData(int _playerKillNum) {
    // Stored before the checks below, so the profile keeps the count even when nothing can be
    // sent.
    GameDataManager::SetPlayerKillNum(_playerKillNum);
    std::string whyNot;
    if (CommonFunction::LeaderboardBaseUrl(&whyNot).empty()) return Finish({false, 0, "not sent: " + whyNot});
    const std::string salt = CommonFunction::md5Sign();
    if (salt.empty()) return Finish({false, 0, "not sent: no salt"});
    const std::string stamp = Timestamp(engine::Engine::Get().clock().LocalNow());
    Write("kill entry", kKillEntryPath,
          KillEntryBody(MgrGameDataLogin::DeviceUniqueId(), GameDataManager::PlayerNickname(), _playerKillNum,
                        stamp, salt),
          stamp, salt);
}

void LeaderboardWeb::ReadBoard(std::string_view tab, std::function<void(const LeaderboardBoard&)> onRows) {
    const std::string base = CommonFunction::LeaderboardBaseUrl();
    if (base.empty()) return;
    // Any tab other than "2" selects the rank board.
    const char* path = tab == "2" ? kKillBoardPath : kRankBoardPath;
    const std::string localId = MgrGameDataLogin::DeviceUniqueId();
    const CommonFunction::WebHeaders headers = {
        {"Content-Type", "application/json"},
        {"charset", "utf-8"},
        {"DeviceUniqueId", localId},
    };
    const std::string what = tab == "2" ? "kill board" : "rank board";
    CommonFunction::PostForAnswer(
        base + path, {}, headers, [what, localId, onRows](const engine::WebResponse& r) {
            std::string failure = WriteFailure(r);
            // WriteFailure accepts an empty 200 answer, which is enough for a write, but a read
            // needs text to parse.
            if (failure.empty() && r.text.empty()) failure = "an empty answer";
            if (!failure.empty()) {
                engine::Debug::LogWarning("leaderboard: the " + what + " read failed: " + failure);
                return;
            }
            // A 200 text that is not a JSON array still reaches the listener, as a board without
            // rows.
            if (onRows) onRows(ParseBoard(r.text, localId));
        });
}

LeaderboardBoard LeaderboardWeb::ParseBoard(std::string_view answer, std::string_view localDeviceId) {
    LeaderboardBoard board;
    if (answer == "error" || answer == "errorDeviceUniqueId") return board;
    JsonValue parsed;
    try {
        parsed = core::JsonUtilityPlus::ToObject(answer);
    } catch (const std::exception&) {
        return board;
    }
    if (!parsed.IsArray()) return board;
    const int length = parsed.GetLength();
    // The limit counts accepted rows, not elements: with 103 elements of which 3 are skipped, 100
    // rows still come out.
    for (int i = 0; i < length && static_cast<int>(board.rows.size()) < kMaxRows; ++i) {
        const JsonValue element = parsed.Get(i);
        if (!element.IsObject()) continue;
        const JsonValue name = element.Get("PlayerName");
        const JsonValue score = element.Get("PlayerRank");
        const JsonValue id = element.Get("DeviceUniqueId");
        auto rankId = TextOrNumber(element.Get("RankId"));
        if (!rankId || name.GetValueType() != core::JsonValueType::String ||
            score.GetValueType() != core::JsonValueType::Integer ||
            id.GetValueType() != core::JsonValueType::String)
            continue;
        LeaderboardRow row;
        row.rankId = PlainName(*rankId);
        row.name = PlainName(name.GetString());
        row.score = score.GetLong();
        row.deviceId = id.GetString();
        // Taken before the push, so the size is the index this row will get: with 2 rows held, own
        // becomes 2. The empty check keeps a row with an empty id from passing as the player's
        // own.
        if (!localDeviceId.empty() && row.deviceId == localDeviceId) board.own = board.rows.size();
        board.rows.push_back(std::move(row));
    }
    return board;
}

std::string LeaderboardWeb::PlainName(std::string_view text) {
    std::string out;
    int count = 0;
    // The limit counts code points, not bytes, so 32 three-byte characters give 96 bytes.
    for (size_t i = 0; i < text.size() && count < kMaxNameLength;) {
        const size_t len = engine::utf8::SequenceLength(text, i);
        if (len == 0 || i + len > text.size()) {
            ++i;  // a broken sequence: dropped byte by byte
            continue;
        }
        const std::string_view cp = text.substr(i, len);
        i += len;
        const long code = engine::utf8::Decode(cp);
        // Drops the control ranges and codes that fail to decode. They are skipped before the
        // count, so "A", tab, "B" gives "AB" and uses 2 of the 32 places.
        if (code < 0 || code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) continue;
        out.append(cp);
        ++count;
    }
    return out;
}

}  // namespace data
