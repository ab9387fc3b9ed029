// What the hero shows: hit effects placed by type (anchor, offset, stay, which ones keep
// world size one on a hero of scale 2), the ones that show nothing (invincible, 2008, an
// unknown type), attack effects and the remote invisible copy, pooled objects, the hurt
// reaction on a shown and on a hidden body, the freeze and slow look, chat faces and the
// names that never become pool names, the attack animation and the continuous skill stop.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/manager/BattleFixture.h"
#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/timers/TimerSystem.h"
#include "core/util/DebugGame.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/SkillInfoTables.h"
#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "hud/FollowTarget.h"
#include "hud/HpUIRoot.h"
#include "match/LaunchManager.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "skills/events/WeaponPool.h"

namespace {

using characters::PlayerCtrl;
using characters::PlayerState;
using skills::AttackPoolType;
using skills::HitPoolType;

// The hero is spawned through the network layer in an offline room, with real pools, a camera to
// shake and a world holder, so an effect travels the whole way from the hero's call to its pool.
class HeroFxTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Offline mode comes first: it lets the room and the hero be created here without a
        // server.
        net::Network::SetOfflineMode(true);
        ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
        match::LaunchManager::nowLevel = 1;
        data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
        if (!core::TimerSystem::Inst())
            engine::GameObject::Create("Timers")->AddComponent<core::TimerSystem>();
        engine::GameObject* pools = engine::GameObject::Create("EffectPools");
        weaponPool = pools->AddComponent<skills::WeaponPool>();
        gamePool = pools->AddComponent<battle::GamePool>();
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->AddComponent<engine::Camera>();
        camera->AddComponent<hud::FollowTarget>()->shake_T =
            engine::GameObject::Create("Shake", &camera->transform());
        stay = engine::GameObject::Create("EffectStay");

        match::PlayerPrivateData r;
        r.PlayerID = "player-1";
        r.NickName = "hero";
        r.ModelId = 1;
        r.TeamID = 10001;
        // The record goes into the room under ID_ plus the owner id before the hero is made, so
        // that it is there when SetOwnerID names player-1.
        Ext::SetJson(*net::Network::CurrentRoom(), "ID_player-1",
                     core::JsonUtilityPlus::ToStringForJS(r.ToJson()));
        engine::GameObject* go =
            net::Network::Instantiate("Heroes/Hero_001", engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr);
        hero = go->GetComponent<PlayerCtrl>();
        hero->SetOwnerID("player-1");
        // Without gravity the hero stays where the test puts it, and positions can be compared
        // exactly.
        hero->Gravity = 0.0f;
        // Set-up spreads over several frames; the tests may start once InitDown is true.
        Seconds(0.3);
        ASSERT_TRUE(hero->InitDown);
        hero->effectStay_T = stay;
        // Off the origin, so that a local position cannot pass for a world position.
        hero->transform().SetPosition(engine::Vec3(2.0f, 1.0f, -3.0f));
        core::DebugGame::SetEcho(true);
    }
    // The level, the echo and the skill rows outlive a test, so they are put back here; a row left
    // behind would be found by the next test.
    void TearDown() override {
        core::DebugGame::SetEcho(false);
        data::RefSkillInfoList::Instance().InitLogout();
        match::LaunchManager::nowLevel = 0;
        BattleTest::TearDown();
    }
    engine::Transform& EffectObj() { return hero->EffectObjAnchor(); }
    // The living hit effect of that type under the hero's anchor or the world holder.
    engine::GameObject* LiveHit(HitPoolType type) {
        // Both parents are searched, since a hit effect may hang on either. Type, isliving and
        // activeSelf are tested together, as a tick back in its pool may keep its type.
        for (engine::Transform* parent : {&EffectObj(), &stay->transform()})
            for (engine::Transform* child : parent->children())
                if (auto* tick = child->gameObject().GetComponent<skills::HitPoolTick>())
                    if (tick->isliving && tick->selfType == type && child->gameObject().activeSelf())
                        return &child->gameObject();
        return nullptr;
    }
    // The height of the shot point above the hero's origin, in world units. Hit effects on the
    // anchor use it as their local y, before the shift of their type is added.
    float ShotOffset() const {
        return hero->bulletShotPoint_T->transform().position().y - hero->transform().position().y;
    }
    using Ext = match::RoomDataExtensions;
    PlayerCtrl* hero = nullptr;
    skills::WeaponPool* weaponPool = nullptr;
    battle::GamePool* gamePool = nullptr;
    engine::GameObject* stay = nullptr;
};

struct HitCase {
    HitPoolType type;
    bool inWorld;       // under the world holder at the given point (else under the hero's anchor)
    bool worldSizeOne;  // scale set before parenting
    // Added to the given point in the world, or to the shot height on the hero.
    engine::Vec3 shift;
    float stay;
};

TEST_F(HeroFxTest, HitEffectsArePlacedByTypeOnAHeroOfScaleTwo) {
    // Scale two makes the two ways of parenting differ: an effect that inherits has world size 2,
    // one that keeps its size has 1.
    hero->transform().SetLocalScale(engine::Vec3(2.0f));
    const engine::Vec3 at(5.0f, 0.5f, 6.0f);
    // For example, 80005 stands on the hero at shot height plus 1 for 3 s, while Chronosphere
    // stands in the world at (5, -0.5, 6), one below the given point, for 1 s.
    const HitCase cases[] = {
        {HitPoolType::HIT_EFFECT_NONE, true, false, {}, 1.0f},
        {HitPoolType::SKILL_ID_2001, false, false, {0.0f, 0.5f, 0.0f}, 1.0f},
        {HitPoolType::SKILL_ID_4004, false, false, {}, 1.0f},
        {HitPoolType::SKILL_ID_1001, false, false, {}, 1.0f},  // no placement of its own
        {HitPoolType::SKILL_ID_80005, false, false, {0.0f, 1.0f, 0.0f}, 3.0f},
        {HitPoolType::SKILL_ID_80008, false, false, {}, 2.0f},
        {HitPoolType::SKILL_ID_80006, false, true, {}, 5.0f},
        {HitPoolType::CaptureTowerLight, true, true, {}, 2.0f},
        {HitPoolType::Chronosphere, true, false, {0.0f, -1.0f, 0.0f}, 1.0f},
        {HitPoolType::SKILL_ID_80004_Blood, false, false, {0.0f, -0.5f, 0.0f}, 3.0f},
        {HitPoolType::SKILL_BurningEffect, false, true, {}, 3.0f},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        hero->CreateOneHitEffect(at, static_cast<int32_t>(c.type), "someone");
        engine::GameObject* fx = LiveHit(c.type);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->transform().parent(), c.inWorld ? &stay->transform() : &EffectObj());
        if (c.inWorld)
            EXPECT_EQ(fx->transform().position(), at + c.shift);
        else
            EXPECT_EQ(fx->transform().localPosition(), engine::Vec3(0.0f, ShotOffset(), 0.0f) + c.shift);
        const float expectedSize = c.worldSizeOne || c.inWorld ? 1.0f : 2.0f;
        EXPECT_NEAR(fx->transform().lossyScale().x, expectedSize, 1e-5f);
        EXPECT_FLOAT_EQ(fx->GetComponent<skills::HitPoolTick>()->destroyTime, c.stay);
    }
    // Type 1001 is still shown, with no shift and a stay of 1 s, but it is logged; 2001 has a
    // placement of its own and is not.
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kUndefinedHit) + "SKILL_ID_1001"));
    EXPECT_FALSE(log->Contains(std::string(PlayerCtrl::kUndefinedHit) + "SKILL_ID_2001"));
    // After its stay a hit effect goes back to its pool.
    Seconds(1.1);
    EXPECT_EQ(LiveHit(HitPoolType::SKILL_ID_2001), nullptr);
    EXPECT_EQ(weaponPool->IdleCount(HitPoolType::SKILL_ID_2001), 1u);
    EXPECT_NE(LiveHit(HitPoolType::SKILL_ID_80006), nullptr);
}

TEST_F(HeroFxTest, InvincibleHeroAndTypeTwoThousandEightShowNothingAndAnUnknownTypeIsLoggedByNumber) {
    // Invincibility is tested before the pool is asked, which leaves the idle count at 0; 2008 is
    // taken and returned, which leaves it at 1.
    hero->SetStateCount(PlayerState::Invincible, 1);
    hero->CreateOneHitEffect(engine::Vec3(0.0f), static_cast<int32_t>(HitPoolType::SKILL_ID_2001), "x");
    EXPECT_EQ(LiveHit(HitPoolType::SKILL_ID_2001), nullptr);
    EXPECT_EQ(weaponPool->IdleCount(HitPoolType::SKILL_ID_2001), 0u);  // nothing was even taken
    hero->SetStateCount(PlayerState::Invincible, 0);

    hero->CreateOneHitEffect(engine::Vec3(0.0f), static_cast<int32_t>(HitPoolType::SKILL_ID_2008), "x");
    EXPECT_EQ(LiveHit(HitPoolType::SKILL_ID_2008), nullptr);
    EXPECT_EQ(weaponPool->IdleCount(HitPoolType::SKILL_ID_2008), 1u);  // taken and given back at once

    // Numbers with no known type have no name to log, so the message ends in the number itself.
    for (int32_t bad : {64, 999, -3}) {
        hero->CreateOneHitEffect(engine::Vec3(0.0f), bad, "x");
        EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kUndefinedHit) + std::to_string(bad))) << bad;
    }
    EXPECT_EQ(EffectObj().childCount(), 0);
}

TEST_F(HeroFxTest, LateHitEffectLeavesTheHeroForTheWorldAfterASecondAndAHalf) {
    hero->CreateOneHitEffect(engine::Vec3(0.0f), static_cast<int32_t>(HitPoolType::SKILL_ID_7005), "x");
    engine::GameObject* fx = LiveHit(HitPoolType::SKILL_ID_7005);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().parent(), &EffectObj());
    EXPECT_FLOAT_EQ(fx->GetComponent<skills::HitPoolTick>()->destroyTime, 3.7f);
    // 1.6 s lies after the move at 1.5 s and before the end at 3.7 s, so the effect is still alive
    // under its new parent.
    Seconds(1.6);
    EXPECT_EQ(fx->transform().parent(), &stay->transform());
}

TEST_F(HeroFxTest, AttackEffectsArePlacedByTypeAndARemoteInvisibleCopyShowsOnlyFourThousandTwo) {
    // The model is turned away from the hero's root, so an effect that copies the model's rotation
    // can be told from one that does not.
    hero->characterAni->transform().SetEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));
    const engine::Vec3 at(4.0f, 0.2f, 1.0f);
    const engine::Vec3 heroPos = hero->transform().position();
    const float shotHeight = hero->bulletShotPoint_T->transform().position().y;
    struct Case {
        AttackPoolType type;
        engine::Transform* parent;
        engine::Vec3 position;
        bool modelRotation;
        float worldSize;
    };
    // 2001 sits at the given point with size 3; 6003 ignores that point and lies at height 0.02
    // under the hero; 2101 drops 0.6 below the point, to y = -0.4; 80001 sits half a unit under
    // the shot point.
    const Case cases[] = {
        {AttackPoolType::ATK_SKILL_ID_2001, &stay->transform(), at, true, 3.0f},
        {AttackPoolType::ATK_SKILL_ID_6003, &EffectObj(), {heroPos.x, 0.02f, heroPos.z}, true, 1.0f},
        {AttackPoolType::ATK_SKILL_ID_4002,
         &hero->transform(),
         {heroPos.x, shotHeight, heroPos.z},
         false,
         1.0f},
        {AttackPoolType::ATK_SKILL_ID_2101, &stay->transform(), at - engine::Vec3(0.0f, 0.6f, 0.0f), true,
         1.0f},
        {AttackPoolType::ATK_SKILL_ID_80001,
         &EffectObj(),
         {heroPos.x, shotHeight - 0.5f, heroPos.z},
         false,
         1.0f},
        {AttackPoolType::MAP_CRYSTAL_UP, &stay->transform(), at, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::GameObject* fx = hero->CreateOneAttackEffect(c.type, at, 2.5f);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->transform().parent(), c.parent);
        EXPECT_NEAR(glm::length(fx->transform().position() - c.position), 0.0f, 1e-5f);
        EXPECT_NEAR(fx->transform().lossyScale().x, c.worldSize, 1e-5f);
        // A quaternion and its negative are the same rotation, hence the absolute value. An
        // unturned effect gives cos 45° = 0.71 and falls well below the limit.
        const bool turned = std::abs(glm::dot(fx->transform().rotation(),
                                              hero->characterAni->transform().rotation())) > 0.9999f;
        EXPECT_EQ(turned, c.modelRotation);
        EXPECT_FLOAT_EQ(fx->GetComponent<skills::AttackPoolTick>()->destroyTime, 2.5f);
    }
    EXPECT_EQ(hero->Skill2101_EffectPoolTick.Get() != nullptr, true);

    // The owning client always shows them, invisible or not.
    hero->SetStateCount(PlayerState::Invisible, 1);
    EXPECT_NE(hero->CreateOneAttackEffect(AttackPoolType::ATK_SKILL_ID_3003, at, 1.0f), nullptr);
    // A copy owned elsewhere shows nothing while invisible, except 4002.
    engine::DestroyImmediate(net::NetworkView::Get(hero->gameObject()));
    // With the view gone the hero no longer counts as owned here. The counter is still 1, so these
    // types return null where the owner got an effect.
    for (AttackPoolType type : {AttackPoolType::ATK_SKILL_ID_2001, AttackPoolType::ATK_SKILL_ID_3003,
                                AttackPoolType::ATK_SKILL_ID_80001})
        EXPECT_EQ(hero->CreateOneAttackEffect(type, at, 1.0f), nullptr) << static_cast<int>(type);
    EXPECT_NE(hero->CreateOneAttackEffect(AttackPoolType::ATK_SKILL_ID_4002, at, 1.0f), nullptr);
    // Showing again once the counter is back at 0 proves that invisibility, not the lost view,
    // held the effects back.
    hero->SetStateCount(PlayerState::Invisible, 0);
    EXPECT_NE(hero->CreateOneAttackEffect(AttackPoolType::ATK_SKILL_ID_2001, at, 1.0f), nullptr);
}

TEST_F(HeroFxTest, PooledObjectTakesParentScaleAndPlaceAndItsPoolTimer) {
    hero->transform().SetEulerAngles(engine::Vec3(0.0f, 45.0f, 0.0f));
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* general = engine::GameObject::Create("General");
    auto* tick = general->AddComponent<battle::PoolTick>();
    // Position is offset plus place: (0, 1, 0) + (3, 0, 3) = (3, 1, 3). The rotation comes from
    // the hero, at 45°, and not from the unturned parent; 1.5 becomes the tick's lifetime.
    EXPECT_EQ(hero->CreateOneObj(general, &parent->transform(), 1.5f, engine::Vec3(0.0f, 1.0f, 0.0f),
                                 engine::Vec3(3.0f, 0.0f, 3.0f), 2.0f),
              general);
    EXPECT_EQ(general->transform().parent(), &parent->transform());
    EXPECT_EQ(general->transform().localScale(), engine::Vec3(2.0f));
    EXPECT_EQ(general->transform().position(), engine::Vec3(3.0f, 1.0f, 3.0f));
    EXPECT_NEAR(general->transform().eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tick->destroyTime, 1.5f);

    engine::GameObject* bare = engine::GameObject::Create("Bare");
    hero->CreateOneObj(bare, nullptr, 1.0f, engine::Vec3(0.0f), engine::Vec3(0.0f), 1.0f);
    EXPECT_TRUE(log->Contains(PlayerCtrl::kNoPoolTick));
    EXPECT_EQ(hero->CreateOneObj(nullptr, nullptr, 1.0f, engine::Vec3(0.0f), engine::Vec3(0.0f), 1.0f),
              nullptr);
}

TEST_F(HeroFxTest, HurtReactionFlashesAShownBodyAndRevealsAHiddenOne) {
    engine::Animator* ani = hero->characterAni->GetComponent<engine::Animator>();
    ASSERT_NE(ani, nullptr);
    hero->RPC_HitBulletEffectShow();
    EXPECT_TRUE(ani->IsTriggerSet(characters::CharacterBaseCtrl::Trigger_hit));
    EXPECT_TRUE(hero->_beAtk);
    EXPECT_EQ(hero->bodyMaterial, "hurt");
    EXPECT_TRUE(hud::FollowTarget::instance->shakeTweener.IsActive());  // the local hero's camera
    Seconds(0.35);
    EXPECT_FALSE(hero->_beAtk);
    EXPECT_EQ(hero->bodyMaterial, "normal");

    // A hidden body: the hit reveals it (the counter is cleared whoever holds it), no "Hit".
    const int hits = ani->TriggerCount(characters::CharacterBaseCtrl::Trigger_hit);
    hero->bodyShown = false;
    // The counter stands at 2, as if two sources hid the hero; one hit takes it to 0 and not to 1.
    hero->SetStateCount(PlayerState::Invisible, 2);
    hero->PlayerHurtShow();
    EXPECT_EQ(hero->StateCount(PlayerState::Invisible), 0);
    // Counts are compared, since the trigger flag may still be set from the first hit.
    EXPECT_EQ(ani->TriggerCount(characters::CharacterBaseCtrl::Trigger_hit), hits);
    EXPECT_FALSE(hero->_beAtk);
}

TEST_F(HeroFxTest, FreezeAndSlowSetTheAnimatorSpeedAndTheBodyLook) {
    engine::Animator* ani = hero->characterAni->GetComponent<engine::Animator>();
    struct Case {
        int freeze, vacuum, slow;
        float speed;
        const char* material;
    };
    // The rows run on one hero, so a row also shows that the state before it is undone. Freeze and
    // Vacuum both stop the animator and beat the slow 0.6, but the freeze look belongs to Freeze
    // alone.
    const Case cases[] = {
        {1, 0, 1, 0.0f, "freeze"}, {0, 0, 1, 0.6f, "normal"}, {0, 1, 1, 0.0f, "normal"},
        {0, 0, 0, 1.0f, "normal"}, {2, 0, 0, 0.0f, "freeze"}, {0, 0, 0, 1.0f, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeze << c.vacuum << c.slow);
        hero->SetStateCount(PlayerState::Freeze, c.freeze);
        hero->SetStateCount(PlayerState::Vacuum, c.vacuum);
        hero->SetStateCount(PlayerState::EffectSeftDeceleration, c.slow);
        hero->Base_RefreshState(false);
        EXPECT_FLOAT_EQ(ani->speed, c.speed);
        EXPECT_EQ(hero->bodyMaterial, c.material);
    }
}

TEST_F(HeroFxTest, FaceShowsForThreeSecondsAndOnlyPoolNamesBecomeFaces) {
    // With a scale rate of 2 the face ends at 1 / 2 = 0.5; the 0.6 s below let it reach that.
    hero->ppData()->playerScaleRate = 2.0f;
    hero->RPC_FaceShow(1, "AbilityUp");
    hud::HpItem* bar = hero->Hp();
    ASSERT_NE(bar, nullptr);
    engine::GameObject* face = bar->face.Get();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->name(), "AbilityUp");
    EXPECT_TRUE(face->activeSelf());
    Seconds(0.6);
    EXPECT_NEAR(face->transform().localScale().x, 0.5f, 1e-4f);
    // 0.6 + 2.5 = 3.1 s, just past the three seconds a face stays.
    Seconds(2.5);
    EXPECT_FALSE(face->activeSelf());

    // A second face sends the first back to the pool under its name.
    hero->RPC_FaceShow(1, "AbilityUp");
    hero->RPC_FaceShow(1, "AbilityUp");
    EXPECT_EQ(gamePool->ParkedCount("AbilityUp"), 0u);  // the parked one was taken again

    const size_t running = gamePool->RunningCount();
    // A path, a space, an empty name, a semicolon and letters outside ASCII: the name arrives with
    // a call, so it is checked before it may reach the pool as a key.
    for (const char* bad : {"../Heroes/Hero_001", "Ability Up", "", "Face;x", "名字"}) {
        // The log is cleared for each name, so an earlier message cannot pass for this one.
        log->Clear();
        hero->RPC_FaceShow(1, bad);
        EXPECT_TRUE(log->Contains("RPC_FaceShow")) << bad;
    }
    hero->RPC_FaceShow(3, "AbilityUp");  // other types do nothing
    EXPECT_EQ(gamePool->RunningCount(), running);
}

TEST_F(HeroFxTest, AttackAnimationEndsAfterItsRowDelayAndAContinuousSkillStops) {
    engine::Animator* ani = hero->characterAni->GetComponent<engine::Animator>();
    data::RefSkillInfo row;
    row.skillId = 1005;
    row.skillDoNotMoveWhenAttack = true;
    row.skillAniNum = 4;
    row.skillAttackDelayTimes = 0.2f;
    row.skillContinueTime = 1.0f;
    data::RefSkillInfoList::Instance().refList.push_back(row);
    // The list took a copy, so the same row is changed and pushed again under a second id.
    row.skillId = 6001;
    data::RefSkillInfoList::Instance().refList.push_back(row);
    // Both rows hold the same times, but 1005 ends after skillContinueTime, 1.0 s, and 6001 after
    // skillAttackDelayTimes, 0.2 s.
    for (const auto& [skill, end] : {std::pair{1005, 1.0}, std::pair{6001, 0.2}}) {
        SCOPED_TRACE(skill);
        const int attacks = ani->TriggerCount(characters::CharacterBaseCtrl::Trigger_attack);
        const int runs = ani->TriggerCount(characters::CharacterBaseCtrl::Trigger_run);
        hero->BeginAttackAni(skill);
        EXPECT_TRUE(hero->isAttack);
        EXPECT_EQ(ani->GetInteger(characters::CharacterBaseCtrl::Integer_skill), 4);
        // The state is read 0.1 s before the end and again 0.05 s after it, so both an early and a
        // late end fail.
        Seconds(end - 0.1);
        EXPECT_EQ(ani->TriggerCount(characters::CharacterBaseCtrl::Trigger_attack), attacks + 1);
        EXPECT_TRUE(hero->isAttack);
        Seconds(0.15);
        EXPECT_FALSE(hero->isAttack);
        EXPECT_EQ(ani->GetInteger(characters::CharacterBaseCtrl::Integer_skill), 0);
        EXPECT_EQ(ani->TriggerCount(characters::CharacterBaseCtrl::Trigger_run), runs + 1);
    }
    hero->BeginAttackAni(4321);
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kNoSkillInfo) + "4321"));
    EXPECT_FALSE(hero->isAttack);

    int breaks = 0;
    hero->continueSkillBreakOffCallback = [&breaks] { ++breaks; };
    hero->isAttack = true;
    ani->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 9);
    // Stopping twice calls the callback once: the second stop must not report the same break
    // again.
    hero->Base_ContinueSkillStop();
    hero->Base_ContinueSkillStop();
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(hero->isAttack);
    EXPECT_EQ(ani->GetInteger(characters::CharacterBaseCtrl::Integer_skill), 0);
}

TEST_F(HeroFxTest, BuffDisplayAndSmokeAreasFollowTheirRules) {
    engine::GameObject* holder = engine::GameObject::Create("Buff", &EffectObj());
    engine::GameObject* look = engine::GameObject::Create("Look", &holder->transform());
    // An anchor child without children of its own: SetBuffObjActive switches the object below a
    // holder, and must cope with one that has none.
    engine::GameObject::Create("Lone", &EffectObj());
    hero->SetBuffObjActive(false);
    EXPECT_FALSE(look->activeSelf());
    hero->SetBuffObjActive(true);
    EXPECT_TRUE(look->activeSelf());

    hero->AreaNumberList.clear();
    // Entering twice is kept once, so a single leave empties the list; leaving an area that was
    // not entered changes nothing.
    hero->PlayerChangeAreaForFireSmoke("smoke", true);
    hero->PlayerChangeAreaForFireSmoke("smoke", true);
    EXPECT_EQ(hero->AreaNumberList, std::vector<std::string>{"smoke"});
    hero->PlayerChangeAreaForFireSmoke("other", false);
    hero->PlayerChangeAreaForFireSmoke("smoke", false);
    EXPECT_TRUE(hero->AreaNumberList.empty());
}

}  // namespace

namespace {

TEST_F(HeroFxTest, HitEffectCallShakesTheCameraOnlyForTheLocalAttacker) {
    data::RefSkillInfo row;
    row.skillId = 6006;
    row.HitShakeTime = 0.4f;
    row.HitShakePower = 0.2f;
    data::RefSkillInfoList::Instance().refList.push_back(row);
    hud::FollowTarget* camera = hud::FollowTarget::instance;
    ASSERT_NE(camera, nullptr);
    struct Case {
        const char* from;
        int32_t skillId;
        bool shakes;
    };
    // A shake needs both the local player as attacker and a skill row that gives its time and
    // power. Robot-7 fails the first condition, and skill -1 has no row here.
    for (const Case& c :
         {Case{"robot-7", 6006, false}, Case{"player-1", -1, false}, Case{"player-1", 6006, true}}) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.skillId);
        // Killed first, so a shake left from an earlier case cannot count as this one's.
        camera->shakeTweener.Kill();
        hero->RPC_HitEffectShow(engine::Vec3(0.0f), static_cast<int32_t>(HitPoolType::SKILL_ID_2001), c.from,
                                c.skillId);
        EXPECT_EQ(camera->shakeTweener.IsActive(), c.shakes);
    }
    EXPECT_NE(LiveHit(HitPoolType::SKILL_ID_2001), nullptr);
}

}  // namespace
