/*
 * Keeps a rectangle's serialized size and, on Build, copies it into built and counts the call;
 * later edits show there only after another Build.
 */
#include "hud/RectMesh.h"

#include "engine/Serialization.h"

namespace hud {

void RectMesh::Register() {
    engine::ComponentRegistry::Register<RectMesh>(kTypeName);
}

void RectMesh::Build() {
    built = {Length, Width};
    ++builds;
}

void RectMesh::ApplyFields(const engine::FieldReader& fields) {
    Width = fields.Float("Width", Width);
    Length = fields.Float("Length", Length);
}

}  // namespace hud
