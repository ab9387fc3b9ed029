#pragma once
// An effect object that takes itself back DestroyTime seconds of game time after it was
// activated (0 or less: never). Taking back hands the object to the take-back hook (the
// effect pool, installed by the skill layer) or, without one, hides it.

#include <functional>
#include <string_view>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace hud {

class FxDuration : public engine::Component {
public:
    static constexpr const char* kTypeName = "FxDuration";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    float DestroyTime = 0.0f;  // seconds

    // Returns true when it took the object; false leaves the hiding to FxDuration.
    using TakeBack = std::function<bool(engine::GameObject&)>;
    static void SetTakeBack(TakeBack hook);

    // Clears the points of the trails listed on the effect; the trails are not modelled yet.
    void ClearTrailRenderPoint() {}

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void OnEnable() override { elapsed = 0.0f; }
    void Update() override;

private:
    float elapsed = 0.0f;  // seconds since activation
};

}  // namespace hud
