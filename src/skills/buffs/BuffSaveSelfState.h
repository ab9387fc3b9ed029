#pragma once
// The buff that remembers a character's health and position when it began (type
// SaveSelfState, 56), in its least form: the fields the return statement reads. Starting it
// from a skill effect comes with the buff factory.

#include <string>

#include "engine/Transform.h"
#include "skills/buffs/BuffManager.h"

namespace skills {

class BuffSaveSelfState : public BuffBase {
public:
    BuffSaveSelfState(std::string id, float blood, const engine::Vec3& pos)
        : Blood(blood), Pos(pos), buffId(std::move(id)) {}
    SkillEffectType Type() const override { return SkillEffectType::SaveSelfState; }
    const std::string& Id() const override { return buffId; }

    float Blood = 0.0f;      // health saved when the buff began
    engine::Vec3 Pos{0.0f};  // position saved then

private:
    std::string buffId;
};

}  // namespace skills
