// Targeting and placement: the nearest-target searches, the circle search, the side test,
// the effect height and the blink end point, against real colliders.

#include <gtest/gtest.h>

#include "skills/SkillsFixture.h"
#include "characters/PlayerState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "skills/casting/SkillTools.h"

namespace {

using characters::CharacterBaseCtrl;
using engine::Vec3;
using skills::SkillTargetEnum;
using skills::SkillTools;

// Places characters and walls at exact coordinates and checks what the static SkillTools functions
// return for them. The searches pick from the characters made through the fixture, whose order of
// creation decides ties. The wall test and the blink end point depend on box colliders, which must
// be synced with physics before a query sees them. The side test and the effect height need no
// walls.
class SkillToolsTest : public skilltest::SkillTest {
protected:
    // Call order matters: of two candidates at the same distance the one made first is found.
    skilltest::Dummy* At(const std::string& id, int team, Vec3 pos) {
        skilltest::Dummy* c = MakeCharacter(id);
        c->ppData()->TeamID = team;
        c->ppData()->PlayerID = id;
        c->transform().SetPosition(pos);
        return c;
    }
    engine::GameObject* Wall(Vec3 pos, Vec3 size, int layer = 10) {
        engine::GameObject* w = engine::GameObject::Create("Wall");
        w->SetLayer(layer);
        w->transform().SetPosition(pos);
        w->AddComponent<engine::BoxCollider>()->SetSize(size);
        // Moves the new box's position into physics at once, since the tests query it without
        // stepping a frame.
        engine::Physics::SyncTransforms();
        return w;
    }
};

TEST_F(SkillToolsTest, NearestTargetSearchFollowsItsRules) {
    auto* me = At("1000", 1, Vec3(0, 0, 0));
    auto* mate = At("1001", 1, Vec3(1, 0, 0));
    auto* farFoe = At("2000", 2, Vec3(5, 0, 0));
    // Ground distance 3 despite the height of 40; with the height counted it would lose to the foe
    // at distance 5.
    auto* highFoe = At("2001", 2, Vec3(0, 40, 3));  // counts by its ground distance only
    auto* tiedFoe = At("2002", 2, Vec3(-3, 0, 0));  // same distance, later in the list
    struct Case {
        const char* what;
        SkillTargetEnum side;
        float minDis;
        CharacterBaseCtrl* expected;
    };
    // minDis is the distance to beat and must be strictly undercut. The attacker at 0 beats 1, but
    // the foe at 3 does not beat 3. The same rule settles the tie: the later foe at 3 does not
    // replace the earlier one.
    const Case cases[] = {
        {"self finds the attacker at distance 0", SkillTargetEnum::Self, 1.0f, me},
        {"teammate", SkillTargetEnum::Teammate, 200.0f, mate},
        {"self and teammates: the attacker is nearest", SkillTargetEnum::SeldAndTeammate, 200.0f, me},
        {"enemy: the earlier of two at the same ground distance", SkillTargetEnum::Enemy, 200.0f, highFoe},
        {"a candidate exactly at minDis is not taken", SkillTargetEnum::Enemy, 3.0f, nullptr},
        {"side All gives nobody", SkillTargetEnum::All, 200.0f, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillTools::GetSkillTarget(*me, c.side, c.minDis, false), c.expected) << c.what;
    // Dead and invisible ones are passed over; the next nearest wins.
    highFoe->SetHasDead(true);
    // Invisibility is set as a count, and 1 is enough to hide the character from this search.
    tiedFoe->SetStateCount(characters::PlayerState::Invisible, 1);
    // With both foes at distance 3 passed over, the one at 5 is the nearest left.
    EXPECT_EQ(SkillTools::GetSkillTarget(*me, SkillTargetEnum::Enemy, 200.0f, false), farFoe);
    // The circle search still sees the invisible one, never the dead one; its edge is inside.
    EXPECT_EQ(SkillTools::GetSkillTargets(*me, Vec3(0, 0, 0), SkillTargetEnum::Enemy, 3.0f),
              (std::vector<CharacterBaseCtrl*>{tiedFoe}));
}

TEST_F(SkillToolsTest, TheWallTestPassesOverHiddenCandidates) {
    auto* me = At("1000", 1, Vec3(0, 0.5f, 0));
    auto* hidden = At("2000", 2, Vec3(3, 0.5f, 0));
    auto* visible = At("2001", 2, Vec3(0, 0.5f, 5));
    // Spans x from 1.25 to 1.75 and z from -1.5 to 1.5. It cuts the line to the foe on the x axis
    // and leaves the line along z free.
    Wall(Vec3(1.5f, 0.5f, 0), Vec3(0.5f, 3, 3));
    EXPECT_EQ(SkillTools::GetSkillTarget(*me, SkillTargetEnum::Enemy, 200.0f, false), hidden);
    // The last argument turns the wall test on. The blocked foe at distance 3 is skipped and the
    // search goes on to the one at 5, rather than giving up.
    EXPECT_EQ(SkillTools::GetSkillTarget(*me, SkillTargetEnum::Enemy, 200.0f, true), visible);
}

TEST_F(SkillToolsTest, SecondDistanceSearchKeepsSevenUnitsAndSkipsTheRemovedOne) {
    auto* me = At("1000", 1, Vec3(0, 0, 0));
    auto* near = At("2000", 2, Vec3(10, 0, 1));
    auto* atSeven = At("2001", 2, Vec3(17, 0, 0));
    (void)atSeven;
    // Distances are measured from the given point, not from the attacker: 1 to the near foe, 7 to
    // the other.
    EXPECT_EQ(SkillTools::GetSkillTarget_SecondDis(Vec3(10, 0, 0), *me, SkillTargetEnum::Enemy, nullptr),
              near);
    // With the near foe excluded, the one left stands exactly 7 away. The limit is strict, so
    // nobody is found.
    EXPECT_EQ(SkillTools::GetSkillTarget_SecondDis(Vec3(10, 0, 0), *me, SkillTargetEnum::Enemy, near),
              nullptr);
}

TEST_F(SkillToolsTest, SideTestByTargetKind) {
    // All three share one point, so the answers can depend only on identity and team.
    auto* me = At("1000", 1, Vec3(0, 0, 0));
    auto* mate = At("1001", 1, Vec3(0, 0, 0));
    auto* foe = At("2000", 2, Vec3(0, 0, 0));
    struct Case {
        SkillTargetEnum side;
        bool self, teammate, enemy;
    };
    // The last row is a value outside the enum, which must match nobody rather than everybody.
    const Case cases[] = {
        {SkillTargetEnum::Enemy, false, false, true},
        {SkillTargetEnum::Self, true, false, false},
        {SkillTargetEnum::Teammate, false, true, false},
        {SkillTargetEnum::SeldAndTeammate, true, true, false},
        {SkillTargetEnum::All, true, true, true},
        {static_cast<SkillTargetEnum>(9), false, false, false},
    };
    for (const Case& c : cases) {
        // As a number the side can be printed in the failure message.
        const int side = static_cast<int>(c.side);
        EXPECT_EQ(SkillTools::IsTargetByTargetEnum(c.side, me, me), c.self) << side;
        EXPECT_EQ(SkillTools::IsTargetByTargetEnum(c.side, me, mate), c.teammate) << side;
        EXPECT_EQ(SkillTools::IsTargetByTargetEnum(c.side, me, foe), c.enemy) << side;
    }
    // All accepts every character in the table, but a null target is still refused.
    EXPECT_FALSE(SkillTools::IsTargetByTargetEnum(SkillTargetEnum::All, me, nullptr));
}

TEST_F(SkillToolsTest, EffectHeightRestsTheFirstColliderOnTheGround) {
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    // An object without a collider is raised by 0.4 here, from 0.2 to 0.6; x and z pass through
    // unchanged.
    EXPECT_EQ(SkillTools::GetFxPos(*plain, Vec3(1, 0.2f, 2), false), Vec3(1, 0.6f, 2));
    engine::GameObject* boxed = engine::GameObject::Create("Boxed");
    auto* box = boxed->AddComponent<engine::BoxCollider>();
    box->SetCenter(Vec3(0, 0.5f, 0));
    box->SetSize(Vec3(1, 1, 1));
    // Only y is stretched, so the box's world height of 2 differs from its own size of 1.
    boxed->transform().SetLocalScale(Vec3(1, 2, 1));
    EXPECT_FLOAT_EQ(SkillTools::GetFxPos(*boxed, Vec3(0), false).y, 1.8f);
    // The last argument lowers the result by 0.2 for the same box.
    EXPECT_FLOAT_EQ(SkillTools::GetFxPos(*boxed, Vec3(0), true).y, 1.6f);
    engine::GameObject* ball = engine::GameObject::Create("Ball");
    ball->AddComponent<engine::SphereCollider>()->SetRadius(2.0f);
    EXPECT_FLOAT_EQ(SkillTools::GetFxPos(*ball, Vec3(0), false).y, 1.8f);
}

TEST_F(SkillToolsTest, BlinkEndPointLeavesWallsAndNeverWalksPastTheStart) {
    const Vec3 start(0, 1, 0);
    // A free end point comes back with its own height.
    EXPECT_EQ(SkillTools::GetFlashPoint(start, Vec3(4, 0.3f, 0)), Vec3(4, 0.3f, 0));
    // Fills x from 3.5 to 4.5 and z from -2 to 2, so the wished end point at x = 4 lies inside, as
    // do both ends of the last two cases.
    Wall(Vec3(4, 0.5f, 0), Vec3(1, 3, 4));
    const Vec3 p = SkillTools::GetFlashPoint(start, Vec3(4, 0.3f, 0));
    // The near face is at 3.5 and the blink radius is 0.4, so the point may reach 3.1 at most;
    // 0.01 is slack.
    EXPECT_LT(p.x, 3.5f - 0.4f + 0.01f);  // out of the wall by the blink radius
    // Guards against stepping back much further than the wall requires.
    EXPECT_GT(p.x, 2.0f);
    // A corrected point takes the start's height of 1, not the 0.3 of the wished end.
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    // Start and end on one ground point inside a wall: no walk at all.
    EXPECT_EQ(SkillTools::GetFlashPoint(Vec3(4, 2, 0), Vec3(4, 0.3f, 0)), Vec3(4, 2, 0));
    // A path inside the wall all the way back ends at the start.
    EXPECT_EQ(SkillTools::GetFlashPoint(Vec3(3.8f, 1, 0), Vec3(4.2f, 0.3f, 0)), Vec3(3.8f, 1, 0));
}

}  // namespace
