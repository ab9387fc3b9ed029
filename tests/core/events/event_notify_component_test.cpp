#include "core/events/EventNotify.h"

#include "support/EngineFixture.h"

#include "engine/GameObject.h"

namespace {

class EventNotifyTest : public testsupport::EngineTest {};

TEST_F(EventNotifyTest, StaticOperationsReachTheSceneInstanceAndDoNothingWithout) {
    int calls = 0;
    core::Callback<int> cb = [&](int v) { calls += v; };
    core::EventNotify::Add(uint16_t{7}, cb);  // no instance yet: nothing
    core::EventNotify::Broadcastmsg(uint16_t{7}, 1);
    EXPECT_EQ(core::EventNotify::BroadcastmsgFun<int>(uint16_t{8}), 0);

    auto* go = engine::GameObject::Create("Events");
    auto* first = go->AddComponent<core::EventNotify>();
    EXPECT_EQ(core::EventNotify::Inst(), first);
    core::EventNotify::Add(uint16_t{7}, cb);
    core::EventNotify::Broadcastmsg(uint16_t{7}, 2);
    EXPECT_EQ(calls, 2);

    // A second component destroys the registered one when it wakes; the next lookup finds it.
    auto* second = engine::GameObject::Create("Events2")->AddComponent<core::EventNotify>();
    Frames(1);
    EXPECT_EQ(core::EventNotify::Inst(), second);
    core::EventNotify::Broadcastmsg(uint16_t{7}, 5);
    EXPECT_EQ(calls, 2);  // the new table has no listeners
}

}  // namespace
