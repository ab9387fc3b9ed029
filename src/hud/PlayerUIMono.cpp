/*
 * Scales a plate's health and exp sprites by a rate, using the full sizes and positions that Init
 * records, so Init must run before either setter.
 */
#include "hud/PlayerUIMono.h"

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace hud {

void PlayerUIMono::Init() {
    engine::SpriteRenderer* health = playerHealthSprite.Get();
    engine::SpriteRenderer* exp = playerExpSprite.Get();
    if (health) {
        playerHealthSpriteMaxWidth_F = health->size.x;
        playerHealthSpriteStartPos_V3 = health->transform().localPosition();
    }
    if (exp) {
        // The full height is read before it is zeroed; a second Init would record 0.
        playerExpSpriteMaxWidth_F = exp->size.y;
        exp->size.y = 0.0f;
        playerExpSpriteStartPos_V3 = exp->transform().localPosition();
    }
}

void PlayerUIMono::SetHealth(float rate) {
    engine::SpriteRenderer* health = playerHealthSprite.Get();
    if (!health) return;
    health->size = engine::Vec2(playerHealthSpriteMaxWidth_F * rate, health->size.y);
    // Moves the centre by half the lost width: at width 2 and rate 0.5 it shifts by -0.5, keeping
    // a centred sprite's left end in place.
    health->transform().SetLocalPosition(
        playerHealthSpriteStartPos_V3 +
        engine::Vec3((rate - 1.0f) * playerHealthSpriteMaxWidth_F * 0.5f, 0.0f, 0.0f));
}

void PlayerUIMono::SetExp(float rate) {
    engine::SpriteRenderer* exp = playerExpSprite.Get();
    if (!exp) return;
    exp->size = engine::Vec2(exp->size.x, playerExpSpriteMaxWidth_F * rate);
    exp->transform().SetLocalPosition(playerExpSpriteStartPos_V3);
}

}  // namespace hud
