#pragma once
// A world-space name and health plate (text meshes and sliced sprites) that nothing in the
// match drives; its health sprite shrinks towards its left end.

#include <string_view>

#include "core/util/BaseClasses.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace hud {

class PlayerUIMono : public core::BaseMono {
public:
    static constexpr const char* kTypeName = "PlayerUIMono";
    std::string_view TypeName() const override { return kTypeName; }

    void Init();
    void SetHealth(float rate);
    void SetExp(float rate);

    engine::Ref<engine::GameObject> player3DUI_Transform;
    engine::Ref<engine::TextMesh> playerNameText, playerStateText, playerLevelText;
    engine::Ref<engine::SpriteRenderer> playerHealthSprite, playerExpSprite;
    engine::Vec3 playerHealthSpriteStartPos_V3{0.0f}, playerExpSpriteStartPos_V3{0.0f};
    float playerHealthSpriteMaxWidth_F = 0.0f, playerExpSpriteMaxWidth_F = 0.0f;
};

}  // namespace hud
