#include "skills/runes/PointerBase.h"

// Kept apart from PointerBase.cpp: the renderers' header and the characters' physics headers
// both declare a Bounds type.

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "hud/MeshFan.h"
#include "hud/RectMesh.h"

namespace skills {

void PointerBase::RegisterIndicatorComponents() {
    // The program registers the renderers at boot; a host that never did (a test, a tool)
    // still gets whole indicator shapes instead of an error line per missing part.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<engine::MeshFilter>("MeshFilter");
        engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
        hud::MeshFan::Register();
        hud::RectMesh::Register();
        return true;
    }();
    (void)registered;
}

void PointerBase::ActiveSprite(bool active) {
    engine::GameObject* root = _pointerRoot.Get();
    if (!root) return;
    for (engine::SpriteRenderer* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->SetEnabled(active);
}

}  // namespace skills
