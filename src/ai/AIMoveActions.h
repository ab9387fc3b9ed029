#pragma once
// The rule actions that move a robot: collecting pickups, idling, wandering, leaving the lava
// for an intact tile or a tile of the coming safe plan, the tutorial walk, standing still,
// nothing, and jumping or sprinting to an intact tile with the hero's move skill.
// All take (character, parameter, interrupt type, interrupt parameter).

#include <memory>
#include <string>

#include "ai/AIBase.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace battle {
class WarLockScene;
class LavaGround;
}  // namespace battle
namespace skills {
class RuneSkillData;
}

namespace ai {

class AIMoveComponent;

// Shared by the actions: the character's mover (null when it has none).
AIMoveComponent* MoverOf(characters::CharacterBaseCtrl* ctrl);

// Walks to the nearest pickup, and on to the next; never finishes by itself.
class AIActionGetScore : public AIActionBase {
public:
    AIActionGetScore(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                     const std::string& interruptParam)
        : AIActionBase(ctrl, param, interrupt, interruptParam) {}
    void Action() override { SearchPoint(); }
    void Finish() override { _gotoNextPoint = true; }

private:
    void SearchPoint();
    bool _gotoNextPoint = true;
    float _time = 0.0f;          // game clock, seconds
    float _intervalTime = 0.0f;  // not used
};

// Idles: finishes, then holds its rule 10 to 19 s on the next runs.
class AIActionExpression : public AIActionBase {
public:
    using AIActionBase::AIActionBase;
    void Action() override;

private:
    float _cdTime = 0.0f;  // game clock, seconds
};

// Leaves the lava for the nearest intact tile.
class AIActionGoLand : public AIActionBase {
public:
    AIActionGoLand(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                   const std::string& interruptParam);
    void Action() override;
    void Finish() override;
    virtual void SearchLand();
    battle::LavaGround* CurLand() const;

protected:
    void RunToDestination();
    engine::Ref<battle::WarLockScene> _warlockScene;
    engine::Ref<battle::LavaGround> _curLand;
};

// Leaves the lava for the nearest tile of the lava mode's reborn plan.
class AIActionGoToSaveLand : public AIActionGoLand {
public:
    using AIActionGoLand::AIActionGoLand;
    void Finish() override { _state = AiLogicState::Finished; }
    void SearchLand() override;
};

// The tutorial walk to a fixed position; its end moves the hand guide to step 2.
class AIActionGoToPos : public AIActionBase {
public:
    AIActionGoToPos(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                    const std::string& interruptParam);
    void Action() override;
    void Finish() override;
    engine::Vec3 Destination() const { return _destination; }

private:
    engine::Vec3 _destination{0.0f};
    bool _hasGo = false;
};

class AIActionNone : public AIActionBase {
public:
    AIActionNone(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                 const std::string& interruptParam)
        : AIActionBase(ctrl, param, interrupt, interruptParam) {
        AIActionBase::Finish();
    }
    void Action() override {}
};

// Wanders: a new destination every 0 to 2 s; never finishes by itself.
class AIActionSaunter : public AIActionBase {
public:
    AIActionSaunter(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                    const std::string& interruptParam);
    void Action() override;
    void Finish() override { _gotoNextPoint = true; }
    // A random intact tile in the lava rank rooms, else a walkable point near the character.
    engine::Vec3 RandomNavmeshLocation();

private:
    engine::Vec3 Saunter();
    bool _gotoNextPoint = true;
    float _time = 0.0f;  // game clock, seconds
    float _radius = 0.0f;
};

class AIActionStand : public AIActionBase {
public:
    using AIActionBase::AIActionBase;
    void Action() override;
};

// Casts the hero's move skill towards a random intact tile.
class AIActionUseMoveSkill : public AIActionBase {
public:
    AIActionUseMoveSkill(characters::CharacterBaseCtrl* ctrl, const std::string& param, int interrupt,
                         const std::string& interruptParam);
    void Action() override;
    bool CanInterrupt() const override;
    float FinishTime() const { return _finishTime; }

private:
    void UseSkilltoLand();
    engine::Ref<battle::WarLockScene> _warlockScene;
    std::string _skillIdStr;
    float _finishTime = 0.0f;  // game clock, seconds
    std::shared_ptr<skills::RuneSkillData> _runeSkillDt;
};

}  // namespace ai
