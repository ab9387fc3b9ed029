#pragma once
// An effect that grows: on activation its scale becomes StartSize, then every frame it moves
// toward EndSize by frame time x ChangeSpeed on each axis.

#include <string_view>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace hud {

class FxScaleChange : public engine::Component {
public:
    static constexpr const char* kTypeName = "FxScaleChange";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    engine::Vec3 StartSize{1.0f};
    engine::Vec3 EndSize{1.0f};
    float ChangeSpeed = 1.0f;  // scale units per second

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace hud
