#pragma once
// An HTTP server on 127.0.0.1 and an ephemeral port, for tests of the web layer and of
// the game's web calls. The test adds its routes in the constructor's callback; the server
// listens on its own thread until Stop() or destruction. Header-only: the tests that use it
// link cpp-httplib through the engine's web library.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(LoopbackServer&)>& routes) {
        routes(*this);
        server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests; });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // GET and POST of `path` answer `status` with `body` (no content when it is empty).
    void Answer(const std::string& path, int status, std::string body) {
        auto handler = [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            if (!body.empty()) res.set_content(body, "text/plain");
        };
        server.Get(path, handler);
        server.Post(path, handler);
    }

    // POST of `path` answers "method|body|Content-Type|charset|SignatureVerify".
    void Echo(const std::string& path) {
        server.Post(path, [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.body + "|" + req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("charset") + "|" + req.get_header_value("SignatureVerify"),
                            "text/plain");
        });
    }

    // What a recording route received.
    struct Received {
        std::string method, path, body;
        httplib::Headers headers;
        std::string Header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };
    // POST of `path` is recorded and answers `status` with `body`; `check` (optional, run on
    // the server's thread) may replace the answer, e.g. to refuse a bad signature.
    void Record(const std::string& path, int status, std::string body,
                std::function<void(const Received&, httplib::Response&)> check = {}) {
        server.Post(path, [this, status, body, check](const httplib::Request& req, httplib::Response& res) {
            Received r{req.method, req.path, req.body, req.headers};
            res.status = status;
            if (!body.empty()) res.set_content(body, "text/plain");
            if (check) check(r, res);
            std::lock_guard lock(mutex);
            received.push_back(std::move(r));
        });
    }
    std::vector<Received> ReceivedRequests() {
        std::lock_guard lock(mutex);
        return received;
    }

    // GET and POST of `path` answer "late" only once Release() is called (or after 10 s).
    void Slow(const std::string& path) {
        auto handler = [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
            res.set_content("late", "text/plain");
        };
        server.Get(path, handler);
        server.Post(path, handler);
    }

    void Release() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }

    void Stop() {
        Release();
        if (thread.joinable()) {
            server.stop();
            thread.join();
        }
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    int port = 0;
    std::atomic<int> requests{0};  // requests the server has answered

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<Received> received;
};

}  // namespace testsupport
