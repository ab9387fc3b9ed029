#pragma once
// The aim indicator of a skill, in its least form: the four kinds exist and remember what
// they were asked to show; the indicator objects, their growth with the charge time and
// the aim point come with the skill input.

#include <string>

#include "engine/Transform.h"

namespace characters {
class PlayerCtrl;
}

namespace skills {

class RuneSkillData;

class PointerBase {
public:
    // The kind of indicator a special rune asks for.
    enum class PointerType : int {
        Arrow = 1,
        TargetCircle = 2,
        SelfCircle = 3,
        Sector = 4,
        Direct = 5,
        FixedSquare = 6,
        MutiArrow_Angle_15 = 7,
        MutiArrow_Angle_8 = 8,
        MutiArrow_Angle_45 = 9,
        FixedArrow = 10,
    };
    static bool IsPointerType(int value) { return value >= 1 && value <= 10; }
    // Its name as above ("Direct"); "" for other values.
    static const char* PointerTypeName(int value);

    virtual ~PointerBase() = default;
    virtual void CreatePointer(characters::PlayerCtrl* owner, const RuneSkillData& dt);
    virtual void OnMove(engine::Vec2 dir) { lastDir = dir; }
    virtual void OnUpdate() { ++updates; }
    virtual void Show() { shown = true; }
    virtual void Hide() { shown = false; }

    std::string SkillId;  // the skill it was created for
    bool shown = false;
    engine::Vec2 lastDir{0.0f};
    int updates = 0;
};

class Pointer_Fly : public PointerBase {};
class Pointer_Area : public PointerBase {};
class Pointer_Special : public PointerBase {};
class Pointer_Appoint : public PointerBase {};

}  // namespace skills
