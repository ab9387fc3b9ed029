#pragma once
// The engine system behind WebRequest: a small pool of worker threads that perform the
// requests, and the frame step that hands finished ones back on the main thread. The
// workers start with the first request and are stopped and joined when the engine goes:
// requests still in flight are abandoned (their sockets shut) and never reported.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/web/WebRequest.h"

namespace httplib {
class Client;
}  // namespace httplib

namespace engine {

class WebService final : public EngineSystem {
public:
    static constexpr int kPriority = 50;
    static constexpr int kWorkers = 4;  // requests in flight at once; more wait their turn

    WebService();
    ~WebService() override;

    struct Job {
        std::string method;
        std::string url;
        std::string body;
        WebRequest::Headers headers;
        double timeoutSeconds = 0.0;
        std::shared_ptr<WebRequestOperation> op;
        std::function<void(const WebResponse&)> onComplete;
    };
    void Submit(Job job);
    // Requests sent and not yet handed back.
    size_t PendingCount() const;

    void Update() override;

private:
    void WorkerLoop();
    WebResponse Perform(const Job& job);

    struct Done {
        std::shared_ptr<WebRequestOperation> op;
        std::function<void(const WebResponse&)> onComplete;
        WebResponse response;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::vector<Done> done;
    std::set<httplib::Client*> active;  // clients a worker is using, shut down on teardown
    size_t inFlight = 0;                // submitted and not yet handed back
    size_t idle = 0;                    // workers waiting for a job
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace engine
