// Skill entities and the skill component: the cooldown rows, the steps of a multi-step
// special, the occupation gauge, the id classification, the order of a cast and the refusal
// of a cast in cooldown, the lookups and the test broadcast.

#include <gtest/gtest.h>

#include "characters/PlayerCtrl.h"
#include "data/tables/RefTables.h"
#include "engine/Time.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SkillMain.h"
#include "skills/runes/ParseRuneSkill.h"

namespace {

using namespace skills;
using skilltest::CodeSkill;

// Checks when a cast is accepted, how long the skill then cools down and which entity an id leads
// to. SetUp replaces the rune compiler with one that notes compiles in events, along with whether
// the skill was already in cooldown, so the order of a cast can be read without real skill
// content. Some tests drive a lone entity; others build a component, initialise it and, where
// casts or messages must find it, hand it to the owner. Time moves only when frames run, so the
// time left can be compared closely between calls.
class EntityTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        owner = MakeCharacter("700001");
        ParseRuneSkill::SetCompiler([this](const std::string&, const RuneSkillData& dt) {
            // The cooldown is read at the moment of compiling, through the owner's own component.
            // An owner without a component, or one that doesn't hold the id, gives the plain text
            // without the suffix.
            SkillEntityBase* e = owner->SkillComponent()
                                     ? owner->SkillComponent()->GetSkillItemBySkillId(dt.SkillId())
                                     : nullptr;
            events.push_back("compile " + dt.SkillId() + (e && e->IsInCD() ? " in cooldown" : ""));
            auto main = std::make_shared<SkillMain>();
            main->Init(dt.SkillId(), {}, false);
            return main;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must go before the fixture does; a later cast
        // would otherwise call into a destroyed object.
        ParseRuneSkill::SetCompiler({});
        SkillTest::TearDown();
    }
    // Registers a code-built definition under its id (once per process).
    static void Define(const std::string& id, data::RuneSkillType type, float cd, int maxSteps = 1) {
        // The definition stays registered after the test, so each test defines ids of its own; a
        // reused id would keep the first cooldown and step count.
        ParseSkillTxt::Instance().AddDefinition(id, CodeSkill(id, type, cd, 1, maxSteps));
    }
    void SetSkillCd(skilltest::Dummy* c, float skillCd) {
        auto add = std::make_shared<BufferAddition>();
        add->SkillCd = skillCd;
        c->TotalAddition().AddProperty(add);
    }
    // NextSkillTime is a point on the engine clock, not a length, so the current time is taken
    // off; the result is negative once the cooldown is over.
    static float Left(const SkillEntityBase& e) { return e.NextSkillTime() - engine::Time::time(); }

    skilltest::Dummy* owner = nullptr;
    std::vector<std::string> events;
};

TEST_F(EntityTest, CooldownRowsByKindAndStep) {
    Define("cd-ball", data::RuneSkillType::Ball, 5.0f);
    Define("cd-special1", data::RuneSkillType::Special, 5.0f, 1);
    Define("cd-special3", data::RuneSkillType::Special, 5.0f, 3);
    // With a cooldown of 5, a value of 0.2 tells the two formulas apart: scaling gives 5 x 0.8 =
    // 4.0, subtracting gives 5 - 0.2 = 4.8.
    SetSkillCd(owner, 0.2f);
    Frames(10);  // cooldowns count from now, not from 0

    SkillEntity ball;
    ball.Init(owner, "cd-ball");
    ASSERT_NE(ball.RuneskillData(), nullptr);
    EXPECT_FALSE(ball.IsInCD());  // a fresh entity is usable
    ball.GoToCD(false);
    EXPECT_NEAR(Left(ball), 4.0f, 1e-4);  // cd x (1 - SkillCd)
    EXPECT_TRUE(ball.IsInCD());

    SkillEntity last;
    last.Init(owner, "cd-special1");
    // Step 1 of 1 is the last step, so the cooldown starts without being forced, and by
    // subtraction.
    last.SetSkillStep(1);
    last.GoToCD(false);
    EXPECT_NEAR(Left(last), 4.8f, 1e-4);  // cd - SkillCd

    SkillEntity early;
    early.Init(owner, "cd-special3");
    early.SetSkillStep(1);
    early.GoToCD(false);
    EXPECT_FALSE(early.IsInCD());  // a step window, no cooldown
    // Passing true forces a cooldown in the middle of the steps. It uses the scaled formula and
    // leaves the step at 1, so the sequence isn't reset.
    early.GoToCD(true);
    EXPECT_NEAR(Left(early), 4.0f, 1e-4);
    EXPECT_EQ(early.SkillStep(), 1);
    // Stopping restarts the cooldown from now by subtraction, replacing the 4.0 already running
    // with 4.8, and puts the step back to 0.
    early.StopSkill();
    EXPECT_NEAR(Left(early), 4.8f, 1e-4);
    EXPECT_EQ(early.SkillStep(), 0);

    // The base entity has no definition here; its cooldown of 5 comes from the constructor and is
    // reduced by subtraction.
    SkillEntityBase passive(5.0f);
    passive.Init(owner, "");
    passive.GoToCD(false);
    EXPECT_NEAR(Left(passive), 4.8f, 1e-4);

    // Just past the longest cooldown checked below, 4.8, so both entities must be usable again.
    Seconds(4.9);
    EXPECT_FALSE(passive.IsInCD());
    EXPECT_FALSE(ball.IsInCD());
}

TEST_F(EntityTest, RobotCooldownsGrowAsTheirLevelFalls) {
    Define("cd-robot", data::RuneSkillType::Ball, 5.0f);
    for (auto [level, expected] : {std::pair{5, 5.0f}, {1, 7.4f}}) {
        owner->AiLevel = level;
        // A new entity for each level, so no cooldown of the previous round is carried over. Level
        // 5 keeps the defined 5.0 and level 1 adds 2.4 to it.
        SkillEntity_AI e;
        e.Init(owner, "cd-robot");
        e.GoToCD(false);
        EXPECT_NEAR(Left(e), expected, 1e-4) << level;
    }
}

TEST_F(EntityTest, AThreeStepSpecialCoolsDownOnlyAfterItsLastStep) {
    Define("three-steps", data::RuneSkillType::Special, 5.0f, 3);
    auto component = std::make_unique<SkillComponent_Normal>();
    // The raw pointer is taken first because ownership moves to the owner below; it stays usable
    // while the owner keeps the component.
    SkillComponent_Normal* c = component.get();
    c->Init(owner, {"three-steps"});
    owner->UseComponent(std::move(component));
    auto* e = dynamic_cast<SkillEntity*>(c->GetSkillItemBySkillId("three-steps"));
    ASSERT_NE(e, nullptr);
    for (int step = 1; step <= 2; ++step) {
        c->UseSkill("three-steps", SkillTarget{}, step);
        EXPECT_FALSE(e->IsInCD()) << step;
        EXPECT_EQ(e->SkillStep(), step);
        // Only step 1 is really tested here: more steps must remain after it. At step 2 the
        // condition holds whatever HasMultiStep returns.
        EXPECT_TRUE(e->HasMultiStep() || step == 2);
    }
    c->UseSkill("three-steps", SkillTarget{}, 3);
    EXPECT_TRUE(e->IsInCD());
    EXPECT_NEAR(Left(*e), 5.0f, 1e-4);
    EXPECT_EQ(e->SkillStep(), 0);
    // Each step compiles once, so a three-step skill is three casts that share one cooldown.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(EntityTest, IdsAreClassifiedByLengthAndRange) {
    using K = SkillComponent_Normal_Third::IdKind;
    // Seven characters or more are castable and shorter ids are passive, except the empty id and
    // "0". Numbers strictly between 10000000 and 20000000 are occupation skills; both ends stay
    // castable, as does an eight-character id that isn't a number.
    const std::pair<const char*, K> cases[] = {
        {"10000000", K::Castable},
        {"10000001", K::Occupation},
        {"19999999", K::Occupation},
        {"20000000", K::Castable},
        {"1000000a", K::Castable},
        {"1000000", K::Castable},
        {"123456", K::Passive},
        {"2001", K::Passive},
        {"", K::None},
        {"0", K::None},
    };
    for (auto [id, kind] : cases) EXPECT_EQ(SkillComponent_Normal_Third::ClassifyId(id), kind) << id;

    auto component = std::make_unique<SkillComponent_Normal_Third>();
    // The empty id and "0" create no entity and leave no gap, so the occupation skill sits at
    // index 0.
    component->Init(owner, {"", "0", "10000001", "7100003"});
    ASSERT_EQ(component->Skills().size(), 2u);
    EXPECT_NE(dynamic_cast<SkillEntity_Occupation*>(component->Skills()[0].get()), nullptr);
    EXPECT_EQ(component->ActiveSkills().size(), 2u);
    ASSERT_NE(component->SkillEntityCharge(), nullptr);
    // Without a hero's weapon the charge entity holds no skill and casts nothing.
    EXPECT_EQ(component->SkillEntityCharge()->RuneskillData(), nullptr);
    component->UseChargeSkill(SkillTarget{});
    EXPECT_TRUE(events.empty());
    // An occupation skill of a character that is not a hero is never usable.
    EXPECT_TRUE(component->Skills()[0]->IsInCD());
}

TEST_F(EntityTest, PassivesInTheSubRangeAreListedApart) {
    ParseSkillTxt& r = ParseSkillTxt::Instance();
    for (const char* id : {"101001", "199999", "100027"}) {
        // A passive needs its config entry as well as a definition. 300001 gets neither, so Init
        // logs the error and goes on with the other three.
        r.passiveSkillConfig.Dic[id] = PassiveSkillConfig::PassiveConfigItem{};
        Define(id, data::RuneSkillType::Ball, 2.0f);
    }
    auto component = std::make_unique<SkillComponent_Normal>();
    component->Init(owner, {"101001", "199999", "100027", "300001"});
    EXPECT_EQ(component->PassiveSkills().size(), 3u);
    // 101001 and 199999 fall in the sub range; 100027 lies below it and is listed only with the
    // other passives.
    EXPECT_EQ(component->SubSkillPassive().size(), 2u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "被动技能 id = 300001，查无此id"));
    // Removal must reach both lists, since Skills holds the passives too; each goes from three
    // entries to two.
    component->RemovePassive("100027");
    EXPECT_EQ(component->PassiveSkills().size(), 2u);
    EXPECT_EQ(component->Skills().size(), 2u);
}

TEST_F(EntityTest, ACastStartsItsCooldownFirstAndACastInCooldownChangesNothing) {
    Define("7100001", data::RuneSkillType::Ball, 5.0f);
    Define("7100002", data::RuneSkillType::Ball, 5.0f);
    auto component = std::make_unique<SkillComponent_Normal>();
    SkillComponent_Normal* c = component.get();
    c->Init(owner, {"7100001", "7100002"});
    owner->UseComponent(std::move(component));
    owner->Notify()->add<bool>(core::FightMsg::UseMoveSkill,
                               [this](const bool&) { events.push_back("123"); });

    skills::SkillTarget target = MakeSkillTarget(engine::Vec3(0.0f), engine::Vec3(1.0f, 0.0f, 0.0f), "x",
                                                 SkillTargetEnum::Enemy, true);
    c->UseSkill("7100002", target, 0);  // the move skill: index 1
    // Fixes the order of a cast: the move skill message first, and the cooldown already running
    // when the skill is compiled.
    EXPECT_EQ(events, (std::vector<std::string>{"123", "compile 7100002 in cooldown"}));
    EXPECT_EQ(c->CurUseSkillId(), "7100002");
    EXPECT_EQ(c->CurSkillTarget().targetId, "x");

    c->UseSkill("7100001", SkillTarget{}, 0);
    EXPECT_EQ(events.back(), "compile 7100001 in cooldown");
    EXPECT_EQ(c->CurUseSkillId(), "7100001");

    const size_t seen = events.size();
    const float next = c->GetSkillItemBySkillId("7100002")->NextSkillTime();
    // Moves the clock on, so that a wrongly accepted cast would give a later next use time and be
    // noticed below.
    Frames(1);
    c->UseSkill("7100002", target, 0);
    EXPECT_EQ(events.size(), seen);
    EXPECT_EQ(c->CurUseSkillId(), "7100001");
    EXPECT_EQ(c->GetSkillItemBySkillId("7100002")->NextSkillTime(), next);
    c->UseSkill("no such skill", target, 0);
    EXPECT_EQ(events.size(), seen);
    // An unknown id counts as in cooldown, so a caller that asks first won't try to cast it.
    EXPECT_TRUE(c->InSkillCD("no such skill"));

    // "cur" moves the last accepted skill's next use earlier, "other" the rest.
    c->RefreshCd("cur", 1.0f);
    EXPECT_FLOAT_EQ(c->GetSkillItemBySkillId("7100002")->NextSkillTime(), next);
    c->RefreshCd("other", 1.0f);
    EXPECT_FLOAT_EQ(c->GetSkillItemBySkillId("7100002")->NextSkillTime(), next - 1.0f);
    // Clear must take back the component's subscriptions, or a later message would still reach it.
    c->Clear();
    EXPECT_EQ(owner->Notify()->CallbackCount(core::FightMsg::UseSkill), 0);
    EXPECT_EQ(owner->Notify()->CallbackCount(core::FightMsg::RefreshCd), 0);
    EXPECT_EQ(owner->Notify()->CallbackCount(core::FightMsg::UseSkillTest), 0);
}

TEST_F(EntityTest, LookupsTakeTheLastEntityAndTheTestCastReachesEveryCastable) {
    Define("7100005", data::RuneSkillType::Ball, 1.0f);
    Define("7100006", data::RuneSkillType::Ball, 1.0f);
    auto component = std::make_unique<SkillComponent_Normal_Third>();
    SkillComponent_Normal_Third* c = component.get();
    c->Init(owner, {"7100005", "7100005", "7100006"});
    owner->UseComponent(std::move(component));
    // The same id given twice makes two entities, and the lookup returns the second.
    EXPECT_EQ(c->GetSkillItemBySkillId("7100005"), c->Skills()[1].get());

    // A remote copy casts without a cooldown and puts the step back.
    c->UseSkill("7100006", SkillTarget{}, 2);
    EXPECT_FALSE(c->InSkillCD("7100006"));
    EXPECT_EQ(dynamic_cast<SkillEntity*>(c->Skills()[2].get())->SkillStep(), 0);
    // Drops the compile noted by the cast above, so the count below covers the broadcast alone.
    events.clear();

    auto dt = ParseSkillTxt::Instance().GetRuneSkillData("7100006");
    owner->Notify()->broadcast(core::FightMsg::UseSkillTest, std::string("700001"), SkillTarget{}, dt);
    // One compile for each of the three entities, although the message carries the definition of
    // 7100006 only.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(EntityTest, AHerosOccupationSkillEmptiesTheGaugeWhenUsed) {
    Define("10000002", data::RuneSkillType::Ball, 1.0f);
    auto* hero = engine::GameObject::Create("hero")->AddComponent<characters::PlayerCtrl>();
    hero->SetIsRobot(true);
    hero->ppData()->Occupation = 40.0f;
    SkillEntity_Occupation e;
    e.Init(hero, "10000002");
    EXPECT_FALSE(e.IsInCD());  // the gauge is at or above the hero's maximum
    // The gauge takes the place of the clock for this kind: going into cooldown spends all 40
    // points.
    e.GoToCD(false);
    EXPECT_FLOAT_EQ(hero->ppData()->Occupation, 0.0f);
}

TEST_F(EntityTest, WeaponSkillsCastAChargedCopyOnlyForHeroes) {
    // This row makes 39000091 a weapon's skill, which is what calls for a charged copy.
    ASSERT_EQ(data::RefWeaponList::Instance().Add(R"([{"Id":91,"SkillId":"39000091"}])"),
              data::LoadStatus::Loaded);
    Define("39000091", data::RuneSkillType::Ball, 1.0f);
    const auto stored = ParseSkillTxt::Instance().GetRuneSkillData("39000091");
    // Kept only to compare addresses. A copy made for one cast may be gone afterwards, so the
    // pointer must not be followed.
    const RuneSkillData* compiled = nullptr;
    ParseRuneSkill::SetCompiler([&](const std::string&, const RuneSkillData& dt) {
        compiled = &dt;
        return nullptr;  // the empty cast
    });
    SkillEntity byDummy;
    byDummy.Init(owner, "39000091");
    byDummy.UseSkill("700001", SkillTarget{});
    EXPECT_EQ(compiled, stored.get());  // uncharged, and said so
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "39000091"));

    auto* hero = engine::GameObject::Create("hero")->AddComponent<characters::PlayerCtrl>();
    hero->SetIsRobot(true);
    SkillEntity byHero;
    byHero.Init(hero, "39000091");
    byHero.UseSkill("700001", SkillTarget{});
    EXPECT_NE(compiled, nullptr);
    // Also catches a hero's cast that never reached the compiler: the pointer would still hold the
    // stored address from the first cast.
    EXPECT_NE(compiled, stored.get());  // a fresh copy for this cast
    data::RefWeaponList::Instance().InitLogout();
}

}  // namespace
