/*
 * Answers targeting and hit-collider queries by forwarding them to SkillTools and to the
 * SkillCollider component on the effect. Get hands out whatever Set installed, or else a single
 * shared adapter that holds no state of its own. Lookups that find no caster or no collider come
 * back as null, false or a zero vector, so callers need no separate check before asking.
 */
#include "skills/script/HitServices.h"

#include "characters/CharacterBaseCtrl.h"
#include "engine/GameObject.h"
#include "skills/casting/SkillCollider.h"
#include "skills/casting/SkillTools.h"

namespace skills {

namespace {

// The targeting tools and the hit collider as they are.
class SkillToolsServices : public HitServices {
public:
    characters::CharacterBaseCtrl* GetSkillTarget_SecondDis(const engine::Vec3& point,
                                                            characters::CharacterBaseCtrl* caster,
                                                            SkillTargetEnum side,
                                                            characters::CharacterBaseCtrl* leftOut) override {
        // The tool takes the caster by reference, so a null caster has to become a miss before the
        // call.
        return caster ? SkillTools::GetSkillTarget_SecondDis(point, *caster, side, leftOut) : nullptr;
    }
    characters::CharacterBaseCtrl* GetSkillTarget(characters::CharacterBaseCtrl* caster, SkillTargetEnum side,
                                                  float distanceLimit, bool lineTest) override {
        return caster ? SkillTools::GetSkillTarget(*caster, side, distanceLimit, lineTest) : nullptr;
    }
    engine::Vec3 GetFxPos(engine::GameObject& fx, const engine::Vec3& position, bool inUnsafeArea) override {
        return SkillTools::GetFxPos(fx, position, inUnsafeArea);
    }
    engine::Vec3 GetFlashPoint(const engine::Vec3& start, const engine::Vec3& end) override {
        return SkillTools::GetFlashPoint(start, end);
    }
    bool HasCollider(const engine::GameObject& fx) override {
        return fx.GetComponent<SkillCollider>() != nullptr;
    }
    characters::CharacterBaseCtrl* LastHitPlayer(const engine::GameObject& fx) override {
        const SkillCollider* c = fx.GetComponent<SkillCollider>();
        return c ? c->LastHitPlayer() : nullptr;
    }
    engine::Vec3 HitPlayerPos(const engine::GameObject& fx) override {
        const SkillCollider* c = fx.GetComponent<SkillCollider>();
        // Without a collider the answer is the same zero vector that means no character was
        // struck.
        return c ? c->HitPlayerPos : engine::Vec3(0.0f);
    }
    bool IsDart(const engine::GameObject& fx) override {
        const SkillCollider* c = fx.GetComponent<SkillCollider>();
        return c && c->IsDart;
    }
};

}  // namespace

HitServices* HitServices::Get() {
    // Built on the first Get and kept until the program exits, so the returned pointer stays valid
    // across later calls to Set.
    static SkillToolsServices tools;
    return current ? current : &tools;
}

}  // namespace skills
