#pragma once
// The effect statements of the skill script: PlayStartFx (the sub-skill's main effect
// object), PlayStartFx_CustomDir (turned from the caster's facing), PlayFxByChargeAtk (the
// charge effect that grows while the button is held), PlayFxAtAtkPos (an effect at the
// attack point whose lifetime ends the sub-skill), PlayCastFx (a cast effect with its own
// lifetime), HideFx (hides a placed mine from other sides) and PlayHitFx.
//
// Effect objects come from the name-keyed effect pool and go back to it; an effect name
// with '/', '\' or ".." is refused when the statement is read.

#include <memory>
#include <string>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/script/SkillTriggerBase.h"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class RuneSkillData;

// Helpers the statements share (also used by the hit and motion statements).
namespace fx {
std::string Trim(std::string_view s);
// Argument i of the statement, or a ScriptError naming it.
const std::string& Arg(const std::vector<std::string>& params, size_t i, const char* statement);
// A trimmed effect name; a name that could leave the effect folder is a ScriptError.
std::string EffectName(const std::string& raw, const char* statement);
// "x|y|z" as a vector; anything else is an error.
engine::Vec3 Vector(const std::string& raw);
bool Flag(const std::string& raw);
// The caster's effect anchor: the node effects attach to and offsets are measured from.
engine::Transform* EffectAnchor(const characters::CharacterBaseCtrl& caster);
// The start point of an offset: the anchor's mapping of it when the target's start
// position is (0, 0, 0), else that position.
engine::Vec3 StartPoint(const SubSkillBase& sub, const engine::Vec3& offset);
// Shows the effect and the visible root of its hit collider.
void Activate(engine::GameObject& fx);
void Recycle(engine::GameObject* fx, const std::string& name);
bool IsLocalHero(const characters::CharacterBaseCtrl* c);
}  // namespace fx

class SkillTrigger_PlayFx : public SkillTriggerBase {
public:
    ~SkillTrigger_PlayFx() override;
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    void CreateFx(engine::Vec3 position);

    engine::GameObject* Effect() const { return _fx.Get(); }

protected:
    // The area rules after the announcement (detach, circle, the 150 ms rectangle follow).
    void AreaPlacement(engine::GameObject* e, const RuneSkillData* d, bool customDir);

    std::string _fxName;
    engine::Vec3 _fxOffset{0.0f};
    bool _isAddToTarget = false;
    float _lifeTime = 0.0f;  // seconds left
    bool _isLifeTime = false;
    float _fxScale = 1.0f;
    bool _isCircle = false;
    engine::Ref<engine::GameObject> _fx;
    float _delayShowTime = 0.0f;  // seconds
    core::TimerSystem::TimerPtr _timer;
    core::TimerSystem::TimerPtr _detachTimer;
};

class SkillTrigger_PlayFx_CustomDir : public SkillTrigger_PlayFx {
public:
    void Start() override;
};

class SkillTrigger_PlayFxByChargeAtk : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    void CreateFx(engine::Vec3 position);
    float CurScale() const { return _curScale; }
    engine::GameObject* Effect() const { return _fx.Get(); }

private:
    void ShowWeapon(bool show);

    engine::Ref<engine::GameObject> _fx;
    std::string _fxName;
    engine::Vec3 _fxOffset{0.0f, 0.0f, 0.7f};
    float _scale = 1.0f;
    float _curScale = 0.0f;
};

class SkillTrigger_PlayFxAtAtkPos : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    // Also gives the effect back when the sub-skill ends before the lifetime does.
    void End() override;
    engine::GameObject* Effect() const { return _fx.Get(); }

private:
    void GiveBack();

    std::string _fxName;
    engine::Vec3 _fxOffset{0.0f};
    bool _isAddToTarget = false;
    float _lifeTime = 0.0f;
    bool _finished = false;
    engine::Ref<engine::GameObject> _fx;
};

class SkillTrigger_PlayCastFx : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;

private:
    std::string _fxName;
    engine::Vec3 _fxOffset{0.0f};
    float _lifeTime = 0.0f;
    bool _isAddToTarget = false;
    engine::Ref<engine::GameObject> _fx;
};

class SkillTrigger_HideFx : public SkillTriggerBase {
public:
    void Start() override;
};

// A hit-effect statement no compiler writes. It hears the sub-skill's hit reports in their
// own shape (collider, point), so it never disturbs the other listeners of 103, and it is
// taken off the bus and out of the manager when its lifetime has run out.
class SkillTrigger_PlayHitFx : public SkillTriggerBase {
public:
    ~SkillTrigger_PlayHitFx() override;
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    void HitBroadcast(engine::Collider* collider, const engine::Vec3& hitPoint);
    void CalculateDamage();
    // Only a hit starts it, whatever its condition says; then its lifetime runs.
    TriggerState OnUpdate() override;

private:
    void Release();

    engine::Ref<engine::GameObject> _fx;
    std::string _fxName;
    engine::Vec3 _fxOffset{0.0f};
    float _lifeTime = 0.0f;
    int _targetLayer = 0;
    float _rangeRadius = 0.0f;
    float _damage = 0.0f;
    float _hitLayer = 0.0f;
    int _nextStep = 0;
    engine::Ref<engine::Object> _collider;
    engine::Vec3 _hitPoint{0.0f};
    bool _listening = false;
};

// Enters the effect statements' classes in the statement factory.
void RegisterEffectTriggers();

}  // namespace skills
