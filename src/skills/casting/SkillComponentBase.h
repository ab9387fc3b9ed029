#pragma once
// Skill casting as the characters set it up, in its least form: a skill component holds one
// entity per skill id it is given (with its cooldown), the AI variant keeps the ids in
// `Skills`, and the weapon component keeps the hero's weapon. Casting, cooldown checks and
// the entity kinds are still to come: no entity casts anything yet.

#include <memory>
#include <string>
#include <vector>

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace skills {

class SkillEntityBase {
public:
    explicit SkillEntityBase(std::string id) : SkillId(std::move(id)) {}
    virtual ~SkillEntityBase() = default;
    std::string SkillId;
    float CDTime = 0.0f;  // seconds
};

class SkillComponentBase {
public:
    virtual ~SkillComponentBase() = default;
    // Keeps the owner and the ids, and makes one entity per id that names a skill, in order
    // (an empty id and "0", which the launcher's records carry for unused slots, name none).
    virtual void Init(characters::CharacterBaseCtrl* character, std::vector<std::string> skillIds) {
        owner = character;
        Skills = std::move(skillIds);
        entities.clear();
        for (const auto& skillId : Skills)
            if (!skillId.empty() && skillId != "0")
                entities.push_back(std::make_unique<SkillEntityBase>(skillId));
    }
    virtual void OnUpdate() {}
    // The owner died: casting stops.
    virtual void Dead() {}

    const std::vector<std::unique_ptr<SkillEntityBase>>& SkillEntities() const { return entities; }
    characters::CharacterBaseCtrl* Owner() const { return owner; }

    std::vector<std::string> Skills;

protected:
    characters::CharacterBaseCtrl* owner = nullptr;  // owns this component
    std::vector<std::unique_ptr<SkillEntityBase>> entities;
};

// The skill component of AI-driven characters.
class AISkillComponent : public SkillComponentBase {};
// The local hero's skill component and a remote copy's.
class SkillComponent_Normal : public SkillComponentBase {};
class SkillComponent_Normal_Third : public SkillComponentBase {};

class WeaponComponent {
public:
    void Init(characters::PlayerCtrl* hero, int weaponId) {
        owner = hero;
        WeaponId = weaponId;
    }
    int WeaponId = 0;

private:
    characters::PlayerCtrl* owner = nullptr;  // owns this component
};

}  // namespace skills
