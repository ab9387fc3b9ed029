// HTTP requests against a loopback server on an ephemeral port, with the frame loop running:
// results arrive on the main thread, frames never wait, failures are network errors.

#include "engine/GameObject.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebService.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using engine::WebRequest;
using engine::WebRequestOperation;
using engine::WebResponse;

// The routes these tests use.
void AddRoutes(testsupport::LoopbackServer& s) {
    s.Answer("/ok", 200, "hello");
    s.Answer("/empty", 200, "");
    // Has a body, to show that the text of an error status is kept.
    s.Answer("/missing", 404, "not here");
    s.Echo("/echo");
    s.Slow("/slow");
}

// Fixture that pairs the running engine with a loopback server. Requests need real time to be
// answered and frames to be delivered, so the helpers tick the engine and sleep briefly in turn
// until a condition holds. Each test has its own server, so its request count starts afresh.
class WebRequestTest : public testsupport::EngineTest {
protected:
    // Runs frames until `done` holds; a generous bound on real time for the loopback reply.
    bool PumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The condition is tested before the deadline and before any tick, so one that already
        // holds returns true without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Each pass advances the engine by a sixtieth of a second but sleeps about a
            // millisecond, so engine time does not follow real time here.
            E().Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    WebResponse SendAndWait(const WebRequest& request) {
        auto op = request.Send();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(PumpUntil([&] { return op->isDone; }));
        return op->response();
    }
    testsupport::LoopbackServer server{AddRoutes};
};

TEST_F(WebRequestTest, AnswerArrivesOnTheMainThreadThroughTheCallbackAndTheOperation) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id callbackThread;
    int calls = 0;
    WebRequest request("Get", server.Url("/ok"));
    request.SetTimeout(5);
    auto op = request.Send([&](const WebResponse& r) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_EQ(r.text, "hello");
    });
    EXPECT_FALSE(op->isDone);  // never inside the send
    ASSERT_TRUE(PumpUntil([&] { return op->isDone; }));

    // The callback has already run by the time the operation is seen as done.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_FALSE(op->response().isNetworkError);
    EXPECT_EQ(op->response().responseCode, 200);
    EXPECT_EQ(op->response().text, "hello");
    // Extra frames would expose a second delivery of the same answer.
    E().RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, PostSendsTheBodyAndHeadersWithTheMethodInUpperCase) {
    WebRequest request("Post", server.Url("/echo"));
    request.SetBody(std::vector<uint8_t>{'{', '}'});
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("charset", "utf-8");
    request.SetRequestHeader("SignatureVerify", "OLD");
    request.SetRequestHeader("signatureverify", "ABC");  // same name: replaced in place
    // Four calls but three entries, as header names match regardless of case. The new value takes
    // the old one's place at index 2.
    ASSERT_EQ(request.RequestHeaders().size(), 3u);
    EXPECT_EQ(request.RequestHeaders()[2].second, "ABC");

    WebResponse r = SendAndWait(request);
    // The echo joins method, body and the three header values with bars; "Post" went out as
    // "POST".
    EXPECT_EQ(r.text, "POST|{}|application/json|utf-8|ABC");
}

TEST_F(WebRequestTest, StatusOtherThan200IsAnAnswerNotANetworkError) {
    WebResponse missing = SendAndWait(WebRequest::Get(server.Url("/missing")));
    EXPECT_FALSE(missing.isNetworkError);
    // A 404 counts as an HTTP error while isNetworkError stays false, so callers have to look at
    // both.
    EXPECT_TRUE(missing.isHttpError());
    EXPECT_EQ(missing.responseCode, 404);
    EXPECT_EQ(missing.text, "not here");

    WebResponse empty = SendAndWait(WebRequest::Get(server.Url("/empty")));
    EXPECT_EQ(empty.responseCode, 200);
    EXPECT_EQ(empty.text, "");
}

TEST_F(WebRequestTest, SlowAnswerTimesOutWhileFramesKeepRunning) {
    WebRequest slow = WebRequest::Get(server.Url("/slow"));
    slow.SetTimeout(0.5);
    auto op = slow.Send();
    // Other requests are not held up behind the slow one.
    auto fast = WebRequest::Get(server.Url("/ok")).Send();
    ASSERT_TRUE(PumpUntil([&] { return fast->isDone; }));
    EXPECT_FALSE(op->isDone);

    // Counted from the moment the fast answer is in, so only frames spent waiting on the slow
    // request are measured.
    const int64_t before = E().time().frameCount;
    ASSERT_TRUE(PumpUntil([&] { return op->isDone; }));
    // Half a second at roughly a millisecond a pass gives far more than 5 frames; the low bound
    // leaves room for a slow machine.
    EXPECT_GT(E().time().frameCount, before + 5);  // the loop went on while the request waited
    EXPECT_TRUE(op->response().isNetworkError);
    EXPECT_EQ(op->response().responseCode, 0);
    EXPECT_NE(op->response().error.find("timeout"), std::string::npos) << op->response().error;
}

TEST_F(WebRequestTest, RefusedConnectionIsANetworkError) {
    // Taken while the server still runs, since the URL contains its port.
    const std::string url = server.Url("/ok");
    server.Stop();  // nothing listens on the port any more
    WebRequest request = WebRequest::Get(url);
    request.SetTimeout(5);
    WebResponse r = SendAndWait(request);
    EXPECT_TRUE(r.isNetworkError);
    EXPECT_EQ(r.responseCode, 0);
    // Only the presence of a message is checked, not its wording.
    EXPECT_FALSE(r.error.empty());
}

TEST_F(WebRequestTest, BadRequestsFailCleanlyWithoutReachingTheServer) {
    struct Case {
        const char* what;
        std::string method;
        std::string url;
        std::string headerValue;
        const char* error;
    };
    // Each row breaks one thing. Port 99999 is above the maximum of 65535, a line break in a value
    // would start another header, and a space in the method would split the request line.
    const Case cases[] = {
        {"no scheme", "GET", "127.0.0.1/ok", "v", "Malformed URL"},
        {"other scheme", "GET", "ftp://127.0.0.1/ok", "v", "Malformed URL"},
        {"no host", "GET", "http:///ok", "v", "Malformed URL"},
        {"bad port", "GET", "http://127.0.0.1:99999/ok", "v", "Malformed URL"},
        {"space in URL", "GET", server.Url("/o k"), "v", "Malformed URL"},
        {"line break in a header", "GET", server.Url("/ok"), "a\r\nX-Injected: 1", "Invalid request header"},
        {"bad method", "GE T", server.Url("/ok"), "v", "Invalid request method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WebRequest request(c.method, c.url);
        request.SetRequestHeader("DeviceUniqueId", c.headerValue);
        // Even a request rejected up front reports through its operation, so the caller waits for
        // it like any other.
        WebResponse r = SendAndWait(request);
        EXPECT_TRUE(r.isNetworkError);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    // Three of the rows use the real server's address, so a request that slipped through would be
    // counted here.
    EXPECT_EQ(server.requests.load(), 0);
}

TEST_F(WebRequestTest, RoutineAwaitingTheOperationResumesWithTheResult) {
    struct Caller : engine::Component {
        std::shared_ptr<WebRequestOperation> op;
        std::string seen;
        // The URL is taken by value so that it is copied into the coroutine's frame; a reference
        // to the caller's temporary would dangle once the routine is suspended.
        engine::Routine Fetch(std::string url) {
            op = WebRequest::Get(url).Send();
            co_await engine::WaitForAsync(op);
            seen = op->response().text;
        }
    };
    auto* caller = engine::GameObject::Create("Caller")->AddComponent<Caller>();
    caller->StartCoroutine(caller->Fetch(server.Url("/ok")));
    // Works because "/ok" has a non-empty body; with an empty one the condition would never hold
    // and the pump would run to its deadline.
    ASSERT_TRUE(PumpUntil([&] { return !caller->seen.empty(); }));
    EXPECT_EQ(caller->seen, "hello");
}

TEST_F(WebRequestTest, EngineTeardownWithARequestInFlightNeitherHangsNorCallsBack) {
    bool called = false;
    WebRequest slow = WebRequest::Get(server.Url("/slow"));
    slow.SetTimeout(10);
    auto op = slow.Send([&](const WebResponse&) { called = true; });
    E().RunFrames(2);
    // The request may run for 10 seconds, yet destroying the engine must not wait for it. The
    // operation is shared, so it can still be read afterwards and stays unfinished.
    engine.reset();
    EXPECT_FALSE(called);
    EXPECT_FALSE(op->isDone);
}

}  // namespace
