// The character relay and the small room classes: calls re-raised on the character's event
// table, the sender that needs a view, room members from JSON, per-player buff lists.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "core/events/FightMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "match/NetSyncBase.h"
#include "match/TessinReceive.h"
#include "net/NetworkView.h"

namespace {

using core::FightMsg;
using match::SkillTarget;
using match::SkillTargetEnum;
using match::TessinReceive;

// One object carries both the view and the relay, so a call sent through the view reaches the
// relay beside it. SetUp leaves the relay unconnected; a test has to call Init(&table) before
// messages come through.
class RelayTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        auto* go = engine::GameObject::Create("Hero");
        view = go->AddComponent<net::NetworkView>();
        view->SetViewID(1001);
        relay = go->AddComponent<TessinReceive>();
    }
    net::NetworkView* view = nullptr;
    TessinReceive* relay = nullptr;
    // The relay works on this table by address after Init, so it belongs to the fixture and
    // outlives the test body.
    core::EventNotifyBase<uint16_t> table;
};

// Sends the three cast calls through the view and checks what the listeners receive. The flat
// arguments are folded into one SkillTarget, while the skill id and the step stay separate
// parameters.
TEST_F(RelayTest, CastCallsArriveAsFightMessagesWithTheirTarget) {
    std::vector<std::string> seen;
    SkillTarget last;
    // Each message has its own parameter list: UseSkill passes id, target and step, UseChargeSkill
    // the target alone, UsePassiveSkill id and target. A listener is added with exactly those
    // types.
    table.add<std::string, SkillTarget, int>(FightMsg::UseSkill,
                                             [&](const std::string& id, const SkillTarget& t, int step) {
                                                 seen.push_back("use " + id + " " + std::to_string(step));
                                                 last = t;
                                             });
    table.add<SkillTarget>(FightMsg::UseChargeSkill, [&](const SkillTarget& t) {
        seen.push_back("charge");
        last = t;
    });
    table.add<std::string, SkillTarget>(FightMsg::UsePassiveSkill,
                                        [&](const std::string& id, const SkillTarget& t) {
                                            seen.push_back("passive " + id);
                                            last = t;
                                        });

    const engine::Vec3 pos{1, 2, 3}, euler{0, 90, 0};
    // The arguments are skill id, position, rotation, target id, target type, step and press time.
    // The values differ from one another so that a swapped pair would show.
    view->SendRpc("RPC_UseSkill", net::RpcTarget::All, std::string("1001"), pos, euler, std::string("t1"),
                  SkillTargetEnum::Teammate, 2, 0.75f);
    EXPECT_TRUE(seen.empty());  // before Init the call is dropped

    relay->Init(&table);
    view->SendRpc("RPC_UseSkill", net::RpcTarget::All, std::string("1001"), pos, euler, std::string("t1"),
                  SkillTargetEnum::Teammate, 2, 0.75f);
    EXPECT_EQ(last.startPos, pos);
    EXPECT_EQ(last.startRotation, euler);
    // No argument of the call carries this flag; a relayed cast must have it set all the same.
    EXPECT_TRUE(last.isRelativeRotation);
    EXPECT_EQ(last.targetId, "t1");
    EXPECT_EQ(last.targetType, SkillTargetEnum::Teammate);
    EXPECT_FLOAT_EQ(last.pressTime, 0.75f);

    view->SendRpc("RPC_UseChargeSkill", net::RpcTarget::All, pos, euler, std::string("t2"),
                  SkillTargetEnum::Enemy, 1.5f);
    EXPECT_FLOAT_EQ(last.pressTime, 1.5f);
    view->SendRpc("RPC_UsePassiveSkill", net::RpcTarget::All, std::string("7"), pos, euler, std::string(""),
                  SkillTargetEnum::Self);
    EXPECT_FLOAT_EQ(last.pressTime, 0.0f);  // a passive carries no press time
    // The full list also proves that the call made before Init was dropped and not queued: a late
    // delivery would add a second "use 1001 2".
    EXPECT_EQ(seen, (std::vector<std::string>{"use 1001 2", "charge", "passive 7"}));
}

// Covers three states of the table: StopSkill has a slot but no listener, the speed-down call gets
// neither here, and AddScoreToPlayer has a listener. The first two must not keep the third from
// arriving.
TEST_F(RelayTest, CallsWithoutListenersStillReachTheTable) {
    relay->Init(&table);
    table.AllocDelegate(FightMsg::StopSkill);
    std::vector<int> credit;
    table.add<std::vector<int32_t>>(FightMsg::AddScoreToPlayer,
                                    [&](const std::vector<int32_t>& a) { credit = a; });
    view->SendRpc("RPC_StopSkill", net::RpcTarget::All, std::string("1001"));
    view->SendRpc("RPC_CreateSpeedDownArea", net::RpcTarget::All, std::string("a"), engine::Vec3(0.0f));
    view->SendRpc("RPC_AddScoreToPlayer", net::RpcTarget::All, std::vector<int32_t>{1, 0, 0, 1});
    EXPECT_EQ(credit, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "RPC_StopSkill"));
}

// Follows a call from NetSyncBase through the view on the character's object to the relay and on
// to the table. A character without a view must cause neither a message nor a log line.
TEST_F(RelayTest, SenderUsesTheCharactersViewAndStaysQuietWithout) {
    // A character as the sender sees it: only its object and view matter here.
    struct Hero : match::RoomCharacter {
        std::string id = "h";
        std::string score;
        const std::string& OwnerID() const override { return id; }
        bool HasDead() const override { return false; }
        int SideID() const override { return 0; }
        int Health() const override { return 1; }
        bool isRobot() const override { return false; }
        match::CharacterType characterType() const override { return match::CharacterType::Player; }
        std::shared_ptr<match::PlayerPrivateData> ppData() const override { return nullptr; }
        bool IsHeroController() const override { return true; }
        const std::string& ppDataScoreStr() const override { return score; }
        void SetPpDataScoreStr(const std::string& t) override { score = t; }
        void Kill_AddScore(int) override {}
    };
    relay->Init(&table);
    std::vector<std::string> stopped;
    table.add<std::string>(FightMsg::StopSkill, [&](const std::string& id) { stopped.push_back(id); });
    // Hero is added to the relay's own object, which is where the view sits. That placement is
    // what lets the sender find a view; its id "9" then comes out at the StopSkill listener.
    match::NetSyncBase sender(&table, relay->gameObject().AddComponent<Hero>());
    sender.SendRpcToServer("RPC_StopSkill", net::RpcTarget::All, {net::RpcValue(std::string("9"))});
    EXPECT_EQ(stopped, std::vector<std::string>{"9"});

    auto* bare = engine::GameObject::Create("NoView")->AddComponent<Hero>();
    match::NetSyncBase quiet(&table, bare);
    quiet.SendRpcToServer("RPC_StopSkill", net::RpcTarget::All, {net::RpcValue(std::string("x"))});
    // Still the one entry from the first sender. The quiet one shares the same table, so a
    // shortcut past the missing view would have added "x".
    EXPECT_EQ(stopped.size(), 1u);
    EXPECT_FALSE(log->Contains("NoView"));
}

TEST_F(RelayTest, RoomMembersFromJsonAndPlayerBuffLists) {
    struct Case {
        const char* json;
        int hero, skin;
    };
    // A robot gets hero 0 and skin 0 even though its JSON says HeroId 7. For a person, an empty
    // HeroSkinId falls back to the hero id, 12, while a given skin of 3 is kept.
    const Case cases[] = {
        {R"({"UserId":5,"UserName":"a","IsRobot":1,"TeamId":2,"HeroId":7})", 0, 0},
        {R"({"UserId":5,"UserName":"a","IsRobot":0,"TeamId":2,"HeroId":12,"HeroSkinId":""})", 12, 12},
        {R"({"UserId":5,"UserName":"a","IsRobot":0,"TeamId":2,"HeroId":12,"HeroSkinId":3})", 12, 3},
    };
    for (const Case& c : cases) {
        match::GameRoomItemClass member(core::JsonUtilityPlus::ToObject(c.json));
        EXPECT_EQ(member.UserId(), 5);
        EXPECT_EQ(member.TeamId(), 2);
        EXPECT_EQ(member.HeroId(), c.hero) << c.json;
        EXPECT_EQ(member.HeroSkinId(), c.skin) << c.json;
    }
    net::Player& me = net::Network::LocalPlayer();
    // Before the first SetBuffList there is no list at all, which is not the same as an empty one.
    EXPECT_FALSE(match::KorrPropertiesExtension::GetBuffList(me));
    // True adds a buff and false removes it. Adding 4 twice and 9 once, then removing 4 once, must
    // leave just 9: no second 4 may survive.
    match::KorrPropertiesExtension::SetBuffList(me, true, 4);
    match::KorrPropertiesExtension::SetBuffList(me, true, 4);
    match::KorrPropertiesExtension::SetBuffList(me, true, 9);
    match::KorrPropertiesExtension::SetBuffList(me, false, 4);
    EXPECT_EQ(match::KorrPropertiesExtension::GetBuffList(me), (std::vector<int32_t>{9}));
}

}  // namespace
