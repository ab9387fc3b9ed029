// An idle frame allocates nothing. This executable counts every operator new of the
// program, so the check sees allocations anywhere in the engine's frame.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/BroadPhase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"
#include "support/EngineFixture.h"
#include "support/alloc/AllocCounter.h"

using namespace engine;

namespace {

struct Still : Component {};

struct Ticker : Component {
    int updates = 0;
    int fixedSteps = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
    Routine Long() {
        for (;;) co_await WaitForSeconds(100.0f);
    }
    Routine EveryFrame() {
        for (;;) co_await NextFrame();
    }
};

struct StayCounter : Component {
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
};

class IdleFrameAllocTest : public testsupport::EngineTest {};

TEST_F(IdleFrameAllocTest, AnIdleFrameAllocatesNothing) {
    RegisterPhysicsComponents();
    RegisterUiComponents();
    testsupport::TempDir profile;
    ASSERT_TRUE(PlayerPrefs::Open(profile.path()));
    PlayerPrefs::SetInt("Coins", 1);

    for (int i = 0; i < 200; ++i) GameObject::Create("Still")->AddComponent<Still>();
    auto* ticker = GameObject::Create("Ticker")->AddComponent<Ticker>();
    for (int i = 0; i < 20; ++i) ticker->StartCoroutine(ticker->Long());
    for (int i = 0; i < 5; ++i) ticker->StartCoroutine(ticker->EveryFrame());

    // A mover standing on a floor inside a trigger zone: contacts every step, nothing moves.
    auto* floor = GameObject::Create("Floor")->AddComponent<BoxCollider>();
    floor->SetSize(Vec3(20, 1, 20));
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    auto* hero = GameObject::Create("Hero");
    hero->AddComponent<CharacterController>()->SetCenter(Vec3(0, 1.02f, 0));
    auto* stays = hero->AddComponent<StayCounter>();
    auto* zone = GameObject::Create("Zone")->AddComponent<BoxCollider>();
    zone->SetSize(Vec3(4, 4, 4));
    zone->SetIsTrigger(true);

    auto* canvas = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    for (int i = 0; i < 20; ++i)
        GameObject::CreateWith(std::make_unique<RectTransform>(), "Icon", &canvas->transform())
            ->AddComponent<Image>();

    Frames(5);
    ASSERT_FALSE(PlayerPrefs::Store().HasUnsavedChanges());
    const int staysBefore = stays->stays;
    const uint64_t before = support::AllocationCount();
    Frames(120);
    EXPECT_EQ(support::AllocationCount() - before, 0u);
    EXPECT_EQ(ticker->updates, 125);
    EXPECT_EQ(ticker->fixedSteps, 125);
    EXPECT_EQ(stays->stays - staysBefore, 120);  // the contacts were there all along
}

// Shots spread over the arena that crowd into one cell in the middle of a match: the
// cell's list of moving entries must already have room for every one of them.
TEST_F(IdleFrameAllocTest, MovingEntriesCrowdingIntoOneCellAllocateNothing) {
    BroadPhase grid(4.0f);
    auto boxAt = [](Vec3 c) { return Aabb{c - Vec3(0.1f), c + Vec3(0.1f)}; };
    for (int i = 0; i < 40; ++i) {
        const Vec3 c(float(i % 8) * 9.0f, 0.5f, float(i / 8) * 9.0f);
        grid.Set(i, boxAt(c), geom::Shape::Sphere(geom::DVec3(c), 0.1), true);
    }
    const uint64_t before = support::AllocationCount();
    for (int i = 0; i < 40; ++i) {
        const Vec3 c(0.3f + 0.5f * float(i % 7), 0.5f, 0.3f + 0.5f * float(i / 7));
        grid.Set(i, boxAt(c), geom::Shape::Sphere(geom::DVec3(c), 0.1), true);
    }
    EXPECT_EQ(support::AllocationCount() - before, 0u);
}

}  // namespace
