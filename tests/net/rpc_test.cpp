// Remote procedure calls: routing by view, targets, buffering, argument checking, and every
// argument kind that travels.

#include "NetFixture.h"
#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkState.h"
#include "net/NetworkView.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using net::Network;
using net::NetworkView;
using net::RpcArgs;
using net::RpcInfo;
using net::RpcTarget;
using net::RpcValue;

// Handlers write here so tests can check which ones ran, in what order and with which arguments.
// It points at the fixture's vector from SetUp until TearDown, and handlers use it unchecked.
std::vector<std::string>* journal = nullptr;

// The launcher's side: three arguments.
class LauncherCalls : public net::NetworkBehaviour {
public:
    // Registration ties a method name to a handler on this component. The handler's signature
    // supplies the expected argument list, so changing a parameter type changes which calls are
    // accepted.
    LauncherCalls() {
        RegisterRpc("RPC_AddScoreToPlayer", &LauncherCalls::RPC_AddScoreToPlayer);
        RegisterRpc("RPC_StartGame", &LauncherCalls::RPC_StartGame);
    }
    void RPC_AddScoreToPlayer(std::vector<int> scores, bool isRobot, std::string targetID) {
        journal->push_back("launcher:" + std::to_string(scores.size()) + (isRobot ? ":robot:" : ":person:") + targetID);
    }
    // The RpcInfo parameter is filled in by the dispatcher and is not part of the sent arguments:
    // callers pass none, and a mismatch is reported as "expected ()".
    void RPC_StartGame(const RpcInfo& info) {
        journal->push_back("start:view" + std::to_string(info.viewId) +
                           ":sender" + std::to_string(info.sender ? info.sender->ActorNumber() : 0));
    }
};

// A character's relay: the same name, one int[].
class RelayCalls : public net::NetworkBehaviour {
public:
    // Reuses the launcher's method name with a different signature. This works because a call is
    // routed by view first and by name second.
    RelayCalls() { RegisterRpc("RPC_AddScoreToPlayer", &RelayCalls::RPC_AddScoreToPlayer); }
    void RPC_AddScoreToPlayer(const std::vector<int>& scores) {
        // Reads the first element with at(), which throws on an empty vector, so senders in these
        // tests pass at least one score.
        journal->push_back(gameObject().name() + ":relay:" + std::to_string(scores.at(0)));
    }
};

class RpcTest : public nettest::NetTest {
protected:
    // The room is made last, once the journal is in place. Calls sent outside a room log a warning
    // and are not buffered, so most tests here depend on it.
    void SetUp() override {
        NetTest::SetUp();
        journal = &lines;
        ASSERT_TRUE(MakeRoom());
    }
    void TearDown() override {
        NetTest::TearDown();
        journal = nullptr;
    }
    // Builds an object with a view and one handler component, and returns the view because that is
    // what calls are sent through. The id is set explicitly and must be unused, since SetViewID
    // refuses one held by a live view.
    template <class T>
    NetworkView* MakeObject(const std::string& name, int viewId) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* view = go->AddComponent<NetworkView>();
        EXPECT_TRUE(view->SetViewID(viewId));
        go->AddComponent<T>();
        return view;
    }
    std::vector<std::string> lines;
};

// The two calls share a name but not a signature. The launcher logs the size of its vector, 3,
// while the hero logs element 0 of its own, 1, so a call delivered to the wrong view would show up
// in the text.
TEST_F(RpcTest, OneMethodNameOnTwoViewsReachesEachViewsOwnHandler) {
    NetworkView* launcher = MakeObject<LauncherCalls>("Launcher", 999);
    NetworkView* hero = MakeObject<RelayCalls>("Hero", 1001);

    launcher->SendRpc("RPC_AddScoreToPlayer", RpcTarget::All, std::vector<int>{0, 1, 0}, true, "999999999");
    hero->SendRpc("RPC_AddScoreToPlayer", RpcTarget::All, std::vector<int>{1, 0, 0, 1});
    EXPECT_EQ(lines, (std::vector<std::string>{"launcher:3:robot:999999999", "Hero:relay:1"}));

    // The launcher's arguments sent through the hero's view fit nothing there.
    lines.clear();
    // The name exists on this view, so the call fails on its arguments. It is not passed on to the
    // launcher, whose signature would fit.
    hero->SendRpc("RPC_AddScoreToPlayer", RpcTarget::All, std::vector<int>{0, 1, 0}, true, "7");
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "expected (int[]), got (int[], bool, string)"));
}

// With n = 1 the handler sends a second call before its closing line, and "second" lands between
// "first1" and "first1.end". With n = 2 nothing is nested. "returned" comes after the whole first
// group, so SendRpc had finished delivery by then.
TEST_F(RpcTest, CallsRunAtOnceInOrderWithTheSender) {
    // A handler that sends another call while it runs: delivery is immediate and nested.
    class Chain : public net::NetworkBehaviour {
    public:
        Chain() {
            RegisterRpc("RPC_First", &Chain::First);
            RegisterRpc("RPC_Second", &Chain::Second);
        }
        void First(int n, const RpcInfo& info) {
            journal->push_back("first" + std::to_string(n) + (info.sender == &Network::LocalPlayer() ? ":me" : ":?"));
            // The info carries the view the call came through, so a handler can reply on it
            // without a lookup.
            if (n == 1) info.view->SendRpc("RPC_Second", RpcTarget::All);
            journal->push_back("first" + std::to_string(n) + ".end");
        }
        void Second() { journal->push_back("second"); }
    };
    NetworkView* view = MakeObject<Chain>("Chain", 1001);

    view->SendRpc("RPC_First", RpcTarget::All, 1);
    lines.push_back("returned");
    // The buffered target is used here to show that keeping a call for later doesn't delay running
    // it locally.
    view->SendRpc("RPC_First", RpcTarget::AllBuffered, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"first1:me", "second", "first1.end", "returned", "first2:me",
                                               "first2.end"}));
}

TEST_F(RpcTest, TargetsReachTheLocalClientAsItIsTheOnlyOneAndTheMaster) {
    NetworkView* view = MakeObject<LauncherCalls>("Launcher", 999);
    struct Case {
        RpcTarget target;
        size_t runs;
        size_t buffered;
    };
    // Running and buffering are separate decisions. With a single client that is also the master,
    // the All and MasterClient targets run once and the Others targets run nowhere, yet
    // OthersBuffered still stores its call.
    const Case cases[] = {
        {RpcTarget::All, 1, 0},          {RpcTarget::AllViaServer, 1, 0},   {RpcTarget::MasterClient, 1, 0},
        {RpcTarget::AllBuffered, 1, 1},  {RpcTarget::AllBufferedViaServer, 1, 1},
        {RpcTarget::Others, 0, 0},       {RpcTarget::OthersBuffered, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(net::RpcTargetName(c.target));
        lines.clear();
        // Buffered calls pile up across rows, so the store is emptied to let the count for view
        // 999 describe the current row alone.
        net::NetworkState::Get().ClearBufferedCalls();
        view->SendRpc("RPC_StartGame", c.target);
        EXPECT_EQ(lines.size(), c.runs);
        EXPECT_EQ(Network::BufferedRpcCount(999), c.buffered);
    }

    lines.clear();
    // Addresses one player directly instead of a target group.
    view->SendRpcTo("RPC_StartGame", Network::LocalPlayer());
    EXPECT_EQ(lines.size(), 1u);
}

// Follows three buffered calls, one from the launcher and two from the hero, through the two
// events that drop them: their view being destroyed and the room being left.
TEST_F(RpcTest, BufferedCallsLiveWithTheRoomAndTheirView) {
    NetworkView* launcher = MakeObject<LauncherCalls>("Launcher", 999);
    NetworkView* hero = MakeObject<RelayCalls>("Hero", 1001);
    launcher->SendRpc("RPC_StartGame", RpcTarget::AllBuffered);
    hero->SendRpc("RPC_AddScoreToPlayer", RpcTarget::AllBuffered, std::vector<int>{1});
    hero->SendRpc("RPC_AddScoreToPlayer", RpcTarget::AllBuffered, std::vector<int>{2});
    EXPECT_EQ(Network::BufferedRpcCount(), 3u);
    EXPECT_EQ(lines.size(), 3u);  // buffered calls still run here at once

    // A destroyed view takes its calls along.
    engine::Destroy(&hero->gameObject());
    // Destroy takes effect at the end of the frame, so one frame must pass before the hero's two
    // calls are gone and the count falls from 3 to 1.
    Frames(1);
    EXPECT_EQ(Network::BufferedRpcCount(), 1u);

    // The launcher's view is still alive here, so it is leaving the room that removes the last
    // call.
    Network::LeaveRoom();
    EXPECT_EQ(Network::BufferedRpcCount(), 0u);

    // Outside a room a call still runs here (with a warning) and nothing is kept.
    lines.clear();
    launcher->SendRpc("RPC_StartGame", RpcTarget::AllBuffered);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Network::BufferedRpcCount(), 0u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "outside a room"));
}

// A rejected call must reach no handler and must leave an error naming both the method and the
// mismatch. The types are compared strictly: an int is not taken for a bool, nor a float for an
// int array, and a null has its own type name in the message.
TEST_F(RpcTest, WrongCallsAreLoggedAndDropped) {
    NetworkView* view = MakeObject<LauncherCalls>("Launcher", 999);
    struct Case {
        const char* what;
        const char* method;
        RpcArgs args;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown method", "RPC_Nothing", {}, "no component has this method"},
        {"too few", "RPC_AddScoreToPlayer", {std::vector<int>{1}, true}, "expected (int[], bool, string), got (int[], bool)"},
        {"too many", "RPC_StartGame", {1}, "expected (), got (int)"},
        {"wrong type", "RPC_AddScoreToPlayer", {std::vector<int>{1}, 1, "x"}, "got (int[], int, string)"},
        {"float for int[]", "RPC_AddScoreToPlayer", {1.5f, true, "x"}, "got (float, bool, string)"},
        {"null argument", "RPC_AddScoreToPlayer", {RpcValue(), true, "x"}, "got (null, bool, string)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->Clear();
        // Takes a ready-made argument list, which lets the rows differ in the number and types of
        // their arguments.
        view->SendRpcArgs(c.method, RpcTarget::All, c.args);
        // The journal is not cleared between rows because no row may write to it; a stray call
        // would also fail the rows after it.
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.method));
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.logged)) << (log->Lines().empty() ? "" : log->Lines().back().text);
    }

    // A view without an id cannot carry calls.
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    // No id is set on this view. The handler is present and takes no arguments, so the missing id
    // is the one thing that stops the call.
    auto* bare = loose->AddComponent<NetworkView>();
    loose->AddComponent<LauncherCalls>();
    bare->SendRpc("RPC_StartGame", RpcTarget::All);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "has no id"));
}

TEST_F(RpcTest, EveryComponentWithTheNameRunsAndAThrowingOneDoesNotStopTheRest) {
    class Thrower : public net::NetworkBehaviour {
    public:
        Thrower() {
            // A lambda is registered with its argument types spelled out as template arguments,
            // whereas a member function pointer needs no such list.
            RegisterRpcFunction<int>("RPC_Hit", [](int) -> void { throw std::runtime_error("boom"); });
        }
    };
    class Counter : public net::NetworkBehaviour {
    public:
        Counter() {
            RegisterRpcFunction<int>("RPC_Hit", [this](int n) { journal->push_back(gameObject().name() + std::to_string(n)); });
        }
    };
    engine::GameObject* go = engine::GameObject::Create("Hero");
    auto* view = go->AddComponent<NetworkView>();
    view->SetViewID(1001);
    // The throwing component goes in first so that its handler runs first. In the reverse order
    // the test would pass even if an exception ended the dispatch.
    go->AddComponent<Thrower>();
    go->AddComponent<Counter>();

    view->SendRpc("RPC_Hit", RpcTarget::All, 5);
    EXPECT_EQ(lines, std::vector<std::string>{"Hero5"});
    // The exception is caught by the dispatcher and logged at its own level, so it never reaches
    // the caller of SendRpc.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "boom"));
    Frames(2);  // the engine carries on
}

// Handlers are found through the object, so either view can reach them. The view id in the info is
// then the handler's way to tell which view carried the call: 1001 for the first, 1002 for the
// second.
TEST_F(RpcTest, TwoViewsOnOneObjectShareItsHandlersButNotTheirIds) {
    engine::GameObject* go = engine::GameObject::Create("Hero");
    auto* first = go->AddComponent<NetworkView>();
    auto* second = go->AddComponent<NetworkView>();
    first->SetViewID(1001);
    second->SetViewID(1002);
    go->AddComponent<LauncherCalls>();

    first->SendRpc("RPC_StartGame", RpcTarget::All);
    second->SendRpc("RPC_StartGame", RpcTarget::All);
    EXPECT_EQ(lines, (std::vector<std::string>{"start:view1001:sender1", "start:view1002:sender1"}));
}

// A call has several receivers, and one of them may destroy another while it is being delivered.
// The dispatcher must notice this before the destroyed component's turn, or it would run a handler
// on a dead object.
TEST_F(RpcTest, HandlerThatRemovesAnotherReceiverOfTheSameCallSkipsIt) {
    class Remover : public net::NetworkBehaviour {
    public:
        Remover() {
            RegisterRpcFunction<>("RPC_Go", [this] {
                journal->push_back("remover");
                // Asks for the base type and finds the Late component, which derives from it. The
                // immediate form is needed, as a deferred destroy would leave Late alive for its
                // turn.
                engine::DestroyImmediate(gameObject().GetComponent<LauncherCalls>());
            });
        }
    };
    class Late : public LauncherCalls {
    public:
        // The base constructor has already registered the launcher's methods; this adds one more
        // name to the same component.
        Late() { RegisterRpcFunction<>("RPC_Go", [] { journal->push_back("late"); }); }
    };
    engine::GameObject* go = engine::GameObject::Create("Hero");
    go->AddComponent<NetworkView>()->SetViewID(1001);
    go->AddComponent<Remover>();
    // Added after Remover so that its turn comes later in the same call.
    go->AddComponent<Late>();

    NetworkView::Get(*go)->SendRpc("RPC_Go", RpcTarget::All);
    EXPECT_EQ(lines, std::vector<std::string>{"remover"});
}

enum class HitPoolType { None = 0, CaptureTowerLight = 45 };

TEST_F(RpcTest, EveryArgumentKindTravels) {
    struct Seen {
        bool b = false;
        net::Byte byte = 0;
        int i = 0;
        int64_t l = 0;
        float f = 0;
        std::string s;
        glm::vec2 v2{0};
        glm::vec3 v3{0};
        glm::quat q{1, 0, 0, 0};
        std::vector<int> ints;
        std::vector<std::string> strings;
        std::vector<net::Byte> bytes;
        std::vector<glm::vec2> points;
        net::IntGrid pairs;
        HitPoolType hit = HitPoolType::None;
        int64_t widened = 0;
    };
    // Static storage lets the handlers below write to it without a capture. It also outlives a
    // single run of the test, so it is reset before use.
    static Seen seen;
    seen = {};
    class All : public net::NetworkBehaviour {
    public:
        All() {
            RegisterRpcFunction<bool, net::Byte, int, int64_t, float, std::string, glm::vec2, glm::vec3, glm::quat>(
                "RPC_Scalars", [](bool b, net::Byte y, int i, int64_t l, float f, std::string s, glm::vec2 v2,
                                  glm::vec3 v3, glm::quat q) {
                    seen.b = b, seen.byte = y, seen.i = i, seen.l = l, seen.f = f, seen.s = s;
                    seen.v2 = v2, seen.v3 = v3, seen.q = q;
                });
            RegisterRpcFunction<std::vector<int>, std::vector<std::string>, std::vector<net::Byte>,
                                std::vector<glm::vec2>, net::IntGrid>(
                "RPC_Arrays", [](std::vector<int> a, std::vector<std::string> b, std::vector<net::Byte> c,
                                 std::vector<glm::vec2> d, net::IntGrid e) {
                    seen.ints = a, seen.strings = b, seen.bytes = c, seen.points = d, seen.pairs = e;
                });
            // Declares an enumeration and a 64-bit integer, while the sender passes an enumeration
            // and a plain int. Both are accepted, unlike the strict mismatches in
            // WrongCallsAreLoggedAndDropped.
            RegisterRpcFunction<HitPoolType, int64_t>("RPC_Loose", [](HitPoolType h, int64_t l) {
                seen.hit = h;
                seen.widened = l;
            });
        }
    };
    NetworkView* view = MakeObject<All>("All", 1001);

    // The values differ from the defaults in Seen, so an argument that failed to arrive can't pass
    // by accident. 200 needs the full unsigned byte, 2 to the power 40 needs more than 32 bits,
    // and the quaternion is not the identity.
    view->SendRpc("RPC_Scalars", RpcTarget::All, true, net::Byte{200}, -7, int64_t{1} << 40, 2.5f, "txt",
                  glm::vec2(1, 2), glm::vec3(1, 2, 3), glm::quat(0, 0, 1, 0));
    view->SendRpc("RPC_Arrays", RpcTarget::All, std::vector<int>{1, 2}, std::vector<std::string>{"a", "b"},
                  std::vector<net::Byte>{3, 1, 0}, std::vector<glm::vec2>{{1, 2}}, net::IntGrid{{0, 1}, {20, 0}});
    // An enumeration goes as its number; an int is accepted for a long.
    view->SendRpc("RPC_Loose", RpcTarget::All, HitPoolType::CaptureTowerLight, 42);

    EXPECT_TRUE(seen.b);
    EXPECT_EQ(seen.byte, 200);
    EXPECT_EQ(seen.i, -7);
    EXPECT_EQ(seen.l, int64_t{1} << 40);
    EXPECT_EQ(seen.f, 2.5f);
    EXPECT_EQ(seen.s, "txt");
    EXPECT_EQ(seen.v2, glm::vec2(1, 2));
    EXPECT_EQ(seen.v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(seen.q, glm::quat(0, 0, 1, 0));
    EXPECT_EQ(seen.ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(seen.strings, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(seen.bytes, (std::vector<net::Byte>{3, 1, 0}));
    EXPECT_EQ(seen.points.size(), 1u);
    EXPECT_EQ(seen.pairs, (net::IntGrid{{0, 1}, {20, 0}}));
    EXPECT_EQ(seen.hit, HitPoolType::CaptureTowerLight);
    EXPECT_EQ(seen.widened, 42);
    // A rejected call logs an error, so a zero count confirms that the three calls matched their
    // handlers.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
