// State, control and motion buffs on set-up heroes with real movers: counted states, the
// shared collision switch, the interrupted share, the knock-back's strength and reach, the
// haul that stops before a wall, the flash's step-back and the haul's invincibility.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "BuffFixture.h"
#include "data/profile/GameDataManager.h"
#include "engine/physics/Physics.h"
#include "skills/buffs/BuffControl.h"
#include "skills/script/SkillHelper.h"

namespace {

using bufftest::Effect;
using characters::PlayerState;
using T = skills::SkillEffectType;

// Puts control and motion buffs on three heroes and checks the counters, positions and collision
// settings they leave behind. Add builds a buff through the factory and hands it to the
// character's manager; frames then run it until it ends or is interrupted. States are counted, so
// overlapping buffs each hold a share and must give back exactly that share. Physics queries see
// moved objects only after SyncTransforms, which is why tests that place walls or blocks call it
// before adding the buff.
class ControlBuffTest : public bufftest::BuffTest {
protected:
    void SetUp() override {
        BuffTest::SetUp();
        hero = Hero("player-1", false);
        robot = Hero("999999999", true, 1);
        shooter = Hero("999999998", true, 10);
        SetUpAll();
        // Runs after SetUpAll, so the health of 200 stands whatever the set-up assigned.
        for (characters::PlayerCtrl* h : {hero, robot, shooter}) {
            h->TestAI = true;
            h->ppData()->playerMaxHealth = 200;
            h->health = 200;
        }
        // Hero and robot share x = 0 and stand ten units apart along z, while the shooter is well
        // off to the side. Several expected positions below depend on these places.
        hero->transform().SetPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
        robot->transform().SetPosition(engine::Vec3(0.0f, 1.0f, 10.0f));
        shooter->transform().SetPosition(engine::Vec3(20.0f, 1.0f, 20.0f));
        engine::Physics::SyncTransforms();
    }
    // Returns null when the factory refuses the buff. Otherwise the manager owns it and the
    // pointer is only for looking: it must not be used once the buff may have ended.
    skills::BuffBase* Add(characters::CharacterBaseCtrl& c, const std::string& id,
                          const skills::SkillEffect& e) {
        auto b = skills::SkillHelper::CreateBuff(&c, id, e);
        skills::BuffBase* raw = b.get();
        if (b) c.BuffManager().AddBuff(std::move(b));
        return raw;
    }
    // The distance a knock-back of that thrust from the west pushes the robot.
    float Knock(float thrust, const std::string& from, int guideRoom = 0) {
        // Clears old buffs and returns the robot to x = 0, so the x returned at the end is the
        // distance pushed.
        robot->BuffManager().RemoveAllBuff(true);
        robot->transform().SetPosition(engine::Vec3(0.0f, 1.0f, 10.0f));
        auto e = Effect(T::WarlockShove, thrust, 1.0f, 0.0001f);
        e.shoterID = from;
        // The push comes from x = -5 at the robot's own z, so the movement runs along +x.
        e.targetPos = engine::Vec3(-5.0f, 0.0f, 10.0f);
        if (guideRoom) data::GameDataManager::SetRoomType(data::RoomType::LavaGuide);
        skills::BuffBase* b = Add(*robot, from + "_57_1", e);
        // The room type is global and is put back at once. The tutorial's lower strength still
        // shows in the value read next, so it is settled when the buff is created and added.
        data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
        // Read before time passes, because the buff is gone after its one second. A refused buff
        // leaves -1.
        value = b ? b->BuffValue() : -1.0f;
        Seconds(1.2);
        EXPECT_FALSE(robot->BuffManager().IsBuffExistByType(T::WarlockShove));
        return robot->transform().position().x;
    }
    characters::PlayerCtrl* hero = nullptr;
    characters::PlayerCtrl* robot = nullptr;
    characters::PlayerCtrl* shooter = nullptr;
    // The strength used by the latest Knock, kept beside the distance it returns.
    float value = 0.0f;
};

TEST_F(ControlBuffTest, StateTimersCountOverlapsIncludingJumpShieldAndHonor) {
    for (T t : {T::Freeze, T::Jump, T::Shield, T::Honor, T::Stun}) {
        // The state to count is taken from the buff's own mapping, so the loop can treat all five
        // types alike.
        const PlayerState s = skills::BuffJustTimer::StateOf(t);
        Add(*robot, "a", Effect(t, 0.0f, 0.5f));
        Add(*robot, "b", Effect(t, 0.0f, 1.0f));
        EXPECT_EQ(State(*robot, s), 2) << static_cast<int>(t);
        // At 0.6 s the first buff (0.5 s) has ended and the second (1.0 s) has not, so one share
        // remains; at 1.1 s both are gone.
        Seconds(0.6);
        EXPECT_EQ(State(*robot, s), 1) << "the later one still holds it: " << static_cast<int>(t);
        Seconds(0.5);
        EXPECT_EQ(State(*robot, s), 0) << static_cast<int>(t);
    }
    // A death while a permanent buff runs clears the counters; its later end stays at 0.
    Add(*robot, "p", Effect(T::Freeze, 0.0f, -1.0f));
    // Resets the counters while the buff is still in the list. Its removal afterwards takes its
    // share back again, and the count must stop at 0 and not reach -1.
    robot->RefreshPlayerStateTo(PlayerState::Normal);
    robot->BuffManager().RemoveAllBuff(true);
    EXPECT_EQ(State(*robot, PlayerState::Freeze), 0);
}

TEST_F(ControlBuffTest, AJumpEndingInASprintKeepsCharactersApart) {
    // The collision switch belongs to the pair of layers, not to one character, so two buffs that
    // both need it must not release it for each other. The jump ends at 0.5 s and the sprint at
    // 1.0 s.
    const int layer = engine::Layer::Player;
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(layer, layer));
    Add(*robot, "j_14", Effect(T::Jump, 0.0f, 0.5f));
    Add(*robot, "s_11", Effect(T::Sprint, 0.0f, 1.0f, 0.1f));
    Seconds(0.6);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(layer, layer)) << "the sprint still runs";
    Seconds(0.5);
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(layer, layer));
}

TEST_F(ControlBuffTest, AnInterruptedVacuumEndsOnlyItsShare) {
    for (T t : {T::Vacuum, T::Invisible}) {
        const PlayerState s = skills::BuffJustTimer::StateOf(t);
        skills::BuffBase* first = Add(*hero, "v1", Effect(t, 0.0f, 5.0f));
        Add(*hero, "v2", Effect(t, 0.0f, 5.0f));
        // Two vacuums count 2; interrupting one leaves 1, and the interruption by type then ends
        // the rest.
        first->Interrupt();
        EXPECT_EQ(State(*hero, s), 1) << static_cast<int>(t);
        hero->BuffManager().InterruptBuffByType(t);
        EXPECT_EQ(State(*hero, s), 0) << static_cast<int>(t);
        // The return to Normal is counted once, although two buffs ended.
        EXPECT_EQ(State(*hero, PlayerState::Normal), 1);
    }
}

TEST_F(ControlBuffTest, TheKnockBackIsCappedScaledByRobotsAndReachesInProportion) {
    // A human's thrust of 30 is cut to 24; this distance is kept for the comparison below.
    const float human = Knock(30.0f, hero->OwnerID());
    EXPECT_FLOAT_EQ(value, 24.0f);
    Knock(30.0f, hero->OwnerID(), 1);
    EXPECT_FLOAT_EQ(value, 12.0f) << "the tutorial room";
    Knock(30.0f, shooter->OwnerID());
    EXPECT_FLOAT_EQ(value, 18.0f) << "a robot of model 10 pushes 0.6 of the thrust";
    // 50 times 0.6 is 30, which the cap brings to 24. Capping first would give 14.4.
    Knock(50.0f, shooter->OwnerID());
    EXPECT_FLOAT_EQ(value, 24.0f) << "scaled first, then capped";
    Knock(10.0f, "nobody");
    EXPECT_FLOAT_EQ(value, 10.0f) << "no shooter in the room: no robot factor";
    const float six = Knock(6.0f, hero->OwnerID());
    const float twelve = Knock(12.0f, hero->OwnerID());
    // Makes sure there was a real push before it is used as a divisor.
    EXPECT_GT(six, 0.5f);
    EXPECT_NEAR(twelve / six, 2.0f, 0.05f);
    // The ratio is 24 to 6, so the distance follows the capped strength; an uncapped 30 would give
    // 5.
    EXPECT_NEAR(human / six, 4.0f, 0.1f);
    EXPECT_EQ(State(*robot, PlayerState::Shoving), 0);
}

TEST_F(ControlBuffTest, AHaulStopsOneUnitShortOfAWall) {
    // The wall is one unit thick around x = 5, so its near face is at 4.5, and stopping one unit
    // short of it gives 3.5. The target at x = 10 lies behind it.
    Wall(engine::Vec3(5.0f, 1.0f, 10.0f));
    engine::Physics::SyncTransforms();
    auto e = Effect(T::Haul, 5.0f, 10.0f, 0.0f);
    e.targetPos = engine::Vec3(10.0f, 0.0f, 10.0f);
    Add(*robot, "h_15", e);
    EXPECT_EQ(State(*robot, PlayerState::Haul), 1);
    Seconds(3.0);
    // The haul had ten seconds to run, so after three it is the wall that ended it, not its time.
    EXPECT_FALSE(robot->BuffManager().IsBuffExistByType(T::Haul));
    EXPECT_NEAR(robot->transform().position().x, 3.5f, 0.1f);
    EXPECT_EQ(State(*robot, PlayerState::Haul), 0);
}

TEST_F(ControlBuffTest, AHaulToAPositionTakesItsInvincibilityAlongWhenItEnds) {
    // The caster cannot move: the haul ends at once, and the invincibility arriving after it is refused.
    Add(*robot, "f_4", Effect(T::Freeze, 0.0f, 5.0f));
    auto haul = Effect(T::HaulToPosition, 5.0f, 5.0f, 0.0f);
    // The shared skill id ties the invincibility to the haul.
    haul.skillId = "900";
    haul.targetPos = engine::Vec3(0.0f, 0.0f, 20.0f);
    // A time of -1 has no end of its own, so this buff depends on the haul to finish it.
    auto guard = Effect(T::Invincible, 0.0f, -1.0f);
    guard.skillId = "900";
    Add(*robot, "900_48", haul);
    EXPECT_EQ(Add(*robot, "900_5", guard), nullptr);
    EXPECT_EQ(State(*robot, PlayerState::Invincible), 0);
    // Removes the freeze too, so the same haul can now move the robot.
    robot->BuffManager().RemoveAllBuff(true);
    // It moves: the guard runs with it and ends when the owner dies mid-haul.
    Add(*robot, "900_48", haul);
    EXPECT_NE(Add(*robot, "900_5", guard), nullptr);
    Frames(5);
    EXPECT_EQ(State(*robot, PlayerState::Invincible), 1);
    // Death is noticed on the next frame: the haul ends there and takes the invincibility with it.
    robot->SetHasDead(true);
    Frames(1);
    EXPECT_FALSE(robot->BuffManager().IsBuffExistByType(T::HaulToPosition));
    EXPECT_EQ(State(*robot, PlayerState::Invincible), 0);
    robot->SetHasDead(false);
}

TEST_F(ControlBuffTest, AFlashStepsBackFromObstaclesAndStaysWhenNoColumnIsFree) {
    auto flash = Effect(T::Flash, 4.0f, 1.0f);
    const engine::Vec3 start = hero->transform().position();
    // Uses the facing of the character model when there is one, otherwise that of the body. Height
    // is dropped so that the expected landing point stays level with the start.
    const engine::Vec3 forward = [&] {
        engine::Vec3 f = hero->characterAni.Get() ? hero->characterAni.Get()->transform().forward()
                                                  : hero->transform().forward();
        f.y = 0.0f;
        return f;
    }();
    Add(*hero, "fl", flash);
    EXPECT_NEAR(glm::distance(hero->transform().position(), start + forward * 4.0f), 0.0f, 1e-3f);
    EXPECT_FALSE(hero->BuffManager().IsBuffExistByType(T::Flash)) << "the owner's client ends it at once";
    // A block over the landing point: the flash lands short of it.
    hero->transform().SetPosition(start);
    engine::GameObject* block = engine::GameObject::Create("Block");
    block->SetLayer(engine::Layer::AirWall);
    auto* box = block->AddComponent<engine::BoxCollider>();
    box->SetSize(engine::Vec3(2.0f, 2.0f, 2.0f));
    // Two units wide and centred four units ahead, the block begins about three units from the
    // start, hence the upper limit below. The lower limit shows that the flash was shortened, not
    // cancelled.
    block->transform().SetPosition(start + forward * 4.0f);
    engine::Physics::SyncTransforms();
    Add(*hero, "fl2", flash);
    const float moved = glm::distance(hero->transform().position(), start);
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 3.0f);
    // Blocked all the way: the hero stays.
    hero->transform().SetPosition(start);
    // Twenty units wide around the same centre, the block also covers the start, so no step back
    // finds a free place.
    box->SetSize(engine::Vec3(20.0f, 2.0f, 20.0f));
    engine::Physics::SyncTransforms();
    Add(*hero, "fl3", flash);
    EXPECT_NEAR(glm::distance(hero->transform().position(), start), 0.0f, 1e-4f);
}

TEST_F(ControlBuffTest, ShovesAndSwapsWithoutAShooterInTheRoomDoNotMove) {
    const engine::Vec3 at = robot->transform().position();
    auto shove = Effect(T::Shove, 5.0f, 1.0f, 0.0f);
    shove.shoterID = "nobody";
    Add(*robot, "n_6", shove);
    auto swap = Effect(T::ExchangePosition, 0.0f, 1.0f);
    swap.shoterID = "nobody";
    Add(*robot, "n_10", swap);
    Frames(3);
    // Both buffs must be gone after a few frames, not left in the list waiting for a shooter.
    EXPECT_EQ(robot->BuffManager().Count(), 0u);
    EXPECT_NEAR(glm::distance(robot->transform().position(), at), 0.0f, 1e-4f);
    EXPECT_EQ(State(*robot, PlayerState::Shoving), 0);
    // With the hero as shooter the two swap places.
    swap.shoterID = hero->OwnerID();
    // Noted before the swap, which moves both characters. Only z is compared, since both stand at
    // x = 0.
    const engine::Vec3 heroAt = hero->transform().position();
    Add(*robot, "h_10", swap);
    EXPECT_NEAR(robot->transform().position().z, heroAt.z, 1e-4f);
    EXPECT_NEAR(hero->transform().position().z, at.z, 1e-4f);
}

TEST_F(ControlBuffTest, TheSheepSlowsSilencesAndGivesTheModelBack) {
    // Keeps the original model, so the end of the test can prove that the same object came back
    // and not a copy.
    engine::GameObject* model = robot->characterAni.Get();
    ASSERT_NE(model, nullptr);
    const float speed = robot->TotalAddition().Add().PlayerSpeedPer;
    Add(*robot, "sh_58", Effect(T::BecomeSheep, -0.8f, 1.0f));
    EXPECT_EQ(State(*robot, PlayerState::Silent), 1);
    EXPECT_FALSE(robot->CanAttack());
    // The effect value is added to the speed share, so -0.8 lowers it by 0.8 from whatever it was
    // before.
    EXPECT_NEAR(robot->TotalAddition().Add().PlayerSpeedPer, speed - 0.8f, 1e-4f);
    EXPECT_FALSE(model->activeSelf());
    Seconds(1.1);
    EXPECT_EQ(State(*robot, PlayerState::Silent), 0);
    EXPECT_EQ(robot->characterAni.Get(), model);
    EXPECT_TRUE(model->activeSelf());
}

}  // namespace
