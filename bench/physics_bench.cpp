// Physics and navigation costs in a lava match: the arena's 61 tiles (three boxes each) and
// walls, ten heroes with capsule movers and collector triggers, a hundred projectiles as
// kinematic trigger spheres, and a dozen zones.

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/SceneBuilder.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include "support/alloc/AllocCounter.h"

#include <memory>
#include <random>
#include <vector>

namespace {

using engine::Vec3;

// Times physics queries, fixed steps, hero moves and navigation calls against a world that Match
// assembles in its constructor, outside the timed loops. Match owns the engine, and the raw
// pointers in its lists refer to objects living in it, so they are usable only while that engine
// exists. Each benchmark builds its own Match and chooses through the constructor arguments
// whether the arena is loaded and how many shots are added. The step benchmarks share StepLoop,
// which moves the shots and then advances the world. Fixed generator seeds repeat the same
// placements and queries from run to run of one build.
struct Match {
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* arena = nullptr;
    std::vector<engine::CharacterController*> heroes;
    std::vector<engine::Transform*> projectiles;
    std::vector<engine::Transform*> tiles;

    explicit Match(bool withArena = true, int projectileCount = 100) {
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
        engine = std::make_unique<engine::Engine>();
        engine::RegisterPhysicsComponents();
        if (withArena) {
            arena = engine::SceneBuilder::Instantiate("scenes/LavaArena");
            engine->RunFrames(1);  // builds the navigation mesh
            // Collects the direct children in child order, so a tile's index here is its child
            // index. The list stays empty without the arena, and BM_PathAcrossArena needs it to
            // reach index 60.
            engine::Transform* t = arena->transform().Find("Tiles");
            for (int i = 0; i < t->childCount(); ++i) tiles.push_back(t->GetChild(i));
        }
        // One generator serves heroes, shots and zones in turn, so the shot count shifts the zones
        // but not the heroes. The heroes take 20 values; with no shots the zones start at value
        // 21, with 100 shots at value 221.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-14.0f, 14.0f);
        for (int i = 0; i < 10; ++i) {
            auto* go = engine::GameObject::Create("Hero");
            go->SetLayer(engine::Layer::Player);
            go->SetTag("Player");
            go->transform().SetPosition(Vec3(pos(rng), -0.98f, pos(rng)));
            auto* mover = go->AddComponent<engine::CharacterController>();
            // Lifts the capsule's centre one unit above the transform: with the hero at y -0.98 it
            // lies at 0.02.
            mover->SetCenter(Vec3(0, 1, 0));
            // The trigger sits on a child object, so it follows the hero yet carries its own tag.
            // Each hero therefore brings two colliders, the mover and this sphere.
            auto* collector = engine::GameObject::Create("Collector", &go->transform());
            collector->SetTag("Collector");
            auto* s = collector->AddComponent<engine::SphereCollider>();
            s->SetRadius(1.3f);
            s->SetIsTrigger(true);
            heroes.push_back(mover);
        }
        for (int i = 0; i < projectileCount; ++i) {
            auto* go = engine::GameObject::Create("Shot");
            go->SetLayer(engine::Layer::Weapon);
            go->transform().SetPosition(Vec3(pos(rng), 0.6f, pos(rng)));
            // Kinematic, because StepLoop places the shots by setting their positions and no force
            // should move them.
            go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            auto* s = go->AddComponent<engine::SphereCollider>();
            s->SetRadius(0.4f);
            s->SetIsTrigger(true);
            projectiles.push_back(&go->transform());
        }
        // Zones get no body and never move. Centred on y -0.5 and 1 tall, a zone reaches from -1
        // to 0, while a shot of radius 0.4 at y 0.6 comes down only to 0.2 and passes above it.
        for (int i = 0; i < 12; ++i) {
            auto* go = engine::GameObject::Create("Zone");
            go->transform().SetPosition(Vec3(pos(rng), -0.5f, pos(rng)));
            auto* b = go->AddComponent<engine::BoxCollider>();
            b->SetSize(Vec3(4, 1, 4));
            b->SetIsTrigger(true);
        }
        // The query benchmarks run no physics step of their own, so the positions set above are
        // handed to the physics world here, before the first query.
        engine::Physics::SyncTransforms();
    }
    // Ends the engine while the lists still exist. As the first member it would otherwise be
    // destroyed last, after them.
    ~Match() { engine.reset(); }
};

// Casts horizontal rays of length 10 from random points at y 0.6. The direction (cos a, 0, sin a)
// has length 1 for any angle, so it needs no normalising. The random draws and the trigonometry
// are part of the measured time.
void BM_Raycast(benchmark::State& state) {
    Match m;
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> pos(-18.0f, 18.0f), ang(0.0f, 6.2831853f);
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::Bit(10) | engine::LayerMask::Bit(12) | engine::LayerMask::Bit(13);
    for (auto _ : state) {
        float a = ang(rng);
        bool found = engine::Physics::Raycast(Vec3(pos(rng), 0.6f, pos(rng)),
                                              Vec3(std::cos(a), 0, std::sin(a)), hit, 10.0f, mask);
        // Keeps the result observable, so that the compiler cannot drop the query as unused.
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_SphereCastDown(benchmark::State& state) {
    Match m;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> pos(-30.0f, 30.0f);
    engine::RaycastHit hit;
    for (auto _ : state) {
        // The sphere's centre travels from y 30.6 down 30 units to 0.6, which puts its lowest
        // point at 0.2. The mask 66560 is 65536 + 1024, that is bits 16 and 10.
        bool found = engine::Physics::SphereCast(Vec3(pos(rng), 30.6f, pos(rng)), 0.4f, Vec3(0, -1, 0), hit,
                                                 30.0f, 66560);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereCastDown);

void BM_OverlapSphere(benchmark::State& state) {
    Match m;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-18.0f, 18.0f);
    // Declared outside the loop so that its storage can be reused from one query to the next.
    std::vector<engine::Collider*> out;
    for (auto _ : state) {
        int n = engine::Physics::OverlapSphere(Vec3(pos(rng), 0.0f, pos(rng)), 2.0f, out);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphere);

// One physics step: sync, pair finding, contact bookkeeping and delivery. The projectiles
// move a little each step so that contacts begin and end.
void StepLoop(benchmark::State& state, Match& m) {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get();
    float phase = 0.0f;
    for (auto _ : state) {
        // Each shot moves exactly 0.2 per step in a heading that turns by 0.05 radians, so it
        // walks a circle of radius about 0.2 / 0.05 = 4 and is back after some 126 steps. It never
        // strays more than about 8 from its start, however long the loop runs. Adding the index to
        // the phase gives the shots different headings.
        phase += 0.05f;
        for (size_t i = 0; i < m.projectiles.size(); ++i) {
            Vec3 p = m.projectiles[i]->position();
            m.projectiles[i]->SetPosition(
                p + Vec3(std::sin(phase + float(i)) * 0.2f, 0, std::cos(phase + float(i)) * 0.2f));
        }
        // Steps the world directly with a constant length, so no other frame work is timed and the
        // simulation does not depend on how fast the loop runs.
        world.FixedStep(engine::Time::kFixedStep);
    }
    // Both counters are read once after the loop: the pairs are those of the last step, not an
    // average.
    state.counters["colliders"] = double(world.ColliderCount());
    state.counters["pairs"] =
        double(world.LastStepStats().triggerPairs + world.LastStepStats().collisionPairs);
}

void BM_FixedStep200Colliders(benchmark::State& state) {
    // 200 colliders: 10 movers with collectors (20), 100 shots, 12 zones, and 68 tiles.
    Match m(false, 100);
    for (int i = 0; i < 68; ++i) {
        auto* go = engine::GameObject::Create("Tile");
        // Lays rows of nine whose spacing equals the box size, so neighbours touch. The integer
        // division picks the row: tile 67 is column 4 of row 7, at x 0.2 and z 11.25, and that
        // last row holds five tiles. The tops lie at -6.05 + 5 = -1.05.
        go->transform().SetPosition(Vec3(float(i % 9) * 4.3f - 17.0f, -6.05f, float(i / 9) * 3.75f - 15.0f));
        go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(4.3f, 10.0f, 3.75f));
    }
    StepLoop(state, m);
}
BENCHMARK(BM_FixedStep200Colliders)->Unit(benchmark::kMicrosecond);

void BM_FixedStepWholeMatch(benchmark::State& state) {
    Match m;  // the arena (183 tile boxes, 12 walls, lava, death plane) and everything above
    StepLoop(state, m);
}
BENCHMARK(BM_FixedStepWholeMatch)->Unit(benchmark::kMicrosecond);

// A second field of tiles beside the arena, as static as the first: no body, never moved.
void AddStaticTileCopies(Match& m, const Vec3& offset) {
    auto* field = engine::GameObject::Create("TilesCopy");
    field->transform().SetPosition(offset);
    for (engine::Transform* tile : m.tiles) {
        auto* copy = engine::GameObject::Create("TileCopy", &field->transform());
        // Local positions keep the layout of the originals, while the parent alone carries the
        // offset.
        copy->transform().SetLocalPosition(tile->localPosition());
        for (int i = 0; i < tile->childCount(); ++i) {
            engine::Transform* part = tile->GetChild(i);
            auto* box = part->gameObject().GetComponent<engine::BoxCollider>();
            // Parts without a box are passed over, so the copied field adds box colliders only.
            if (!box) continue;
            auto* go = engine::GameObject::Create(part->gameObject().name(), &copy->transform());
            go->transform().SetLocalRotation(part->localRotation());
            auto* b = go->AddComponent<engine::BoxCollider>();
            b->SetCenter(box->center());
            b->SetSize(box->size());
        }
    }
    // Brings the copies into the physics world before timing starts, so the first measured step
    // does not pay for adding them.
    engine::Physics::SyncTransforms();
}

// The match world of a step: the arena, 10 movers with collectors, 12 zones and
// `range(0)` moving shots; `range(1)` 1 adds as many static tiles again beside the arena,
// which must leave the figure where it was.
void BM_FixedStepMatchWorld(benchmark::State& state) {
    Match m(true, static_cast<int>(state.range(0)));
    // The shots start within 14 units of the centre and circle at most about 8 further, so they
    // stay short of x 22 while the copied field is centred on x 70.
    if (state.range(1)) AddStaticTileCopies(m, Vec3(70.0f, 0.0f, 0.0f));
    StepLoop(state, m);
}
BENCHMARK(BM_FixedStepMatchWorld)
    ->ArgNames({"shots", "doubled_tiles"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_TenHeroesMove(benchmark::State& state) {
    Match m;
    for (auto _ : state) {
        for (size_t i = 0; i < m.heroes.size(); ++i) {
            // Headings are 0.6 radians apart and stay the same in every iteration, so each hero
            // continues from where its last move ended. A move asks for 0.065 sideways and 10/60,
            // about 0.167, downwards.
            float a = float(i) * 0.6f;
            m.heroes[i]->Move(Vec3(std::cos(a) * 0.065f, -10.0f / 60.0f, std::sin(a) * 0.065f));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(m.heroes.size()));
}
BENCHMARK(BM_TenHeroesMove)->Unit(benchmark::kMicrosecond);

void BM_PathAcrossArena(benchmark::State& state) {
    Match m(true, 0);
    engine::NavMeshPath path;
    Vec3 from = m.tiles[0]->position(), to = m.tiles[60]->position();
    // Only x and z come from the tiles; both ends get the same height.
    from.y = to.y = -0.85f;
    engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path);  // warms the path's storage
    uint64_t allocs = 0;
    for (auto _ : state) {
        // The counter is read just around the query, so the loop's own work stays out of the
        // allocation figure. The two reads do count towards the time.
        const uint64_t before = support::AllocationCount();
        bool ok = engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path);
        allocs += support::AllocationCount() - before;
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
    // A path query on a warm mesh into a reused path allocates nothing.
    state.counters["allocs_per_query"] = double(allocs) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PathAcrossArena)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
    Match m(true, 0);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f);
    engine::NavMeshHit hit;
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = support::AllocationCount();
        // The random draws fall inside the counted span, but the generator keeps its state in
        // place and adds no allocation.
        bool ok = engine::NavMesh::SamplePosition(Vec3(pos(rng), 1.4f, pos(rng)), hit, 4.0f,
                                                  engine::NavMesh::AllAreas);
        allocs += support::AllocationCount() - before;
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
    // The lower bound of 1 guards the division against a run with no iterations.
    state.counters["allocs_per_query"] = double(allocs) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

// A lava stage's change of the walkable set: nine tiles leave it (and come back, to keep
// the loop steady).
void BM_SinkNineTiles(benchmark::State& state) {
    Match m(true, 0);
    const int stage[9] = {0, 1, 2, 3, 4, 5, 10, 11, 17};
    for (auto _ : state) {
        // All nine regions are switched off before the first comes back, so the mesh passes
        // through the state with the whole stage missing.
        for (int t : stage) engine::NavMesh::SetRegionWalkable(t, false);
        for (int t : stage) engine::NavMesh::SetRegionWalkable(t, true);
    }
    // One item is one switch of one region: nine off and nine on make 18 per iteration.
    state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(BM_SinkNineTiles)->Unit(benchmark::kMicrosecond);

void BM_BuildArenaNavMesh(benchmark::State& state) {
    Match m(true, 0);
    // Match has already run the frame that builds the mesh, so the loop times rebuilding it from
    // an unchanged scene.
    auto* surface = m.arena->GetComponent<engine::NavMeshSurface>();
    for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
}
BENCHMARK(BM_BuildArenaNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
