/*
 * Keeps the mesh filter at hand for subclasses and passes the tint on to the renderer's shared
 * material.
 */
#include "hud/DrawMeshBase.h"

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace hud {

void DrawMeshBase::Awake() {
    meshFilter = gameObject().GetComponent<engine::MeshFilter>();
}

void DrawMeshBase::SetColor(const engine::Color& value) {
    color = value;
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // A renderer without a material is skipped; only the stored colour changes.
    if (const std::shared_ptr<engine::Material> material = renderer->sharedMaterial())
        material->SetColor(value);
}

}  // namespace hud
