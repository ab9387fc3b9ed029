#pragma once
// Small statements that act on the caster or on the sub-skill's target rather than on a
// flight (own arguments from position 5):
//   PlayAnimation(c, t, , , , number)     the attack animation: "Attack", "SkillNum" 2
//   PlaySound(c, t, , , , name, vol, k)   a sound at the caster; kind 1 two-dimensional
//   ActiveSelf(c, t, , , , flag)          shows (1) or hides the caster's body and puts it on
//                                         the hit layer 12 or the hit-proof layer 17; stays
//                                         running until the sub-skill's finish
//   Aim(103, , , , , n)                   on 104: levels the effect at height 0.6 and raises
//                                         103 with the target's collider and position
//   SetUITab(103, , , , , mark)           on 103: the mark over the hit character's bar, then
//                                         106 with true
//   ReturnToBeforeState(c, t, , , , )     health (by RPC, when higher) and position back to
//                                         the caster's saved state; 106 with false

#include <string>

#include "core/events/Callback.h"
#include "core/audio/MgrMusic.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/script/SkillTriggerBase.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace skills {

class SkillTrigger_PlayAnimation : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;

private:
    std::string _animStr;  // read, no effect
};

class SkillTrigger_PlaySound : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;

private:
    std::string _soundName;
    float _volPercent = 0.0f;  // 1 = full
    core::MgrMusic::SoundType _type = core::MgrMusic::SoundType::Sound3D;
};

class SkillTrigger_ActiveSelf : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;

private:
    bool _active = false;
};

class SkillTrigger_Aim : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override {}
    void End() override;

private:
    core::Callback<> onReady{[this]() { Start(); }};
};

class SkillTrigger_SetUITab : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void End() override;
    virtual void ReceiveHit(engine::Collider* collider, engine::Vec3 hitPoint);

    engine::GameObject* Mark() const { return _fx.Get(); }

private:
    engine::Ref<engine::GameObject> _fx;  // the mark; it takes itself back (FxDuration)
    std::string _fxName;
    core::Callback<engine::Collider*, engine::Vec3> onHit{
        [this](engine::Collider* c, engine::Vec3 p) { ReceiveHit(c, p); }};
};

class SkillTrigger_ReturnToBeforeState : public SkillTriggerBase {
public:
    void Start() override;
    void End() override;
};

}  // namespace skills
