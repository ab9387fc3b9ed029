#pragma once
// The common base of the generated meshes the aim indicators lie on the ground: the
// indicator code sets a mesh's size fields, asks it to build and tints it. Headless, a build
// records the geometry it was asked for (see the subclasses), so what an indicator shows can
// be read without drawing.

#include <string_view>

#include "engine/Component.h"
#include "engine/render/Color.h"

namespace engine {
class MeshFilter;
}

namespace hud {

class DrawMeshBase : public engine::Component {
public:
    virtual void Build() = 0;
    // Tints the shared material of this object's mesh renderer (every object sharing the
    // material changes with it); remembered even when the object has no renderer.
    void SetColor(const engine::Color& value);
    const engine::Color& LastColor() const { return color; }
    // How many times Build ran since the component was made.
    int BuildCount() const { return builds; }

protected:
    void Awake() override;

    engine::MeshFilter* meshFilter = nullptr;  // of the same object, taken when made
    engine::Color color = engine::Color::White();
    int builds = 0;
};

}  // namespace hud
