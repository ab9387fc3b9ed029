#pragma once
// A flat sector (fan) in the object's x-z plane, centred on local +z: the cones and circles
// of the aim indicators. Build records the radius, angle and segments it was built with.

#include <string_view>

#include "hud/DrawMeshBase.h"

namespace hud {

class MeshFan : public DrawMeshBase {
public:
    static constexpr const char* kTypeName = "MeshFan";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    float radius = 2.0f;         // local units
    float angleDegree = 100.0f;  // opening angle, degrees (360 a full disc)
    int segments = 10;           // triangles along the arc

    // The sector as last built.
    struct Shape {
        float radius = 0.0f;
        float angleDegree = 0.0f;
        int segments = 0;
    };
    void Build() override;
    const Shape& Built() const { return built; }

    void ApplyFields(const engine::FieldReader& fields) override;

private:
    Shape built;
};

}  // namespace hud
