#pragma once
// How a robot casts. AIControlComponent (on the character's object) performs one cast: the
// cooldown and state tests, turning the body, and the remote call "RPC_UseSkill" that comes
// back as the same skill message a player's cast makes; ReadyFire sends "RPC_UseChargeSkill".
// AIActionUseSkill is the rule action that picks a target, follows it and decides when to cast.

#include <memory>
#include <string>

#include "ai/AIBase.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters
namespace skills {
class AISkillComponent;
class RuneSkillData;
class SkillEntity;
}  // namespace skills

namespace ai {

class AIControlComponent : public engine::Component {
public:
    static constexpr const char* kTypeName = "AIControlComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* Method_RPC_UseSkill = "RPC_UseSkill";
    static constexpr const char* Method_RPC_UseChargeSkill = "RPC_UseChargeSkill";

    void SetSkillComponent(skills::AISkillComponent* component) { _aiSkillComp = component; }
    skills::AISkillComponent* SkillComponent() const { return _aiSkillComp; }
    characters::CharacterBaseCtrl* PlayerCtrl() const;
    // One cast of the skill at the target (or, without one, towards AimPos).
    void UseSkill(const std::string& skillId, characters::CharacterBaseCtrl* target, engine::Vec3 AimPos);
    void ReadyFire();
    engine::Routine RotateBody(engine::Vec3 pos, engine::Ref<engine::Object> target,
                               std::shared_ptr<skills::RuneSkillData> skill, skills::SkillEntity* RuneSkill);
    bool ContinueSkill() const { return _continueSkill; }

    // What the robot did, for the runner: casts sent, of them with the move skill.
    int Casts = 0;
    int MoveSkillCasts = 0;
    std::string MoveSkillId;  // set by the rule set-up

    // Benchmarks only: when set, called as each cast begins (true) and ends (false), so that a
    // benchmark can keep what a cast costs (its allocations) apart from the rest of the AI.
    static inline void (*CastProbe)(bool begin) = nullptr;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Object> playerCtrl;            // the character on this object
    skills::AISkillComponent* _aiSkillComp = nullptr;  // owned by the character
    bool _continueSkill = false;
};

class AIActionUseSkill : public AIActionBase {
public:
    AIActionUseSkill(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                     const std::string& interruptParam);
    void Action() override;
    bool CanInterrupt() const override;

    void SearchTarget();
    void FollowTarget();
    void CheckHazard();

    characters::CharacterBaseCtrl* Target() const;
    float Range() const { return _range; }
    float SkillPressTime() const { return _skillPressTime; }
    float FinishTime() const { return _finishTime; }
    float SearchTime() const { return _searchTime; }

private:
    std::string _skillIdStr;
    float _searchTime = 0.0f;   // game clock, seconds
    float _followTime = 0.0f;   // game clock, seconds
    float _raycastTime = 0.0f;  // game clock, seconds
    engine::Ref<characters::CharacterBaseCtrl> _target;
    characters::PlayerCtrl* _hero = nullptr;  // _ctrl when it is a hero
    std::shared_ptr<skills::RuneSkillData> _runeSkillDt;
    float _finishTime = 0.0f;      // game clock, seconds
    float _skillPressTime = 0.0f;  // seconds of charge wanted
    float _range = 0.0f;           // world units
};

// Among the living, visible characters of the side (relative to the attacker), the nearest on
// the ground plane closer than minDis; with checkCollider, only those with no layer-10 wall
// on the straight line.
characters::CharacterBaseCtrl* NearestSkillTarget(characters::CharacterBaseCtrl& attacker, int side,
                                                  float minDis, bool checkCollider);

}  // namespace ai
