#pragma once
// Asynchronous HTTP requests. A request is sent from the main thread and travels on a worker
// thread; its result is handed back on the main thread by the web service's frame step
// (after the updates, before routines waiting on it resume), so no frame ever waits for the
// network. Await it from a routine or give a completion callback:
//
//   WebRequest request("Post", url);            // the method is sent in upper case
//   request.SetBody(bytes);
//   request.SetRequestHeader("Content-Type", "application/json");
//   request.SetTimeout(5);
//   auto op = request.Send();
//   co_await WaitForAsync(op);
//   if (!op->response().isNetworkError && op->response().responseCode == 200) ...
//
// A network error is a request that got no answer: a refused or unreachable host, a bad
// URL, or the time-out (measured from the send to the end of the response). An answer with
// any status, 404 included, is not a network error. Headers keep the order they were set in;
// the transport may send differently named headers in another order, which HTTP allows.
// Nothing here logs a body or a header value.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace engine {

struct WebResponse {
    bool isNetworkError = false;  // no answer (see the file comment)
    long responseCode = 0;        // the HTTP status; 0 without an answer
    std::string text;             // the response body
    std::string error;            // why there was no answer; "" otherwise
    bool isHttpError() const { return !isNetworkError && responseCode >= 400; }
};

class WebRequestOperation : public AsyncOperation {
public:
    // Valid once isDone is true (empty before).
    const WebResponse& response() const { return result; }

private:
    friend class WebService;
    WebResponse result;
};

class WebRequest {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    WebRequest(std::string_view method, std::string_view url);
    static WebRequest Get(std::string_view url) { return WebRequest("GET", url); }
    static WebRequest Post(std::string_view url) { return WebRequest("POST", url); }

    const std::string& method() const { return requestMethod; }  // upper case
    const std::string& url() const { return requestUrl; }

    // The raw request body (no body when empty).
    void SetBody(std::string bytes) { body = std::move(bytes); }
    void SetBody(const std::vector<uint8_t>& bytes) { body.assign(bytes.begin(), bytes.end()); }
    const std::string& Body() const { return body; }

    // Adds a header, or replaces the value of one already set under that name (any case).
    void SetRequestHeader(std::string_view name, std::string_view value);
    const Headers& RequestHeaders() const { return headers; }

    // Seconds from the send to the end of the response; 0 sets no time-out of its own.
    void SetTimeout(double seconds) { timeoutSeconds = seconds < 0 ? 0 : seconds; }
    double Timeout() const { return timeoutSeconds; }

    // Starts the request; `onComplete` (optional) runs on the main thread with the result,
    // once the operation reads as done. The request object may be dropped once sent.
    std::shared_ptr<WebRequestOperation> Send(std::function<void(const WebResponse&)> onComplete = {}) const;

private:
    std::string requestMethod;
    std::string requestUrl;
    std::string body;
    Headers headers;
    double timeoutSeconds = 0.0;
};

}  // namespace engine
