// The collider check on real effects and contacts: the delayed one-shot collider, and a
// whole hit written as a script (effect, collider check, hit) against a robot in range.

#include <gtest/gtest.h>

#include "battle/pools/GamePool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/FxDuration.h"
#include "net/Network.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillCollider.h"
#include "skills/casting/SkillComponents.h"
#include "skills/script/HitTriggers.h"

namespace {

using engine::Vec3;

// A character that only records damage. The override keeps the shooter's id and the amount, so a
// test can check who hit, how hard and how many times.
class Robot : public skilltest::Dummy {
public:
    void OnDamage(int damage, const std::string& shoterID, const std::vector<skills::SkillEffect>*, int,
                  engine::GameObject*, float) override {
        damages.emplace_back(shoterID, damage);
    }
    std::vector<std::pair<std::string, int>> damages;
};

class ColliderCheckTest : public skilltest::SkillTest {
protected:
    // The base fixture comes first, since host and room are taken from it. The component
    // registrations precede the first AddComponent calls and the effects the scripts ask for
    // later.
    void SetUp() override {
        SkillTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        hud::FxDuration::Register();
        skills::RegisterSkillComponents();
        pool = host->AddComponent<battle::GamePool>();
        net::Network::SetOfflineMode(true);
        // The two stand 4 units apart on opposite teams, so a collider placed at (4, 0, 0) is on
        // the robot, while one at (20, 0, 20) is far from both.
        caster = Make("100001", 1, Vec3(0, 0, 0));
        robot = Make("900001", 2, Vec3(4, 0, 0));
        robot->SetIsRobot(true);
        auto d = skilltest::CodeSkill("30000003", data::RuneSkillType::Ball, 1.0f);
        d->RuneFxData()->HitSound = "1001";
        skills::ParseSkillTxt::Instance().RuneSkillDic["30000003"] = d;
    }
    // Builds a character that the skill code can find and hit: it joins the room under its id,
    // gets a skill component, and carries a capsule for the contacts. The owner id is set before
    // Init, and the position last.
    Robot* Make(const std::string& id, int team, Vec3 pos) {
        engine::GameObject* go = engine::GameObject::Create(id);
        go->SetLayer(12);
        Robot* c = go->AddComponent<Robot>();
        c->SetOwnerID(id);
        c->Init();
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
    // Prepares and starts one sub-skill for the caster. The start position, the finish strategy
    // and the listener must all be in place before StartLogic, or the run could begin without
    // them.
    std::shared_ptr<skills::SubSkill_Fly> Cast(const std::string& text, Vec3 at) {
        auto s = MakeSubSkill(text, "", "30000003");
        s->GetSkillTarget()->startPos = at;
        // The plain finish: the sub-skill is torn down and its effect goes back, from inside
        // the contact report that finished it.
        s->SetSkillPerf(std::make_unique<skills::SkillPerfBase>(*s));
        // Keeps one entry per finish, so comparing the whole vector checks both the flag and that
        // the finish came exactly once.
        s->Notify().add(core::FightMsg::SkillFinish,
                        core::Callback<bool>([this](const bool& byHit) { finishes.push_back(byHit); }));
        s->StartLogic(caster->OwnerID());
        return s;
    }

    battle::GamePool* pool = nullptr;
    Robot* caster = nullptr;
    Robot* robot = nullptr;
    std::vector<bool> finishes;
};

// The script delays the collider by 1.5 s. It is still off after two frames and 1.4 s, then the
// loop watches it frame by frame; the limit of 40 only stops the loop if no finish comes.
TEST_F(ColliderCheckTest, ADelayedOneShotColliderIsOnFifteenFramesThenEndsTheSubSkill) {
    auto s = Cast(
        "PlayStartFx(100, 0, , , , Fireball_new01, 0|0|0, 0, 0, 0, 1);"
        "CheckCollider(103, , , , , 1, 12, 0, 0, 1.5, 1);",
        Vec3(20, 0, 20));
    Frames(2);
    ASSERT_NE(s->Fx(), nullptr);
    auto* collider = s->Fx()->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->enabled());
    Seconds(1.4);
    EXPECT_FALSE(collider->enabled());
    int onFrames = 0;
    for (int i = 0; i < 40 && finishes.empty(); ++i) {
        Frames(1);
        // The finish also turns the collider off, so the frame that brings it would look like an
        // off frame. Counting it through finishes gives the full 15.
        onFrames += collider->enabled() || !finishes.empty();
    }
    EXPECT_EQ(onFrames, 15);
    // The flag is true although nobody stands near the collider: running out of its frames counts
    // as a hit finish here.
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_FALSE(collider->enabled());
}

TEST_F(ColliderCheckTest, AScriptedHitOnARobotInRangeDamagesItOnTheMaster) {
    auto s = Cast(
        "PlayStartFx(100, 0, , , , Fireball_new01, 0|0|0, 0, 0, 0, 1);"
        "CheckCollider(103, , , , , 1, 12|10, 0, 0.5, 0, 0);"
        "HitTarget(103, , , , , 0, 9.5, 1, NukeExplosionFire, 6);",
        Vec3(4, 0, 0));
    Frames(4);
    ASSERT_EQ(robot->damages.size(), 1u);
    // The script's 9.5 arrives as the whole number 9, not rounded up to 10.
    EXPECT_EQ(robot->damages[0], (std::pair<std::string, int>{"100001", 9}));
    EXPECT_TRUE(caster->damages.empty());  // the caster's own side is not a target
    EXPECT_EQ(finishes, std::vector<bool>{true});
    // Zero parked alone does not show that the hit effect was played; the count of 1 after a
    // further 0.35 s does, since it must have been out to come back.
    EXPECT_EQ(pool->ParkedCount("NukeExplosionFire"), 0u);
    EXPECT_EQ(pool->ParkedCount("Fireball_new01"), 1u);  // the finished sub-skill's effect
    Seconds(0.35);
    EXPECT_EQ(pool->ParkedCount("NukeExplosionFire"), 1u);  // back after 300 ms
    EXPECT_EQ(robot->damages.size(), 1u);
}

}  // namespace
