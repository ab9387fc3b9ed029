#pragma once
// One screen-edge arrow of the battle HUD: it points at an off-screen character. It has three
// styles (ArrowPart), one on show at a time: 0 normal, 1 a team-mate leader, 2 an enemy
// leader. Its controls are the parts' nodes of the arrow template in the HpUIRoot layout,
// bound by path ("Part_0/rotateImage").

#include <array>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/ui/UiLayout.h"

namespace characters {
class PlayerCtrl;
}

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace hud {

struct ArrowPart {
    engine::Ref<engine::Image> rotateImage;        // the rotating pointer
    engine::Ref<engine::GameObject> arrowHeadObj;  // the tip, placed on the screen edge
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> Head_Root_Obj;
    engine::Ref<engine::Image> HeadIcon_Image;
    engine::Ref<engine::Image> Circle_Image;
};

class ArrowSystem : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "ArrowSystem";
    static constexpr int kPartCount = 3;
    std::string_view TypeName() const override { return kTypeName; }

    void SetEnable();
    void SetDisable();
    bool IsEnabled() const;
    void SetPartActive(int index);
    void SetArrowStateToNormal() { SetPartActive(0); }
    void SetArrowStateToTeammateFirst() { SetPartActive(1); }
    void SetArrowStateToOtherTeamFirst() { SetPartActive(2); }
    // The world Euler angles of the current part's pointer.
    void SetRotateAngle(const engine::Vec3& angle);
    // Places the arrow so that the current part's tip lands on the screen point.
    void SetPosition(const engine::Vec2& pos);
    void RefreshData() {}
    // SetRotateAngle then SetPosition for an arrow made in the layer whose placement is given
    // (the root takes it once a frame), without walking up the hierarchy; false when the
    // current part has no pointer or tip, and nothing changed.
    bool PlaceInLayer(const engine::Vec3& angle, const engine::Vec2& pos, const engine::Mat4& layerToWorld,
                      const engine::Mat4& worldToLayer, const engine::Quat& layerRotation);
    void EnsureBound();

    // The tip's screen point and the pointer's z angle (degrees) as shown.
    engine::Vec2 HeadPosition() const;
    float RotateAngle() const;

    int nowIndex = 0;
    std::array<ArrowPart, kPartCount> arrowPart_List;
    engine::Ref<characters::PlayerCtrl> playerCtrl;

protected:
    void Awake() override;
    void BindControls(engine::ViewBinder& binder) override;
};

}  // namespace hud
