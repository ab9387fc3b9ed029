// The small statements: the attack pose, hiding the body, aiming at the target, the mark on
// the health bar and the return to a saved state.

#include <gtest/gtest.h>

#include "core/util/LayerManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "hud/FxDuration.h"
#include "hud/HpUIRoot.h"
#include "net/NetworkBehaviour.h"
#include "skills/buffs/BuffSaveSelfState.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/MotionFixture.h"
#include "skills/script/SkillTriggerBody.h"

namespace {

using engine::Vec3;
using skilltest::Dummy;

// Sits on the caster's object and notes each health call that arrives there, in order. An empty
// list shows that nothing was sent.
class HealthChangeProbe : public net::NetworkBehaviour {
public:
    // The name is matched as text, so it must stay the one the skill code calls.
    HealthChangeProbe() { RegisterRpc("RPC_HealthChange", &HealthChangeProbe::RPC_HealthChange); }
    void RPC_HealthChange(int32_t health, std::string from) { calls.push_back({health, from}); }
    std::vector<std::pair<int32_t, std::string>> calls;
};

class BodyTest : public skilltest::MotionTest {};

TEST_F(BodyTest, TheAttackPoseIsAlwaysSkillNumberTwo) {
    Dummy* caster = Character("10001");
    // The animator has to be there before Started, whose single frame already plays the pose.
    auto* animator = caster->gameObject().AddComponent<engine::Animator>();
    auto s = Started("PlayAnimation(100, 0, , , ,3);", "10001");
    // The statement's own last argument is 3, yet the animator receives 2: the number in the text
    // does not choose the pose.
    EXPECT_EQ(animator->GetInteger("SkillNum"), 2);
    EXPECT_EQ(animator->TriggerCount("Attack"), 1);
    EXPECT_EQ(s->List()[0]->State(), skills::TriggerState::End);
}

TEST_F(BodyTest, HidingTakesTheCasterOffTheHitLayerUntilTheLandingShowsIt) {
    Dummy* caster = Character("10001");
    auto hide = Started("ActiveSelf(100, 0, , , , 0);", "10001");
    EXPECT_EQ(caster->gameObject().layer(), core::LayerManager::LAYER_ACTIVESKIN);
    Frames(10);
    EXPECT_EQ(hide->List()[0]->State(), skills::TriggerState::Running);  // until the finish
    // Nothing in the text ends the hiding, so the finish is called by hand.
    hide->SkillFinish(false);
    EXPECT_EQ(hide->List()[0]->State(), skills::TriggerState::End);
    // A second, separate sub-skill with the last argument 1 puts the caster back on the player
    // layer, as a landing does after a jump.
    Started("ActiveSelf(100, 0, , , , 1);", "10001");
    EXPECT_EQ(caster->gameObject().layer(), core::LayerManager::LAYER_PLAYER);
}

TEST_F(BodyTest, AimLevelsTheEffectAndHitsItsTargetEvenWithoutAnEffect) {
    Character("10001");
    Dummy* target = Character("10002", Vec3(3, 0, 4));
    auto* body = target->gameObject().AddComponent<engine::SphereCollider>();
    // Runs once without and once with an effect, because the statement is set off by a different
    // message in each case and must hit the target in both.
    for (bool withFx : {false, true}) {
        auto s = Started("Aim(103, , , , , 1);", "10001");
        // The target is named after the start, which shows that it is looked up when the message
        // arrives and not when the statement is built.
        s->GetSkillTarget()->targetId = "10002";
        std::vector<std::pair<engine::Collider*, Vec3>> hits;
        // The listener must be in place before the broadcast below, since the hit is raised during
        // that call and no frame runs in between.
        s->Notify().add(core::FightMsg::HitBroadcast,
                        core::Callback<engine::Collider*, Vec3>([&](engine::Collider* c, Vec3 p) {
                            hits.push_back({c, p});
                        }));
        engine::GameObject* fx = nullptr;
        if (withFx) {
            fx = engine::GameObject::Create("fx");
            // Starts high and tilted on all axes, so levelling shows: the height goes from 3 to
            // 0.6 and the pitch from 30 to 0, while the yaw of 70 is kept.
            fx->transform().SetPositionAndRotation({1, 3, 1}, engine::QuatFromEuler({30, 70, 10}));
            s->Notify().broadcast(core::FightMsg::CreateFx, fx);
        } else {
            s->Notify().broadcast(core::FightMsg::BroadTrigger);
        }
        ASSERT_EQ(hits.size(), 1u) << withFx;
        EXPECT_EQ(hits[0].first, body);
        EXPECT_EQ(hits[0].second, Vec3(3, 0, 4));
        if (fx) {
            EXPECT_NEAR(fx->transform().position().y, 0.6f, 1e-5f);
            const Vec3 e = fx->transform().eulerAngles();
            // A level pitch may be reported as 0 or as a full turn. Adding 360 and taking the
            // remainder folds both to 0.
            EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 0.0f, 1e-3f);
            EXPECT_NEAR(e.y, 70.0f, 1e-2f);
        }
    }
}

TEST_F(BodyTest, TheMarkSitsOnTheFirstHitCharactersBarAndAWallHitStillEndsByHit) {
    Character("10001");
    Dummy* hit = Character("10002");
    auto* hitBody = hit->gameObject().AddComponent<engine::SphereCollider>();
    engine::GameObject* barObject = engine::GameObject::Create("Bar");
    hit->UseBar(barObject->AddComponent<hud::HpItem>());
    // Stands far from the characters and has no character on it, so its hit has no health bar to
    // mark.
    engine::GameObject* wall = Wall(Vec3(9, 0, 9), Vec3(1.0f));

    auto onWall = Started("SetUITab(103, , , , , Rune_7001_004_0);", "10001");
    onWall->Notify().broadcast(core::FightMsg::HitBroadcast, wall->GetComponent<engine::Collider>(),
                               Vec3(9, 0, 9));
    // The sub-skill ends by hit all the same, and no effect was taken from the pool for it.
    EXPECT_EQ(Finishes(*onWall), std::vector<bool>{true});
    EXPECT_EQ(pool->RunningCount(), 0u);

    auto onHero = Started("SetUITab(103, , , , , Rune_7001_004_0);", "10001");
    // The concrete type is needed to reach the mark, which the sub-skill does not expose.
    auto* tab = dynamic_cast<skills::SkillTrigger_SetUITab*>(onHero->List()[0].get());
    ASSERT_NE(tab, nullptr);
    // The cast gives the message the base collider type that its listeners take; hitBody itself is
    // a sphere collider pointer.
    onHero->Notify().broadcast(core::FightMsg::HitBroadcast, static_cast<engine::Collider*>(hitBody),
                               Vec3(0.0f));
    EXPECT_EQ(Finishes(*onHero), std::vector<bool>{true});
    engine::GameObject* mark = tab->Mark();
    ASSERT_NE(mark, nullptr);
    // The mark hangs on the bar and so moves with it, 0.3 above the bar's origin.
    EXPECT_EQ(mark->transform().parent(), &barObject->transform());
    EXPECT_EQ(mark->transform().localPosition(), Vec3(0, 0.3f, 0));
    // The mark gives itself back after its 2 s, so marks do not pile up on the bars.
    Seconds(2.1);
    // 2.1 s is just past the duration, and parked means that the mark is back in the pool under
    // its own name, ready for reuse.
    EXPECT_EQ(pool->ParkedCount("Rune_7001_004_0"), 1u);
}

TEST_F(BodyTest, TheEffectNamesTheCompilerWritesResolveWithTheirDurations) {
    // The names are checked with their durations because the pool finds effects by text. The 2 s
    // of the last one is the time the mark test above waits out.
    const std::pair<const char*, float> names[] = {
        {"1001_1_Trail", 0.0f}, {"1001_2_Trail", 0.0f}, {"Rune_7001_004_0", 2.0f}};
    for (const auto& [name, seconds] : names) {
        engine::GameObject* fx = pool->GetGO(name, true);
        // Stops here on an unknown name, since the next line uses the object.
        ASSERT_NE(fx, nullptr) << name;
        auto* duration = fx->GetComponent<hud::FxDuration>();
        ASSERT_NE(duration, nullptr) << name;
        EXPECT_FLOAT_EQ(duration->DestroyTime, seconds) << name;
    }
}

TEST_F(BodyTest, ReturningRestoresAHigherSavedHealthByCallAndTheSavedPlace) {
    struct Case {
        float saved;
        int current;
        std::vector<int32_t> sent;
    };
    // Saved 120 with 80 left sends one call with 120. Saved 80 with 120 left sends nothing, so
    // returning does not cost health. The place is restored in both cases.
    const Case cases[] = {{120.0f, 80, {120}}, {80.0f, 120, {}}};
    int n = 0;
    for (const Case& k : cases) {
        // Each case gets its own character, 10001 and then 10002, so calls and buffs from the
        // first cannot reach the second.
        const std::string id = "1000" + std::to_string(++n);
        Dummy* caster = Owned(id);
        auto* probe = caster->gameObject().AddComponent<HealthChangeProbe>();
        // The saved state is what the character was when the buff began.
        caster->health = static_cast<int>(k.saved);
        caster->transform().SetPosition({7, 0, -2});
        skills::SkillEffect save;
        save.effectType = skills::SkillEffectType::SaveSelfState;
        save.effectTime = -1.0f;
        auto buff = skills::SkillHelper::CreateBuff(caster, id + "_56", save);
        ASSERT_NE(buff, nullptr);
        caster->BuffManager().AddBuff(std::move(buff));
        // Health and place change only after the buff is added, so the old values can come only
        // from what it saved.
        caster->health = k.current;
        caster->transform().SetPosition({1, 0, 1});
        auto s = Started("ReturnToBeforeState(100, 0, , , , );", id);
        std::vector<int32_t> sent;
        for (const auto& [health, who] : probe->calls) {
            sent.push_back(health);
            EXPECT_EQ(who, id);
        }
        EXPECT_EQ(sent, k.sent) << k.saved;
        EXPECT_EQ(caster->transform().position(), Vec3(7, 0, -2));
        // The saved state is used up by the return, so a second return would find nothing to
        // restore.
        EXPECT_FALSE(caster->BuffManager().IsBuffExistByType(skills::SkillEffectType::SaveSelfState));
        // Returning ends the sub-skill once and not by hit.
        EXPECT_EQ(Finishes(*s), std::vector<bool>{false});
    }
}

TEST_F(BodyTest, ReturningWithoutASavedStateOnlyFinishes) {
    Dummy* caster = Owned("10001");
    caster->transform().SetPosition({1, 0, 1});
    // With no saved state the statement must still end the sub-skill, otherwise the cast would
    // stay open. The caster is left where it stands.
    auto s = Started("ReturnToBeforeState(100, 0, , , , );", "10001");
    EXPECT_EQ(caster->transform().position(), Vec3(1, 0, 1));
    EXPECT_EQ(Finishes(*s), std::vector<bool>{false});
}

}  // namespace
