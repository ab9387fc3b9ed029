#pragma once
// The merge animation: both hero images show the merged level's icon, the animation plays,
// and its end event (Ani_ShowResult) runs the stored callback and hides the widget again.
// The animator sits on objAni; the widget receives the end event when objAni is its own
// object.

#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"

namespace lobby {

class UpAniMono : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr const char* kTypeName = "UpAniMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Image> img_Item_R;
    engine::Ref<engine::Image> img_Item_L;
    engine::Ref<engine::GameObject> objAni;

    // Starts the animation for two heroes of level modelId; callback runs at its end.
    void OnData(int modelId, std::function<void()> callback);
    void Ani_ShowResult();

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override;

private:
    void SetAnimatorEnabled(bool on);
    std::function<void()> completion;
};

}  // namespace lobby
