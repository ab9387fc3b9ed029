// The hero's skill set-up: the id list its component receives, the component class by
// ownership, the numbered skill events, the hero passives and the test panel's hooks.

#include <gtest/gtest.h>

#include "battle/manager/BattleFixture.h"
#include "characters/PlayerCtrl.h"
#include "core/json/JsonUtilityPlus.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "match/LaunchManager.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "skills/buffs/BaseHeroPassiveSkill.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/WeaponComponent.h"
#include "skills/events/BaseSkillEvent.h"
#include "skills/script/ParseSkillTxt.h"

namespace {

using characters::PlayerCtrl;
using Ext = match::RoomDataExtensions;

// Every hero here lives in an offline room whose model and weapon tables hold a few known rows.
// Hero() ties the parts together: it writes the player's record into the room, creates the object,
// gives it the matching owner id and lets time run until its set-up is done. Rows a test needs
// beyond these are added inside that test.
class SkillSetupTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        net::Network::SetOfflineMode(true);
        // The room has to exist before a hero is made, because WriteRecord stores the record in
        // CurrentRoom().
        ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
        match::LaunchManager::nowLevel = 1;
        data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
        skills::ParseSkillTxt::Instance().Init();  // as at the battle start: the weapon skills
        // The tables are shared instances, so InitLogout runs before Add to keep rows of an
        // earlier test from mixing with these.
        auto& models = data::RefModelList::Instance();
        models.InitLogout();
        models.Add(R"([{"Id":1,"ModelName":"Hero_001","WeaponId":2,"MoveSkillId":"3001400500000000"},
                       {"Id":5,"ModelName":"Hero_001","WeaponId":5,"MoveSkillId":"3001400500000000"}])");
        // Weapons 1 and 3 name the same skill, so a test that must tell them apart has to look at
        // the row's Id. Model 1 leads to weapon 2 and skill 30000002, model 5 to weapon 5 and
        // skill 30000005.
        auto& weapons = data::RefWeaponList::Instance();
        weapons.InitLogout();
        weapons.Add(
            R"([{"Id":1,"SkillId":"30000003"},{"Id":2,"SkillId":"30000002"},{"Id":3,"SkillId":"30000003"},
                        {"Id":5,"SkillId":"30000005"}])");
    }
    void TearDown() override {
        // The level is static and would otherwise carry over into the next test.
        match::LaunchManager::nowLevel = 0;
        BattleTest::TearDown();
    }
    // Stores a player record as JSON under "ID_" plus the id. The id must therefore equal the one
    // later given to SetOwnerID. Robots go to team 10002, other players to 10001.
    void WriteRecord(const std::string& id, bool robot, int model) {
        match::PlayerPrivateData r;
        r.PlayerID = id;
        r.NickName = "nick-" + id;
        r.isRobot = robot;
        r.ModelId = model;
        r.TeamID = robot ? 10002 : 10001;
        // These three ids open the hero's skill list in this order. The 1001 below ends it, after
        // the weapon skill and the move skill.
        r.RuneSkillIDList = {"3001400100000000", "3002400100000000", "3001400200000000"};
        r.SkillIDList = {1001};
        Ext::SetJson(*net::Network::CurrentRoom(), "ID_" + id,
                     core::JsonUtilityPlus::ToStringForJS(r.ToJson()));
    }
    // Returns a hero that has finished its set-up. The record is written before the object exists,
    // and the owner id and robot flag are set before time advances, so nothing is missing when
    // frames run. A robot is made as a room object, any other hero as the local player's own.
    // InitDown is expected rather than asserted, so a failed set-up is reported and the caller
    // still gets the pointer.
    PlayerCtrl* Hero(const std::string& id, bool robot = false, int model = 1) {
        WriteRecord(id, robot, model);
        engine::GameObject* go =
            robot ? net::Network::InstantiateRoomObject("Heroes/Hero_001", engine::Vec3(0),
                                                        engine::Quat(1, 0, 0, 0))
                  : net::Network::Instantiate("Heroes/Hero_001", engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        auto* pc = go->GetComponent<PlayerCtrl>();
        pc->SetOwnerID(id);
        pc->SetIsRobot(robot);
        // Without gravity the hero does not fall while the tests let time pass.
        pc->Gravity = 0.0f;
        Seconds(0.3);
        EXPECT_TRUE(pc->InitDown);
        return pc;
    }
};

TEST_F(SkillSetupTest, TheComponentGetsSixIdsInOrderAndItsClassByOwnership) {
    PlayerCtrl* hero = Hero("player-1");
    const data::ModelData* model = data::RefModelList::Instance().GetDataByID(1);
    ASSERT_NE(model, nullptr);
    const data::WeaponData* weapon = data::RefWeaponList::Instance().GetDataByID(model->WeaponId);
    ASSERT_NE(weapon, nullptr);
    // WriteRecord leaves WeaponId unset, so the 2 found here has to come from the model row.
    EXPECT_EQ(hero->ppData()->WeaponId, model->WeaponId);
    // For model 1 this is the three rune skills, then 30000002 from weapon 2, then the move skill
    // 3001400500000000, and last the numeric 1001 as text.
    EXPECT_EQ(hero->SkillIdList(),
              (std::vector<std::string>{"3001400100000000", "3002400100000000", "3001400200000000",
                                        weapon->SkillId, model->MoveSkillId, "1001"}));
    auto* component = hero->SkillComponent();
    EXPECT_NE(dynamic_cast<skills::SkillComponent_Normal*>(component), nullptr);
    // The weapon attack resolves: the charge entity holds its charge skill.
    ASSERT_NE(component->SkillEntityCharge(), nullptr);
    ASSERT_NE(component->SkillEntityCharge()->RuneskillData(), nullptr);
    EXPECT_EQ(component->SkillEntityCharge()->RuneskillData()->SkillId(), weapon->SkillId + "_charge");

    // A copy not controlled here (a room object on a client that is not the master) gets the
    // third-party component.
    net::NetworkView* view = net::NetworkView::Get(hero->gameObject());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->TransferOwnership(0));
    net::Network::SetOfflineMode(false);
    ASSERT_FALSE(view->IsMine());
    // Running the set-up again replaces the component, and its class is chosen anew from who
    // controls the view at that moment. Offline mode is switched back straight afterwards, before
    // the checks.
    hero->InitPlayerSkill();
    net::Network::SetOfflineMode(true);
    // This cast must fail too, which shows that the third-party class is not simply a kind of
    // SkillComponent_Normal.
    EXPECT_EQ(dynamic_cast<skills::SkillComponent_Normal*>(hero->SkillComponent()), nullptr);
    EXPECT_NE(dynamic_cast<skills::SkillComponent_Normal_Third*>(hero->SkillComponent()), nullptr);
}

// Two ways for a weapon to be unusable: row 70 exists but names an unknown skill, and id 77 has no
// row at all. Both must leave the hero usable with its other skills.
TEST_F(SkillSetupTest, AWeaponWithoutARowOrAWeaponSkillIsSkippedWithOneError) {
    data::RefWeaponList::Instance().Add(R"([{"Id":70,"SkillId":"39999999"}])");
    data::RefModelList::Instance().Add(
        R"([{"Id":31,"ModelName":"Hero_001","WeaponId":70,"MoveSkillId":"3001400500000000"},
            {"Id":32,"ModelName":"Hero_001","WeaponId":77,"MoveSkillId":"3001400500000000"}])");
    struct Case {
        int model;
        const char* error;
    };
    for (const Case& c :
         {Case{31, "names skill 39999999, which is no weapon skill"}, Case{32, "no row with id 77"}}) {
        // Cleared for each case, so the counts below concern this hero alone.
        log->Clear();
        PlayerCtrl* hero = Hero("player-" + std::to_string(c.model), false, c.model);
        EXPECT_EQ(hero->SkillIdList().size(), 5u);  // no weapon skill among them
        // Counting the lines, rather than just looking for one, catches a set-up that reports the
        // same weapon twice.
        int weaponErrors = 0;
        for (const auto& line : log->Lines())
            weaponErrors +=
                line.level == engine::LogLevel::Error && line.text.find("WeaponList") != std::string::npos;
        EXPECT_EQ(weaponErrors, 1) << c.model;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error)) << c.model;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, hero->OwnerID())) << c.model;
        // Either outcome is accepted: no charge entity, or one that holds no skill.
        const skills::SkillEntity_Charge* charge = hero->SkillComponent()->SkillEntityCharge();
        EXPECT_TRUE(!charge || !charge->RuneskillData()) << c.model;
    }
}

TEST_F(SkillSetupTest, NumberedSkillEventsAreMadeOncePerIdByTheirClass) {
    PlayerCtrl* hero = Hero("player-1");
    struct Case {
        int id;
        bool (*is)(const engine::Component*);
    };
    // The typed null pointer serves to deduce T and is never read. The unary plus turns the
    // captureless inner lambda into a plain function pointer, which is what Case stores.
    auto is = []<class T>(T*) {
        return +[](const engine::Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    };
    // Several ids share a class, such as 1001 and 9007, or 2003 and 7001, so the id is checked
    // separately through SkillId().
    const Case cases[] = {
        {1001, is((skills::SkillEvent_Shot*)nullptr)},
        {9007, is((skills::SkillEvent_Shot*)nullptr)},
        {1101, is((skills::SkillEvent_CircleSK*)nullptr)},
        {7005, is((skills::SkillEvent_CircleSK*)nullptr)},
        {6003, is((skills::SkillEvent_OnlyEffectSK*)nullptr)},
        {2008, is((skills::SkillEvent_ContinueSK*)nullptr)},
        {1002, is((skills::SkillEvent_ID1002*)nullptr)},
        {1007, is((skills::SkillEvent_ID1007*)nullptr)},
        {2003, is((skills::SkillEvent_ID2003*)nullptr)},
        {7001, is((skills::SkillEvent_ID2003*)nullptr)},
        {4001, is((skills::SkillEvent_ID4001*)nullptr)},
        {6002, is((skills::SkillEvent_ID6002*)nullptr)},
        {6006, is((skills::SkillEvent_ID6006*)nullptr)},
        {6008, is((skills::SkillEvent_ID6008*)nullptr)},
    };
    for (const Case& c : cases) {
        hero->InitBaseEventWithID(c.id);
        ASSERT_TRUE(hero->baseSkillEventDic.count(c.id)) << c.id;
        EXPECT_TRUE(c.is(hero->baseSkillEventDic[c.id].Get())) << c.id;
        EXPECT_EQ(dynamic_cast<skills::BaseSkillEvent*>(hero->baseSkillEventDic[c.id].Get())->SkillId(),
                  c.id);
    }
    // Neither a repeated id nor a refused one may add a component, so the count must stay as it is
    // here.
    const size_t before = hero->gameObject().GetComponents<skills::BaseSkillEvent>().size();
    hero->InitBaseEventWithID(6003);
    for (int refused : {3004, 1006, 80009, 0}) hero->InitBaseEventWithID(refused);
    EXPECT_EQ(hero->gameObject().GetComponents<skills::BaseSkillEvent>().size(), before);
    EXPECT_FALSE(hero->baseSkillEventDic.count(80009));

    // 80009 gets its event only through the hero passive.
    hero->InitBaseHeroPassiveSkillByID(80009);
    auto* passive = dynamic_cast<skills::HeroPassive_80009*>(hero->baseHeroPassiveSkill.Get());
    ASSERT_NE(passive, nullptr);
    EXPECT_EQ(passive->PassiveId(), 80009);
    EXPECT_EQ(passive->Hero(), hero);
    ASSERT_TRUE(hero->baseSkillEventDic.count(80009));
    EXPECT_NE(dynamic_cast<skills::SkillEvent_CircleSK*>(hero->baseSkillEventDic[80009].Get()), nullptr);
    hero->InitBaseHeroPassiveSkillByID(80002);
    EXPECT_FLOAT_EQ(hero->beanCollectorRadius, 2.275f);
}

TEST_F(SkillSetupTest, TheWeaponTestHookServesTheLocalHeroAndDropsBadIds) {
    PlayerCtrl* hero = Hero("player-1");
    PlayerCtrl* robot = Hero("999999999", true);
    // Taken as a copy, to compare with the list after the refused change.
    const std::vector<std::string> robotIds = robot->SkillIdList();
    robot->TestChangeSkill({"3"});
    EXPECT_EQ(robot->SkillIdList(), robotIds);

    // This bonus acts as a marker: an accepted weapon change clears it to 0, while a refused one
    // must leave it at 0.5.
    auto addition = std::make_shared<skills::BufferAddition>();
    addition->SkillDamagePer = 0.5f;
    hero->TotalAddition().AddProperty(addition);
    // In turn: no id, no number, a number with a trailing letter, an id without a row, and a
    // number too large for a 32-bit int.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {"x"}, {"3x"}, {"99"}, {"99999999999999"}}) {
        hero->TestChangeSkill(bad);
        EXPECT_FLOAT_EQ(hero->TotalAddition().Add().SkillDamagePer, 0.5f);  // nothing was cleared
    }
    hero->TestChangeSkill({"3"});
    EXPECT_FLOAT_EQ(hero->TotalAddition().Add().SkillDamagePer, 0.0f);
    EXPECT_EQ(hero->ppData()->WeaponId, 3);
    ASSERT_NE(hero->WponComponent()->WponData(), nullptr);
    // The new weapon's skill comes first, followed by the second rune skill of the record; the
    // other ids are gone.
    EXPECT_EQ(hero->SkillIdList(), (std::vector<std::string>{"30000003", "3002400100000000"}));

    // One bad id refuses the whole list, even though the first id is valid.
    hero->SyncTestSkill({"3001400100000000", "not-a-skill"});
    EXPECT_EQ(hero->SkillIdList(), (std::vector<std::string>{"30000003", "3002400100000000"}));
    // With valid ids the list is replaced as given. No weapon row of the fixture names 30000004,
    // so a row is not required here.
    hero->SyncTestSkill({"30000004", "3001400100000000"});
    EXPECT_EQ(hero->SkillIdList(), (std::vector<std::string>{"30000004", "3001400100000000"}));
}

// Model 5 would give weapon 5, so finding row 1 proves that the guide room overrides the model.
// Room type and level are set before Hero(), as the weapon is chosen during set-up.
TEST_F(SkillSetupTest, GuideRoomRobotsCarryWeaponOne) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaGuide);
    match::LaunchManager::nowLevel = 0;
    PlayerCtrl* robot = Hero("999999999", true, 5);
    ASSERT_NE(robot->WponComponent(), nullptr);
    ASSERT_NE(robot->WponComponent()->WponData(), nullptr);
    EXPECT_EQ(robot->WponComponent()->WponData()->Id, 1);
    robot->WponComponent()->Clear();
    EXPECT_NE(robot->WponComponent()->WponData(), nullptr);  // Clear keeps the row
}

// Runs without the fixture and adds to the shared table, hence ids that the other tests do not
// use. The second Init shows that an unknown id drops the row held before instead of keeping it.
TEST(WeaponComponentTest, TheFirstRowOfAnIdWins) {
    auto& weapons = data::RefWeaponList::Instance();
    weapons.Add(R"([{"Id":61,"SkillId":"30000004"},{"Id":61,"SkillId":"30000005"}])");
    skills::WeaponComponent w;
    w.Init(nullptr, 61);
    ASSERT_NE(w.WponData(), nullptr);
    EXPECT_EQ(w.WponData()->SkillId, "30000004");
    w.Init(nullptr, 62);
    EXPECT_EQ(w.WponData(), nullptr);
}

}  // namespace
