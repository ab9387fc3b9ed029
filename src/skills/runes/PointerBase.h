#pragma once
// The aim indicator of a skill. Only its kinds exist so far: the indicator objects, their
// growth with the charge time and the aim point are built with the skill input.

namespace skills {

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
};

}  // namespace skills
