// An idle frame allocates nothing. This executable counts every operator new of the
// program, so the check sees allocations anywhere in the engine's frame.

#include <cstdlib>
#include <memory>
#include <new>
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

namespace {
long allocations = 0;  // the engine runs on the test's thread
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
// Over-aligned types (a Transform keeps its hot fields in one cache line) come here.
void* operator new(std::size_t size, std::align_val_t align) {
    ++allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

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
    const long before = allocations;
    Frames(120);
    EXPECT_EQ(allocations - before, 0);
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
    const long before = allocations;
    for (int i = 0; i < 40; ++i) {
        const Vec3 c(0.3f + 0.5f * float(i % 7), 0.5f, 0.3f + 0.5f * float(i / 7));
        grid.Set(i, boxAt(c), geom::Shape::Sphere(geom::DVec3(c), 0.1), true);
    }
    EXPECT_EQ(allocations - before, 0);
}

}  // namespace
