// The world-space name and health plate.

#include "hud/PlayerUIMono.h"

#include <tuple>

#include "support/EngineFixture.h"

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace {

using PlateTest = testsupport::EngineTest;

// The sprite is drawn about its centre, so SetHealth also moves it left by half the width it
// loses. At rate 0.5 the width goes from 2 to 1 and x from 0.5 to 0, which keeps the left edge at
// -0.5.
TEST_F(PlateTest, TheWorldPlateShrinksItsHealthTowardsTheLeftAndStartsWithNoExperience) {
    engine::GameObject* plate = engine::GameObject::Create("Plate");
    auto* mono = plate->AddComponent<hud::PlayerUIMono>();
    auto* health =
        engine::GameObject::Create("Health", &plate->transform())->AddComponent<engine::SpriteRenderer>();
    auto* exp =
        engine::GameObject::Create("Exp", &plate->transform())->AddComponent<engine::SpriteRenderer>();
    health->size = {2.0f, 0.3f};
    health->transform().SetLocalPosition({0.5f, 1.0f, 0.0f});
    exp->size = {2.0f, 0.4f};
    mono->playerHealthSprite = health;
    mono->playerExpSprite = exp;
    // Init comes after the sizes are set because they count as the full ones: it flattens the
    // experience sprite, yet SetExp(0.5) still finds half of 0.4.
    mono->Init();
    EXPECT_FLOAT_EQ(exp->size.y, 0.0f);
    for (auto [rate, width, x] : {std::tuple{1.0f, 2.0f, 0.5f}, {0.5f, 1.0f, 0.0f}, {0.0f, 0.0f, -0.5f}}) {
        mono->SetHealth(rate);
        EXPECT_FLOAT_EQ(health->size.x, width) << rate;
        EXPECT_FLOAT_EQ(health->size.y, 0.3f) << rate;
        EXPECT_FLOAT_EQ(health->transform().localPosition().x, x) << rate;
    }
    mono->SetExp(0.5f);
    EXPECT_FLOAT_EQ(exp->size.y, 0.2f);
}

}  // namespace
