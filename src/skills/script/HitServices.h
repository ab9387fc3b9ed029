#pragma once
// What the flights and the finish strategies need of the targeting tools and of the effect's
// hit collider, behind one narrow interface: the tools and the collider class install their
// implementation (Set); until one is installed every lookup misses, and the callers log the
// miss with the sub-skill id and skip what needs it.

#include "engine/Transform.h"
#include "skills/casting/SkillTarget.h"

namespace engine {
class GameObject;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class HitServices {
public:
    virtual ~HitServices() = default;

    // The nearest valid character to the point for the caster's side filter, leaving one out.
    virtual characters::CharacterBaseCtrl* GetSkillTarget_SecondDis(
        const engine::Vec3& point, characters::CharacterBaseCtrl* caster, SkillTargetEnum side,
        characters::CharacterBaseCtrl* leftOut) = 0;
    // The caster's nearest valid character within the distance.
    virtual characters::CharacterBaseCtrl* GetSkillTarget(characters::CharacterBaseCtrl* caster,
                                                          SkillTargetEnum side, float distanceLimit,
                                                          bool lineTest) = 0;
    // The effect's flight position above the given one.
    virtual engine::Vec3 GetFxPos(engine::GameObject& fx, const engine::Vec3& position,
                                  bool inUnsafeArea) = 0;
    // The end point pulled back toward the start until no obstacle lies below it.
    virtual engine::Vec3 GetFlashPoint(const engine::Vec3& start, const engine::Vec3& end) = 0;

    // The effect's hit collider: the last character it hit (null: none), where the finishing
    // hit struck a character ((0, 0, 0): not a character), and whether it is a dart's.
    virtual bool HasCollider(const engine::GameObject& fx) = 0;
    virtual characters::CharacterBaseCtrl* LastHitPlayer(const engine::GameObject& fx) = 0;
    virtual engine::Vec3 HitPlayerPos(const engine::GameObject& fx) = 0;
    virtual bool IsDart(const engine::GameObject& fx) = 0;

    // The installed stand-in, else the real tools. Not owned; Set(nullptr) restores the tools.
    static HitServices* Get();
    static void Set(HitServices* services) { current = services; }

private:
    static inline HitServices* current = nullptr;
};

}  // namespace skills
