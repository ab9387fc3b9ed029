#pragma once
// The local hero's cast input on the move stick. The battle HUD chains its four handlers onto
// the stick next to the hero's own movement handlers, so one touch steers the hero and aims
// its first skill: while the finger is down the hero's press time grows (the aim indicator
// counts it, on key 121) and once it counts, RPC_UseChargeSkill starts the charge; on
// release the hero turns to the aim for one frame and RPC_UseSkill goes to all. A flick
// (released within 0.3 s, the thumb out of the dead zone) casts the second skill instead.
// The component never casts itself: the calls come back as 102 and 125 on the hero's event
// table, where the cooldown is decided.
//
// Per touch: idle -> aiming (touch start, or the first move once allowed) -> charging
// (_readyFire) -> released (sent, cancelled, refused by cooldown or faded out) -> idle.
// Every release that casts nothing also stops the charge its touch started.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters
namespace data {
struct RefSkillInfo;
}
namespace hud {
class TOLV_JoyStick;
}

namespace skills {

class SkillEntity;
class SkillComponentBase;

class SkillEventComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillEventComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* kNoHero = "技能组件未获得玩家控制器";
    static constexpr const char* Method_RPC_UseSkill = "RPC_UseSkill";
    static constexpr const char* Method_RPC_UseChargeSkill = "RPC_UseChargeSkill";
    static constexpr float kFlickTime = 0.3f;  // seconds: a release within it after a drag is a flick

    // Stick handlers.
    void TouchStartDirectionAimByRune(engine::Vec2 position);
    void InDirectionAimByRune(engine::Vec2 direction);
    void TouchEndDirectionAimByRune(bool fire);
    void OnUpdate();

    // Shows or hides the HUD's cancel area and raises 108 with the aimed skill's id.
    void skillCancel_TSetActiveByRune(bool _bol);
    // True when the hero may cast while it may not attack (never set in this game).
    bool CanUseSkill() const;

    // The skill the touches aim (and whose side the charge request carries); held weakly,
    // since the hero's skill component may rebuild its entities.
    void SetRuneSkill(SkillEntity* entity);
    SkillEntity* RuneSkill_() const;
    engine::Ref<hud::TOLV_JoyStick> joyStick;
    // The numbered skill's info row of a skill button's input; none on the move stick.
    const data::RefSkillInfo* skillInfo = nullptr;

    characters::PlayerCtrl* playerCtrl() const;
    bool ClickDown() const { return _clickDown; }
    bool ReadyFire() const { return _readyFire; }
    engine::Vec3 PointerDir() const { return pointerDir; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool Allowed() const;
    const std::string& AimedSkillId() const;
    void ReadyFire2();
    // Stops the charge presentation a touch started when that touch casts nothing.
    void StopCharge();
    engine::Routine TurnAndSend(std::weak_ptr<SkillEntity> skill, engine::Vec3 position,
                                engine::Ref<engine::Object> target);
    SkillComponentBase* Skills() const;
    std::weak_ptr<SkillEntity> EntityAt(size_t index) const;

    engine::Ref<engine::Object> _playerCtrl;  // the hero on this object
    std::weak_ptr<SkillEntity> _runeSkill;
    bool _canRemoveDebuff = false;
    bool _continueSkill = false;
    bool _clickDown = false;
    float _clickTime = 0.0f;  // game time of the touch start, seconds
    engine::Vec3 pointerDir{0.0f, 0.0f, 1.0f};
    bool _pointerDirChange = false;
    bool _readyFire = false;
};

}  // namespace skills
