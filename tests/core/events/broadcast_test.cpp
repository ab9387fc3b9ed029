/*
 * Exercises a static table that holds at most one handler per broadcast type: registering, sending
 * a list of arguments, unregistering and querying. Handlers write into a vector of the fixture, so
 * its content shows which of them ran and in what order. The table is static and outlives a test,
 * so the fixture empties it afterwards; otherwise lambdas holding references to a destroyed
 * fixture would stay registered.
 */
#include "core/events/MgrBroadCast.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using core::BroadCastArgs;
using core::BroadCastType;
using core::MgrBroadCast;

namespace {

class MgrBroadCastTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Types without a handler are unregistered too, which does nothing, so no check is needed.
        for (int t = 0; t < core::kBroadCastTypeCount; ++t)
            MgrBroadCast::UnReginBroadCast(static_cast<BroadCastType>(t));
    }
    std::vector<std::string> calls;
};

TEST_F(MgrBroadCastTest, FirstRegistrationWinsUntilUnregistered) {
    MgrBroadCast::ReginBroadCast(BroadCastType::UIRefreshEnergy, [&](const BroadCastArgs& args) {
        calls.push_back("A" + std::to_string(std::any_cast<int>(args.at(1))));
    });
    // The type is already taken, so this handler is ignored, neither queued nor swapped in.
    MgrBroadCast::ReginBroadCast(BroadCastType::UIRefreshEnergy,
                                 [&](const BroadCastArgs&) { calls.push_back("B"); });
    // Handlers read arguments by position: at(1) of {120, 35, 40} is 35, hence "A35".
    // any_cast<int> needs exactly an int, which these literals are.
    MgrBroadCast::SendBroadCast(BroadCastType::UIRefreshEnergy, {120, 35, 40});
    EXPECT_EQ(calls, (std::vector<std::string>{"A35"}));

    MgrBroadCast::UnReginBroadCast(BroadCastType::UIRefreshEnergy);
    MgrBroadCast::ReginBroadCast(BroadCastType::UIRefreshEnergy,
                                 [&](const BroadCastArgs&) { calls.push_back("B"); });
    MgrBroadCast::SendBroadCast(BroadCastType::UIRefreshEnergy, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"A35", "B"}));
}

TEST_F(MgrBroadCastTest, UnregisteredTypesDoNothing) {
    MgrBroadCast::UnReginBroadCast(BroadCastType::UIRefreshRedDot);
    MgrBroadCast::SendBroadCast(BroadCastType::UIRefreshButton);
    EXPECT_FALSE(MgrBroadCast::IsRegistered(BroadCastType::UIRefreshButton));
}

TEST_F(MgrBroadCastTest, HandlerThatUnregistersItselfFinishesAndErrorsReachTheSender) {
    MgrBroadCast::ReginBroadCast(BroadCastType::UIRefreshShopItems, [&](const BroadCastArgs&) {
        // The handler drops its own registration and then still uses its captures, so the sender
        // must keep the callable alive until it returns. The second send finds no handler and adds
        // nothing.
        MgrBroadCast::UnReginBroadCast(BroadCastType::UIRefreshShopItems);
        calls.push_back("still running with " + std::to_string(calls.size()));
    });
    MgrBroadCast::SendBroadCast(BroadCastType::UIRefreshShopItems);
    MgrBroadCast::SendBroadCast(BroadCastType::UIRefreshShopItems);
    EXPECT_EQ(calls, (std::vector<std::string>{"still running with 0"}));

    MgrBroadCast::ReginBroadCast(BroadCastType::UIRefreshRedDot,
                                 [](const BroadCastArgs&) { throw std::runtime_error("x"); });
    EXPECT_THROW(MgrBroadCast::SendBroadCast(BroadCastType::UIRefreshRedDot), std::runtime_error);
    EXPECT_TRUE(MgrBroadCast::IsRegistered(BroadCastType::UIRefreshRedDot));
}

TEST(BroadCastTypeValues, MatchTheInterface) {
    // Inserting or moving an enumerator would shift these numbers and fail here.
    EXPECT_EQ(static_cast<int>(BroadCastType::UIRefreshShopItems), 18);
    EXPECT_EQ(static_cast<int>(BroadCastType::UIRefreshBattleRecords), 29);
    EXPECT_EQ(static_cast<int>(BroadCastType::UIRefreshEnergy), 38);
    EXPECT_EQ(static_cast<int>(BroadCastType::UIRefreshSetRedTogShare), 69);
}

}  // namespace
