#include "skills/runes/PointerBase.h"

// Kept apart from PointerBase.cpp: the renderers' header and the characters' physics headers
// both declare a Bounds type.

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace skills {

void PointerBase::ActiveSprite(bool active) {
    engine::GameObject* root = _pointerRoot.Get();
    if (!root) return;
    for (engine::SpriteRenderer* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->SetEnabled(active);
}

}  // namespace skills
