// Offline rooms: callback order inside create and leave, failures, room state, and custom
// properties (types kept as given, merged key by key).

#include "NetFixture.h"
#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/PropertyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using net::IntIntMap;
using net::IntStringMap;
using net::Network;
using net::PropertyTable;
using net::PropertyValue;
using net::RoomOptions;
using net::StringIntMap;

// Receivers append one line per callback here, so a test can compare the exact order of calls
// across several objects. SetUp points it at the fixture's vector and TearDown resets it to null;
// the callbacks don't check it, so they must not run outside that span.
std::vector<std::string>* journal = nullptr;

// Adding this component to an object is enough to hear room callbacks; unlike PlainReceiver it
// needs no explicit registration.
class Receiver : public net::NetworkCallbackBehaviour {
public:
    void OnCreatedRoom() override {
        // The room and its initial properties are there when the first callback runs.
        const net::Room* room = Network::CurrentRoom();
        // The text after the colon tells three states apart: "none" for no room, -1 for a room
        // without an int under "RoomType", otherwise the stored number, such as
        // "Launcher.created:9".
        journal->push_back(gameObject().name() + ".created:" +
                           (room ? std::to_string(room->CustomProperties().Get<int32_t>("RoomType", -1)) : "none"));
    }
    void OnJoinedRoom() override { journal->push_back(gameObject().name() + ".joined"); }
    void OnLeftRoom() override {
        // Records the room state as seen from inside the callback, so ":out" shows that the room
        // was cleared before receivers were told.
        journal->push_back(gameObject().name() + ".left:" + (Network::InRoom() ? "in" : "out"));
    }
};

// A receiver that is not a component. It has no game object to tie it to the engine, so it has to
// be added and removed by hand.
class PlainReceiver : public net::NetworkCallbacks {
public:
    void OnCreatedRoom() override { journal->push_back("plain.created"); }
    void OnJoinedRoom() override { journal->push_back("plain.joined"); }
    void OnLeftRoom() override { journal->push_back("plain.left"); }
};

class RoomTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        journal = &lines;
    }
    // The base teardown runs while the journal still points at live storage, so a callback fired
    // during it has somewhere to write.
    void TearDown() override {
        NetTest::TearDown();
        journal = nullptr;
    }
    Receiver* AddReceiver(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<Receiver>();
    }
    std::vector<std::string> lines;
};

// The journal is compared right after CreateRoom with no frame run in between, which shows
// delivery is synchronous. It also shows two full passes: the created callback reaches all three
// receivers before the first joined callback, with components in creation order and the plain
// target last.
TEST_F(RoomTest, CreateRunsCreatedThenJoinedOnEveryReceiverBeforeReturning) {
    AddReceiver("Launcher");
    AddReceiver("Battle");
    PlainReceiver plain;
    Network::AddCallbackTarget(&plain);
    // Inactive and disabled receivers hear nothing.
    engine::GameObject* sleeping = engine::GameObject::Create("Sleeping");
    sleeping->AddComponent<Receiver>();
    sleeping->SetActive(false);
    AddReceiver("Disabled")->SetEnabled(false);

    RoomOptions options;
    options.maxPlayers = 10;
    options.customRoomProperties.Set("RoomType", 9);
    ASSERT_TRUE(Network::CreateRoom("1767225600", options));

    EXPECT_EQ(lines, (std::vector<std::string>{"Launcher.created:9", "Battle.created:9", "plain.created",
                                               "Launcher.joined", "Battle.joined", "plain.joined"}));
    // The target was registered by address and lives on this test's stack, so it is taken off the
    // list before it goes out of scope.
    Network::RemoveCallbackTarget(&plain);
}

TEST_F(RoomTest, LeaveRunsLeftOnEveryReceiverWithTheRoomAlreadyGone) {
    AddReceiver("Launcher");
    AddReceiver("Battle");
    ASSERT_TRUE(MakeRoom());
    // Drops the created and joined lines from MakeRoom, leaving the leave callbacks alone in the
    // comparison.
    lines.clear();

    EXPECT_TRUE(Network::LeaveRoom());
    EXPECT_EQ(lines, (std::vector<std::string>{"Launcher.left:out", "Battle.left:out"}));
    EXPECT_FALSE(Network::InRoom());
    EXPECT_EQ(Network::CurrentRoom(), nullptr);

    lines.clear();
    // A second leave is harmless: it returns false, runs no callback and logs a warning, not an
    // error.
    EXPECT_FALSE(Network::LeaveRoom());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "not in a room"));
}

// Dispatch has to cope with receivers vanishing while it is under way. The empty journal shows
// that the victim gets neither the created callback nor the later joined one.
TEST_F(RoomTest, ReceiverDestroyedBeforeItsTurnIsSkipped) {
    class Killer : public net::NetworkCallbackBehaviour {
    public:
        engine::GameObject* victim = nullptr;
        void OnCreatedRoom() override { engine::DestroyImmediate(victim); }
    };
    // The killer is created first because components are called in creation order; the other way
    // round, the victim would write its line before being destroyed.
    auto* killer = engine::GameObject::Create("Killer")->AddComponent<Killer>();
    killer->victim = engine::GameObject::Create("Victim");
    killer->victim->AddComponent<Receiver>();

    ASSERT_TRUE(MakeRoom());
    EXPECT_TRUE(lines.empty());
}

TEST_F(RoomTest, FailedCreateIsLoggedAndRunsNoCallback) {
    AddReceiver("Launcher");
    struct Case {
        const char* what;
        bool offline;
        bool alreadyInRoom;
        int maxPlayers;
        const char* logged;
    };
    // Apart from the fault it names, each row is valid, so the logged text identifies the check
    // that refused it. The sizes 300 and -1 lie on either side of the accepted range and share one
    // message.
    const Case cases[] = {
        {"not offline", false, false, 10, "not connected"},
        {"already in a room", true, true, 10, "already in room"},
        {"too many players", true, false, 300, "outside 0..255"},
        {"negative size", true, false, -1, "outside 0..255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Network::SetOfflineMode(c.offline);
        if (c.alreadyInRoom) {
            ASSERT_TRUE(MakeRoom());
        }
        // The setup above may have created a room or logged something; clearing here leaves only
        // what the failing create does.
        lines.clear();
        log->Clear();

        RoomOptions options;
        options.maxPlayers = c.maxPlayers;
        EXPECT_FALSE(Network::CreateRoom("second", options));
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.logged));
        // Without this, the room from the second row would still be open and the size rows would
        // fail as "already in room" before their size mattered.
        if (Network::InRoom()) Network::LeaveRoom();
    }
}

TEST_F(RoomTest, OfflineRoomHoldsTheLocalPlayerAsMaster) {
    Network::SetNickName("Hero");
    RoomOptions options;
    options.maxPlayers = 2;
    options.isVisible = true;
    options.playerTtl = 300000;
    options.emptyRoomTtl = 1000;
    options.cleanupCacheOnLeave = false;
    options.customRoomPropertiesForLobby = {"RoomType", "RoomLevel", "VacantSeatTwo", "VacantSeatThree"};
    ASSERT_TRUE(Network::CreateRoom("42", options));

    net::Room& room = *Network::CurrentRoom();
    EXPECT_EQ(room.Name(), "42");
    EXPECT_EQ(room.MaxPlayers(), 2);
    EXPECT_EQ(room.PlayerCount(), 1);
    EXPECT_EQ(room.PlayerTtl(), 300000);
    EXPECT_EQ(room.EmptyRoomTtl(), 1000);
    // Checks the number of keys named for the lobby. Naming them doesn't need them to exist: no
    // custom properties are set here.
    EXPECT_EQ(room.PropertiesListedInLobby().size(), 4u);
    EXPECT_TRUE(room.IsVisible());
    room.SetIsVisible(false);
    EXPECT_FALSE(room.IsVisible());

    const net::Player& me = Network::LocalPlayer();
    EXPECT_EQ(me.ActorNumber(), 1);
    EXPECT_TRUE(me.IsLocal());
    EXPECT_TRUE(me.IsMasterClient());
    EXPECT_EQ(me.NickName(), "Hero");
    EXPECT_EQ(room.MasterClientId(), 1);
    // Compares addresses: the room, LocalPlayer and MasterClient hand out the same player object,
    // so a change through one is seen through the others.
    EXPECT_EQ(room.GetPlayer(1), &me);
    EXPECT_EQ(Network::MasterClient(), &me);
    EXPECT_TRUE(Network::IsMasterClient());
}

TEST_F(RoomTest, PropertiesKeepTheirTypeAndMergeKeyByKey) {
    RoomOptions options;
    options.customRoomProperties = PropertyTable{{"RoomType", 9}, {"RoomLevel", 1}, {"RoomStartTime", "0"},
                                                 {"VacantSeatTwo", false}};
    ASSERT_TRUE(Network::CreateRoom("r", options));
    net::Room& room = *Network::CurrentRoom();

    // "RoomStartTime" is the text "0" until a filler writes an int over it.
    EXPECT_EQ(room.CustomProperties().TryGet<int32_t>("RoomStartTime"), nullptr);
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(room.CustomProperties().TryGet<std::string>("RoomStartTime"), nullptr);
    EXPECT_EQ(*room.CustomProperties().TryGet<std::string>("RoomStartTime"), "0");

    // One update exercises three merge rules: 12 replaces the text "0" and changes its type, the
    // map arrives as a new key, and an empty value erases its key. "RoomType" is not mentioned and
    // so keeps 9.
    PropertyTable update;
    update.Set("RoomStartTime", 12);
    update.Set("CaptureFlagBelongTo_Dic", IntIntMap{{1, -1}, {2, 3}});
    update.Set("VacantSeatTwo", PropertyValue());  // removal
    room.SetCustomProperties(update);

    const PropertyTable& p = room.CustomProperties();
    EXPECT_EQ(p.Get<int32_t>("RoomStartTime", -1), 12);
    EXPECT_EQ(p.Get<int32_t>("RoomType", -1), 9);  // untouched
    EXPECT_FALSE(p.Has("VacantSeatTwo"));
    ASSERT_NE(p.TryGet<IntIntMap>("CaptureFlagBelongTo_Dic"), nullptr);
    EXPECT_EQ(p.TryGet<IntIntMap>("CaptureFlagBelongTo_Dic")->at(2), 3);

    // A replaced key keeps its place; new keys come last.
    std::vector<std::string> keys;
    for (const auto& [key, value] : p) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"RoomType", "RoomLevel", "RoomStartTime", "CaptureFlagBelongTo_Dic"}));
}

// Runs without the engine fixture, since a property table works on its own.
TEST(PropertyValueTest, EveryKindIsStoredAndReadBackAsGiven) {
    PropertyTable t;
    t.Set("int", 7);
    // 2 to the power 40 doesn't fit in 32 bits, so storing it as an int would lose the value and
    // fail the read below.
    t.Set("long", int64_t{1} << 40);
    t.Set("bool", true);
    t.Set("string", "ID text");
    t.Set("ints", std::vector<int32_t>{3, 5});
    t.Set("s2i", StringIntMap{{"10001", 2}});
    t.Set("i2i", IntIntMap{{1, 2}});
    t.Set("i2s", IntStringMap{{1, "passive"}});

    EXPECT_EQ(t.Get<int32_t>("int", 0), 7);
    EXPECT_EQ(t.Get<int64_t>("long", 0), int64_t{1} << 40);
    EXPECT_TRUE(t.Get<bool>("bool", false));
    EXPECT_EQ(t.Get<std::string>("string", ""), "ID text");
    EXPECT_EQ(t.Get<std::vector<int32_t>>("ints", {}), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(t.TryGet<StringIntMap>("s2i")->at("10001"), 2);
    EXPECT_EQ(t.TryGet<IntIntMap>("i2i")->at(1), 2);
    EXPECT_EQ(t.TryGet<IntStringMap>("i2s")->at(1), "passive");

    // Asking for another kind gives nothing rather than a converted value.
    EXPECT_EQ(t.TryGet<int64_t>("int"), nullptr);
    EXPECT_EQ(t.TryGet<int32_t>("bool"), nullptr);
    // Get falls back to the caller's default when the key is absent.
    EXPECT_EQ(t.Get<int32_t>("missing", -5), -5);
    EXPECT_STREQ(t.Find("i2s")->TypeName(), "map<int,string>");
}

TEST_F(RoomTest, PlayerPropertiesMergeLikeTheRoomsAndOutliveTheRoom) {
    ASSERT_TRUE(MakeRoom());
    net::Player& me = Network::LocalPlayer();
    me.SetCustomProperties(PropertyTable{{"hp", 100}});
    // This table holds only "buffList"; "hp" still reads 100 afterwards because a set merges and
    // doesn't replace the whole table.
    me.SetCustomProperties(PropertyTable{{"buffList", std::vector<int32_t>{4}}});
    EXPECT_EQ(me.CustomProperties().Get<int32_t>("hp", 0), 100);
    EXPECT_EQ(me.CustomProperties().Get<std::vector<int32_t>>("buffList", {}), std::vector<int32_t>{4});
    Network::LeaveRoom();
    // The properties belong to the player object, which lives on after the room is gone, so the
    // earlier reference still reads 100.
    EXPECT_EQ(me.CustomProperties().Get<int32_t>("hp", 0), 100);
}

TEST_F(RoomTest, OfflineSwitchDecidesConnectionAndMastership) {
    Network::SetOfflineMode(false);
    EXPECT_FALSE(Network::IsConnected());
    EXPECT_FALSE(Network::IsMasterClient());
    // Actor number -1 marks a player who is not connected; switching offline mode on gives the
    // number 1 straight away, with no room needed.
    EXPECT_EQ(Network::LocalPlayer().ActorNumber(), -1);

    Network::SetOfflineMode(true);
    EXPECT_TRUE(Network::IsConnectedAndReady());
    EXPECT_TRUE(Network::IsMasterClient());  // even before a room exists
    EXPECT_EQ(Network::LocalPlayer().ActorNumber(), 1);

    // Leaving offline mode leaves the room, with its callback.
    AddReceiver("Launcher");
    ASSERT_TRUE(MakeRoom());
    lines.clear();
    // Switching off goes through the same steps as an explicit leave: the room is cleared first,
    // then the receiver is told, hence ":out".
    Network::SetOfflineMode(false);
    EXPECT_FALSE(Network::InRoom());
    EXPECT_EQ(lines, std::vector<std::string>{"Launcher.left:out"});
}

TEST_F(RoomTest, ServerOnlyRequestsFailCleanlyOffline) {
    ASSERT_TRUE(MakeRoom());
    EXPECT_FALSE(Network::RejoinRoom("room"));
    // Handing mastership to the local player succeeds, as that player is already the master.
    EXPECT_TRUE(Network::SetMasterClient(Network::LocalPlayer()));
    EXPECT_FALSE(Network::InLobby());
}

}  // namespace
