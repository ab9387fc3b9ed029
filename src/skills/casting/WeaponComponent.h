#pragma once
// The hero's weapon, in its least form: the weapon id from the player record. The weapon
// objects and the weapon table's use come with the weapons.

namespace characters {
class PlayerCtrl;
}

namespace skills {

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
