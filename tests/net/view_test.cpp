// Network views: ids, owners, instantiation by template, destroy, level loads and the
// serialisation stream.

#include "NetFixture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkStream.h"
#include "net/NetworkView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using net::Network;
using net::NetworkStream;
using net::NetworkView;
using net::RpcTarget;

// What a networked component sees of its view when it wakes.
class Probe : public net::NetworkBehaviour {
public:
    // Components built from a template can't be handed a journal before they wake, so they reach
    // it through this static. Awake uses it unchecked: the fixture sets it before a test builds
    // objects and resets it after the base teardown.
    static inline std::vector<std::string>* seen = nullptr;
    // Captures the state of the view at the moment of waking, as "name:id:mine:types". For
    // example, "Body:1002:mine:string,int," means the id, the ownership and two data values were
    // already in place. An object without a view gives "none" and "not".
    void Awake() override {
        NetworkView* v = networkView();
        std::string data;
        if (v)
            for (const auto& value : v->InstantiationData()) data += std::string(value.TypeName()) + ",";
        seen->push_back(gameObject().name() + ":" + (v ? std::to_string(v->ViewID()) : "none") + ":" +
                        (v && v->IsMine() ? "mine" : "not") + ":" + data);
    }
};

class ViewTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Templates name their components by text, so the type must be registered under "Probe"
        // before a template that uses it is built.
        engine::ComponentRegistry::Register<Probe>("Probe");
        Probe::seen = &seen;
        // This template puts a view on the root, with a fixed id, and another on the child,
        // without one, so instantiation has to number both.
        WriteAsset("Hero.prefab.json", R"({"name": "Hero", "components": [
            {"type": "NetworkView", "viewID": 5}, {"type": "Probe"}],
            "children": [{"name": "Body", "components": [{"type": "NetworkView"}, {"type": "Probe"}]}]})");
        WriteAsset("Robot_001.prefab.json", R"({"name": "Robot_001", "components": [{"type": "NetworkView"}]})");
        WriteAsset("Prop.prefab.json", R"({"name": "Prop"})");
    }
    void TearDown() override {
        NetTest::TearDown();
        Probe::seen = nullptr;
    }
    std::vector<std::string> seen;
};

TEST_F(ViewTest, InstantiatedViewsHaveOwnerIdAndDataBeforeAwake) {
    ASSERT_TRUE(MakeRoom());
    // Ids are given to the root first and then the child. Player 1 gets 1001 and 1002 here, and
    // the data passed at the end reaches both views.
    engine::GameObject* hero = Network::Instantiate("Hero", {1, 0, 2}, engine::kQuatIdentity, 0,
                                                    {std::string("skin"), 3});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), "Hero(Clone)");
    EXPECT_EQ(hero->transform().position(), engine::Vec3(1, 0, 2));
    // The template's fixed id is not taken over; each view gets one of the player's range.
    EXPECT_EQ(seen, (std::vector<std::string>{"Hero(Clone):1001:mine:string,int,", "Body:1002:mine:string,int,"}));

    NetworkView* view = NetworkView::Get(*hero);
    EXPECT_EQ(view->OwnerActorNr(), 1);
    EXPECT_EQ(view->Owner(), &Network::LocalPlayer());
    EXPECT_FALSE(view->IsRoomView());
    EXPECT_TRUE(view->WasInstantiated());
    EXPECT_EQ(Network::GetView(1001), view);

    engine::GameObject* second = Network::Instantiate("Hero", {}, engine::kQuatIdentity);
    // The first hero used two ids, one per view, so the next free one is 1003 and not 1002.
    EXPECT_EQ(NetworkView::Get(*second)->ViewID(), 1003);
}

TEST_F(ViewTest, RoomObjectsBelongToNobodyAndAreControlledByTheMaster) {
    ASSERT_TRUE(MakeRoom());
    engine::GameObject* fixed = engine::GameObject::Create("Launcher");
    // Occupies the lowest room id to show that allocation skips ids already in use.
    fixed->AddComponent<NetworkView>()->SetViewID(1);

    engine::GameObject* robot = Network::InstantiateRoomObject("Robot_001", {}, engine::kQuatIdentity);
    ASSERT_NE(robot, nullptr);
    NetworkView* view = NetworkView::Get(*robot);
    EXPECT_EQ(view->ViewID(), 2);  // 1 is taken
    EXPECT_TRUE(view->IsRoomView());
    EXPECT_TRUE(view->IsSceneView());
    // A room object has no owner, yet it still has a controller. That role falls to the master,
    // here the local player, which is why IsMine is true without an owner.
    EXPECT_EQ(view->Owner(), nullptr);
    EXPECT_EQ(view->Controller(), &Network::LocalPlayer());
    EXPECT_TRUE(view->IsMine());

    // Ownership goes to players in the room only.
    EXPECT_TRUE(view->TransferOwnership(Network::LocalPlayer()));
    EXPECT_EQ(view->Owner(), &Network::LocalPlayer());
    // The transfer is refused because no player 7 is in the room, and the previous owner stays in
    // place; a failed transfer doesn't return the object to the room.
    EXPECT_FALSE(view->TransferOwnership(7));
    EXPECT_EQ(view->OwnerActorNr(), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "player 7 is not in the room"));
}

TEST_F(ViewTest, InstantiateNeedsARoomAndATemplate) {
    EXPECT_EQ(Network::Instantiate("Hero", {}, engine::kQuatIdentity), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "not in a room"));

    ASSERT_TRUE(MakeRoom());
    size_t before = E().ObjectCount();
    EXPECT_EQ(Network::Instantiate("Nope/Missing", {}, engine::kQuatIdentity), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no object template at \"Nope/Missing\""));
    // The object count is unchanged, so a missing template leaves nothing half built.
    EXPECT_EQ(E().ObjectCount(), before);

    // A template without a view is built, with an error that nothing can reach it.
    EXPECT_NE(Network::Instantiate("Prop", {}, engine::kQuatIdentity), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "has no NetworkView"));
}

TEST_F(ViewTest, FixedIdsAreUniqueAmongLiveViews) {
    WriteAsset("scenes/build.json", R"({"scenes": ["Lobby"]})");
    WriteAsset("scenes/Lobby.json", R"({"objects": [{"name": "Launcher", "components": [
        {"type": "NetworkView", "viewID": 999}]}]})");
    // Loads at once, without waiting for a frame, so the view can be looked up on the next line.
    ASSERT_TRUE(E().scenes().LoadSceneNow("Lobby"));
    NetworkView* launcher = Network::GetView(999);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->gameObject().name(), "Launcher");
    EXPECT_TRUE(launcher->IsSceneView());
    // No room has been made in this test; offline mode alone makes the local player the master.
    EXPECT_TRUE(launcher->IsMine());  // the master controls scene objects

    engine::GameObject* copy = engine::GameObject::Create("Launcher2");
    auto* other = copy->AddComponent<NetworkView>();
    EXPECT_FALSE(other->SetViewID(999));
    // A refused id leaves the view without one, at 0, so it doesn't share the id or keep a partial
    // claim to it.
    EXPECT_EQ(other->ViewID(), 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "already used by 'Launcher'"));
    EXPECT_FALSE(other->SetViewID(-3));

    engine::Destroy(&launcher->gameObject());
    Frames(1);
    EXPECT_EQ(Network::GetView(999), nullptr);
    // The same call that failed above now succeeds, because the id is released once its holder is
    // really destroyed at the end of the frame.
    EXPECT_TRUE(other->SetViewID(999));
    EXPECT_EQ(Network::GetView(999), other);
}

TEST_F(ViewTest, NetworkDestroyRemovesTheObjectAtTheEndOfTheFrame) {
    ASSERT_TRUE(MakeRoom());
    engine::GameObject* robot = Network::InstantiateRoomObject("Robot_001", {}, engine::kQuatIdentity);
    // The reference turns false when the object is destroyed, which a raw pointer couldn't show.
    engine::Ref<engine::GameObject> ref(robot);
    // Read now, since the view can't be asked for its id after the frame has run.
    int id = NetworkView::Get(*robot)->ViewID();

    EXPECT_TRUE(Network::Destroy(robot));
    EXPECT_TRUE(ref);  // still answers until the frame's destruction point
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Network::GetView(id), nullptr);

    engine::GameObject* plain = engine::GameObject::Create("Plain");
    EXPECT_FALSE(Network::Destroy(plain));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "has no NetworkView"));
    // A frame passes before the lookup, so the test also rules out a destroy that was refused but
    // still queued.
    Frames(1);
    EXPECT_NE(E().FindByName("Plain"), nullptr);
}

// Leaving a room ends the session, not the objects made in it: they stay in the scene with their
// ids and still count as the local player's.
TEST_F(ViewTest, LeavingTheRoomKeepsNetworkObjects) {
    ASSERT_TRUE(MakeRoom());
    engine::GameObject* hero = Network::Instantiate("Hero", {}, engine::kQuatIdentity);
    engine::Ref<engine::GameObject> ref(hero);
    Network::LeaveRoom();
    Frames(1);
    ASSERT_TRUE(ref);
    EXPECT_EQ(Network::GetView(1001), NetworkView::Get(*hero));
    EXPECT_TRUE(NetworkView::Get(*hero)->IsMine());
}

TEST_F(ViewTest, LoadLevelLoadsTheSceneOnTheNextFrame) {
    WriteAsset("scenes/build.json", R"({"scenes": ["Scene_Ui_New", "KorrBasics_Room_30001"]})");
    WriteAsset("scenes/Scene_Ui_New.json", R"({"objects": []})");
    WriteAsset("scenes/KorrBasics_Room_30001.json", R"({"objects": [{"name": "Arena"}]})");
    Network::LoadLevel("KorrBasics_Room_30001");
    // The request is only noted at this point; the current scene stays as it is until the next
    // frame.
    EXPECT_EQ(E().FindByName("Arena"), nullptr);
    Frames(1);
    EXPECT_EQ(E().scenes().GetActiveScene().name, "KorrBasics_Room_30001");
    EXPECT_NE(E().FindByName("Arena"), nullptr);
}

// A hero's state on the stream: string, bool, int, float, byte, in that order.
class HeroState : public engine::Component, public net::NetworkObservable {
public:
    std::string ownerId;
    bool isRobot = false;
    int health = 0;
    float damage = 0;
    net::Byte level = 0;
    // One method serves both directions: the stream's mode decides whether a field is written or
    // filled. Values are matched by position, so reordering, adding or removing a line changes the
    // format for writer and reader alike.
    void OnNetworkSerializeView(NetworkStream& stream, const net::RpcInfo&) override {
        stream.Serialize(ownerId);
        stream.Serialize(isRobot);
        stream.Serialize(health);
        stream.Serialize(damage);
        stream.Serialize(level);
    }
};

TEST_F(ViewTest, SerialisationWritesAndReadsInOrder) {
    // Puts a view and a state component on one object. The view gets no id, as serialising
    // directly to a stream doesn't need one.
    auto makeCopy = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<NetworkView>();
        return go->AddComponent<HeroState>();
    };
    HeroState* owner = makeCopy("Owner");
    HeroState* copy = makeCopy("Copy");
    owner->ownerId = "999999999";
    owner->isRobot = true;
    owner->health = 320;
    owner->damage = 1.5f;
    owner->level = 7;

    NetworkStream out(true);
    // The view passes the stream to the observable component on its object, which appends its five
    // fields, hence the count of 5 below.
    NetworkView::Get(owner->gameObject())->SerializeView(out);
    EXPECT_EQ(out.Count(), 5u);
    NetworkStream in = NetworkStream::ReaderOf(out);
    // The copy still holds its default values here, so the matches below can come only from the
    // stream.
    NetworkView::Get(copy->gameObject())->SerializeView(in);

    EXPECT_EQ(copy->ownerId, "999999999");
    EXPECT_TRUE(copy->isRobot);
    EXPECT_EQ(copy->health, 320);
    EXPECT_EQ(copy->damage, 1.5f);
    EXPECT_EQ(copy->level, 7);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST(NetworkStreamTest, MisreadsAreLoggedAndGiveTheDefault) {
    // There is no fixture in this test to supply a log, so it captures its own.
    engine::LogCapture log;
    NetworkStream out(true);
    out.SendNext(3);
    out.SendNext("x");
    NetworkStream in = NetworkStream::ReaderOf(out);
    // The mismatched value is used up even though the default is returned: the next read gives "x"
    // and not the 3 again. The message numbers values from 1.
    EXPECT_EQ(in.ReceiveNext<float>(-1.0f), -1.0f);  // an int read as a float
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "value 1 is int, read as float"));
    EXPECT_EQ(in.ReceiveNext<std::string>(""), "x");
    EXPECT_EQ(in.ReceiveNext<int>(9), 9);  // past the end
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "read past the end"));

    // The direction is fixed when the stream is made; writing to a reader is logged as an error.
    in.SendNext(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SendNext on a reading stream"));
}

}  // namespace
