// The character mover: sliding along walls, stopping in corners, standing on the floor,
// steps, teleports, other characters and the layer switch, and its hit reports. Also the
// minimal body that thrown pickups use.

#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/SceneBuilder.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::CollisionFlags;
using engine::Vec3;
using testsupport::ContactLog;

class MoverTest : public testsupport::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));  // top at y 0
        hero = Mover("Hero", Vec3(0, 0.02f, 0));
    }
    // Moves in `n` equal steps, as frames would.
    CollisionFlags Walk(const Vec3& total, int n = 20) {
        int flags = 0;
        for (int i = 0; i < n; ++i) flags |= hero->Move(total / float(n));
        return CollisionFlags(flags);
    }
    Vec3 At() const { return hero->transform().position(); }

    engine::CharacterController* hero = nullptr;
};

TEST_F(MoverTest, SlidesAlongAWallAndKeepsItsSkinAway) {
    Box("Wall", Vec3(0, 1, 5), Vec3(20, 2, 1), engine::Layer::Wall);  // face at z 4.5
    CollisionFlags flags = Walk(Vec3(3, 0, 10));
    EXPECT_TRUE(flags & engine::CollisionSides);
    EXPECT_NEAR(At().z, 4.5f - 0.5f - hero->skinWidth(), 0.01f);
    EXPECT_NEAR(At().x, 3.0f, 0.05f);  // the motion along the wall is kept
    EXPECT_NEAR(At().y, 0.02f, 0.01f);
    // Straight into it: no progress, still reported.
    Vec3 before = At();
    EXPECT_TRUE(hero->Move(Vec3(0, 0, 1)) & engine::CollisionSides);
    EXPECT_NEAR(glm::length(At() - before), 0.0f, 1e-3f);
}

TEST_F(MoverTest, StopsInACorner) {
    Box("North", Vec3(0, 1, 5), Vec3(20, 2, 1), engine::Layer::Wall);
    Box("East", Vec3(5, 1, 0), Vec3(1, 2, 20), engine::Layer::Wall);
    Walk(Vec3(10, 0, 10));
    const float stop = 4.5f - 0.5f - hero->skinWidth();
    EXPECT_NEAR(At().x, stop, 0.01f);
    EXPECT_NEAR(At().z, stop, 0.01f);
    Vec3 corner = At();
    Walk(Vec3(5, 0, 5));
    Walk(Vec3(5, 0, 1));
    EXPECT_NEAR(glm::length(At() - corner), 0.0f, 1e-3f);
    // Out of the corner it moves freely again.
    Walk(Vec3(-2, 0, -2), 4);
    EXPECT_NEAR(At().x, stop - 2.0f, 0.01f);
}

TEST_F(MoverTest, FallsOnlyWhenToldAndStandsOnTheFloor) {
    hero->transform().SetPosition(Vec3(0, 3, 0));
    EXPECT_EQ(hero->Move(Vec3(0, 0, 1)), engine::CollisionNone);  // no gravity of its own
    EXPECT_NEAR(At().y, 3.0f, 1e-4f);
    EXPECT_FALSE(hero->isGrounded());
    CollisionFlags f = hero->Move(Vec3(0, -5, 0));
    EXPECT_TRUE(f & engine::CollisionBelow);
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_NEAR(At().y, hero->skinWidth(), 1e-3f);
    // Walking on the floor keeps it grounded and at the same height.
    EXPECT_TRUE(Walk(Vec3(4, 0, 0)) & engine::CollisionBelow);
    EXPECT_NEAR(At().y, hero->skinWidth(), 1e-3f);
    EXPECT_NEAR(At().x, 4.0f, 1e-3f);
    // Off the edge of the floor nothing holds it.
    hero->transform().SetPosition(Vec3(25, 0.02f, 0));
    EXPECT_FALSE(hero->Move(Vec3(0, -1, 0)) & engine::CollisionBelow);
    EXPECT_NEAR(At().y, -0.98f, 1e-3f);
}

TEST_F(MoverTest, ClimbsStepsUpToItsStepOffset) {
    Box("Low", Vec3(0, 0.1f, 3), Vec3(4, 0.2f, 2));    // 0.2 high
    Box("High", Vec3(6, 0.25f, 3), Vec3(4, 0.5f, 2));  // 0.5 high
    Walk(Vec3(0, 0, 3));
    EXPECT_NEAR(At().z, 3.0f, 0.01f);
    EXPECT_NEAR(At().y, 0.2f + hero->skinWidth(), 0.01f);
    hero->transform().SetPosition(Vec3(6, 0.02f, 0));
    Walk(Vec3(0, 0, 3));
    EXPECT_LT(At().z, 2.0f - 0.5f);
}

TEST_F(MoverTest, TheCapsuleFollowsTheObjectsScale) {
    // The capsule is radius 0.5, height 2, centre (0, 1, 0) before scaling; the step offset is
    // in world units. A character grows to about 2.2 with its level and to 0 when it dies.
    Box("Wall", Vec3(0, 1, 5), Vec3(20, 2, 1), engine::Layer::Wall);  // face at z 4.5
    Box("Ledge", Vec3(4, 0.125f, -10), Vec3(4, 0.25f, 4));            // x 2..6, 0.25 high
    Sphere("Core", Vec3(10, 0.1f, 0), 0.3f, 0, /*trigger=*/true);     // around the feet
    Sphere("Near", Vec3(10.8f, 1, 0), 0.1f, 0, true);                 // 0.8 from the axis
    Sphere("High", Vec3(10, 3.8f, 0), 0.1f, 0, true);                 // over a standard head
    auto* other = Mover("Other", Vec3(10, 0.02f, -3));
    auto* contacts = hero->gameObject().AddComponent<ContactLog>();
    auto enters = [&] {
        std::vector<std::string> out;
        for (auto& l : contacts->Take())
            if (l.rfind("enter:", 0) == 0) out.push_back(l.substr(6));
        std::sort(out.begin(), out.end());
        return out;
    };
    const float skin = hero->skinWidth();
    struct Case {
        float scale;
        float wallStop;  // z where walking 6 towards the wall ends
        float onLedge;   // height after walking onto the ledge
        std::vector<std::string> touched;
        float otherStop;  // z where the other character walking 6 at it ends
    };
    const Case cases[] = {
        {0.5f, 4.5f - 0.25f - skin, 0.25f + skin, {"Core"}, -0.25f - 0.5f - skin},
        {1.0f, 4.5f - 0.5f - skin, 0.25f + skin, {"Core"}, -0.5f - 0.5f - skin},
        {2.2f, 4.5f - 1.1f - skin, 0.25f + skin, {"Core", "High", "Near"}, -1.1f - 0.5f - skin},
        {0.0f, 6.0f, 0.02f, {}, 3.0f},  // no volume: blocks nothing, is blocked by nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        hero->transform().SetLocalScale(Vec3(c.scale));
        hero->transform().SetPosition(Vec3(0, 0.02f, 0));
        Step();
        contacts->Take();
        Walk(Vec3(0, 0, 6));
        EXPECT_NEAR(At().z, c.wallStop, 0.02f);
        hero->transform().SetPosition(Vec3(0, 0.02f, -10));
        Walk(Vec3(4, 0, 0));
        EXPECT_NEAR(At().x, 4.0f, 0.1f);  // a climb costs a little of the way
        EXPECT_NEAR(At().y, c.onLedge, 0.02f);

        hero->transform().SetPosition(Vec3(10, 0.02f, 0));
        Step();
        EXPECT_EQ(enters(), c.touched);
        other->transform().SetPosition(Vec3(10, 0.02f, -3));
        for (int i = 0; i < 20; ++i) other->Move(Vec3(0, 0, 0.3f));
        EXPECT_NEAR(other->transform().position().z, c.otherStop, 0.02f);
        other->transform().SetPosition(Vec3(10, 0.02f, -3));
    }
    // Shrinking to nothing ends the contacts it had; growing back starts them again.
    hero->transform().SetLocalScale(Vec3(2.2f));
    Step();
    EXPECT_EQ(enters(), (std::vector<std::string>{"Core", "High", "Near"}));
    hero->transform().SetLocalScale(Vec3(0.0f));
    Step();
    std::vector<std::string> lines = contacts->Take();
    for (const char* name : {"Core", "High", "Near"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("exit:") + name), lines.end()) << name;
    Step();
    EXPECT_EQ(contacts->Take(), std::vector<std::string>{});
}

TEST_F(MoverTest, SettingThePositionTeleportsWithoutSnappingBack) {
    Walk(Vec3(2, 0, 0));
    hero->transform().SetPosition(Vec3(-10, 0.02f, 7));
    hero->Move(Vec3(0.1f, 0, 0));
    EXPECT_NEAR(At().x, -9.9f, 1e-3f);
    EXPECT_NEAR(At().z, 7.0f, 1e-3f);
    // Put inside a wall, the next move pushes it out rather than leaving it stuck.
    Box("Wall", Vec3(-5, 1, 7), Vec3(1, 2, 4), engine::Layer::Wall);
    hero->transform().SetPosition(Vec3(-5.2f, 0.02f, 7));
    hero->Move(Vec3(0, 0, 0.01f));
    EXPECT_LE(At().x, -5.5f - 0.5f + 1e-3f);
}

TEST_F(MoverTest, CharactersBlockEachOtherUnlessTheirLayersAreSwitchedOff) {
    auto* other = Mover("Other", Vec3(0, 0.02f, 3));
    Walk(Vec3(0, 0, 5));
    EXPECT_NEAR(At().z, 3.0f - 1.0f - hero->skinWidth(), 0.02f);
    engine::Physics::IgnoreLayerCollision(engine::Layer::Player, engine::Layer::Player, true);
    engine::Physics::IgnoreLayerCollision(engine::Layer::Player, engine::Layer::Player, true);
    engine::Physics::IgnoreLayerCollision(engine::Layer::Player, engine::Layer::Player, false);
    Walk(Vec3(0, 0, 4));
    EXPECT_NEAR(At().z, 6.0f - hero->skinWidth(), 0.05f);  // straight through the other one
    engine::Physics::IgnoreLayerCollision(engine::Layer::Player, engine::Layer::Player, false);
    Walk(Vec3(0, 0, -5));
    EXPECT_NEAR(At().z, 3.0f + 1.0f + hero->skinWidth(), 0.02f);
    // A character on another layer (hidden while jumping) is not blocked by layer 12.
    hero->gameObject().SetLayer(engine::Layer::ActiveSkin);
    engine::Physics::IgnoreLayerCollision(engine::Layer::ActiveSkin, engine::Layer::Player, true);
    Walk(Vec3(0, 0, -4));
    EXPECT_LT(At().z, 1.0f);
    (void)other;
}

TEST_F(MoverTest, ReportsHitsAfterTheMoveAndSurvivesHandlersThatMoveIt) {
    auto* wall = Box("Wall", Vec3(0, 1, 2), Vec3(20, 2, 1), engine::Layer::Wall);
    auto* heroLog = hero->gameObject().AddComponent<ContactLog>();
    struct Pusher : engine::Component {
        engine::CharacterController* mover = nullptr;
        engine::Vec3 positionSeen{0.0f};
        int calls = 0;
        void OnControllerColliderHit(const engine::ControllerColliderHit& h) override {
            if (++calls > 1) return;
            positionSeen = mover->transform().position();
            normalZ = h.normal.z;
            mover->Move(engine::Vec3(0, 0, -0.5f));  // a handler that moves again
        }
        float normalZ = 0;
    };
    auto* pusher = hero->gameObject().AddComponent<Pusher>();
    pusher->mover = hero;
    hero->Move(Vec3(0, 0, 5));
    auto lines = heroLog->Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "hit:Wall"), lines.end());
    EXPECT_NEAR(pusher->positionSeen.z, 1.5f - 0.5f - hero->skinWidth(), 0.01f);  // the move had finished
    EXPECT_NEAR(pusher->normalZ, -1.0f, 1e-3f);
    EXPECT_NEAR(At().z, 0.48f, 0.02f);
    // A switched-off mover does not move at all.
    hero->SetEnabled(false);
    Vec3 before = At();
    EXPECT_EQ(hero->Move(Vec3(3, 0, 0)), engine::CollisionNone);
    EXPECT_EQ(At(), before);
    hero->SetEnabled(true);
    EXPECT_EQ(hero->Move(Vec3(std::nanf(""), 0, 0)), engine::CollisionNone);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "not a number"));
    (void)wall;
}

// Hits go to the components with a handler of their own, in the object's order, whether
// added by type or as a bare instance, and to one added after the object's first moves.
TEST_F(MoverTest, OffersHitsToEveryHandlerInTheObjectsOrder) {
    Box("Wall", Vec3(0, 1, 2), Vec3(20, 2, 1), engine::Layer::Wall);
    static std::vector<std::string> heard;
    heard.clear();
    struct Silent : engine::Component {};
    struct Hearer : engine::Component {
        std::string name;
        void OnControllerColliderHit(const engine::ControllerColliderHit& h) override {
            heard.push_back(name + ":" + h.gameObject()->name());
        }
    };
    static_assert(engine::Component::HearsControllerHitsOf<Hearer>());
    static_assert(!engine::Component::HearsControllerHitsOf<Silent>());
    engine::GameObject& go = hero->gameObject();
    hero->Move(Vec3(0, 0, 0.5f));  // nobody listens yet
    EXPECT_TRUE(heard.empty());
    go.AddComponent<Silent>();
    go.AddComponent<Hearer>()->name = "a";
    auto bare = std::make_unique<Hearer>();
    bare->name = "b";
    go.AddComponentInstance(std::move(bare));
    go.AddComponent<Silent>();  // takes nothing away
    EXPECT_TRUE(go.hearsControllerHits());
    hero->Move(Vec3(0, 0, 5));  // the wall across, the floor on the step back down
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Wall", "b:Wall", "a:Floor", "b:Floor"}));
    heard.clear();
    hero->Move(Vec3(0, -1, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Floor", "b:Floor"}));
}

TEST_F(MoverTest, AThrownBodyLandsAndRestsOnTheFloor) {
    auto* pickup = Sphere("Pickup", Vec3(0, 3, 10), 0.3f);
    auto* body = pickup->gameObject().AddComponent<engine::Rigidbody>();
    body->AddForce(Vec3(2, 3, 0), engine::ForceMode::VelocityChange);
    Seconds(3.0);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(pickup->transform().position().y, 0.3f, 0.02f);
    EXPECT_GT(pickup->transform().position().x, 0.5f);
    EXPECT_EQ(body->velocity(), Vec3(0.0f));
    // Take the floor away and it falls again.
    float x = pickup->transform().position().x;
    engine::Destroy(&engine::Engine::Get().FindByName("Floor")->transform().gameObject());
    Seconds(0.5);
    EXPECT_LT(pickup->transform().position().y, -0.5f);
    EXPECT_NEAR(pickup->transform().position().x, x, 1e-3f);
    // Without gravity it keeps its speed.
    body->SetUseGravity(false);
    body->SetVelocity(Vec3(1, 0, 0));
    Seconds(1.0);
    EXPECT_NEAR(pickup->transform().position().x, x + 1.0f, 0.05f);
}

TEST_F(MoverTest, ABodyLandingOnTheFloorTellsBothSides) {
    auto* floorLog = engine::Engine::Get().FindByName("Floor")->AddComponent<ContactLog>();
    auto* pickup = Sphere("Pickup", Vec3(0, 1, -10), 0.3f);
    pickup->gameObject().AddComponent<engine::Rigidbody>();
    Seconds(1.0);
    std::vector<std::string> lines;
    for (const std::string& l : floorLog->Take())
        if (l.find("Pickup") != std::string::npos) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "center:Pickup");
    EXPECT_EQ(lines.back(), "cstay:Pickup");
}

}  // namespace

namespace {

// Ten characters roaming the arena under their own gravity for ten seconds: nobody sinks
// into a standing tile, characters never overlap, and two runs with the
// same seed end in exactly the same places.
std::vector<engine::Vec3> Roam(testsupport::PhysicsTest& t, uint32_t seed) {
    (void)t;
    engine::SceneBuilder::Instantiate("scenes/LavaArena");
    std::vector<engine::CharacterController*> heroes;
    for (int i = 0; i < 10; ++i) {
        auto* go = engine::GameObject::Create("Hero" + std::to_string(i));
        go->SetLayer(engine::Layer::Player);
        float a = float(i) * 0.628f;
        go->transform().SetPosition(engine::Vec3(std::cos(a) * 8.0f, -0.98f, std::sin(a) * 8.0f));
        auto* m = go->AddComponent<engine::CharacterController>();
        m->SetCenter(engine::Vec3(0, 1, 0));
        heroes.push_back(m);
    }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    std::vector<engine::Vec3> dirs(10, engine::Vec3(1, 0, 0));
    for (int frame = 0; frame < 600; ++frame) {
        for (size_t i = 0; i < heroes.size(); ++i) {
            if (frame % 30 == 0) {
                float a = turn(rng);
                dirs[i] = engine::Vec3(std::cos(a), 0, std::sin(a));
            }
            // Off the rim is the lava; keep to the inner tiles.
            engine::Vec3 p = heroes[i]->transform().position();
            if (glm::length(engine::Vec3(p.x, 0, p.z)) > 12.0f)
                dirs[i] = glm::normalize(engine::Vec3(-p.x, 0, -p.z));
            heroes[i]->Move(dirs[i] * (3.9f / 60.0f) + engine::Vec3(0, -10.0f / 60.0f, 0));
        }
        engine::Engine::Get().RunFrames(1);
        for (size_t i = 0; i < heroes.size(); ++i) {
            engine::Vec3 p = heroes[i]->transform().position();
            EXPECT_GT(p.y, -1.0f - 0.01f) << "frame " << frame;
            for (size_t k = 0; k < i; ++k) {
                engine::Vec3 q = heroes[k]->transform().position();
                EXPECT_GT(glm::length(engine::Vec3(p.x - q.x, 0, p.z - q.z)), 1.0f - 0.01f);
            }
        }
    }
    std::vector<engine::Vec3> out;
    for (auto* h : heroes) out.push_back(h->transform().position());
    return out;
}

}  // namespace

TEST_F(MoverTest, TenCharactersRoamTheArenaDeterministically) {
    engine::DestroyImmediate(&engine::Engine::Get().FindByName("Floor")->transform().gameObject());
    engine::DestroyImmediate(&hero->gameObject());
    std::vector<Vec3> first = Roam(*this, 11);
    TearDown();
    SetUp();
    engine::DestroyImmediate(&engine::Engine::Get().FindByName("Floor")->transform().gameObject());
    engine::DestroyImmediate(&hero->gameObject());
    std::vector<Vec3> second = Roam(*this, 11);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(MoverTest, TwoCharactersOnOneSpotPartSideways) {
    auto* other = Mover("Other", Vec3(0, 0.02f, 0));
    other->Move(Vec3(0, -0.1f, 0));
    EXPECT_NEAR(other->transform().position().y, 0.02f, 0.01f);  // not lifted onto the first
    EXPECT_GT(glm::length(other->transform().position() - At()), 1.0f - 0.01f);
}

// A move starts only for a mover in the world whose component is enabled and whose object is
// active in the hierarchy. The flags can be off while the mover is still in the world: in the
// disable hooks that run before the mover's own (an earlier component's, or the mover's own
// override before it leaves the world). Such a move does nothing; a later component's enable
// hook, run once the mover is back, moves it.
namespace {
struct MoveProbe : engine::Component {
    engine::CharacterController* mover = nullptr;
    bool onEnable = false;
    std::vector<int> flags;  // per call, -1: not in the world at the time
    std::vector<float> moved;
    void Probe() {
        if (!mover) return;
        const float x = mover->transform().position().x;
        const bool inWorld = mover->IsInWorld();
        const int f = mover->Move(engine::Vec3(0.25f, -0.05f, 0.0f));
        flags.push_back(inWorld ? f : -1);
        moved.push_back(mover->transform().position().x - x);
    }
    void OnEnable() override {
        if (onEnable) Probe();
    }
    void OnDisable() override {
        if (!onEnable) Probe();
    }
};
struct MoverMovingAsItGoes : engine::CharacterController {
    std::vector<int> flags;
    std::vector<float> moved;
    void OnDisable() override {
        const float x = transform().position().x;
        flags.push_back(IsInWorld() ? int(Move(engine::Vec3(0.25f, -0.05f, 0.0f))) : -1);
        moved.push_back(transform().position().x - x);
        engine::CharacterController::OnDisable();
    }
};
}  // namespace

TEST_F(MoverTest, MovesOnlyWhenEnabledAndActiveEvenWhileStillInTheWorld) {
    engine::GameObject* holder = Object("Holder", Vec3(0, 0, 3));
    engine::GameObject* walker = Object("Walker", Vec3(0, 0.02f, 3));
    walker->transform().SetParent(&holder->transform());
    auto* before = walker->AddComponent<MoveProbe>();
    auto* mover = walker->AddComponent<MoverMovingAsItGoes>();
    mover->SetCenter(Vec3(0.0f, 1.0f, 0.0f));
    auto* after = walker->AddComponent<MoveProbe>();
    before->mover = mover;
    after->mover = mover;
    after->onEnable = true;
    Step();
    ASSERT_TRUE(mover->IsInWorld());

    struct Case {
        const char* what;
        void (*off)(engine::GameObject& holder, engine::GameObject& walker, engine::CharacterController& m);
        void (*on)(engine::GameObject& holder, engine::GameObject& walker, engine::CharacterController& m);
        bool componentsSeeIt;  // the other components' hooks run too (not when only the mover goes)
    };
    const Case cases[] = {
        {"the object deactivated", [](auto&, auto& w, auto&) { w.SetActive(false); },
         [](auto&, auto& w, auto&) { w.SetActive(true); }, true},
        {"its parent deactivated", [](auto& h, auto&, auto&) { h.SetActive(false); },
         [](auto& h, auto&, auto&) { h.SetActive(true); }, true},
        {"the mover disabled", [](auto&, auto&, auto& m) { m.SetEnabled(false); },
         [](auto&, auto&, auto& m) { m.SetEnabled(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        before->flags.clear();
        before->moved.clear();
        after->flags.clear();
        after->moved.clear();
        mover->flags.clear();
        mover->moved.clear();
        c.off(*holder, *walker, *mover);
        EXPECT_FALSE(mover->IsInWorld());
        ASSERT_EQ(mover->flags.size(), 1u);
        EXPECT_EQ(mover->flags[0], int(engine::CollisionNone));  // in the world, switched off
        EXPECT_EQ(mover->moved[0], 0.0f);
        if (c.componentsSeeIt) {
            ASSERT_EQ(before->flags.size(), 1u);
            EXPECT_EQ(before->flags[0], int(engine::CollisionNone));  // in the world, inactive
            EXPECT_EQ(before->moved[0], 0.0f);
        }
        c.on(*holder, *walker, *mover);
        EXPECT_TRUE(mover->IsInWorld());
        if (c.componentsSeeIt) {
            ASSERT_EQ(after->flags.size(), 1u);
            EXPECT_TRUE(after->flags[0] & engine::CollisionBelow);  // back in the world: it moves
            EXPECT_GT(after->moved[0], 0.2f);
        }
        Step();
    }
}

// A move brings the world up to date first when a step or a frame went by since the last
// sync, and only then: later moves of the same frame see the world as that sync left it
// until something syncs again.
TEST_F(MoverTest, SyncsBeforeTheFirstMoveAfterAStepAndNotAgainInTheSameFrame) {
    auto* wall = Box("Wall", Vec3(0, 1, 30), Vec3(20, 2, 1), engine::Layer::Wall);
    Step();
    const float stop = 2.0f - 0.5f - hero->skinWidth();  // at the wall's face (z 2)
    struct Case {
        const char* what;
        float wallZ;      // where the wall is put before the move (2.5: across the path)
        bool forceSync;   // Physics::SyncTransforms() before the move
        bool step;        // a step before the move
        float expectZ;    // where the move ends (from z 0, 2 forwards); < 0: stopped at the wall
    };
    const Case cases[] = {
        {"put in the way after a step: seen", 2.5f, false, true, -1.0f},
        {"taken away in the same frame: not seen yet", 30.0f, false, false, -1.0f},
        {"a sync asked for: seen", 30.0f, true, false, 2.0f},
        {"put back in the same frame after that sync: not seen yet", 2.5f, false, false, 2.0f},
        {"taken away after the next step: seen", 30.0f, false, true, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.step) Step();
        hero->transform().SetPosition(Vec3(0, 0.02f, 0));  // a move starts from the transform
        wall->transform().SetPosition(Vec3(0, 1, c.wallZ));
        if (c.forceSync) engine::Physics::SyncTransforms();
        hero->Move(Vec3(0, 0, 2.0f));
        if (c.expectZ < 0)
            EXPECT_NEAR(At().z, stop, 0.01f);
        else
            EXPECT_NEAR(At().z, c.expectZ, 0.01f);
    }
}
