/*
 * Tests a table that maps message numbers to ordered lists of callbacks, where the callbacks under
 * one key share one signature. Each test adds callbacks, broadcasts, and reads a journal or a
 * counter to see who ran and in what order. A broadcast with arguments turns a failure into one
 * log line that ends in the key, while a broadcast without arguments lets the exception reach the
 * sender. Two enums and plain uint16_t values serve as keys of the same table, so their numbers
 * must stay apart.
 */
#include "core/events/EventNotifyBase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/FightMsg.h"
#include "core/events/ModeMsg.h"
#include "engine/Log.h"

using core::Bind;
using core::Callback;
using core::FightMsg;
using core::Function;
using core::InvalidCastError;
using core::ModeMsg;

namespace {

using Table = core::EventNotifyBase<uint16_t>;

// A listener with methods, so callbacks compare by receiver and method.
struct Listener {
    // Not owned. Several listeners write to the same journal, so their calls appear in one common
    // order.
    std::vector<std::string>* journal;
    std::string name;
    void OnFinish(bool ok) { journal->push_back(name + (ok ? ":true" : ":false")); }
    void OnPlain() { journal->push_back(name); }
    void OnCd(const std::string& which, float seconds) {
        // The cast drops the fraction: OnCd("all", 2.0f) on listener A writes "A:all:2".
        journal->push_back(name + ":" + which + ":" + std::to_string(static_cast<int>(seconds)));
    }
};

// Members are built in the order declared, so the journal exists before the listeners take its
// address. A new fixture is made for each test, so the table and the journal start empty.
class EventNotifyBaseTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Listener a{&journal, "A"};
    Listener b{&journal, "B"};
    Table table;
    engine::LogCapture log;
};

TEST_F(EventNotifyBaseTest, CallsInOrderOfRegistrationAndReleasesTheLastOccurrence) {
    table.add(FightMsg::UseSkill, Bind(&a, &Listener::OnPlain));
    // Adding an equal callback again is allowed and makes it run twice per broadcast.
    table.add(FightMsg::UseSkill, Bind(&a, &Listener::OnPlain));
    table.add(FightMsg::UseSkill, Bind(&b, &Listener::OnPlain));
    table.broadcast(FightMsg::UseSkill);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "A", "B"}));

    journal.clear();
    // A freshly made Bind equals the stored one when receiver and method match, so no handle has
    // to be kept for releasing. One release takes away one occurrence, leaving A, B out of A, A,
    // B.
    table.release(FightMsg::UseSkill, Bind(&a, &Listener::OnPlain));
    table.broadcast(FightMsg::UseSkill);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));

    // The same method on another receiver is another callback.
    table.release(FightMsg::UseSkill, Bind(&b, &Listener::OnPlain));
    journal.clear();
    table.broadcast(FightMsg::UseSkill);
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

TEST_F(EventNotifyBaseTest, KeysLiveUntilReleasedAsAWhole) {
    // Never registered: a broadcast leaves an empty entry behind.
    EXPECT_FALSE(table.HasKey(ModeMsg::SendModeState));
    table.broadcast(ModeMsg::SendModeState);
    EXPECT_TRUE(table.HasKey(ModeMsg::SendModeState));

    // Releasing the only callback keeps the key, and the empty entry accepts any signature.
    table.add(FightMsg::SkillFinish, Bind(&a, &Listener::OnFinish));
    table.release(FightMsg::SkillFinish, Bind(&a, &Listener::OnFinish));
    EXPECT_TRUE(table.HasKey(FightMsg::SkillFinish));
    // The entry held a bool callback before, yet a broadcast without arguments raises no cast
    // error: once the list is empty, its former signature no longer counts.
    EXPECT_NO_THROW(table.broadcast(FightMsg::SkillFinish));
    EXPECT_NO_THROW(table.add(FightMsg::SkillFinish, Bind(&a, &Listener::OnPlain)));

    // Releasing by key alone removes the entry itself, unlike releasing a callback, which leaves
    // the key in place.
    table.release(FightMsg::SkillFinish);
    EXPECT_FALSE(table.HasKey(FightMsg::SkillFinish));

    // After CleanUp, releasing a callback creates nothing.
    table.CleanUp();
    table.release(FightMsg::UseSkill, Bind(&a, &Listener::OnPlain));
    EXPECT_FALSE(table.HasKey(FightMsg::UseSkill));
    EXPECT_FALSE(table.HasKey(ModeMsg::SendModeState));
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventNotifyBaseTest, SignatureMismatch) {
    table.add(FightMsg::SkillFinish, Bind(&a, &Listener::OnFinish));

    // With arguments: nothing called, one error line ending in the key.
    table.broadcast(FightMsg::SkillFinish, std::string("all"), 2.0f);
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    const std::string& line = log.Lines().back().text;
    EXPECT_NE(line.find("InvalidCastError"), std::string::npos) << line;
    EXPECT_TRUE(line.size() >= 5 && line.substr(line.size() - 6) == ":[106]") << line;

    // Without: the error reaches the sender; adding another signature fails and keeps the entry.
    EXPECT_THROW(table.broadcast(FightMsg::SkillFinish), InvalidCastError);
    EXPECT_THROW(table.add(FightMsg::SkillFinish, Bind(&a, &Listener::OnPlain)), InvalidCastError);
    EXPECT_THROW(table.release(FightMsg::SkillFinish, Bind(&a, &Listener::OnPlain)), InvalidCastError);
    // The failed add and release above changed nothing, so the bool callback is still there,
    // exactly once, and runs when the signature fits.
    table.broadcast(FightMsg::SkillFinish, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:true"}));
    EXPECT_EQ(table.CallbackCount(FightMsg::SkillFinish), 1);
}

TEST_F(EventNotifyBaseTest, ListenerErrorIsLoggedWithTheKeyAndStopsThatBroadcastOnly) {
    int calls = 0;
    bool fail = true;
    // The signature is written out because it cannot be deduced from a lambda.
    table.add<bool>(FightMsg::SkillFinish, [&](bool) { ++calls; });
    table.add<bool>(FightMsg::SkillFinish, [&](bool) {
        if (fail) throw std::runtime_error("listener broke");
    });
    table.add(FightMsg::SkillFinish, Bind(&b, &Listener::OnFinish));

    // The second callback throws: the first has already counted, and b, third in line, is not
    // reached. The sender sees no exception, just the log line.
    table.broadcast(FightMsg::SkillFinish, false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "listener broke:[106]");

    // The failure removed no callback. With the flag off, the same three run in order, so calls
    // goes from 1 to 2 and b writes its line.
    fail = false;
    table.broadcast(FightMsg::SkillFinish, true);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"B:true"}));

    // Without arguments nothing is caught.
    table.add<>(ModeMsg::CountDownOver, [] { throw std::runtime_error("no guard"); });
    EXPECT_THROW(table.broadcast(ModeMsg::CountDownOver), std::runtime_error);
}

TEST_F(EventNotifyBaseTest, EditsDuringABroadcastReachLaterBroadcastsOnly) {
    Callback<> second = [&] { journal.push_back("second"); };
    Callback<> late = [&] { journal.push_back("late"); };
    // Edits the list it is being called from. The running broadcast keeps to the callbacks present
    // when it began, so second still runs although released, and late does not run yet. Afterwards
    // the list is first, late.
    Callback<> first = [&] {
        journal.push_back("first");
        table.release(ModeMsg::GameModeStateChange, second);
        table.add(ModeMsg::GameModeStateChange, late);
    };
    table.add(ModeMsg::GameModeStateChange, first);
    table.add(ModeMsg::GameModeStateChange, second);

    table.broadcast(ModeMsg::GameModeStateChange);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    journal.clear();
    // Were first left in, the next broadcast would record it again and add another late.
    table.release(ModeMsg::GameModeStateChange, first);
    table.broadcast(ModeMsg::GameModeStateChange);
    EXPECT_EQ(journal, (std::vector<std::string>{"late"}));
}

TEST_F(EventNotifyBaseTest, LambdaCallbacksReleaseByTheObjectTheyWereAddedWith) {
    int calls = 0;
    Callback<int> kept = [&](int v) { calls += v; };
    table.add(FightMsg::LevelUp, kept);
    // An equal-looking lambda made apart is another callback.
    table.release(FightMsg::LevelUp, Callback<int>([&](int v) { calls += v; }));
    // The release above matched nothing, so kept still runs and calls goes from 0 to 2.
    table.broadcast(FightMsg::LevelUp, 2);
    EXPECT_EQ(calls, 2);
    // A copy of a Callback keeps the identity of its source, so it can release the entry added
    // through kept. The next broadcast then leaves calls at 2.
    Callback<int> copy = kept;
    table.release(FightMsg::LevelUp, copy);
    table.broadcast(FightMsg::LevelUp, 2);
    EXPECT_EQ(calls, 2);
}

TEST_F(EventNotifyBaseTest, PayloadsMatchAfterDecayAndStringLiterals) {
    table.add(FightMsg::RefreshCd, Bind(&a, &Listener::OnCd));
    // The listener takes a const std::string&, yet a literal and a const std::string both reach
    // it: const and reference are dropped before signatures are compared, and a literal is passed
    // as a std::string.
    table.broadcast(FightMsg::RefreshCd, "all", 2.0f);
    const std::string cur = "cur";
    table.broadcast(FightMsg::RefreshCd, cur, 3.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:all:2", "A:cur:3"}));
    // A double is not a float: logged, not called.
    table.broadcast(FightMsg::RefreshCd, "other", 4.0);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(EventNotifyBaseTest, ReturningCallbacksGiveTheLastResultOrTheEmptyValue) {
    // With no callback under 500 the result is the empty value of the type, 0 for int. Like
    // broadcast, the call leaves an empty entry behind.
    EXPECT_EQ(table.broadcastFun<int>(uint16_t{500}), 0);
    EXPECT_TRUE(table.HasKey(uint16_t{500}));
    table.addFun(uint16_t{500}, Function<int>([] { return 1; }));
    table.addFun(uint16_t{500}, Function<int>([] { return 7; }));
    // Two callbacks are stored, and the one added last decides the result: 7, not 1.
    EXPECT_EQ(table.broadcastFun<int>(uint16_t{500}), 7);
    table.addFun(uint16_t{501}, Function<std::string, int>([](int v) { return std::to_string(v * 2); }));
    // The result type comes first in the template list, the argument types after it: 21 goes in as
    // an int and 42 comes back as text. The extra parentheses keep the comma between the template
    // arguments from splitting the macro's arguments.
    EXPECT_EQ((table.broadcastFun<std::string, int>(uint16_t{501}, 21)), "42");
    // The result type belongs to the signature, so asking for float where int callbacks are stored
    // throws instead of converting.
    EXPECT_THROW(table.broadcastFun<float>(uint16_t{500}), InvalidCastError);
}

TEST(MessageNumbers, AreContiguousAndFixed) {
    // The FightMsg values checked here run from 100 to 126 and the ModeMsg values from 401 to 411,
    // so they do not collide as keys of one table. An enumerator inserted among them would shift
    // the later ones and fail the test.
    EXPECT_EQ(static_cast<int>(FightMsg::BeAttackState), 100);
    EXPECT_EQ(static_cast<int>(FightMsg::UseSkill), 102);
    EXPECT_EQ(static_cast<int>(FightMsg::HitBroadcast), 103);
    EXPECT_EQ(static_cast<int>(FightMsg::SkillFinish), 106);
    EXPECT_EQ(static_cast<int>(FightMsg::CheckPassive), 111);
    EXPECT_EQ(static_cast<int>(FightMsg::UseChargeSkill), 125);
    EXPECT_EQ(static_cast<int>(FightMsg::TestChangeWpon), 126);
    EXPECT_EQ(static_cast<int>(ModeMsg::GameStart), 401);
    EXPECT_EQ(static_cast<int>(ModeMsg::PlayerDie), 403);
    EXPECT_EQ(static_cast<int>(ModeMsg::ShowWarning), 405);
    EXPECT_EQ(static_cast<int>(ModeMsg::CountDownOver), 409);
    EXPECT_EQ(static_cast<int>(ModeMsg::GameModeStateChange), 411);
}

}  // namespace
