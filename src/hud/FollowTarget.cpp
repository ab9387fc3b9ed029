#include "hud/FollowTarget.h"

#include "engine/GameObject.h"

namespace hud {

FollowTarget* FollowTarget::instance = nullptr;

void FollowTarget::SetTarget(engine::Transform* node) {
    if (!instance) engine::GameObject::Create("FollowTarget")->AddComponent<FollowTarget>();
    instance->target = node ? &node->gameObject() : nullptr;
}

engine::Transform* FollowTarget::Target() {
    if (!instance) return nullptr;
    engine::GameObject* go = instance->target.Get();
    return go ? &go->transform() : nullptr;
}

}  // namespace hud
