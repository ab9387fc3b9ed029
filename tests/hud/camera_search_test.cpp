// The auto-aim search: the radius min(dis, 12) taken strictly, who is skipped (no
// character, the hero itself, the dead, the invisible, its own side), ties to the earlier
// record, and the aim node turned at its own height or back to the model's facing. It
// listens on the hero's SearchEnemy message once it has started.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "engine/GameObject.h"
#include "hud/SearchSystem.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"

namespace {

class Fighter : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
};

class SearchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        net::Network::SetOfflineMode(true);
        room = engine::GameObject::Create("Room")->AddComponent<match::RoomDataManager>();
        engine::GameObject* go = engine::GameObject::Create("Hero");
        hero = go->AddComponent<characters::PlayerCtrl>();
        hero->SetOwnerID("100000");
        hero->SetIsRobot(true);  // a bare hero: its set-up waits for a battle scene that never comes
        hero->ppData()->TeamID = 1;
        hero->Init();
        body = engine::GameObject::Create("Body", &go->transform());
        hero->characterAni = body;
        aim = engine::GameObject::Create("Aim", &go->transform());
        aim->transform().SetLocalPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
        room->AddGamePlayer(hero);
        search = aim->AddComponent<hud::SearchSystem>();
        search->BeginSearch(hero, &aim->transform());
    }
    Fighter* Enemy(const std::string& id, engine::Vec3 pos, int team = 2) {
        engine::GameObject* go = engine::GameObject::Create(id);
        auto* c = go->AddComponent<Fighter>();
        c->SetOwnerID(id);
        c->ppData()->TeamID = team;
        c->ppData()->BaseCtrl = c;
        go->transform().SetPosition(pos);
        room->AddGamePlayer(c);
        return c;
    }
    match::RoomDataManager* room = nullptr;
    characters::PlayerCtrl* hero = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* aim = nullptr;
    hud::SearchSystem* search = nullptr;
};

TEST_F(SearchTest, RadiusIsTheDistanceCappedAtTwelveAndItsEdgeIsNotTaken) {
    struct Case {
        float dis;
        float enemyX;
        bool found;
    };
    const Case cases[] = {
        {5.0f, 4.99f, true},   {5.0f, 5.0f, false},    // exactly at the radius: not taken
        {20.0f, 11.99f, true}, {20.0f, 12.0f, false},  // above 12 the radius is 12
        {20.0f, 15.0f, false}, {0.0f, 0.5f, false},
    };
    Fighter* enemy = Enemy("200001", engine::Vec3(0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dis << " " << c.enemyX);
        // Height does not count: only the ground plane.
        enemy->transform().SetPosition(engine::Vec3(c.enemyX, 7.0f, 0.0f));
        EXPECT_EQ(search->GetTarget(c.dis), c.found ? &enemy->transform() : nullptr);
    }
}

TEST_F(SearchTest, SkipsTheHeroItselfFriendsTheDeadTheInvisibleAndRecordsWithoutCharacter) {
    hero->transform().SetPosition(engine::Vec3(1.0f, 0.0f, 1.0f));
    auto orphan = std::make_shared<match::PlayerPrivateData>();
    orphan->PlayerID = "gone";
    room->GetAllPlayerData().push_back(orphan);
    Fighter* friendly = Enemy("200001", engine::Vec3(1.5f, 0.0f, 1.0f), 1);
    Fighter* dead = Enemy("200002", engine::Vec3(1.6f, 0.0f, 1.0f));
    dead->health = 0;
    Fighter* hidden = Enemy("200003", engine::Vec3(1.7f, 0.0f, 1.0f));
    hidden->SetStateCount(characters::PlayerState::Invisible, 1);
    Fighter* far = Enemy("200004", engine::Vec3(4.0f, 0.0f, 1.0f));
    EXPECT_EQ(search->GetTarget(10.0f), &far->transform());
    (void)friendly;
    hidden->SetStateCount(characters::PlayerState::Invisible, 0);
    EXPECT_EQ(search->GetTarget(10.0f), &hidden->transform());
    // Two at the same distance: the earlier record, whichever side it is on.
    Fighter* twin = Enemy("200005", engine::Vec3(0.5f, 0.0f, 1.0f));
    hidden->transform().SetPosition(engine::Vec3(1.5f, 0.0f, 1.0f));
    EXPECT_EQ(search->GetTarget(10.0f), &hidden->transform());
    twin->transform().SetPosition(engine::Vec3(1.0f, 0.0f, 1.5f));
    hidden->transform().SetPosition(engine::Vec3(1.0f, 0.0f, 0.5f));
    EXPECT_EQ(search->GetTarget(10.0f), &hidden->transform());
    twin->transform().SetPosition(engine::Vec3(1.0f, 0.0f, 1.499f));
    EXPECT_EQ(search->GetTarget(10.0f), &twin->transform());
}

TEST_F(SearchTest, SearchMessageTurnsTheAimNodeAtItsOwnHeightOrBackToTheModel) {
    Frames(1);  // the component starts and listens
    body->transform().SetEulerAngles(engine::Vec3(0.0f, 135.0f, 0.0f));
    hero->lastDir = engine::Vec2(0.5f, 0.5f);
    Fighter* enemy = Enemy("200001", engine::Vec3(3.0f, 4.0f, 0.0f));
    hero->Notify()->broadcast(core::FightMsg::SearchEnemy, 8.0f);
    EXPECT_EQ(search->LastTarget(), &enemy->transform());
    EXPECT_EQ(hero->lastDir, engine::Vec2(0.0f));
    const engine::Vec3 f = aim->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);

    // Out of reach: the aim node takes the model's rotation; the direction is kept.
    hero->lastDir = engine::Vec2(0.5f, 0.5f);
    hero->Notify()->broadcast(core::FightMsg::SearchEnemy, 2.0f);
    EXPECT_EQ(search->LastTarget(), nullptr);
    EXPECT_EQ(hero->lastDir, engine::Vec2(0.5f, 0.5f));
    EXPECT_NEAR(aim->transform().eulerAngles().y, 135.0f, 1e-3f);

    // Once the component is gone the message reaches nobody.
    engine::Destroy(search);
    Frames(1);
    EXPECT_EQ(hero->Notify()->CallbackCount(core::FightMsg::SearchEnemy), 0);
    hero->Notify()->broadcast(core::FightMsg::SearchEnemy, 8.0f);
}

}  // namespace
