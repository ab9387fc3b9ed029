// CommonFunction: the HTTP routines, the MD5 signature helper and the signing salt.

#include "core/util/CommonFunction.h"

#include "core/util/Check.h"
#include "engine/Settings.h"
#include "engine/web/Md5.h"

namespace core {

namespace {

// The URL as a report may show it: a query could carry values meant for the server only.
std::string ShownUrl(std::string_view url) { return std::string(url.substr(0, url.find('?'))); }

std::shared_ptr<engine::WebRequestOperation> SendRequest(std::string_view method, const std::string& url,
                                                         const std::vector<uint8_t>& body,
                                                         const CommonFunction::WebHeaders& headers,
                                                         double timeoutSeconds) {
    engine::WebRequest request(method, url);
    request.SetTimeout(timeoutSeconds);
    request.SetBody(body);
    for (const auto& [name, value] : headers) request.SetRequestHeader(name, value);
    return request.Send();
}

// Why an answer brings no text to the caller; empty when it does.
std::string Refusal(const engine::WebResponse& response) {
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
    if (!waitsForText && !response.isNetworkError && response.responseCode == 200) return;
    ReportFault(where, std::string(method) + " " + ShownUrl(url) + ": " + refusal);
}

}  // namespace

engine::Routine CommonFunction::Post(std::string url, std::vector<uint8_t> postData, WebHeaders headers,
                                     WebCallback _ac) {
    auto op = SendRequest("Post", url, postData, headers, 5.0);
    co_await engine::WaitForAsync(op);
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
    if (_ac) _ac(Refusal(response).empty() ? response.text : std::string());
}

std::string CommonFunction::UserMd5(std::string_view str) { return engine::Md5Hex(str); }

std::string CommonFunction::md5Sign() {
    static const bool defined = [] {
        engine::Settings::Define(kMd5SignSetting, "", true);
        return true;
    }();
    (void)defined;
    std::string salt = engine::Settings::GetString(kMd5SignSetting);
    static bool reportedMissing = false;
    if (salt.empty() && !reportedMissing) {
        reportedMissing = true;
        ReportFault("CommonFunction.md5Sign",
                    std::string("the setting ") + kMd5SignSetting +
                        " is empty; leaderboard signatures will not match the server's");
    }
    return salt;
}

int32_t CommonFunction::getWebDate() { return GetDateTime(NowUnixSeconds()); }

}  // namespace core
