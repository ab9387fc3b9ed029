// Finish strategies: what follows a sub-skill's end, where the next sub-skills start, who
// holds the effect afterwards and when it goes back to the pool.

#include <cmath>

#include <gtest/gtest.h>

#include "skills/script/MotionFixture.h"
#include "engine/render/Animator.h"
#include "skills/script/FlyAction.h"
#include "skills/script/SkillPerf.h"

namespace {

using engine::Vec3;
using skilltest::Dummy;

// A projectile link whose hits the test makes (the stand-in collider's last hit).
const char* const kChainScript = "PlayFly(103, , , , , 1,12,12, , , );\n";

// Brings an angle into the range above -180 up to 180, so that equal headings compare equal. 345
// becomes -15, and -190, whose sign fmod keeps, becomes 170.
float Yaw(float degrees) {
    float y = std::fmod(degrees, 360.0f);
    if (y > 180.0f) y -= 360.0f;
    if (y <= -180.0f) y += 360.0f;
    return y;
}

// Fixture that plays the part of the collider: a test puts the last hit into services.hits under
// the effect, then broadcasts SkillFinish itself and looks at what the strategy does with the next
// sub-skills and the effect.
class FinishTest : public skilltest::MotionTest {
protected:
    // A sub-skill of kind T with strategy P, not started.
    template <class P, class T = skills::SubSkill_Fly, class... A>
    std::shared_ptr<T> WithPerf(const std::string& text, const std::string& mainId, A... kindArgs) {
        // The sub-skill is made with the constructor arguments of its kind, then initialised, and
        // only then given its strategy, which holds a reference to it. The serial number keeps the
        // ids of several sub-skills of one main skill apart.
        auto s = std::make_shared<T>(kindArgs...);
        s->Init(mainId, "sub" + std::to_string(++serial) + "_" + mainId, text);
        s->SetSkillPerf(std::make_unique<P>(*s));
        return s;
    }
    std::string MainSkill(data::RuneSkillType type, float speed = 0.0f) {
        // Definitions go into one shared table that outlives a test, so the id joins a serial
        // number with the running test's name. Without this, a later test could pick up another
        // one's speed or type.
        const std::string id = "finish" + std::to_string(++serial) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        auto dt = skilltest::CodeSkill(id, type, 1.0f);
        dt->Speed = speed;
        skills::ParseSkillTxt::Instance().AddDefinition(id, dt);
        return id;
    }
    // Runs the sub-skill's start for the caster and hands it an effect.
    engine::GameObject* Launch(skills::SubSkillBase& s, const std::string& casterId, Vec3 fxAt = Vec3(0.0f)) {
        // One frame passes before the effect is handed over, so that the start has run. The
        // returned effect is also the key under which the test enters hits.
        s.StartLogic(casterId);
        Frames(1);
        return GiveFx(s, fxAt);
    }
    // Returns the caster's live list by reference. Copies made by an area strategy are held by no
    // variable of the test, so this is how they are found.
    std::vector<std::shared_ptr<skills::SubSkillBase>>& Running(Dummy* caster) {
        return caster->SkillComponent()->RunningList();
    }
};

// The values fit 800 divided by the speed, with 200 ms as the upper limit: 8 gives 100, 40 gives
// 20, and 2 would give 400 but is held at 200. A speed of 0 waits the full 200, and a negative one
// does not wait, which other tests use to hop at once.
TEST_F(FinishTest, ChainHopWaitsLongerForSlowerRunes) {
    const std::pair<float, int> cases[] = {{0.0f, 200}, {8.0f, 100}, {40.0f, 20}, {-1.0f, 0}, {2.0f, 200}};
    for (const auto& [speed, ms] : cases) EXPECT_EQ(skills::SkillPerfFlyChain::HopDelay(speed), ms) << speed;
}

// Follows one effect through three links. Each link is finished by hand, and after each hop the
// test checks who owns the effect, whom the link aims at and what the shared history holds.
TEST_F(FinishTest, AChainHopsFromTheFirstHitToEachNearestOtherSharingOneHistoryAndGivesItsEffectBackOnce) {
    Dummy* caster = Character("10000", Vec3(0, 0, -6));
    Dummy* a = Character("10001", Vec3(0, 0, 0));
    Dummy* b = Character("10002", Vec3(3, 0, 0));
    Dummy* c = Character("10003", Vec3(5, 0, 0));
    const std::string main = MainSkill(data::RuneSkillType::Ball, 8.0f);  // hops after 100 ms
    auto link0 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    auto link1 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    auto link2 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    link0->SetNextSkill({link1});
    link1->SetNextSkill({link2});
    engine::GameObject* fx = Launch(*link0, caster->OwnerID(), Vec3(0, 0, -1));

    // The first link strikes A: the flight goes on until the hop.
    Frames(2);
    (*link0->HitHistory())[a->OwnerID()] = 99.0f;
    // The hit tells the strategy whom the link struck and where. The history entry is written by
    // hand as well, since no real collider check runs here to do it, and it keeps A from being
    // chosen again later.
    services.hits[fx] = {a, a->transform().position(), false};
    link0->Notify().broadcast(core::FightMsg::SkillFinish, true);
    const float zAtHit = fx->transform().position().z;
    // Three frames are about 50 ms, half the hop delay, so the effect must still be flying and
    // link 1 must not have started. Four more make about 117 ms, just past the 100 ms.
    Frames(3);
    EXPECT_GT(fx->transform().position().z, zAtHit);
    EXPECT_FALSE(link1->IsRunning());
    Frames(4);  // 100 ms have passed: the hop started link 1 with the same effect
    ASSERT_TRUE(link1->IsRunning());
    EXPECT_EQ(link1->Fx(), fx);
    EXPECT_EQ(link1->GetSkillTarget()->targetId, b->OwnerID());
    // The links share the target object itself, not a copy, so a change made through one link is
    // seen by the others. The same holds for the history.
    EXPECT_EQ(link1->GetSkillTarget(), link0->GetSkillTarget());
    EXPECT_EQ(link1->HitHistory(), link0->HitHistory());
    // Started 3 units (the reach without a collider) from where it stopped, toward B.
    const Vec3 dirToB = glm::normalize(b->transform().position() - link1->GetSkillTarget()->startPos);
    EXPECT_NEAR(glm::dot(dirToB, fx->transform().forward()), 1.0f, 0.05f);

    // Link 1 strikes B: the nearest other from there is C, not A.
    link1->Notify().broadcast(core::FightMsg::CreateFx, fx);
    Frames(1);
    // The next target is searched from where the effect is. From B at x = 3, C is 2 units away and
    // A is 3, so C is chosen by distance as well as by the history.
    fx->transform().SetPosition(b->transform().position());  // it strikes B
    (*link1->HitHistory())[b->OwnerID()] = 99.0f;
    services.hits[fx] = {b, b->transform().position(), false};
    link1->Notify().broadcast(core::FightMsg::SkillFinish, true);
    Frames(8);
    ASSERT_TRUE(link2->IsRunning());
    EXPECT_FALSE(link1->IsRunning());
    EXPECT_EQ(link2->Fx(), fx);
    EXPECT_EQ(link2->GetSkillTarget()->targetId, c->OwnerID());
    // Only A and B are in it, as the last link has not struck yet.
    EXPECT_EQ(link2->HitHistory()->size(), 2u);

    // The last link strikes C and has no next: hit effect and the one give-back.
    link2->Notify().broadcast(core::FightMsg::CreateFx, fx);
    services.hits[fx] = {c, c->transform().position(), false};
    link2->Notify().broadcast(core::FightMsg::SkillFinish, true);
    Frames(8);
    // One parked effect after three links shows that the earlier links handed it on and did not
    // give it back themselves.
    EXPECT_EQ(pool->ParkedCount("TestFx"), 1u);
    EXPECT_EQ(pool->ParkedCount("Rune_1001_hit2"), 0u);  // the hit effect is out, showing
}

// The room holds just the caster and the struck character. Neither is a valid next target, even
// though the test leaves the history empty, so the chain must end as if it had no next link.
TEST_F(FinishTest, AChainWithNobodyLeftEndsWithItsHitEffectAndGivesItsEffectBack) {
    Dummy* caster = Character("10000", Vec3(0, 0, -6));
    Dummy* a = Character("10001");
    const std::string main = MainSkill(data::RuneSkillType::Ball, -1.0f);
    auto link0 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    auto link1 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    link0->SetNextSkill({link1});
    engine::GameObject* fx = Launch(*link0, caster->OwnerID());
    services.hits[fx] = {a, a->transform().position(), false};
    link0->Notify().broadcast(core::FightMsg::SkillFinish, true);
    Frames(3);
    EXPECT_FALSE(link1->IsRunning());
    EXPECT_EQ(pool->ParkedCount("TestFx"), 1u);
    EXPECT_EQ(pool->RunningCount(), 1u);  // the hit effect
}

// Branch i of n is turned by (i - n / 2) x 15 degrees in whole-number division. For n = 4 that is
// -30, -15, 0 and 15, so an even count leans to the left and one branch always keeps the heading.
TEST_F(FinishTest, ASplitFansItsBranchesFifteenDegreesApartAroundItsHeading) {
    Dummy* caster = Character("10000");
    Character("10001", Vec3(0, 0, 20));
    struct Case {
        int n;
        std::vector<float> angles;
        bool dart;
    };
    const Case cases[] = {
        {1, {0}, false}, {2, {-15, 0}, false}, {3, {-15, 0, 15}, true}, {4, {-30, -15, 0, 15}, false}};
    for (const Case& k : cases) {
        auto split = WithPerf<skills::SkillPerfFlyDivision>("", MainSkill(data::RuneSkillType::Ball));
        std::vector<std::shared_ptr<skills::SubSkillBase>> nexts;
        for (int i = 0; i < k.n; ++i) nexts.push_back(MakeSubSkill(""));
        split->SetNextSkill(nexts);
        engine::GameObject* fx = Launch(*split, caster->OwnerID(), Vec3(1, 0, 2));
        // With a heading of 40 and two branches, the expected yaws are 25 and 40.
        fx->transform().SetEulerAngles({0, 40, 0});
        services.hits[fx] = {nullptr, Vec3(1, 0, 3), k.dart};  // the finishing hit was on a character
        split->Notify().broadcast(core::FightMsg::SkillFinish, true);
        // The branches start ahead of the effect's position, not of the hit point: twice the reach
        // of 3, so 6 units, or 1.5 times, so 4.5, when the hit is marked as a dart's.
        const float ahead = 3.0f * (k.dart ? 1.5f : 2.0f);
        for (int i = 0; i < k.n; ++i) {
            const skills::SkillTarget& r = *nexts[static_cast<size_t>(i)]->GetSkillTarget();
            EXPECT_NEAR(Yaw(r.startRotation.y), Yaw(40.0f + k.angles[static_cast<size_t>(i)]), 1e-2f)
                << k.n << " " << i;
            const Vec3 fwd = engine::QuatFromEuler(r.startRotation) * Vec3(0, 0, 1);
            EXPECT_NEAR(glm::distance(r.startPos, Vec3(1, 0, 2) + fwd * ahead), 0.0f, 1e-3f);
            EXPECT_EQ(r.targetId, "10001");
            // All branches share the split's own history, so a character struck by one counts as
            // struck for the others.
            EXPECT_EQ(nexts[static_cast<size_t>(i)]->HitHistory(), split->HitHistory());
        }
        EXPECT_EQ(pool->ParkedCount("TestFx"), 1u);
        pool->GetGO("TestFx");  // out again, so the next case counts its own give-back
    }
}

// The hit is empty and no wall stands in the way, so there is nothing to reflect from. The
// effect's yaw of 120 is then ignored, and the two branches lie at -15 and 0 around the world's
// forward.
TEST_F(FinishTest, ASplitOffAWallWithNoRayHitFansAroundTheWorldsForward) {
    Dummy* caster = Character("10000");
    auto split = WithPerf<skills::SkillPerfFlyDivision>("", MainSkill(data::RuneSkillType::Ball));
    auto n0 = MakeSubSkill(""), n1 = MakeSubSkill("");
    split->SetNextSkill({n0, n1});
    engine::GameObject* fx = Launch(*split, caster->OwnerID(), Vec3(0, 0, 2));
    fx->transform().SetEulerAngles({0, 120, 0});
    services.hits[fx] = {};
    split->Notify().broadcast(core::FightMsg::SkillFinish, true);
    EXPECT_NEAR(Yaw(n0->GetSkillTarget()->startRotation.y), -15.0f, 1e-2f);
    EXPECT_NEAR(Yaw(n1->GetSkillTarget()->startRotation.y), 0.0f, 1e-2f);
    // The target id "0" stands for no target; the caster is in the room but is not chosen.
    EXPECT_EQ(n1->GetSkillTarget()->targetId, "0");  // nobody else in the room
}

// The effect flies at 45 degrees, equally along +x and +z, into a wall facing it along z. The
// reflection keeps x and turns z around, which is a yaw of 135. With a single branch the fan adds
// nothing.
TEST_F(FinishTest, ASplitOffAWallTurnsItsFanByTheReflection) {
    Dummy* caster = Character("10000");
    Wall(Vec3(0, 0, 4), Vec3(10, 2, 1));
    auto split = WithPerf<skills::SkillPerfFlyDivision>("", MainSkill(data::RuneSkillType::Ball));
    auto n0 = MakeSubSkill("");
    split->SetNextSkill({n0});
    engine::GameObject* fx = Launch(*split, caster->OwnerID(), Vec3(0, 0, 3));
    fx->transform().SetEulerAngles({0, 45, 0});
    services.hits[fx] = {};
    split->Notify().broadcast(core::FightMsg::SkillFinish, true);
    EXPECT_NEAR(Yaw(n0->GetSkillTarget()->startRotation.y), 135.0f, 0.5f);
}

// The next sub-skill of the area is only a template. For each living character in the history the
// strategy starts a copy of it, with the rest of the chain behind it.
TEST_F(FinishTest, AnAreaChainStartsOneChainFromEveryLivingCharacterItHit) {
    Dummy* caster = Character("10000", Vec3(0, 0, -10));
    Dummy* a = Character("10001", Vec3(0, 0, 0));
    Dummy* b = Character("10002", Vec3(4, 0, 0));
    Dummy* c = Character("10003", Vec3(0, 0, 5));
    const std::string main = MainSkill(data::RuneSkillType::Area);
    auto area = WithPerf<skills::SkillPerfAreaChain, skills::SubSkill_Area>("", main, false);
    auto tpl = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    auto tplNext = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    tpl->SetNextSkill({tplNext});
    area->SetNextSkill({tpl});
    Launch(*area, caster->OwnerID());
    // The area has no collider check in this test, so its hits are entered by hand. The keys are
    // what matters to the strategy, not the values.
    for (Dummy* h : {a, b, c}) (*area->HitHistory())[h->OwnerID()] = 0.0f;
    area->Notify().broadcast(core::FightMsg::SkillFinish, false);
    Frames(1);
    std::vector<std::shared_ptr<skills::SubSkillBase>> chains;
    for (const auto& s : Running(caster))
        if (s != area) chains.push_back(s);
    ASSERT_EQ(chains.size(), 3u);
    // From A the nearest other is B; from B it is A; from C it is A.
    const std::pair<Dummy*, Dummy*> pairs[] = {{a, b}, {b, a}, {c, a}};
    for (const auto& s : chains) {
        const skills::SkillTarget& r = *s->GetSkillTarget();
        // 2 units from its character toward its target.
        bool matched = false;
        // The order of the copies is not fixed, so each is matched against every pair. A's and B's
        // copies both start at (2, 0, 0), halfway between the two, and only the target id tells
        // them apart.
        for (const auto& [from, to] : pairs) {
            const Vec3 dir = glm::normalize(to->transform().position() - from->transform().position());
            if (r.targetId == to->OwnerID() &&
                glm::distance(r.startPos, from->transform().position() + dir * 2.0f) < 1e-3f) {
                matched = true;
                EXPECT_EQ(s->HitHistory()->count(from->OwnerID()), 1u);
                // Each chain has its own history, holding just the character it starts from. With
                // one shared history A and B would already count as struck, and neither could be
                // the other's target.
                EXPECT_EQ(s->HitHistory()->size(), 1u);
            }
        }
        EXPECT_TRUE(matched) << r.targetId;
        EXPECT_EQ(s->NextSubSkill().size(), 1u);  // the template's chain is copied behind it
        EXPECT_NE(s.get(), tpl.get());
    }
}

// Unlike the area chain, this strategy does not ask whether the character is alive, only whether
// it is still in the room. Three history entries therefore give two copies.
TEST_F(FinishTest, AnAreaSplitPlacesACopyAtEveryCharacterItHitDeadOrAlive) {
    Dummy* caster = Character("10000");
    Dummy* a = Character("10001", Vec3(2, 0, 2));
    Dummy* dead = Character("10002", Vec3(-3, 0, 1));
    dead->SetHasDead(true);
    const std::string main = MainSkill(data::RuneSkillType::Area);
    auto area = WithPerf<skills::SkillPerfAreaDivision, skills::SubSkill_Area>("", main, false);
    // The template is made as a channel area, so that the check on the copies shows the flag is
    // carried over and not reset to the constructor argument of the finished area, which is false.
    auto tpl = std::make_shared<skills::SubSkill_Area>(true);
    tpl->Init(main, "tpl_" + main, "");
    area->SetNextSkill({tpl});
    Launch(*area, caster->OwnerID());
    (*area->HitHistory())[a->OwnerID()] = 0.0f;
    (*area->HitHistory())[dead->OwnerID()] = 0.0f;
    (*area->HitHistory())["77777"] = 0.0f;  // gone from the room: skipped
    area->Notify().broadcast(core::FightMsg::SkillFinish, false);
    Frames(1);
    std::vector<Vec3> at;
    for (const auto& s : Running(caster)) {
        if (s == area) continue;
        auto* copy = dynamic_cast<skills::SubSkill_Area*>(s.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsChannel());
        at.push_back(s->GetSkillTarget()->startPos);
    }
    ASSERT_EQ(at.size(), 2u);
    // Either order is accepted. The positions are compared exactly, because a copy starts at the
    // character itself without an offset.
    EXPECT_TRUE((at[0] == a->transform().position() && at[1] == dead->transform().position()) ||
                (at[1] == a->transform().position() && at[0] == dead->transform().position()));
}

// With a living caster the return flight takes over the same effect, so nothing is parked. With a
// dead caster nobody is there to return to, so the next sub-skill does not start and the effect
// goes back to the pool.
TEST_F(FinishTest, ADartReturnsWithItsEffectFromWhereItStoppedUnlessItsCasterIsDead) {
    for (bool casterDead : {false, true}) {
        Dummy* caster = Character(casterDead ? "10002" : "10001");
        auto dart = WithPerf<skills::SkillPerfFlyDart>("", MainSkill(data::RuneSkillType::Ball));
        auto back = MakeSubSkill("");
        dart->SetNextSkill({back});
        engine::GameObject* fx = Launch(*dart, caster->OwnerID(), Vec3(0, 0, 7));
        (*dart->HitHistory())["10009"] = 5.0f;
        if (casterDead) caster->SetHasDead(true);
        // Counted just before the finish, so each round measures only its own give-back.
        const size_t parked = pool->ParkedCount("TestFx");
        dart->Notify().broadcast(core::FightMsg::SkillFinish, false);
        Frames(1);
        if (casterDead) {
            EXPECT_FALSE(back->IsRunning());
            EXPECT_EQ(pool->ParkedCount("TestFx"), parked + 1);
        } else {
            EXPECT_TRUE(back->IsRunning());
            EXPECT_EQ(back->Fx(), fx);
            EXPECT_EQ(back->GetSkillTarget()->startPos, Vec3(0, 0, 7));
            // The history is cleared for the way back, so a character struck on the way out can be
            // struck again.
            EXPECT_TRUE(dart->HitHistory()->empty());
            EXPECT_EQ(pool->ParkedCount("TestFx"), parked);
        }
    }
}

// The two strategies mirror each other: the plain split starts its next sub-skills after a hit,
// the inverse one after an end without a hit. All four combinations are run.
TEST_F(FinishTest, SpecialSplitsStartTheirNextsTurnedByTheEffectOnlyOnTheirSideOfTheHit) {
    Dummy* caster = Character("10000");
    for (bool inverse : {false, true}) {
        for (bool byHit : {true, false}) {
            std::shared_ptr<skills::SubSkillBase> s =
                inverse
                    ? std::static_pointer_cast<skills::SubSkillBase>(
                          WithPerf<skills::SkillPerfSpecialInverseDivision>(
                              "", MainSkill(data::RuneSkillType::Special)))
                    : WithPerf<skills::SkillPerfSpecialDivision>("", MainSkill(data::RuneSkillType::Special));
            auto next = MakeSubSkill("");
            // The next sub-skill's own yaw is kept and the effect's is added to it: 10 + 30 = 40.
            next->GetSkillTarget()->startRotation = Vec3(0, 10, 0);
            s->SetNextSkill({next});
            engine::GameObject* fx = Launch(*s, caster->OwnerID(), Vec3(4, 0, 1));
            fx->transform().SetEulerAngles({0, 30, 0});
            // Taken after the launch, so the effect in flight is part of the baseline and only a
            // hit effect can raise it.
            const size_t out = pool->RunningCount();
            s->Notify().broadcast(core::FightMsg::SkillFinish, byHit);
            Frames(1);
            const bool starts = inverse ? !byHit : byHit;
            EXPECT_EQ(next->IsRunning(), starts) << inverse << byHit;
            if (starts) {
                EXPECT_NEAR(next->GetSkillTarget()->startRotation.y, 40.0f, 1e-3f);
                EXPECT_EQ(next->GetSkillTarget()->startPos, Vec3(4, 0, 1));
            }
            // Only the plain split ended without a hit shows the hit effect.
            EXPECT_EQ(pool->RunningCount(), out + ((!inverse && !byHit) ? 1u : 0u)) << inverse << byHit;
        }
    }
}

// At 60 frames a second, 118 frames are just under 2 s and 122 just over, so the give-back must
// fall between the two checks.
TEST_F(FinishTest, AnAppointedSkillsEffectStaysTwoSecondsAfterItsEnd) {
    Dummy* caster = Character("10000");
    auto s = WithPerf<skills::SkillPerfAppoint>("", MainSkill(data::RuneSkillType::Appoint));
    Launch(*s, caster->OwnerID());
    s->Notify().broadcast(core::FightMsg::SkillFinish, false);
    Frames(118);
    EXPECT_EQ(pool->ParkedCount("TestFx"), 0u);
    Frames(4);
    EXPECT_EQ(pool->ParkedCount("TestFx"), 1u);
}

// Both place their next sub-skill during the broadcast, so no frame is needed. The flash uses the
// caster's position, with no rotation, although its effect is at (1, 0, 1); the other uses the
// effect's position and hands on its own start rotation.
TEST_F(FinishTest, FlashAndNextSkillStartTheirNextsAtTheCasterAndAtTheEffect) {
    Dummy* caster = Character("10000", Vec3(5, 0, 5));
    auto flash = WithPerf<skills::SkillPerfSpecial_Flash>("", MainSkill(data::RuneSkillType::Special));
    auto next = WithPerf<skills::SkillPerfSpecial_NextSkill>("", MainSkill(data::RuneSkillType::Special));
    auto a = MakeSubSkill(""), b = MakeSubSkill("");
    flash->SetNextSkill({a});
    next->SetNextSkill({b});
    Launch(*flash, caster->OwnerID(), Vec3(1, 0, 1));
    Launch(*next, caster->OwnerID(), Vec3(2, 0, 2));
    next->GetSkillTarget()->startRotation = Vec3(0, 33, 0);
    flash->Notify().broadcast(core::FightMsg::SkillFinish, true);
    next->Notify().broadcast(core::FightMsg::SkillFinish, false);
    EXPECT_EQ(a->GetSkillTarget()->startPos, Vec3(5, 0, 5));
    EXPECT_EQ(a->GetSkillTarget()->startRotation, Vec3(0.0f));
    EXPECT_EQ(b->GetSkillTarget()->startPos, Vec3(2, 0, 2));
    EXPECT_EQ(b->GetSkillTarget()->startRotation, Vec3(0, 33, 0));
    EXPECT_EQ(b->GetSkillTarget()->targetId, "0");
}

}  // namespace

namespace {

class SpecialFinishTest : public FinishTest {};

// The mine is listed under its main skill's id once it has started, and any finish removes it from
// there. The hit effect is shown only when it ended without a hit.
TEST_F(SpecialFinishTest, AMineEndedWithoutAHitShowsTheRunesHitEffectForOneAndAHalfSeconds) {
    Dummy* caster = Character("10000");
    for (bool byHit : {false, true}) {
        const std::string main = MainSkill(data::RuneSkillType::Special);
        skills::ParseSkillTxt::Instance().GetRuneSkillData(main)->RuneFxData()->Hit = "Rune_1001_hit2";
        auto mine = WithPerf<skills::SkillPerfSpecial_Landmine, skills::SubSkill_Special_Landmine>("", main);
        engine::GameObject* fx = Launch(*mine, caster->OwnerID(), Vec3(2, 0, 3));
        fx->transform().SetLocalScale(Vec3(2.5f));
        ASSERT_EQ(caster->SkillComponent()->Dic[main].size(), 1u);
        const size_t out = pool->RunningCount();
        mine->Notify().broadcast(core::FightMsg::SkillFinish, byHit);
        EXPECT_TRUE(caster->SkillComponent()->Dic[main].empty());
        if (byHit) {
            EXPECT_EQ(pool->RunningCount(), out);
            continue;
        }
        ASSERT_EQ(pool->RunningCount(), out + 1);
        // This hit effect takes itself back after its own 1 s; the mine's 1500 ms give-back
        // then finds it parked and does not queue it a second time.
        Frames(100);
        EXPECT_EQ(pool->ParkedCount("Rune_1001_hit2"), 1u);
        // Two effects are taken out in a row. Had the same object been parked twice, both calls
        // would return it, and two later skills would share one effect.
        engine::GameObject* first = pool->GetGO("Rune_1001_hit2", true);
        engine::GameObject* second = pool->GetGO("Rune_1001_hit2", true);
        EXPECT_NE(first, second);
    }
}

// The pause and the pose number are set by the test beforehand, so both checks see a change made
// by the finish. No effect is handed over, so the strategy has to manage without one.
TEST_F(SpecialFinishTest, ASprintsEndGivesTheRobotItsAIBackAndResetsThePose) {
    Dummy* caster = Character("10000");
    caster->SetIsRobot(true);
    caster->AI_Init();
    caster->AiComponent()->Pause = true;
    auto* animator = caster->gameObject().AddComponent<engine::Animator>();
    animator->SetInteger("SkillNum", 7);
    auto sprint = WithPerf<skills::SkillPerfSpecial_Sprint>("", MainSkill(data::RuneSkillType::Special));
    sprint->StartLogic(caster->OwnerID());
    Frames(1);
    sprint->Notify().broadcast(core::FightMsg::SkillFinish, false);
    EXPECT_FALSE(caster->AiComponent()->Pause);
    EXPECT_EQ(animator->GetInteger("SkillNum"), 0);
}

}  // namespace

namespace {

// A curve flight does not pass its effect on as the straight chain does: the next link starts with
// none, so the finished link has to give its own back.
TEST_F(FinishTest, ACurveChainStartsItsNextWithoutTheEffectAndGivesTheEffectBack) {
    Dummy* caster = Character("10000", Vec3(0, 0, -6));
    Dummy* a = Character("10001");
    Character("10002", Vec3(3, 0, 0));
    const std::string main = "finish_curve_chain";
    // The definition is built in full because the flight type sits in its fly rune, which has to
    // say Curve.
    auto dt = std::make_shared<skills::RuneSkillData>(
        main, std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Ball, data::FunctionType::Damage, skills::DamageType::Fixed, 1.0f, 1.0f,
        std::make_shared<data::FlyRuneData>(1002, static_cast<int>(skills::FlyType::Curve), 12.0f, 0.0f, 0.0f,
                                            12.0f, 1),
        nullptr, std::make_shared<data::RuneFxData>(), std::make_shared<data::PropertyRuneData>(), 0);
    // A negative speed means no hop delay, so two frames are enough.
    dt->Speed = -1.0f;
    skills::ParseSkillTxt::Instance().RuneSkillDic[main] = dt;
    auto link0 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    auto link1 = WithPerf<skills::SkillPerfFlyChain>(kChainScript, main);
    link0->SetNextSkill({link1});
    engine::GameObject* fx = Launch(*link0, caster->OwnerID());
    services.hits[fx] = {a, a->transform().position(), false};
    link0->Notify().broadcast(core::FightMsg::SkillFinish, true);
    Frames(2);
    EXPECT_TRUE(link1->IsRunning());
    EXPECT_EQ(link1->Fx(), nullptr);
    EXPECT_EQ(pool->ParkedCount("TestFx"), 1u);  // not left behind in the scene
}

}  // namespace
