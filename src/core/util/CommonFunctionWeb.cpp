// CommonFunction: the HTTP routines, the MD5 signature helper, the signing salt, where the
// leaderboard server is, and the remembered flags of other players on the boards.

#include "core/util/CommonFunction.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"
#include "core/util/Check.h"
#include "core/util/NumberText.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/ui/Utf8.h"
#include "engine/web/Md5.h"

#include <algorithm>
#include <charconv>

namespace core {

namespace {

// The URL as a report may show it: a query could carry values meant for the server only.
std::string ShownUrl(std::string_view url) {
    // When there is no question mark, find returns npos and substr keeps the whole URL.
    return std::string(url.substr(0, url.find('?')));
}

// The shared way out for Post, Get and PostForAnswer. The coroutines leave onDone empty and wait
// for the returned operation instead; PostForAnswer passes a callback and drops the operation.
std::shared_ptr<engine::WebRequestOperation> SendRequest(
    std::string_view method, const std::string& url, const std::vector<uint8_t>& body,
    const CommonFunction::WebHeaders& headers, double timeoutSeconds,
    std::function<void(const engine::WebResponse&)> onDone = {}) {
    engine::WebRequest request(method, url);
    request.SetTimeout(timeoutSeconds);
    request.SetBody(body);
    for (const auto& [name, value] : headers) request.SetRequestHeader(name, value);
    return request.Send(std::move(onDone));
}

// Why an answer brings no text to the caller; empty when it does.
std::string Refusal(const engine::WebResponse& response) {
    // The order matters: after a network error there is no status worth reading, and an empty text
    // only counts once the status is 200. Other success codes, such as 204, are refused too.
    if (response.isNetworkError) return "no answer (" + response.error + ")";
    if (response.responseCode != 200) return "status " + std::to_string(response.responseCode);
    if (response.text.empty()) return "an empty answer";
    return {};
}

// An empty 200 is a fault only for a caller that waits for text.
void ReportRefusal(std::string_view where, std::string_view method, std::string_view url,
                   const engine::WebResponse& response, bool waitsForText) {
    const std::string refusal = Refusal(response);
    if (refusal.empty()) return;
    // A caller without a callback has no use for the text, so its empty 200 passes in silence.
    // Network errors and other statuses are still reported.
    if (!waitsForText && !response.isNetworkError && response.responseCode == 200) return;
    ReportFault(where, std::string(method) + " " + ShownUrl(url) + ": " + refusal);
}

bool IsScheme(std::string_view v) {
    return v == "http" || v == "https";
}

bool IsPort(std::string_view v) {
    int port = 0;
    // from_chars stops at the first character that is no digit, so "80a" parses as 80 and is
    // caught only by the end pointer. A number too large for int sets ec, and "-5" parses but
    // fails the range.
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
    return !v.empty() && ec == std::errc() && ptr == v.data() + v.size() && port >= 1 && port <= 65535;
}

// A host name or address, nothing more: no scheme, path, user, port or white space.
bool IsHost(std::string_view v) {
    // 253 characters is the longest name DNS allows.
    if (v.empty() || v.size() > 253) return false;
    // The length check rejects "[]" before the characters between the brackets are looked at. Only
    // the character set is tested, not the grouping of the address.
    if (v.front() == '[')  // an IPv6 literal
        return v.back() == ']' && v.size() > 2 && std::all_of(v.begin() + 1, v.end() - 1, [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                          c == ':' || c == '.';
               });
    if (v.front() == '.' || v.front() == '-' || v.back() == '-') return false;
    // A colon is refused here, so a host written with its port fails; the port has its own
    // setting.
    return std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
               c == '-';
    });
}

// Says `message` once for each distinct `value` of a setting (a changed setting is said anew).
void SayOnce(std::string& lastSaid, const std::string& value, engine::LogLevel level,
             const std::string& message) {
    // The callers start lastSaid as "\x01" rather than empty, so an empty setting is also reported
    // the first time.
    if (lastSaid == value) return;
    lastSaid = value;
    engine::Debug::Write(level, message);
}

}  // namespace

// The arguments are taken by value because the coroutine goes on after the caller has returned;
// references could dangle by then. The callback runs only for a 200 with text, so a caller hears
// nothing of a failure.
engine::Routine CommonFunction::Post(std::string url, std::vector<uint8_t> postData, WebHeaders headers,
                                     WebCallback _ac) {
    auto op = SendRequest("Post", url, postData, headers, 5.0);
    co_await engine::WaitForAsync(op);
    // The reference stays valid because op, held in the coroutine frame, keeps the operation
    // alive.
    const engine::WebResponse& response = op->response();
    ReportRefusal("CommonFunction.Post", "POST", url, response, static_cast<bool>(_ac));
    if (response.isNetworkError) {
        co_await engine::NextFrame();
        co_return;
    }
    if (_ac && Refusal(response).empty()) _ac(response.text);
}

engine::Routine CommonFunction::Get(std::string url, std::vector<uint8_t> postData, WebHeaders headers,
                                    WebCallback _ac) {
    auto op = SendRequest("Get", url, postData, headers, 1.0);
    co_await engine::WaitForAsync(op);
    const engine::WebResponse& response = op->response();
    ReportRefusal("CommonFunction.Get", "GET", url, response, static_cast<bool>(_ac));
    if (response.isNetworkError) co_await engine::NextFrame();
    // Unlike Post, a given callback runs on every outcome, after one extra frame on a network
    // error. A refused answer arrives as an empty string, so the caller can tell that the request
    // is over.
    if (_ac) _ac(Refusal(response).empty() ? response.text : std::string());
}

// The raw response goes to onDone. Refusals are neither filtered nor reported here, so onDone has
// to check the error flag and the status itself.
void CommonFunction::PostForAnswer(const std::string& url, const std::vector<uint8_t>& postData,
                                   const WebHeaders& headers,
                                   std::function<void(const engine::WebResponse&)> onDone) {
    SendRequest("Post", url, postData, headers, 5.0, std::move(onDone));
}

std::string CommonFunction::UserMd5(std::string_view str) {
    return engine::Md5Hex(str);
}

// md5Sign and LeaderboardBaseUrl each call this once through a static of their own, so it can run
// twice in one process. Each constraint follows the definition of its setting and uses the same
// test that LeaderboardBaseUrl applies again on reading.
void CommonFunction::DefineWebSettings() {
    using engine::Settings;
    Settings::Define(kMd5SignSetting, "", true);
    Settings::Define(kLeaderboardHostSetting, "");
    Settings::Define(kLeaderboardPortSetting, std::to_string(kLeaderboardDefaultPort));
    Settings::Constrain(kLeaderboardPortSetting, IsPort, "a port number from 1 to 65535");
    Settings::Define(kLeaderboardSchemeSetting, "http");
    Settings::Constrain(kLeaderboardSchemeSetting, IsScheme, "http or https");
}

std::string CommonFunction::md5Sign() {
    // The initializer of a local static runs once, on the first call, so the settings are defined
    // before they are read below.
    static const bool defined = [] {
        DefineWebSettings();
        return true;
    }();
    (void)defined;
    std::string salt = engine::Settings::GetString(kMd5SignSetting);
    // The value itself is never part of a message.
    static std::string said = "\x01";
    // Both cases only warn, and the salt is returned as it is, so a caller must handle an empty
    // one. The length is counted in code points, not bytes: a character of several bytes counts
    // once.
    if (salt.empty())
        SayOnce(said, salt, engine::LogLevel::Warning,
                std::string("leaderboard: the secret setting ") + kMd5SignSetting +
                    " is empty; leaderboard writes are not sent");
    else if (engine::utf8::CodePointCount(salt) != 46)
        SayOnce(said, salt, engine::LogLevel::Warning,
                std::string("leaderboard: the secret setting ") + kMd5SignSetting +
                    " is not 46 characters long; the server may refuse the signatures");
    return salt;
}

// Host, port and scheme are checked in that order, and the first that fails decides the reason. An
// empty result means there is no usable server; whyNot may be null.
std::string CommonFunction::LeaderboardBaseUrl(std::string* whyNot) {
    static const bool defined = [] {
        DefineWebSettings();
        return true;
    }();
    (void)defined;
    using engine::Settings;
    auto fail = [&](const char* why) {
        if (whyNot) *whyNot = why;
        return std::string();
    };
    // White space around the host is forgiven; port and scheme must match exactly.
    const std::string host(numtext::TrimUnicodeSpace(Settings::GetString(kLeaderboardHostSetting)));
    const std::string port = Settings::GetString(kLeaderboardPortSetting);
    const std::string scheme = Settings::GetString(kLeaderboardSchemeSetting);
    // One memory per setting, so a report about the port does not silence or repeat one about the
    // host.
    static std::string saidHost = "\x01", saidPort = "\x01", saidScheme = "\x01";
    // Having no host is an ordinary way to run without a leaderboard, so it is logged as plain
    // information, while malformed values are warnings.
    if (host.empty()) {
        SayOnce(saidHost, host, engine::LogLevel::Log,
                std::string("leaderboard: no host is set (") + kLeaderboardHostSetting +
                    "); there is no leaderboard traffic");
        return fail("no host");
    }
    if (!IsHost(host)) {
        SayOnce(saidHost, host, engine::LogLevel::Warning,
                std::string("leaderboard: the setting ") + kLeaderboardHostSetting + " \"" + host +
                    "\" is not a host name or address; the leaderboard is off");
        return fail("bad host");
    }
    if (!IsPort(port)) {
        SayOnce(saidPort, port, engine::LogLevel::Warning,
                std::string("leaderboard: the setting ") + kLeaderboardPortSetting + " \"" + port +
                    "\" is not a port number from 1 to 65535; the leaderboard is off");
        return fail("bad port");
    }
    if (!IsScheme(scheme)) {
        SayOnce(saidScheme, scheme, engine::LogLevel::Warning,
                std::string("leaderboard: the setting ") + kLeaderboardSchemeSetting + " \"" + scheme +
                    "\" is not http or https; the leaderboard is off");
        return fail("bad scheme");
    }
    // Clearing the reason keeps one from an earlier failed call from lingering in the caller's
    // string.
    if (whyNot) whyNot->clear();
    return scheme + "://" + host + ":" + port;
}

int32_t CommonFunction::getWebDate() {
    return GetDateTime(NowUnixSeconds());
}

std::string CommonFunction::GetOtherFlag(std::string_view Id) {
    // Without an engine the preferences are neither read nor written, so the code drawn is not
    // remembered.
    const bool hasStore = engine::Engine::Current() != nullptr;
    const std::string stored =
        hasStore ? engine::PlayerPrefs::GetString(kRankFlagJsonKey, "") : std::string();
    JsonValue flags = JsonValue::Object();
    // A blank store is the normal first state and is not reported as a fault.
    if (!numtext::TrimUnicodeSpace(stored).empty()) {
        try {
            JsonValue parsed = JsonUtilityPlus::ToObject(stored);
            if (parsed.IsObject()) {
                flags = parsed;
                std::string code = flags.Get(Id).GetString();
                // A remembered code of at least two characters ends the call without a write;
                // anything shorter is drawn again below.
                if (code.size() > 1) return code;
            } else {
                ReportFault("CommonFunction.GetOtherFlag", "RankFlagJson is no JSON object; it starts anew");
            }
        } catch (const std::exception& e) {
            // Only random flags are lost; keeping the broken text would re-draw every flag on
            // every call.
            ReportFault("CommonFunction.GetOtherFlag",
                        std::string("RankFlagJson is not valid JSON (") + e.what() + "); it starts anew");
        }
    }
    // randomCountry is optional, and "US" stands in when it is not set.
    std::string code = randomCountry ? randomCountry() : std::string("US");
    // An unusable entry for this id is taken out first, so the new code does not meet an old one.
    flags.Remove(Id);
    flags.Add(std::string(Id), JsonValue(code));
    // The ids of boards seen long ago go first, so the store stays small.
    if (auto keys = flags.GetKeys(); keys && static_cast<int>(keys->size()) > kRankFlagMaxIds) {
        // Only the excess is dropped, from the front of the key list: one id over the limit
        // removes one entry.
        const size_t drop = keys->size() - static_cast<size_t>(kRankFlagMaxIds);
        for (size_t i = 0; i < drop; ++i) flags.Remove((*keys)[i]);
    }
    // The store is written only when a new code was drawn.
    if (hasStore) engine::PlayerPrefs::SetString(kRankFlagJsonKey, JsonUtilityPlus::ToString(flags));
    return code;
}

}  // namespace core
