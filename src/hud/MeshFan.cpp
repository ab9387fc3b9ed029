/*
 * Build copies the current fan fields and counts the rebuild, so later field changes stay out of
 * Built() until Build runs again.
 */
#include "hud/MeshFan.h"

#include "engine/Serialization.h"

namespace hud {

void MeshFan::Register() {
    engine::ComponentRegistry::Register<MeshFan>(kTypeName);
}

void MeshFan::Build() {
    built = {radius, angleDegree, segments};
    ++builds;
}

void MeshFan::ApplyFields(const engine::FieldReader& fields) {
    radius = fields.Float("radius", radius);
    angleDegree = fields.Float("angleDegree", angleDegree);
    segments = fields.Int("segments", segments);
}

}  // namespace hud
