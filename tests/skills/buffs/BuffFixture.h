#pragma once
// Heroes on a floor beside a "Wall" box, with the effect pools, a master switch for the
// buffs' ticks and a helper that sends an effect through the hero's own remote call
// (delivered at once offline). Game time and real time are driven by the frames; a paused
// game (time scale 0) still advances real time.

#include <string>

#include "characters/life/HeroFixture.h"
#include "battle/pools/GamePool.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "match/RoomDataManager.h"
#include "net/NetworkView.h"
#include "skills/buffs/BuffBase.h"
#include "skills/buffs/BuffManager.h"
#include "skills/buffs/BuffSystem.h"
#include "skills/events/SkillEffect.h"
#include "skills/events/WeaponPool.h"

namespace bufftest {

inline bool& MasterFlag() {
    static bool master = true;
    return master;
}

inline skills::SkillEffect Effect(skills::SkillEffectType type, float value, float time,
                                  float interval = -1.0f, int stackMax = 1) {
    skills::SkillEffect e;
    e.effectType = type;
    e.effectValue = value;
    e.effectTime = time;
    e.effectInterval = interval;
    e.SuperpositionMax = stackMax;
    return e;
}

class BuffTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        MasterFlag() = true;
        skills::BuffBase::SetMasterCheck([] { return MasterFlag(); });
        skills::BuffJournal::Clear();
        engine::GameObject::Create("RoomDataManager")->AddComponent<match::RoomDataManager>();
        engine::GameObject* pools = engine::GameObject::Create("EffectPools");
        pools->AddComponent<battle::GamePool>();
        weaponPool = pools->AddComponent<skills::WeaponPool>();
        floor = engine::GameObject::Create("Floor");
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vec3(200.0f, 1.0f, 200.0f));
        floor->transform().SetPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
    }
    void TearDown() override {
        skills::BuffBase::SetMasterCheck(nullptr);
        HeroTest::TearDown();
    }
    // A wall box centred at `at`, one unit thick along x, on the "Wall" layer.
    engine::GameObject* Wall(engine::Vec3 at) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(engine::Layer::Wall);
        auto* box = wall->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vec3(1.0f, 4.0f, 20.0f));
        wall->transform().SetPosition(at);
        return wall;
    }
    static void Send(characters::CharacterBaseCtrl& c, const std::string& id, const skills::SkillEffect& e) {
        net::NetworkView::Get(c.gameObject())
            ->SendRpc(characters::CharacterBaseCtrl::Method_RPC_BuffAdd, net::RpcTarget::All, std::string(id),
                      e.ToTransport());
    }
    static int State(const characters::CharacterBaseCtrl& c, characters::PlayerState s) {
        return c.StateCount(s);
    }

    skills::WeaponPool* weaponPool = nullptr;
    engine::GameObject* floor = nullptr;
};

}  // namespace bufftest
