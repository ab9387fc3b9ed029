// A chain projectile on the real tools and contacts: it strikes the first of three heroes,
// hops to the nearest other and on to the third, the three links sharing one hit history
// and one effect, which goes back to the pool once, at the end.

#include <map>

#include <gtest/gtest.h>

#include "battle/pools/GamePool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/FxDuration.h"
#include "net/Network.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillComponents.h"
#include "skills/script/SkillPerf.h"

namespace {

using engine::Vec3;

// The script engine's benchmark projectile, with an effect that carries a hit collider.
const char* const kLink =
    "PlayAnimation(100, 0, , , ,1);\n"
    "PlaySound(100, 0, , , ,1001, 1, 2);\n"
    "PlayStartFx(100, 0, , , , Fireball_new01, 0|0|0, 0, 0, 0, 1);\n"
    "PlayFly(103, , , , , 1,12,12, , , );\n"
    "CheckCollider(103, , , , , 1,12|13,0,0.3,0,0);\n"
    "HitTarget(103, , , , , 0,10,1,NukeExplosionFire,8);\n";

class Hero : public skilltest::Dummy {
public:
    void OnDamage(int damage, const std::string& shoterID, const std::vector<skills::SkillEffect>*, int,
                  engine::GameObject*, float) override {
        damages.emplace_back(shoterID, damage);
    }
    std::vector<std::pair<std::string, int>> damages;
};

class ChainScenarioTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        hud::FxDuration::Register();
        skills::RegisterSkillComponents();
        pool = host->AddComponent<battle::GamePool>();
        net::Network::SetOfflineMode(true);
        auto d = skilltest::CodeSkill(kMain, data::RuneSkillType::Ball, 1.0f);
        d->Speed = 8.0f;  // hops 100 ms after a hit
        skills::ParseSkillTxt::Instance().RuneSkillDic[kMain] = d;
    }
    Hero* Make(const std::string& id, int team, Vec3 pos) {
        engine::GameObject* go = engine::GameObject::Create(id);
        go->SetLayer(12);
        Hero* c = go->AddComponent<Hero>();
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
    std::shared_ptr<skills::SubSkill_Fly> Link() {
        auto s = MakeSubSkill(kLink, "", kMain);
        s->SetSkillPerf(std::make_unique<skills::SkillPerfFlyChain>(*s));
        return s;
    }

    static constexpr const char* kMain = "30000004";
    battle::GamePool* pool = nullptr;
};

TEST_F(ChainScenarioTest, TheChainHopsToEachNearestOtherHeroWithOneEffectAndOneHitHistory) {
    Hero* caster = Make("100001", 1, Vec3(0, 0, -6));
    Hero* a = Make("900001", 2, Vec3(0, 0, 0));
    Hero* b = Make("900002", 2, Vec3(3, 0, 0));
    Hero* c = Make("900003", 2, Vec3(5, 0, 0));
    auto link0 = Link(), link1 = Link(), link2 = Link();
    link0->SetNextSkill({link1});
    link1->SetNextSkill({link2});
    link0->GetSkillTarget()->startPos = Vec3(0, 0, -4);
    link0->StartLogic(caster->OwnerID());

    std::map<const Hero*, int> struck;  // frame of each hero's first hit
    for (int i = 0; i < 300 && !(!c->damages.empty() && pool->ParkedCount("Fireball_new01")); ++i) {
        Frames(1);
        for (const Hero* h : {a, b, c})
            if (!h->damages.empty()) struck.try_emplace(h, i);
        // Until the last link is done the effect is out of the pool.
        if (c->damages.empty()) {
            ASSERT_EQ(pool->ParkedCount("Fireball_new01"), 0u) << i;
        }
    }
    ASSERT_EQ(a->damages.size(), 1u);
    ASSERT_EQ(b->damages.size(), 1u);
    ASSERT_EQ(c->damages.size(), 1u);
    EXPECT_EQ(a->damages[0].first, caster->OwnerID());
    // A first, then its nearest other B, then B's nearest other C (nearer than A).
    EXPECT_LT(struck[a], struck[b]);
    EXPECT_LT(struck[b], struck[c]);
    EXPECT_EQ(link2->GetSkillTarget()->targetId, c->OwnerID());
    EXPECT_EQ(link1->Fx(), link0->Fx());
    EXPECT_EQ(link2->Fx(), link0->Fx());
    EXPECT_EQ(link0->HitHistory(), link2->HitHistory());
    EXPECT_EQ(link0->HitHistory()->size(), 3u);
    Frames(30);
    EXPECT_EQ(pool->ParkedCount("Fireball_new01"), 1u);
    EXPECT_TRUE(caster->damages.empty());
}

}  // namespace
