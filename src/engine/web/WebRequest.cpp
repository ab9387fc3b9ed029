/*
 * Collects the parts of an HTTP request and passes them to WebService as a Job. Send copies the
 * fields and leaves the request unchanged, so it can be sent again or altered while a worker
 * performs the earlier copy. The operation is shared by the job and the caller.
 */
#include "engine/web/WebRequest.h"

#include "engine/web/WebService.h"

#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

WebRequest::WebRequest(std::string_view method, std::string_view url) : requestUrl(url) {
    requestMethod.reserve(method.size());
    for (char c : method) requestMethod.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    const std::string key = Lower(name);
    for (auto& [n, v] : headers) {
        // Setting "content-type" after "Content-Type" changes the value only; the first spelling
        // and its place in the order stay.
        if (Lower(n) == key) {
            v = value;
            return;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
}

std::shared_ptr<WebRequestOperation> WebRequest::Send(std::function<void(const WebResponse&)> onComplete) const {
    auto op = std::make_shared<WebRequestOperation>();
    WebService::Job job;
    job.method = requestMethod;
    job.url = requestUrl;
    job.body = body;
    job.headers = headers;
    job.timeoutSeconds = timeoutSeconds;
    job.op = op;
    job.onComplete = std::move(onComplete);
    Engine::Get().Service<WebService>().Submit(std::move(job));
    return op;
}

}  // namespace engine
