#pragma once
// Targeting and placement shared by the cast input, the hit colliders, the skill script
// statements, the finish strategies and the robot AI. Stateless: every operation reads the
// room's player records, the characters' positions and the engine's physics.
//
// Distances are measured on the ground plane (x and z) and compared squared; of two
// candidates at the same distance the one earlier in the room's record list wins.

#include <string>
#include <vector>

#include "engine/Transform.h"
#include "skills/casting/SkillTarget.h"

namespace engine {
class GameObject;
}
namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace skills {

enum class SkillTag : int {
    All = 0,
    Damage = 1,
    Defense = 2,
    Buff = 3,
    Move = 4,
    Projectile = 5,
    Channel = 6,
    Aoe = 7,
    Self = 8,
};

class SkillTools {
public:
    static constexpr int kWallMask = 1 << 10;                 // LAYER_WALL
    static constexpr int kBlinkMask = (1 << 10) | (1 << 16);  // LAYER_WALL and LAYER_AIRWALL
    static constexpr float kSecondDisSq = 49.0f;              // 7 units

    // The nearest eligible character strictly inside minDis (living, not invisible); with
    // checkCollider, only one with no wall on the line from the attacker. Null for none.
    static characters::CharacterBaseCtrl* GetSkillTarget(const characters::CharacterBaseCtrl& attacker,
                                                         SkillTargetEnum side, float minDis,
                                                         bool checkCollider);
    // The side from the tags (the last Damage, Projectile, Aoe or Defense decides; Self
    // without one), then the nearest within 200 without wall test.
    static characters::CharacterBaseCtrl* GetSkillTarget(const characters::PlayerCtrl& attacker,
                                                         const std::vector<SkillTag>& tags);
    // The nearest eligible character within 7 units of atkPos, never removePlayer.
    static characters::CharacterBaseCtrl* GetSkillTarget_SecondDis(
        const engine::Vec3& atkPos, const characters::CharacterBaseCtrl& attacker, SkillTargetEnum side,
        const characters::CharacterBaseCtrl* removePlayer);
    // Every living character of the side within range of pos (invisible ones included), in
    // record order.
    static std::vector<characters::CharacterBaseCtrl*> GetSkillTargets(
        const characters::CharacterBaseCtrl& attacker, const engine::Vec3& pos, SkillTargetEnum side,
        float range);
    static bool IsTargetByTargetEnum(SkillTargetEnum type, const characters::CharacterBaseCtrl* player,
                                     const characters::CharacterBaseCtrl* target);
    // Where an effect stands so that its first collider rests on the ground (at least 0.6 high).
    static engine::Vec3 GetFxPos(const engine::GameObject& fx, const engine::Vec3& worldPos, bool isAtGround);
    // endPos, or the first point out of walls walking back toward startPos in steps of 0.4
    // of the horizontal direction (at startPos's height). The walk ends at the start point
    // (a path blocked all the way gives the start point); start and end on one ground point
    // give the end point at the start's height at once.
    static engine::Vec3 GetFlashPoint(const engine::Vec3& startPos, const engine::Vec3& endPos);
    static float CompareZero(float value);
    // An empty object named "Obj"; the arguments are not used.
    static engine::GameObject* CreateFx(const std::string& name, engine::GameObject* parent,
                                        const engine::Vec3& position, bool follow);

private:
    static bool BlinkBlocked(const engine::Vec3& p);
};

}  // namespace skills
