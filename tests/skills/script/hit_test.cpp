// The hit path: the damage a value of each type comes to, and what the hit statements do
// with the collider's reports (damage and effects on the master, hit counts, the variants).

#include <gtest/gtest.h>

#include "battle/pools/GamePool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "core/util/DebugGame.h"
#include "hud/FxDuration.h"
#include "net/Network.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillComponents.h"
#include "skills/script/FightTools.h"
#include "skills/script/HitTriggers.h"

namespace {

using engine::Vec3;
using skills::DamageType;
using skills::FightTools;
using skills::SkillEffect;
using skills::SkillEffectType;

// A character that records the damage calls it receives.
class Victim : public skilltest::Dummy {
public:
    // One received OnDamage call, kept as values so that a test can read it after the hit is over.
    // A missing list and an empty one both leave effects empty, and hadList tells them apart.
    struct Call {
        int damage;
        std::string shooter;
        std::vector<SkillEffect> effects;
        bool hadList;
        int skillId;
        float thrust;
    };
    // Records the call and does nothing else: health is not lowered here, so a test can strike the
    // same character again and reason from the health it set up. The object parameter is ignored.
    void OnDamage(int damage, const std::string& shoterID, const std::vector<SkillEffect>* list, int skillId,
                  engine::GameObject*, float thrust) override {
        calls.push_back(
            {damage, shoterID, list ? *list : std::vector<SkillEffect>{}, list != nullptr, skillId, thrust});
    }
    std::vector<Call> calls;
};

// Drives the hit statements without real contacts. Skill registers a description under a main id,
// Run starts a sub-skill from script text and hands it an effect object, and Hit broadcasts the
// report that a collider would send. The results are then read from the victims' calls and from
// finishes.
class HitStatementTest : public skilltest::SkillTest {
protected:
    // Component types are registered before the objects that use them are built. The two
    // characters have unequal numbers on purpose: the caster has 50 of 100 health and the target
    // 100 of 200, which are the bases for the percentage damage types below.
    void SetUp() override {
        SkillTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        hud::FxDuration::Register();
        skills::RegisterSkillComponents();
        pool = host->AddComponent<battle::GamePool>();
        net::Network::SetOfflineMode(true);
        caster = Make("100001", 1, Vec3(0, 0, 0), 50, 100);
        target = Make("200001", 2, Vec3(3, 0, 0), 100, 200);
        wall = engine::GameObject::Create("Wall");
        wall->SetLayer(10);
        wallBox = wall->AddComponent<engine::BoxCollider>();
        // The box is 1 thick and centred on z 6, so its near face lies at z 5.5, the point the
        // wall hit reports.
        wall->transform().SetPosition(Vec3(0, 0, 6));
        wallBox->SetSize(Vec3(10, 3, 1));
        // Brings the physics world up to date with the positions set above before a test starts.
        engine::Physics::SyncTransforms();
    }
    void TearDown() override {
        // The draw source is static and may hold a lambda that refers to a local variable of a
        // finished test, so it is emptied before the next test can draw from it.
        skills::SkillTrigger_Hit::SetDrawSource({});
        SkillTest::TearDown();
    }
    // Builds a character with the given health and team and adds it to the room. Health and its
    // maximum are written after Init, so the caller's numbers are the last ones set. The returned
    // pointer belongs to the game object.
    Victim* Make(const std::string& id, int team, Vec3 pos, int health, int maxHealth) {
        engine::GameObject* go = engine::GameObject::Create(id);
        go->SetLayer(12);
        Victim* c = go->AddComponent<Victim>();
        c->SetOwnerID(id);
        c->Init();
        c->health = health;
        c->SetMaxHealth(maxHealth);
        c->ppData()->BaseCtrl = c;
        c->ppData()->TeamID = team;
        c->ppData()->PlayerID = id;
        room->AddGamePlayer(c);
        auto component = std::make_unique<skills::SkillComponent_Normal_Third>();
        component->Init(c, {});
        c->UseComponent(std::move(component));
        go->AddComponent<engine::CapsuleCollider>();
        go->transform().SetPosition(pos);
        return c;
    }
    // A main skill whose hit effects are the given ones (the knock-back last).
    void Skill(const std::string& mainId, std::vector<SkillEffect> effects, float speed = 2.0f) {
        auto d = skilltest::CodeSkill(mainId, data::RuneSkillType::Ball, 1.0f);
        *d->BuffList() = std::move(effects);
        d->Speed = speed;
        // Assigning through the index replaces an entry left under the same id, which the id cases
        // rely on when 3000004 comes up twice with a new description.
        skills::ParseSkillTxt::Instance().RuneSkillDic[mainId] = d;
    }
    // A running sub-skill of that script, its effect object an empty one at the origin.
    std::shared_ptr<skills::SubSkill_Fly> Run(const std::string& text,
                                              const std::string& mainId = "30000099") {
        // The listener goes on last, after StartLogic and one frame, so a finish during the start
        // does not show up in finishes. The effect object also arrives after the start, and the
        // member effect refers to the latest run.
        auto s = MakeSubSkill(text, "", mainId);
        s->StartLogic(caster->OwnerID());
        Frames(1);
        effect = engine::GameObject::Create("Fx");
        effect->AddComponent<skills::SkillCollider>();
        s->SetFx(effect);
        // Runs in the same test all append to the one finishes vector, so a test clears it before
        // it looks at another sub-skill.
        s->Notify().add(core::FightMsg::SkillFinish,
                        core::Callback<bool>([this](const bool& byHit) { finishes.push_back(byHit); }));
        return s;
    }
    // Sends the report straight to the sub-skill's listeners. Nothing has to overlap in the
    // physics world, and the point is the origin unless a test gives one.
    static void Hit(skills::SubSkillBase& s, engine::Collider& c, Vec3 point = Vec3(0)) {
        engine::Collider* struck = &c;
        s.Notify().broadcast(core::FightMsg::HitBroadcast, struck, point);
    }
    // Make adds the capsule to each character, so the component looked up here exists.
    engine::Collider& Body(Victim* v) { return *v->gameObject().GetComponent<engine::CapsuleCollider>(); }

    battle::GamePool* pool = nullptr;
    Victim* caster = nullptr;
    Victim* target = nullptr;
    engine::GameObject* wall = nullptr;
    engine::BoxCollider* wallBox = nullptr;
    engine::GameObject* effect = nullptr;
    // One entry for each SkillFinish heard, holding its byHit flag.
    std::vector<bool> finishes;
};

TEST_F(HitStatementTest, DamageOfEachTypeTruncatedToWholePoints) {
    struct Case {
        int type;
        float value;
        int damage;
    };
    // Type 0 takes the value as it is, so 7.9 gives 7. Type 2 takes a share of the target's
    // current health: 0.125 of 100 is 12.5, cut to 12. Type 9 reaches 20 as 0.1 of the target's
    // maximum of 200. The types expected to give 0 get a value of 5.0, so a stray use of the value
    // would show.
    const Case cases[] = {{0, 7.9f, 7},  {1, 0.1f, 5},  {2, 0.125f, 12}, {5, 0.2f, 10},
                          {6, 0.3f, 15}, {8, 0.05f, 5}, {9, 0.1f, 20},   {3, 5.0f, 0},
                          {4, 5.0f, 0},  {7, 5.0f, 0},  {10, 5.0f, 0},   {-1, 5.0f, 0}};
    for (const Case& c : cases) {
        const float d = FightTools::GetDamage(static_cast<DamageType>(c.type), caster, target, c.value);
        EXPECT_EQ(FightTools::WholeDamage(d), c.damage) << "type " << c.type;
    }
    // Lost-health types against a maximum health of 0: 0 and a line, never a non-finite value.
    core::DebugGame::SetEcho(true);
    target->SetMaxHealth(0);
    caster->SetMaxHealth(0);
    EXPECT_EQ(FightTools::GetDamage(DamageType::TargetLostHpPercent, caster, target, 0.3f), 0.0f);
    EXPECT_EQ(FightTools::GetDamage(DamageType::SelfLostHpPercent, caster, target, 0.3f), 0.0f);
    EXPECT_TRUE(log->Contains("no maximum health"));
    // The echo switch is static, so it is put back once the line has been found.
    core::DebugGame::SetEcho(false);
    // Converting a float outside the range of int is undefined in C++, so huge values have to be
    // held at the limits before the cast.
    EXPECT_EQ(FightTools::WholeDamage(1e30f), INT32_MAX);
    EXPECT_EQ(FightTools::WholeDamage(-1e30f), INT32_MIN);
}

TEST_F(HitStatementTest, AHitDamagesOnTheMasterAndCountOneFinishesOnHeroOrWall) {
    Skill("30000099", {});
    // After condition code 103 and the blanks come the damage type, the value, the hit budget, an
    // empty text and the thrust: type 0, 7.9 points, one hit, thrust 5.
    auto s = Run("HitTarget(103, , , , , 0, 7.9, 1, , 5);");
    Hit(*s, Body(target));
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].damage, 7);
    EXPECT_EQ(target->calls[0].shooter, "100001");
    EXPECT_EQ(target->calls[0].skillId, 30000099);
    EXPECT_FLOAT_EQ(target->calls[0].thrust, 5.0f);
    EXPECT_EQ(target->RuneSkillId, "30000099");
    EXPECT_EQ(finishes, std::vector<bool>{true});
    // The stored position is the struck character's own, (3, 0, 0), and not the reported point,
    // which is the origin here.
    EXPECT_EQ(effect->GetComponent<skills::SkillCollider>()->HitPlayerPos, Vec3(3, 0, 0));

    finishes.clear();
    auto onWall = Run("HitTarget(103, , , , , 0, 7.9, 1, , 5);");
    // A wall uses up the single hit as a hero does and finishes with true, but it takes no damage,
    // so the target still has its one call from before.
    Hit(*onWall, *wallBox, Vec3(0, 0, 5.5f));
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_EQ(target->calls.size(), 1u);

    finishes.clear();
    auto endless = Run("HitTarget(103, , , , , 0, 1, 999, , 5);");
    // Even turns strike the hero and odd turns the wall, 25 each. With a count of 999 neither kind
    // of report brings a finish.
    for (int i = 0; i < 50; ++i) Hit(*endless, i % 2 ? *wallBox : Body(target));
    EXPECT_TRUE(finishes.empty());
}

TEST_F(HitStatementTest, EffectsPassTheirDrawsAndEveryHitWorksOnCopies) {
    SkillEffect always;
    always.effectType = SkillEffectType::SpeedUp;
    always.buffProbability = 100.0f;
    SkillEffect half = always;
    half.buffProbability = 50.0f;
    SkillEffect never = always;
    never.buffProbability = 0.0f;
    SkillEffect shove;
    shove.effectType = SkillEffectType::WarlockShove;
    shove.effectValue = 3.0f;
    shove.buffProbability = 100.0f;
    Skill("30000099", {always, half, never, shove});
    int r = 0;
    // Hit number i draws the value i for all four effects, so 100 hits run through 0 to 99 once.
    // An effect with a chance of 50 passes on half of them. The division by 4 holds only while a
    // hit makes exactly one draw for each listed effect.
    skills::SkillTrigger_Hit::SetDrawSource(
        [&r] { return (r++ / 4) % 100; });  // each hit's four draws share one value
    auto s = Run("HitTarget(103, , , , , 0, 1, 999, , 6.5);");
    for (int i = 0; i < 100; ++i) Hit(*s, Body(target));
    ASSERT_EQ(target->calls.size(), 100u);
    int halves = 0;
    for (const auto& call : target->calls) {
        // The certain effect and the knock-back must both be present before front and back are
        // read, and the assertion stops the test if they are not.
        ASSERT_GE(call.effects.size(), 2u);
        EXPECT_EQ(call.effects.front().buffProbability, 100.0f);
        // Three entries mean that the 50 percent effect came through between the certain one and
        // the knock-back; two mean that it was dropped.
        halves += call.effects.size() == 3u;
        const SkillEffect& knock = call.effects.back();
        EXPECT_EQ(knock.effectType, SkillEffectType::WarlockShove);
        EXPECT_FLOAT_EQ(knock.effectValue, 6.5f);  // the statement's thrust
        EXPECT_EQ(knock.shoterID, "100001");
        EXPECT_EQ(knock.SourceFx.Get(), effect);
    }
    EXPECT_EQ(halves, 50);
    // The registered description is untouched.
    const auto d = skills::ParseSkillTxt::Instance().GetRuneSkillData("30000099");
    // A hit writes its thrust, shooter and effect object into the effects it passes on. If it
    // wrote into the shared description, this value would read 6.5 instead of 3, and the next
    // skill user would inherit the shooter.
    EXPECT_FLOAT_EQ(d->BuffList()->back().effectValue, 3.0f);
    EXPECT_EQ(d->BuffList()->back().shoterID, "0");

    // The control form keeps the effect's own value and points it at the start position.
    target->calls.clear();
    // The draw counter stands at 400 after the first hundred hits, so this hit draws 0 again and
    // the knock-back is still the last effect passed.
    auto control = Run("HitTarget_FireControl(103, , , , , 0, 1, 999, , 6.5);");
    // Set after the statement was parsed and started, so the expected target position shows that
    // the start position is read at the time of the hit.
    control->InitPos = Vec3(1, 0, 1);
    Hit(*control, Body(target));
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_FLOAT_EQ(target->calls[0].effects.back().effectValue, 3.0f);
    EXPECT_EQ(target->calls[0].effects.back().targetPos, Vec3(1, 0, 1));

    // No effects at all.
    target->calls.clear();
    auto bare = Run("HitTarget_NullBuff(103, , , , , 0, 1, 999, , 6.5);");
    Hit(*bare, Body(target));
    ASSERT_EQ(target->calls.size(), 1u);
    // The victim gets a null list here, not an empty one.
    EXPECT_FALSE(target->calls[0].hadList);
}

TEST_F(HitStatementTest, NumericSkillIdByLengthOfTheMainSkillId) {
    struct Case {
        const char* statement;
        const char* mainId;
        int id;
    };
    // HitTarget turns the 7-digit id into 1 and takes the first eight digits of a 16-digit one,
    // 30004001, as the whole id would overflow an int. The landmine form already accepts 7 digits
    // and falls back to 1 at 6.
    const Case cases[] = {
        {"HitTarget", "3000004", 1},
        {"HitTarget", "3000400100000000", 30004001},
        {"HitTarget_Landmine", "3000004", 3000004},
        {"HitTarget_Landmine", "300000", 1},
    };
    for (const Case& c : cases) {
        Skill(c.mainId, {}, 5.0f);
        // Cleared for each case so that the first call belongs to the statement being tried.
        target->calls.clear();
        auto s = Run(std::string(c.statement) + "(103, , , , , 0, 1, 999, , 0);", c.mainId);
        Hit(*s, Body(target));
        ASSERT_EQ(target->calls.size(), 1u) << c.statement << " " << c.mainId;
        EXPECT_EQ(target->calls[0].skillId, c.id) << c.statement << " " << c.mainId;
    }
}

TEST_F(HitStatementTest, ALandmineDamagesEveryoneAroundWithEachOnesOwnShare) {
    // Measured from the start position (2, 0, 0), the target is 1 away, this one about 1.4 and the
    // far one 7, while the skill is registered with a speed of 2.
    Victim* other = Make("200002", 2, Vec3(1, 0, 1), 40, 200);
    Victim* farOne = Make("200003", 2, Vec3(9, 0, 0), 100, 200);
    Skill("30000099", {}, 2.0f);
    auto s = Run("HitTarget_Landmine(103, , , , , 2, 0.5, 1, , 0);");
    s->InitPos = Vec3(2, 0, 0);
    s->GetSkillTarget()->targetType = skills::SkillTargetEnum::Enemy;
    // Just the target is reported. The other victim has to be found by the statement itself.
    Hit(*s, Body(target));
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].damage, 50);  // half of its 100
    ASSERT_EQ(other->calls.size(), 1u);
    EXPECT_EQ(other->calls[0].damage, 20);  // half of its own 40
    EXPECT_TRUE(farOne->calls.empty());
    EXPECT_TRUE(other->RuneSkillId.empty());  // only the struck one is marked
}

TEST_F(HitStatementTest, ADartKeepsItsCountOnAWallTurnsAwayAndStopsListeningAfterItsHits) {
    Skill("30000099", {});
    auto s = Run("DartHitTarget(103, , , , , 0, 1, 2, , 0);");
    // The dart stands at z 3 facing +z, towards the wall's near face at 5.5, so turning away must
    // bring its forward z close to -1. The pose is synced before the hit is sent.
    effect->transform().SetPosition(Vec3(0, 0, 3));
    effect->transform().SetRotation(engine::LookRotation(Vec3(0, 0, 1)));
    engine::Physics::SyncTransforms();
    // The script has one statement, so its trigger sits in slot 0; the cast also confirms which
    // class the name was built into.
    auto* dart = dynamic_cast<skills::SkillTrigger_DartHit*>(s->List()[0].get());
    ASSERT_NE(dart, nullptr);
    Hit(*s, *wallBox);
    EXPECT_EQ(dart->HitCount(), 2);
    EXPECT_LT(effect->transform().forward().z, -0.99f);  // turned back from the wall
    Hit(*s, Body(target));
    EXPECT_EQ(dart->HitCount(), 1);
    // The second hero hit spends the budget of 2 and ends the trigger. The report after it must
    // change nothing, which leaves the target with two calls.
    Hit(*s, Body(target));
    EXPECT_EQ(dart->State(), skills::TriggerState::End);
    EXPECT_TRUE(finishes.empty());  // the flight finishes a dart, not its hits
    Hit(*s, Body(target));
    EXPECT_EQ(target->calls.size(), 2u);
}

TEST_F(HitStatementTest, SprintFormsFinishOnWallsOnly) {
    Skill("30000099", {});
    // The budget is 1, yet two hero hits bring no finish. The wall ends the sprint, and with
    // false, where HitTarget reports true.
    auto s = Run("HitTarget_NormalSprint(103, , , , , 0, 1, 1, , 0);");
    Hit(*s, Body(target));
    Hit(*s, Body(target));
    EXPECT_TRUE(finishes.empty());
    Hit(*s, *wallBox);
    EXPECT_EQ(finishes, std::vector<bool>{false});

    finishes.clear();
    int jumps = 0;
    auto lightning = Run("HitTarget_LightningSprint(103, , , , , 0, 1, 1, , 0);");
    // Jump is the message that the return jump waits for, so a hero hit can send the caster back
    // without finishing the sub-skill.
    lightning->Notify().add(core::FightMsg::Jump, core::Callback<>([&jumps] { ++jumps; }));
    Hit(*lightning, Body(target));
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(finishes.empty());
}

TEST_F(HitStatementTest, BadArgumentsAndBoxlessNpcsAreRefused) {
    Skill("30000099", {});
    // Each text spoils one thing in an otherwise ordinary statement: the first has a letter where
    // the damage type belongs, and the last stops right after the type.
    for (const char* text :
         {"HitTarget(103, , , , , x, 1, 1, , 0);", "HitTarget(103, , , , , 0, 1, 1, ../a, 0);",
          "CheckCollider(103, , , , , 2, 12|40, 0, 0.5, 0, 0);",
          "CheckCollider(103, , , , , 2, 12, 7, 0.5, 0, 0);", "HitTarget(103, , , , , 0);"}) {
        finishes.clear();
        auto s = Run(text);
        // A refused statement leaves a null slot, so code that walks the list has to expect null
        // entries.
        EXPECT_EQ(s->List().size(), 1u);
        EXPECT_EQ(s->List()[0], nullptr) << text;
        EXPECT_EQ(finishes, std::vector<bool>{}) << text;  // the failure finished it before we listened
    }
    auto s = Run("HitTarget(103, , , , , 0, 1, 999, , 0);");
    engine::GameObject* npc = engine::GameObject::Create("Crate");
    npc->SetTag("NPC");
    auto* crateBox = npc->AddComponent<engine::BoxCollider>();
    core::DebugGame::SetEcho(true);
    // Having a BoxCollider is not enough for an object tagged NPC; the statement logs that it has
    // no box.
    Hit(*s, *crateBox);
    EXPECT_TRUE(log->Contains("has no box"));
    core::DebugGame::SetEcho(false);
}

TEST(HitParamTest, ABudgetCountsDownAndMinusOneNeverEnds) {
    // The result says whether hits are left after this one. With a budget of 2 the first call
    // leaves 1 and gives true, the second spends the last and gives false, and later calls stay at
    // 0.
    skills::HitParamBase two(nullptr, 2);
    EXPECT_TRUE(two.GetHitResult());
    EXPECT_FALSE(two.GetHitResult());
    EXPECT_FALSE(two.GetHitResult());
    EXPECT_EQ(two.Count(), 0);
    skills::HitParamReflect endless(nullptr, -1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(endless.GetHitResult());
}

}  // namespace
