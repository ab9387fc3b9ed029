#pragma once
// On the hero's circle-aim marker: the marker parts meant to change colour while a cast is
// being cancelled. The colour change itself is not made; the parts are visited and left as
// they are, also when the marker is switched off (SetShowColor(false)).

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace characters {
class PlayerCtrl;
}

namespace skills {

class SkillAimShow : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillAimShow";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    engine::Ref<characters::PlayerCtrl> fromPC;                            // read by nothing
    std::vector<engine::Ref<engine::Transform>> needChangeColorImageList;  // set on the template
    std::function<void(engine::Vec3)> onTriggerCollis;                     // read by nothing
    bool _isTrigger = false;                                               // read by nothing

    void SetShowColor(bool inCancel);
    void ApplyFields(const engine::FieldReader& fields) override;
};

}  // namespace skills
