// The box a collider is listed by in the broad phase is worked out on short ways as it moves
// (a shot's sphere from its position alone, a collector following its hero, a mover's capsule
// refreshed after its move). Whatever way placed it, the box must be the bounds of the shape
// the world holds, to the bit, and the broad phase must find the collider from where it is,
// across cell edges, signed zeros, turned and scaled parents and a mover scaled to nothing
// (which takes no part until it has a size again).

#include "BitTrace.h"
#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec3;
namespace geom = engine::geom;

class PlacedBoxTest : public testsupport::PhysicsTest {
protected:
    void TearDown() override {
        engine::PhysicsWorld::syncShortcuts = true;
        PhysicsTest::TearDown();
    }

    // Every collider's box against its shape's bounds, and a small query at its shape's
    // centre finds it. Returns the number of colliders looked at.
    int ExpectBoxesFollowShapes(const std::vector<engine::Collider*>& colliders, int frame) {
        int looked = 0;
        for (engine::Collider* c : colliders) {
            SCOPED_TRACE(c->gameObject().name() + " at frame " + std::to_string(frame));
            const geom::Shape* shape = World().PlacedShape(*c);
            const engine::Aabb* box = World().PlacedBox(*c);
            EXPECT_EQ(shape == nullptr, box == nullptr);
            if (!shape || !box) continue;
            ++looked;
            const engine::Aabb bounds{Vec3(shape->AabbMin()), Vec3(shape->AabbMax())};
            EXPECT_EQ(std::memcmp(box, &bounds, sizeof bounds), 0)
                << "box " << box->min.x << ' ' << box->min.y << ' ' << box->min.z << " / " << box->max.x
                << ' ' << box->max.y << ' ' << box->max.z << ", bounds " << bounds.min.x << ' '
                << bounds.min.y << ' ' << bounds.min.z << " / " << bounds.max.x << ' ' << bounds.max.y << ' '
                << bounds.max.z;
            World().OverlapSphere(Vec3(shape->center), 0.01f, found, engine::AllLayers,
                                  engine::QueryTriggerInteraction::Collide);
            EXPECT_NE(std::find(found.begin(), found.end(), c), found.end()) << "not found where it is";
        }
        return looked;
    }

    std::vector<engine::Collider*> found;
};

TEST_F(PlacedBoxTest, EveryPlacedBoxIsItsShapesBoundsAndFindsItWhereverItMoves) {
    for (bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "short ways" : "full way");
        engine::PhysicsWorld::syncShortcuts = shortcuts;
        std::mt19937 rng(31);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, 99);
        std::vector<engine::Collider*> colliders;
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60), engine::Layer::Wall);

        // Shots: lone kinematic spheres at the root, centres off their origin, a few scaled.
        std::vector<engine::Transform*> shots;
        for (int i = 0; i < 12; ++i) {
            auto* s = Sphere("Shot" + std::to_string(i), Vec3(unit(rng) * 10, 0.6f, unit(rng) * 10),
                             0.25f + 0.05f * float(i), engine::Layer::Weapon, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            if (i % 3 == 1) s->SetCenter(Vec3(0.125f, -0.0f, 0.3f));
            if (i % 4 == 2) s->transform().SetLocalScale(Vec3(1.5f, 0.75f, -1.25f));
            shots.push_back(&s->transform());
            colliders.push_back(s);
        }
        // Heroes with a collector each; one hero below a turned and scaled holder.
        auto* holder = Object("Holder", Vec3(1.0f, 0.0f, -2.0f));
        holder->transform().SetLocalRotation(engine::AngleAxis(40.0f, Vec3(0, 1, 0)));
        holder->transform().SetLocalScale(Vec3(1.25f, 1.0f, 1.25f));
        std::vector<engine::CharacterController*> heroes;
        for (int i = 0; i < 3; ++i) {
            auto* m = Mover("Hero" + std::to_string(i), Vec3(unit(rng) * 6, 0.02f, unit(rng) * 6),
                            engine::Layer::Player);
            if (i == 2) m->transform().SetParent(&holder->transform(), false);
            auto* collector = engine::GameObject::Create("Collector" + std::to_string(i), &m->transform());
            collector->transform().SetLocalPosition(Vec3(0.0f, 0.5f, i == 1 ? -0.0f : 0.25f));
            auto* s = collector->AddComponent<engine::SphereCollider>();
            s->SetRadius(1.3f);
            s->SetIsTrigger(true);
            heroes.push_back(m);
            colliders.push_back(m);
            colliders.push_back(s);
        }

        int looked = 0;
        for (int frame = 0; frame < 240; ++frame) {
            for (size_t i = 0; i < shots.size(); ++i) {
                engine::Transform* t = shots[i];
                Vec3 p = t->localPosition() + Vec3(unit(rng), 0.0f, unit(rng)) * 0.6f;
                const int r = pick(rng);
                // Now and then on a cell's edge (cells are 4 units) or a zero of either sign.
                if (r < 6) p.x = 4.0f * float(int(p.x / 4.0f));
                if (r >= 6 && r < 10) p.z = r % 2 ? -0.0f : 0.0f;
                if (r == 10) p.x = std::nextafter(8.0f, 0.0f);
                p.x = std::clamp(p.x, -14.0f, 14.0f);
                p.z = std::clamp(p.z, -14.0f, 14.0f);
                t->SetLocalPosition(p);
            }
            if (frame % 60 == 30) heroes[0]->transform().SetLocalScale(Vec3(0.0f));  // scaled to nothing
            if (frame % 60 == 45) heroes[0]->transform().SetLocalScale(Vec3(1.0f));
            if (frame % 50 == 10)
                holder->transform().SetLocalPosition(Vec3(unit(rng) * 3, 0.0f, unit(rng) * 3));
            for (engine::CharacterController* m : heroes)
                m->Move(Vec3(unit(rng) * 0.3f, -0.05f, unit(rng) * 0.3f));
            Frames(1);
            engine::Physics::SyncTransforms();
            looked += ExpectBoxesFollowShapes(colliders, frame);
            for (engine::CharacterController* m : heroes)
                EXPECT_EQ(World().PlacedShape(*m) == nullptr, m->IsEmpty())
                    << m->gameObject().name() << " at frame " << frame << ": placed as it stands";
            if (HasFailure()) return;
        }
        EXPECT_GT(looked, 240 * 16);  // the hero scaled to nothing takes no part for a while
        TearDown();
        SetUp();
    }
}

// A mover's refresh after its move takes a short way at the root when its position and
// rotation keep its matrix's last column the position's; at odd places (a turn too large for a
// finite matrix, a position not a number or infinite, signed zeros) it must place the capsule
// and its box exactly as the full way does.
TEST_F(PlacedBoxTest, AMoverRefreshedAtOddPlacesIsPlacedAsTheFullWay) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 position;
        engine::Quat rotation;
    };
    const Case cases[] = {
        {Vec3(1.5f, 0.25f, -2.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)},
        {Vec3(-0.0f, 0.0f, -0.0f), engine::Quat(1.0f, -0.0f, 0.0f, -0.0f)},
        {Vec3(1.0f, 0.0f, 2.0f), engine::Quat(1e19f, 0.0f, 0.0f, 0.0f)},  // too large a turn
        {Vec3(1.0f, 0.0f, 2.0f), engine::Quat(0.5f, 0.0f, 2e19f, 0.0f)},
        {Vec3(1.0f, 0.0f, 2.0f), engine::Quat(1.0f, 3e19f, 0.0f, 0.0f)},
        {Vec3(1.0f, 0.0f, 2.0f), engine::Quat(1.0f, 0.0f, 0.0f, -inf)},
        {Vec3(1.0f, 0.0f, 2.0f), engine::Quat(9e17f, 0.0f, 0.0f, 0.0f)},  // large but below the bound
        {Vec3(inf, 0.0f, 2.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)},
        {Vec3(1.0f, -inf, 2.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)},
        {Vec3(1.0f, 0.0f, nan), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)},
        {Vec3(1.0f, 0.0f, 2.0f), engine::Quat(nan, 0.0f, 0.0f, 0.0f)},
    };
    auto run = [&](bool shortcuts) {
        engine::PhysicsWorld::syncShortcuts = shortcuts;
        std::ostringstream out;
        auto* mover = Mover("Hero", Vec3(0.0f, 0.5f, 0.0f), engine::Layer::Player);
        for (const Case& c : cases) {
            mover->transform().SetLocalRotation(c.rotation);
            mover->transform().SetLocalPosition(c.position);
            World().Refresh(*mover);
            if (const geom::Shape* s = World().PlacedShape(*mover)) testsupport::ShapeBits(out, *s);
            if (const engine::Aabb* b = World().PlacedBox(*mover))
                for (float v : {b->min.x, b->min.y, b->min.z, b->max.x, b->max.y, b->max.z})
                    testsupport::Bits(out, double(v));
            out << '\n';
            // Back to a plain place, so that each case starts from a refresh of the short way.
            mover->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
            mover->transform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
            World().Refresh(*mover);
        }
        return out.str();
    };
    const std::string full = run(false);
    TearDown();
    SetUp();
    const std::string shortWay = run(true);
    EXPECT_EQ(full, shortWay);
}

}  // namespace
