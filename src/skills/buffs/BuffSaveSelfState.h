#pragma once
// The buff that remembers a character's health and position when it began (type
// SaveSelfState, 56), for a later return to that state by a skill statement.

#include "engine/Transform.h"
#include "skills/buffs/BuffBase.h"

namespace skills {

class BuffSaveSelfState final : public BuffBase {
public:
    void StartLogic() override;
    void FxInit() override;

    float Blood() const { return _blood; }
    const engine::Vec3& Pos() const { return _pos; }

private:
    float _blood = 0.0f;  // the owner's health at start (a hero's, or any character's own)
    engine::Vec3 _pos{0.0f};
};

}  // namespace skills
