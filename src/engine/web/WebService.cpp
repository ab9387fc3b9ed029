/*
 * Performs HTTP requests on worker threads and delivers the results on the main thread. Submit
 * queues a Job, WorkerLoop takes it and calls Perform, and Update later fills in the operation and
 * runs the callback. One mutex guards the queue, the finished list, the counters, the stop flag
 * and the active clients; it is not held during the network call or a callback. A malformed URL,
 * method or header becomes a network error before a connection is opened.
 */
#include "engine/web/WebService.h"

#include "engine/Guard.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Without a time-out of the request's own, a dead peer still ends the wait eventually.
constexpr double kConnectSecondsWithoutTimeout = 60.0;
constexpr double kReadSecondsWithoutTimeout = 300.0;
// A time-out is reported when the answer took this close to it (the transport's own
// deadlines end a hair before or after).
constexpr double kTimeoutSlackSeconds = 0.05;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsTokenChar(char c) {
    // RFC 9110 token characters: what a method or a header name may hold.
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsTokenChar); }

bool IsSafeHeaderValue(std::string_view s) {
    // A line break or NUL would end the header and start another one.
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

struct Target {
    std::string origin;  // "http://host:port"
    std::string path;    // "/path?query"
};

bool ParseUrl(std::string_view url, Target& out, std::string& why) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, so bytes of 0x80 and above pass whatever the sign of char.
        if (u <= 0x20 || u == 0x7F) {
            why = "it holds a space or a control character";
            return false;
        }
    }
    size_t sep = url.find("://");
    if (sep == std::string_view::npos) {
        why = "it has no scheme";
        return false;
    }
    std::string scheme = Lower(url.substr(0, sep));
    if (scheme != "http" && scheme != "https") {
        why = "the scheme \"" + scheme + "\" is not http or https";
        return false;
    }
    std::string_view rest = url.substr(sep + 3);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view path = end == std::string_view::npos ? std::string_view("/") : rest.substr(end);
    // A fragment is not part of an HTTP request: "/a?x=1#top" is cut to "/a?x=1".
    if (size_t hash = path.find('#'); hash != std::string_view::npos) path = path.substr(0, hash);
    if (authority.empty()) {
        why = "it has no host";
        return false;
    }
    if (authority.find('@') != std::string_view::npos) {
        why = "user names in URLs are not supported";
        return false;
    }
    // An IPv6 literal is bracketed; the port, if any, follows the last ':' after it.
    size_t hostEnd = authority.front() == '[' ? authority.find(']') : 0;
    if (hostEnd == std::string_view::npos) {
        why = "its IPv6 host has no closing bracket";
        return false;
    }
    // Starting at the bracket skips the colons inside it, so "[::1]:8080" yields the port "8080".
    size_t colon = authority.find(':', hostEnd);
    if (colon != std::string_view::npos) {
        std::string_view port = authority.substr(colon + 1);
        // At most five digits keeps std::stoi within range. An empty port, as in "host:", leaves
        // the value 0 and is refused below.
        bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        int value = digits ? std::stoi(std::string(port)) : 0;
        if (value < 1 || value > 65535) {
            why = "its port is not a number from 1 to 65535";
            return false;
        }
        // An authority such as ":80" is not empty, so it passed the earlier host test.
        if (colon == 0) {
            why = "it has no host";
            return false;
        }
    }
    out.origin = scheme + "://" + std::string(authority);
    out.path = path.empty() ? "/" : (path.front() == '?' ? "/" + std::string(path) : std::string(path));
    return true;
}

std::pair<time_t, time_t> SplitSeconds(double seconds) {
    double whole = std::floor(seconds);
    return {static_cast<time_t>(whole), static_cast<time_t>((seconds - whole) * 1e6)};
}

WebResponse NetworkError(std::string why) {
    WebResponse r;
    r.isNetworkError = true;
    r.error = std::move(why);
    return r;
}

}  // namespace

WebService::WebService() = default;

WebService::~WebService() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // Stopping a client shuts its socket, so a worker blocked on it need not wait for the
        // time-out. Perform removes its client under this same mutex before destroying it, so the
        // pointers here are still alive.
        for (httplib::Client* c : active) c->stop();
        queue.clear();
    }
    wake.notify_all();
    // The mutex must be free by now, because a worker locks it to hand in its result before it
    // leaves.
    for (std::thread& t : workers) t.join();
    done.clear();  // what the workers handed in is released here, on the main thread
}

void WebService::Submit(Job job) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(job));
        ++inFlight;
        // Threads are started on demand: one more when no worker is waiting and the limit is not
        // reached. Otherwise the job stays queued for a worker to take.
        if (idle == 0 && workers.size() < static_cast<size_t>(kWorkers)) workers.emplace_back([this] { WorkerLoop(); });
    }
    wake.notify_one();
}

size_t WebService::PendingCount() const {
    std::lock_guard lock(mutex);
    return inFlight;
}

void WebService::Update() {
    std::vector<Done> finished;
    {
        std::lock_guard lock(mutex);
        if (done.empty()) return;
        // Swapping the list out lets the callbacks run without the mutex, so a callback may call
        // Submit without a deadlock.
        finished.swap(done);
        inFlight -= finished.size();
    }
    for (Done& d : finished) {
        // The result is stored before isDone is set, so code that sees the operation as done finds
        // the response in place. The callback comes last.
        d.op->result = std::move(d.response);
        d.op->progress = 1.0f;
        d.op->isDone = true;
        if (d.onComplete) CallGuarded("WebRequest", "completion callback", [&] { d.onComplete(d.op->result); });
    }
}

void WebService::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            ++idle;
            // The condition is tested before sleeping too, so a new worker takes a job whose
            // notification came before it was waiting.
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            --idle;
            // Tested before the queue is read: the destructor empties the queue, and front() on an
            // empty one is undefined.
            if (stopping) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        WebResponse response = Perform(job);
        std::lock_guard lock(mutex);
        // Handed over even when stopping, so the operation and its callback are released
        // on the main thread.
        done.push_back({std::move(job.op), std::move(job.onComplete), std::move(response)});
        if (stopping) return;
    }
}

WebResponse WebService::Perform(const Job& job) {
    Target target;
    std::string why;
    if (!ParseUrl(job.url, target, why)) return NetworkError("Malformed URL: " + why);
    if (!IsToken(job.method)) return NetworkError("Invalid request method");
    for (const auto& [name, value] : job.headers)
        if (!IsToken(name) || !IsSafeHeaderValue(value))
            return NetworkError("Invalid request header (a name must be a token, a value one line)");

    httplib::Client client(target.origin);
    if (!client.is_valid()) return NetworkError("Malformed URL: the host could not be used");
    {
        std::lock_guard lock(mutex);
        // Tested under the same lock as the insert, so no client joins the set after the
        // destructor has gone through it.
        if (stopping) return NetworkError("Stopped");
        active.insert(&client);
    }
    const double timeout = job.timeoutSeconds;
    auto [connectSec, connectUsec] = SplitSeconds(timeout > 0 ? timeout : kConnectSecondsWithoutTimeout);
    auto [readSec, readUsec] = SplitSeconds(timeout > 0 ? timeout : kReadSecondsWithoutTimeout);
    client.set_connection_timeout(connectSec, connectUsec);
    client.set_read_timeout(readSec, readUsec);
    client.set_write_timeout(readSec, readUsec);
    client.set_keep_alive(false);
    // A redirect is therefore returned as the answer, with its own status such as 302.
    client.set_follow_location(false);

    httplib::Request request;
    request.method = job.method;
    request.path = target.path;
    for (const auto& [name, value] : job.headers) request.headers.emplace(name, value);
    request.body = job.body;
    const SteadyClock::time_point start = SteadyClock::now();
    // With no time-out this equals the start, which is why the progress test looks at the time-out
    // first.
    const SteadyClock::time_point deadline =
        start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeout));
    // The transport's time-outs count per read; this ends a slowly trickling body in time.
    request.progress = [&](uint64_t, uint64_t) { return timeout <= 0 || SteadyClock::now() < deadline; };

    httplib::Response answer;
    httplib::Error error = httplib::Error::Success;
    const bool answered = client.send(request, answer, error);
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    {
        // Has to happen before the client goes out of scope, or the destructor could stop an
        // object that no longer exists.
        std::lock_guard lock(mutex);
        active.erase(&client);
    }
    // With a time-out of 5 seconds, a failure after 4.96 counts as late, since 4.96 + 0.05 reaches
    // 5.
    const bool late = timeout > 0 && elapsed + kTimeoutSlackSeconds >= timeout;
    if (!answered) return NetworkError(late ? "Request timeout" : httplib::to_string(error));
    // A complete answer is dropped only when it is really past the limit; the slack does not
    // apply, so one that took 4.96 of 5 seconds is kept.
    if (timeout > 0 && elapsed > timeout) return NetworkError("Request timeout");
    WebResponse r;
    r.responseCode = answer.status;
    r.text = std::move(answer.body);
    return r;
}

}  // namespace engine
