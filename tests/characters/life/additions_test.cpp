// The hero's own additions (model, powers), its wings, and what a change of master does to
// robots and to the local hero.

#include <gtest/gtest.h>

#include "HeroFixture.h"
#include "data/tables/RefTables.h"
#include "engine/physics/Rigidbody.h"
#include "skills/buffs/BufferAddition.h"

namespace {

using characters::PlayerCtrl;
using characters::PowerType;

// Adds nothing to HeroTest but a suite name. Except in the last test, a hero is made with Hero,
// SetUpAll runs its set-up to the end, and only then are additions, wings or components read. The
// last test puts a master switch in the middle of that order.
class AdditionsTest : public herotest::HeroTest {};

TEST_F(AdditionsTest, ModelAdditionsAreRegisteredOnceAndSetHealthAndSpeed) {
    PlayerCtrl* hero = Hero("player-1", false, 20);
    SetUpAll();
    skills::BufferAddition& own = hero->PowerAddition();
    EXPECT_FLOAT_EQ(own.PlayerSpeedPer, 0.2f);
    EXPECT_FLOAT_EQ(own.PlayerHpPer, 0.6f);
    EXPECT_FLOAT_EQ(own.AddSkillDamage, 0.6f);
    // (1 + 0.6) x 200 in a lava room.
    EXPECT_EQ(hero->maxHealth(), 320);
    // Set-up has already registered the model's additions, so these are repeat runs. The total
    // must stay at 0.6; an addition stacked again on each run would give 1.2 and then 1.8.
    hero->CalculateCustomAdd_Player();
    hero->CalculateCustomAdd_Player();
    EXPECT_FLOAT_EQ(hero->TotalAddition().Add().PlayerHpPer, 0.6f);
}

TEST_F(AdditionsTest, PowersSetOneFieldEach) {
    PlayerCtrl* hero = Hero("player-1", false, 1);
    SetUpAll();
    const data::RefPowerList& powers = data::RefPowerList::Instance();
    // Taking front() of an empty list is undefined, so an empty table must stop the test here.
    ASSERT_GT(powers.Count(), 0);
    const data::PowerData& row = powers.refList.front();
    // The pointer to member lets one loop read a different field of the additions for each power
    // type.
    struct Case {
        PowerType type;
        float skills::BufferAddition::*field;
        float expected;
    };
    const Case byRow[] = {
        {PowerType::Size, &skills::BufferAddition::AddSkillSize, row.Size},
        {PowerType::Range, &skills::BufferAddition::AddSkillRange, row.Range},
        {PowerType::Damage, &skills::BufferAddition::AddSkillDamage, row.Damage},
        {PowerType::Thrust, &skills::BufferAddition::AddSkillThrust, row.Thrust},
        {PowerType::Speed, &skills::BufferAddition::AddSkillSpeed, row.Speed},
    };
    for (const Case& c : byRow) {
        hero->AddPower(row.Id, c.type);
        EXPECT_FLOAT_EQ(hero->PowerAddition().*c.field, c.expected) << static_cast<int>(c.type);
    }
    // Damage was already set from the table row, yet 0.4 itself is expected and not row.Damage
    // plus 0.4: a power given by value replaces what the field held.
    const Case byValue[] = {
        {PowerType::Damage, &skills::BufferAddition::AddSkillDamage, 0.4f},
        {PowerType::MoveSpeed, &skills::BufferAddition::PlayerSpeedPer, 0.25f},
        {PowerType::Hp, &skills::BufferAddition::PlayerHpPer, 0.7f},
    };
    for (const Case& c : byValue) {
        hero->AddPower(c.type, c.expected);
        EXPECT_FLOAT_EQ(hero->PowerAddition().*c.field, c.expected) << static_cast<int>(c.type);
    }
    // Types a form does not name, and a power with no row, change nothing.
    const skills::BufferAddition before = hero->PowerAddition();
    // The snapshot above is a copy, so it still holds row.Size, 0.7 for health and 0.4 for damage
    // after these calls.
    hero->AddPower(PowerType::Size, 9.0f);
    hero->AddPower(row.Id, PowerType::Hp);
    hero->AddPower(-5, PowerType::Damage);
    EXPECT_FLOAT_EQ(hero->PowerAddition().AddSkillSize, before.AddSkillSize);
    EXPECT_FLOAT_EQ(hero->PowerAddition().PlayerHpPer, before.PlayerHpPer);
    EXPECT_FLOAT_EQ(hero->PowerAddition().AddSkillDamage, before.AddSkillDamage);
}

TEST_F(AdditionsTest, WingsFollowTheProfileAndSitOnTheBack) {
    struct Case {
        int wingsId;
        const char* model;  // empty: no wings
    };
    const Case cases[] = {{0, ""}, {2, "Wings_002"}, {99, ""}};
    int n = 0;
    for (const Case& c : cases) {
        // The profile must hold this case's id before the hero is made, because the wings come
        // from its set-up.
        data::GameDataManager::SetPlayerCurrWingsId(c.wingsId);
        // A new id for each case (player-1, player-2, player-3) gives each hero its own room
        // record. Earlier heroes stay in the list, so SetUpAll checks them again.
        PlayerCtrl* hero = Hero("player-" + std::to_string(++n), false, 1);
        SetUpAll();
        engine::GameObject* wings = hero->wingsObj.Get();
        if (!*c.model) {
            EXPECT_EQ(wings, nullptr) << c.wingsId;
            continue;
        }
        ASSERT_NE(wings, nullptr) << c.wingsId;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // object's name may carry a suffix.
        EXPECT_EQ(wings->name().rfind(c.model, 0), 0u) << wings->name();
        ASSERT_NE(wings->transform().parent(), nullptr);
        EXPECT_EQ(wings->transform().parent()->gameObject().name(), "WingsRoot");
        // Heroes from earlier cases are still in the scene, so the parent's name alone would not
        // prove that the wings sit on this hero.
        EXPECT_TRUE(wings->transform().IsChildOf(hero->transform()));
        EXPECT_FLOAT_EQ(wings->transform().localScale().x, 0.5f);
        EXPECT_EQ(wings->layer(), 0);
    }
}

TEST_F(AdditionsTest, AMasterSwitchMovesRobotsAndLeavesHumansAlone) {
    PlayerCtrl* hero = Hero("player-1", false, 1);
    PlayerCtrl* robot = Hero("123456789", true, 2);
    SetUpAll();
    ASSERT_NE(hero->SkillComponent(), nullptr);
    ASSERT_NE(robot->AiComponent(), nullptr);
    // These pointers are kept for comparison after the switch: a component that was removed and
    // built again would normally show up as a different address.
    const auto* heroSkills = hero->SkillComponent();
    const auto* heroWeapon = hero->WponComponent();

    // Another client became the master: the robot stops being driven here.
    net::Player other(2, false);
    hero->OnMasterClientSwitched(other);
    robot->OnMasterClientSwitched(other);
    Frames(2);
    EXPECT_EQ(robot->AiComponent(), nullptr);
    EXPECT_EQ(robot->SkillComponent(), nullptr);
    EXPECT_EQ(robot->WponComponent(), nullptr);
    EXPECT_EQ(hero->SkillComponent(), heroSkills);
    EXPECT_EQ(hero->WponComponent(), heroWeapon);

    // This client is the master again: the robot's AI is rebuilt and it may move.
    robot->moveSpeed = 0.0f;
    robot->OnMasterClientSwitched(net::Network::LocalPlayer());
    Frames(2);
    EXPECT_NE(robot->AiComponent(), nullptr);
    EXPECT_NE(robot->WponComponent(), nullptr);
    // The speed was zeroed just before the switch, so a match here means the switch wrote the
    // default back.
    EXPECT_FLOAT_EQ(robot->moveSpeed, robot->moveSpeedDefault);
    EXPECT_EQ(hero->SkillComponent(), heroSkills);
}

TEST_F(AdditionsTest, ASwitchBeforeTheSetUpWaitsForIt) {
    Hero("player-1", false, 1);
    PlayerCtrl* robot = Hero("123456789", true, 2);
    net::Player other(2, false);
    Frames(1);
    // One frame is too early for the set-up to be done. The switch has to be remembered until
    // then; if it were dropped, the finished robot would keep an AI on a client that is not the
    // master.
    robot->OnMasterClientSwitched(other);
    SetUpAll();
    Frames(2);
    // A failed ASSERT inside SetUpAll returns only from that helper and the test goes on, so the
    // flag is checked again here.
    EXPECT_TRUE(robot->InitDown);
    EXPECT_EQ(robot->AiComponent(), nullptr);
}

}  // namespace
