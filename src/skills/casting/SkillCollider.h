#pragma once
// The hit collider on a sub-skill's effect object: turns the engine's trigger contacts into
// hit reports (FightMsg 103 with the struck collider and the contact point) on the bound
// sub-skill's event table. A contact counts when its phase is within the binding's Type,
// the other object's layer is a hit layer and, for characters (layer 12), the character is
// of the target side and its interval in the shared hit history has passed. Anything else on
// a hit layer (walls, buildings) counts at every contact.
//
// The collider holds its sub-skill, and through it the event table and the hit history, by
// weak handle: once the sub-skill is gone, contacts report nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/casting/SkillTarget.h"
#include "skills/casting/SubSkillBase.h"

namespace engine {
class Collider;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class SkillCollider : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillCollider";
    std::string_view TypeName() const override { return kTypeName; }

    // A threshold: a phase counts when Type is at least its number; 0 (unbound) counts none.
    enum class OnTriggerType : int { None = 0, Enter = 1, Stay = 2, Exit = 3 };

    struct ColliderInfo {
        ColliderInfo() = default;
        ColliderInfo(characters::CharacterBaseCtrl* atkCtrl, OnTriggerType type, std::vector<int> hitLayers,
                     SkillTargetEnum targetSide, float checkInterval);
        characters::CharacterBaseCtrl* AtkCtrl() const;

        engine::Ref<engine::Object> atkCtrl;  // the caster (a CharacterBaseCtrl); may die first
        OnTriggerType Type = OnTriggerType::None;
        std::vector<int> HitLayers;  // layer numbers 0..31
        SkillTargetEnum TargetSide = SkillTargetEnum::Enemy;
        float CheckInterval = 0.0f;  // seconds between two counted hits on one character
    };

    // Binds to the sub-skill: its main skill id, event table and hit history (shared, not
    // copied); forgets the last hit character. HitPlayerPos keeps its value.
    void Init(SubSkillBase& subSkill, const ColliderInfo& info);

    characters::CharacterBaseCtrl* LastHitPlayer() const;
    const ColliderInfo& Info() const { return _colliderInfo; }
    const std::string& MainSkillId() const { return _mainSkillId; }
    // The bound sub-skill; null when unbound or gone.
    std::shared_ptr<SubSkillBase> BoundSubSkill() const { return _subSkill.lock(); }

    engine::Vec3 HitPlayerPos{0.0f};  // where the struck character stood when a hit finished the sub-skill
    engine::Ref<engine::GameObject>
        Root;             // the visible part, shown with the effect (template: its path below the object)
    bool IsDart = false;  // template

    static void Register();
    void ApplyFields(const engine::FieldReader& fields) override;

    // The phase handlers, public so that a test can drive them as the engine does.
    void OnTriggerEnter(engine::Collider& other) override { OnContact(other, OnTriggerType::Enter); }
    void OnTriggerStay(engine::Collider& other) override { OnContact(other, OnTriggerType::Stay); }
    void OnTriggerExit(engine::Collider& other) override { OnContact(other, OnTriggerType::Exit); }

protected:
    void Awake() override;
    virtual bool OnHitPlayer(engine::Collider& other);
    virtual void OnHit(engine::Collider& other);

    void OnContact(engine::Collider& other, OnTriggerType phase);

    ColliderInfo _colliderInfo;
    engine::Ref<engine::Object> _lastHitPlayer;
    std::weak_ptr<SubSkillBase> _subSkill;
    std::weak_ptr<SubSkillBase::HitHistory_t> _hitHistory;
    std::string _mainSkillId;
    std::string rootPath;  // template: "Root" names a node below the effect object
};

}  // namespace skills
