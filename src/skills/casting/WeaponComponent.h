#pragma once
// A character's weapon: the weapon table's row of the id it was given. The row's SkillId
// names the weapon attack (one of the weapon skills) and, with "_charge", the charge
// attack. Clear keeps the row; a hero drops the component at death.

#include <optional>

#include "data/tables/RowRecords.h"

namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class WeaponComponent {
public:
    WeaponComponent() = default;
    virtual ~WeaponComponent() = default;

    // The first row with that id; an id without a row leaves WponData empty. The character
    // is not used.
    void Init(characters::CharacterBaseCtrl* ctrl, int id);
    virtual void OnUpdate() {}
    virtual void Clear() {}

    // The component's copy of the row, or null.
    const data::WeaponData* WponData() const { return _wponData ? &*_wponData : nullptr; }

protected:
    std::optional<data::WeaponData> _wponData;
};

}  // namespace skills
