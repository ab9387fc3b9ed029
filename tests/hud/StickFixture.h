#pragma once
// A seeded lava rank match with the shipped tables, its local hero bound to the battle HUD,
// and a finger on the move stick through the engine's input: offsets are given in clamp
// radii (0.3 of the stick's width) from where the stick rests. A CastSpy on the hero
// records the casts it sends. The robots stand still and nobody sinks, so the touches alone
// decide what happens.

#include <string>
#include <vector>

#include "battle/lava/LavaFixture.h"
#include "characters/PlayerCtrl.h"
#include "data/tables/MgrRefData.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/TOLV_JoyStick.h"
#include "net/Rpc.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SkillEventComponent.h"

namespace sticktest {

// The casts that reach the hero's object, in order.
class CastSpy : public engine::Component, public net::RpcReceiver {
public:
    std::string_view TypeName() const override { return "CastSpy"; }
    struct Cast {
        std::string skill;
        float yaw = 0.0f;
        std::string target;
        int step = 0;
        float press = 0.0f;
    };
    CastSpy() {
        RegisterRpcFunction<std::string, engine::Vec3, engine::Vec3, std::string, int32_t, int32_t, float>(
            "RPC_UseSkill", [this](std::string skill, engine::Vec3, engine::Vec3 euler, std::string target,
                                   int32_t, int32_t step, float press) {
                casts.push_back({skill, euler.y, target, step, press});
            });
        RegisterRpcFunction<engine::Vec3, engine::Vec3, std::string, int32_t, float>(
            "RPC_UseChargeSkill",
            [this](engine::Vec3, engine::Vec3, std::string, int32_t, float) { ++charges; });
    }
    std::vector<Cast> casts;
    int charges = 0;
};

class StickMatchTest : public lavatest::LavaTest {
protected:
    void SetUp() override {
        LavaTest::SetUp();
        // The shipped hero and weapon rows, so the hero holds its weapon and move skills.
        for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
        data::LoadAllReferenceTables(nullptr);
        engine::Random::InitState(11);
        EnterLavaMatch();
        HoldHeroes();
        for (characters::PlayerCtrl* h : Heroes())
            if (h != &Hero()) h->TestAI = true;
        ASSERT_NE(hud::PlayerButtonEventReg::Instance(), nullptr);
        spy = Hero().gameObject().AddComponent<CastSpy>();
    }

    characters::PlayerCtrl& Hero() { return *characters::PlayerCtrl::LocalPlayerInstance(); }
    hud::PlayerButtonEventReg& Hud() { return *hud::PlayerButtonEventReg::Instance(); }
    hud::TOLV_JoyStick& Stick() { return *Hud().playerMoveJS.Get(); }
    skills::SkillEntity* Skill(size_t i) {
        return dynamic_cast<skills::SkillEntity*>(Hero().SkillComponent()->Skills().at(i).get());
    }
    engine::InputSystem& In() { return engine::Input::System(); }

    // The stick's resting centre on the screen, and its clamp radius in pixels.
    engine::Vec2 Rest() {
        const engine::Vec3 at = Stick().bgRect()->position();
        return {at.x, at.y};
    }
    float Radius() { return Stick()._skillRadius * Stick().bgRect()->lossyScale().x; }

    // One frame per step; offsets in clamp radii from where the finger came down.
    void Down(engine::Vec2 offset = engine::Vec2(0.0f)) {
        origin = Rest();
        In().BeginTouch(0, origin + offset * Radius());
        Frames(1);
    }
    void To(engine::Vec2 offset) {
        In().MoveTouch(0, origin + offset * Radius());
        Frames(1);
    }
    void Up() {
        In().EndTouch(0);
        Frames(1);
    }
    void SetCameraYaw(float yaw) {
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        const engine::Vec3 e = cam->transform().eulerAngles();
        cam->transform().SetEulerAngles(engine::Vec3(e.x, yaw, e.z));
    }

    CastSpy* spy = nullptr;
    engine::Vec2 origin{0.0f};
};

}  // namespace sticktest
