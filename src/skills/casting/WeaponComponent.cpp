/*
 * Copies the weapon table's row for an id; a failed lookup also drops any row held before.
 */
#include "skills/casting/WeaponComponent.h"

#include "data/tables/RefTables.h"

namespace skills {

void WeaponComponent::Init(characters::CharacterBaseCtrl* /*ctrl*/, int id) {
    const data::WeaponData* row = data::RefWeaponList::Instance().GetDataByID(id);
    if (row)
        _wponData = *row;
    else
        _wponData.reset();
}

}  // namespace skills
