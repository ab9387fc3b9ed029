#pragma once
// A lava rank match on the shipped arena, run to "GO!", with every weapon skill defined in
// code (a ball of range 10) so robots have something to cast. The heroes float where they
// stand and their rules are off (TestAI) until a test hands a robot back to its AI. A spy on a
// hero's object records the casts it sends.

#include <string>
#include <vector>

#include "../battle/lava/LavaFixture.h"
#include "ai/AIComponent.h"
#include "ai/AIControlComponent.h"
#include "data/tables/RefTables.h"
#include "net/Rpc.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/AISkillComponent.h"
#include "skills/casting/SkillEntity.h"
#include "skills/script/ParseSkillTxt.h"

namespace aitest {

class CastSpy : public engine::Component, public net::RpcReceiver {
public:
    static constexpr const char* kTypeName = "CastSpy";
    std::string_view TypeName() const override { return kTypeName; }
    struct Cast {
        std::string skillId, targetId;
        engine::Vec3 pos{0.0f}, euler{0.0f};
        int32_t targetType = -1, step = -1;
        float press = 0.0f;
    };
    CastSpy() {
        RegisterRpcFunction<std::string, engine::Vec3, engine::Vec3, std::string, int32_t, int32_t, float>(
            "RPC_UseSkill", [this](std::string skill, engine::Vec3 p, engine::Vec3 e, std::string t,
                                   int32_t type, int32_t step, float press) {
                casts.push_back({skill, t, p, e, type, step, press});
            });
        RegisterRpcFunction<engine::Vec3, engine::Vec3, std::string, int32_t, float>(
            "RPC_UseChargeSkill",
            [this](engine::Vec3 p, engine::Vec3 e, std::string t, int32_t type, float press) {
                charges.push_back({"", t, p, e, type, -1, press});
            });
    }
    std::vector<Cast> casts, charges;
};

class LavaAiTest : public lavatest::LavaTest {
protected:
    static constexpr const char* kJump = "3001400100000000";
    void SetUp() override {
        LavaTest::SetUp();
        // The shipped skill ids on the fixture's weapon and hero rows.
        for (data::WeaponData& w : data::RefWeaponList::Instance().refList)
            w.SkillId = "3000000" + std::to_string(w.Id);
        for (data::ModelData& m : data::RefModelList::Instance().refList) m.MoveSkillId = kJump;
        for (const data::WeaponData& w : data::RefWeaponList::Instance().refList) {
            auto skill = skilltest::CodeSkill(w.SkillId, data::RuneSkillType::Ball, 1.0f);
            skill->Distance = 10.0f;
            skills::ParseSkillTxt::Instance().AddDefinition(w.SkillId, skill);
        }
        EnterLavaMatch();
        HoldHeroes();
        for (characters::PlayerCtrl* h : Heroes()) h->TestAI = true;
        RunToGo();
        // Everyone on a tile of their own, far from the centre tile 30.
        const int far[] = {0, 4, 26, 34, 56, 60, 2, 58, 13, 47};
        int i = 0;
        for (characters::PlayerCtrl* h : Heroes()) Put(*h, far[i++ % 10]);
    }
    void Put(characters::PlayerCtrl& hero, int tile, engine::Vec3 offset = engine::Vec3(0.0f)) {
        hero.transform().SetPosition(Arena().Tile(static_cast<size_t>(tile))->StandPoint() + offset);
    }
    characters::PlayerCtrl& Robot(size_t i) { return *Heroes()[i + 1]; }
    CastSpy& Spy(characters::PlayerCtrl& hero) {
        if (CastSpy* s = hero.GetComponent<CastSpy>()) return *s;
        return *hero.gameObject().AddComponent<CastSpy>();
    }
    static skills::AISkillComponent& Skills(characters::PlayerCtrl& robot) {
        return *dynamic_cast<skills::AISkillComponent*>(robot.SkillComponent());
    }
    static std::string WeaponSkill(characters::PlayerCtrl& robot) {
        const data::WeaponData* w = data::RefWeaponList::Instance().GetDataByID(robot.ppData()->WeaponId);
        return w ? w->SkillId : std::string();
    }
};

}  // namespace aitest
