// The cap of a tile, which throws a hero off the tile while it rises, and only then.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "LavaFixture.h"
#include "battle/arena/LavaScenery.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace {

using battle::LavaCap;

// Exposes the contact callback so a test can hand it a contact.
class CapProbe : public LavaCap {
public:
    using LavaCap::OnCollisionStay;
};

TEST(LavaCapForce, FadesWithDistanceAndLifts) {
    const engine::Vec3 cap(0.0f);
    struct Case {
        engine::Vec3 at;
        float magnitude;  // expected length of the push
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 300.0f},  // at the centre: the full force, straight up
        {{2.5f, 0.0f, 0.0f}, 150.0f},  // half the radius: half the force
        {{5.0f, 0.0f, 0.0f}, 0.0f},    // at the radius and beyond: none
        {{0.0f, 0.0f, 7.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        const engine::Vec3 f = LavaCap::ExplosionForce(cap, c.at);
        EXPECT_NEAR(glm::length(f), c.magnitude, 1e-3f) << c.at.x << "," << c.at.z;
        if (c.magnitude > 0.0f) {
            EXPECT_GT(f.y, 0.0f);
        }
    }
    // The upward modifier lifts a side push: at 2.5 to the side the push points up at 63 degrees.
    const engine::Vec3 side = LavaCap::ExplosionForce(cap, {2.5f, 0.0f, 0.0f});
    EXPECT_NEAR(side.y / side.x, 2.0f, 1e-4f);
}

class LavaCapTest : public lavatest::LavaTest {};

TEST_F(LavaCapTest, PushesAHeroOnlyWhileItsTileRises) {
    EnterLavaMatch();
    HoldHeroes();
    battle::LavaGround& tile = *Arena().DropAreaList.front().Get();
    auto* cap = tile.gameObject().AddComponent<CapProbe>();
    characters::PlayerCtrl& hero = *characters::PlayerCtrl::LocalPlayerInstance();
    auto* body = hero.gameObject().AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    engine::Collision contact;
    contact.collider = hero.GetComponent<engine::CharacterController>();
    ASSERT_NE(contact.collider, nullptr);
    hero.transform().SetPosition(tile.transform().position() + engine::Vec3(1.0f, 0.5f, 0.0f));

    tile.State = battle::LavaState::Normal;
    cap->OnCollisionStay(contact);
    tile.State = battle::LavaState::Down;
    cap->OnCollisionStay(contact);
    Frames(2);
    EXPECT_FLOAT_EQ(glm::length(body->velocity()), 0.0f);

    tile.State = battle::LavaState::Up;
    cap->OnCollisionStay(contact);
    Frames(2);
    EXPECT_GT(body->velocity().y, 0.0f);
    EXPECT_GT(body->velocity().x, 0.0f);  // away from the cap
}

}  // namespace
