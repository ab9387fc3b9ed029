#include "skills/casting/SkillAimShow.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"

namespace skills {

void SkillAimShow::Register() {
    engine::ComponentRegistry::Register<SkillAimShow>(kTypeName);
}

void SkillAimShow::ApplyFields(const engine::FieldReader& fields) {
    if (!fields.Has("needChangeColorImageList")) return;
    needChangeColorImageList.clear();
    for (engine::GameObject* o : fields.Objects("needChangeColorImageList"))
        if (o) needChangeColorImageList.emplace_back(&o->transform());
}

void SkillAimShow::SetShowColor(bool /*inCancel*/) {
    // No cancel colour was ever chosen for these parts: each is visited and kept as it is.
    for ([[maybe_unused]] const engine::Ref<engine::Transform>& part : needChangeColorImageList) {
    }
}

}  // namespace skills
