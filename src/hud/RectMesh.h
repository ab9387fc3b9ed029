#pragma once
// A flat rectangle that starts at the object's origin and reaches Length along local +z,
// Width across: the lines of the aim indicators. Build records the size it was built with.

#include <string_view>

#include "hud/DrawMeshBase.h"

namespace hud {

class RectMesh : public DrawMeshBase {
public:
    static constexpr const char* kTypeName = "RectMesh";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    float Width = 0.0f;   // local units across
    float Length = 0.0f;  // local units along +z

    // The rectangle as last built.
    struct Shape {
        float Length = 0.0f;
        float Width = 0.0f;
    };
    void Build() override;
    const Shape& Built() const { return built; }

    void ApplyFields(const engine::FieldReader& fields) override;

private:
    Shape built;
};

}  // namespace hud
