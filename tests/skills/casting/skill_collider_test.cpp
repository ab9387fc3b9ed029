// The hit collider on real trigger contacts: phases, hit layers, the side test and the
// per-character interval in the history shared across a cast.

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillCollider.h"
#include "skills/script/FightTools.h"

namespace {

using engine::Vec3;
using skills::SkillCollider;
using skills::SkillTargetEnum;
using Type = SkillCollider::OnTriggerType;

// Binds an effect's SkillCollider to a sub-skill and collects what it broadcasts as hits. Contacts
// arrive in two ways: bodies moved into the sphere while frames run, or direct calls of the
// OnTrigger methods on targets kept far off, so that physics adds no contacts of its own. A
// contact must pass the bound phase, the layer list, the side test and, for characters, the
// interval. The times of earlier hits live in the sub-skill's history, not in the collider, so
// they survive a new Bind and can be handed to a follow-up.
class SkillColliderTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        // Stands 20 units off, clear of the sphere at the origin.
        caster = Body("1000", 1, Vec3(20, 0, 0));
        effect = engine::GameObject::Create("Fx");
        effect->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        effect->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        collider = effect->AddComponent<SkillCollider>();
        sub = MakeSubSkill("");
        // The subscription sits on this sub-skill's own bus; a second sub-skill needs its own to
        // be seen in reports.
        sub->Notify().add(core::FightMsg::HitBroadcast,
                          core::Callback<engine::Collider*, Vec3>(
                              [this](engine::Collider* const& c, const Vec3&) { reports.push_back(c); }));
    }
    skilltest::Dummy* Body(const std::string& id, int team, Vec3 pos) {
        skilltest::Dummy* c = MakeCharacter(id);
        c->ppData()->TeamID = team;
        // Layer 12 is in Bind's default list, so a body is rejected only by side, phase or
        // interval unless a test narrows the layers.
        c->gameObject().SetLayer(12);
        c->gameObject().AddComponent<engine::CapsuleCollider>();
        c->transform().SetPosition(pos);
        return c;
    }
    // The type is the last phase that counts: Enter takes only enters, Stay takes enters and
    // stays, Exit takes all three. Call it after SetUp, as it needs both sub and caster.
    void Bind(Type type, float interval, std::vector<int> layers = {12, 10},
              SkillTargetEnum side = SkillTargetEnum::Enemy) {
        collider->Init(*sub, SkillCollider::ColliderInfo(caster, type, std::move(layers), side, interval));
    }

    skilltest::Dummy* caster = nullptr;
    engine::GameObject* effect = nullptr;
    SkillCollider* collider = nullptr;
    std::shared_ptr<skills::SubSkill_Fly> sub;
    // One entry per broadcast, so a collider hit twice appears twice.
    std::vector<engine::Collider*> reports;
};

TEST_F(SkillColliderTest, EnterReportsAStayingCharacterOnceStayAgainAfterEachInterval) {
    skilltest::Dummy* foe = Body("2000", 2, Vec3(0, 0, 0));
    Bind(Type::Enter, 0.5f);
    Frames(3);
    ASSERT_EQ(reports.size(), 1u);
    // 1.2 s is more than two intervals, so the count staying at one shows that the phase, not the
    // interval, holds back the stays.
    Seconds(1.2);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(collider->LastHitPlayer(), foe);

    reports.clear();
    // Leaving the sphere ends the old contact, so the return below is a new one.
    foe->transform().SetPosition(Vec3(30, 0, 0));
    Frames(2);
    Bind(Type::Stay, 0.5f);  // a new binding of the same sub-skill: its history still counts
    // Without this the earlier hit's entry would still be in the history when the body returns.
    sub->HitHistory()->clear();
    foe->transform().SetPosition(Vec3(0, 0, 0));
    Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    Seconds(0.4);
    EXPECT_EQ(reports.size(), 1u);  // 0.4 s later: within the interval
    Seconds(0.2);
    EXPECT_EQ(reports.size(), 2u);  // 0.6 s later: the interval has passed
}

TEST_F(SkillColliderTest, AContactAtTheStoredTimeDoesNotCount) {
    skilltest::Dummy* foe = Body("2000", 2, Vec3(30, 0, 0));
    Bind(Type::Exit, 0.0f);
    engine::Collider& other = *foe->GetComponent<engine::CapsuleCollider>();
    // Called directly with the body 30 units away. This first contact stores the current time.
    collider->OnTriggerStay(other);
    collider->OnTriggerStay(other);  // same instant: now equals the stored time
    // The stored time plus the interval must be strictly exceeded. Even with an interval of 0, a
    // character is therefore hit at most once in the same instant.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SkillColliderTest, A999IntervalHoldsAcrossFollowUpsSharingTheHistory) {
    skilltest::Dummy* foe = Body("2000", 2, Vec3(30, 0, 0));
    engine::Collider& other = *foe->GetComponent<engine::CapsuleCollider>();
    Bind(Type::Stay, 999.0f);
    // An enter counts under a Stay binding and puts the character into the history.
    collider->OnTriggerEnter(other);
    auto next = MakeSubSkill("");
    // Both sub-skills now use one history object, so the first one's hit also blocks the second.
    next->SetNextSkillHitHistory(sub->HitHistory());
    next->Notify().add(core::FightMsg::HitBroadcast,
                       core::Callback<engine::Collider*, Vec3>(
                           [this](engine::Collider* const& c, const Vec3&) { reports.push_back(c); }));
    collider->Init(*next,
                   SkillCollider::ColliderInfo(caster, Type::Stay, {12}, SkillTargetEnum::Enemy, 999.0f));
    Seconds(5.0);
    collider->OnTriggerStay(other);
    // Only 5 of the 999 s have passed, so the follow-up's contact is refused.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SkillColliderTest, WallsCountAtEveryContactAndAFailedSideTestLeavesNoEntry) {
    skilltest::Dummy* mate = Body("1001", 1, Vec3(30, 0, 0));
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(10);
    auto* wallBox = wall->AddComponent<engine::BoxCollider>();
    wallBox->transform().SetPosition(Vec3(40, 0, 0));
    Bind(Type::Exit, 999.0f);
    for (int i = 0; i < 3; ++i) collider->OnTriggerStay(*wallBox);
    // The interval of 999 would have stopped the second and third contact of a character; walls
    // are not held to it.
    EXPECT_EQ(reports.size(), 3u);
    collider->OnTriggerEnter(*mate->GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(reports.size(), 3u);
    // Neither the wall nor the teammate is entered, so a refused contact cannot block a later
    // valid one.
    EXPECT_TRUE(sub->HitHistory()->empty());
    // Not a hit layer, or a phase beyond the binding's: nothing.
    Bind(Type::Enter, 0.0f, {12});
    // The wall's layer 10 is missing from the bound list {12}.
    collider->OnTriggerEnter(*wallBox);
    collider->OnTriggerExit(*wallBox);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(SkillColliderTest, OnceTheSubSkillIsGoneContactsReportNothing) {
    skilltest::Dummy* foe = Body("2000", 2, Vec3(30, 0, 0));
    Bind(Type::Exit, 0.0f);
    // A weak pointer watches the history without keeping it alive.
    std::weak_ptr<skills::SubSkillBase::HitHistory_t> history = sub->HitHistory();
    // The test held the last owning reference, so the collider must not own the sub-skill or its
    // history; contacts after this have to find it gone.
    sub.reset();
    EXPECT_TRUE(history.expired());
    collider->OnTriggerEnter(*foe->GetComponent<engine::CapsuleCollider>());
    EXPECT_TRUE(reports.empty());
}

TEST(FightToolsTest, ContainsLayer) {
    EXPECT_TRUE(skills::FightTools::ContainsLayer(13, {12, 13}));
    EXPECT_FALSE(skills::FightTools::ContainsLayer(10, {12, 13}));
    // An empty list means no layer, not every layer.
    EXPECT_FALSE(skills::FightTools::ContainsLayer(10, {}));
}

}  // namespace
