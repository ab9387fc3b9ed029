// A lone sphere on a root object that moves with a body (a shot) is watched by its
// transform's change stamp instead of the moved list, and its centre and box follow the
// position directly. Whatever happens to such an object (it turns, scales, gains a parent, a
// second collider or a child collider, loses its body, changes layer or trigger, goes and
// comes back), every shape, query and contact must come out exactly as the full way gives
// them, to the last bit.

#include "BitTrace.h"
#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;
namespace geom = engine::geom;

using testsupport::Bits;

class SyncLaneTest : public testsupport::PhysicsTest {
protected:
    void TearDown() override {
        engine::PhysicsWorld::syncShortcuts = true;
        PhysicsTest::TearDown();
    }

    struct Run {
        std::string trace;
        int watched = 0;  // frames times shots watched by their stamps
    };

    Run Script() {
        Run run;
        std::mt19937 rng(23);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, 99);
        auto zeroish = [&](float v) {
            const int r = pick(rng);
            return r < 8 ? 0.0f : r < 16 ? -0.0f : v;
        };
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), engine::Layer::Wall);
        Box("Crate", Vec3(1.0f, 0.5f, -1.0f), Vec3(1, 1, 1), engine::Layer::Wall);
        auto* hero = Mover("Hero", Vec3(0.0f, 0.02f, 0.0f), engine::Layer::Player);
        auto* heroLog = hero->gameObject().AddComponent<testsupport::ContactLog>();
        auto* holder = Object("Holder", Vec3(2.0f, 0.5f, 2.0f));
        holder->transform().SetLocalRotation(engine::AngleAxis(35.0f, Vec3(0, 1, 0)));
        holder->transform().SetLocalScale(Vec3(1.5f, 0.5f, 1.5f));

        // Shots with centres off their origin (signed zeros among them), some turned,
        // scaled or mirrored.
        std::vector<engine::SphereCollider*> shots;
        for (int i = 0; i < 12; ++i) {
            auto* s = Sphere("Shot" + std::to_string(i), Vec3(unit(rng) * 3, 0.6f, unit(rng) * 3), 0.4f,
                             engine::Layer::Weapon, i % 3 != 0);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(i != 5);
            if (i % 4 == 1) s->SetCenter(Vec3(0.25f, -0.0f, 0.125f));
            if (i % 4 == 2) s->SetCenter(Vec3(-0.0f, 0.0f, -0.0f));
            if (i % 3 == 1)
                s->transform().SetLocalRotation(engine::AngleAxis(40.0f * float(i), Vec3(0, 1, 0)));
            if (i == 4) s->transform().SetLocalScale(Vec3(1.0f, -2.0f, 0.5f));
            if (i == 7) s->transform().SetLocalRotation(Quat(1.0f, -0.0f, 0.0f, -0.0f));
            shots.push_back(s);
        }
        std::vector<engine::Collider*> extras;  // colliders that come and go beside the shots
        engine::BoxCollider* second = nullptr;
        engine::SphereCollider* child = nullptr;

        std::ostringstream out;
        std::vector<engine::Collider*> found;
        auto query = [&] {
            const Vec3 at(unit(rng) * 3, 0.6f, unit(rng) * 3);
            World().OverlapSphere(at, 1.5f, found, engine::AllLayers,
                                  engine::QueryTriggerInteraction::Collide);
            for (engine::Collider* c : found) out << c->gameObject().name() << ' ';
            out << '\n';
        };
        for (int frame = 0; frame < 200; ++frame) {
            for (engine::SphereCollider* s : shots) {
                engine::Transform& t = s->transform();
                const Vec3 p = t.localPosition() + Vec3(unit(rng), 0.0f, unit(rng)) * 0.25f;
                t.SetLocalPosition(Vec3(zeroish(p.x), pick(rng) < 5 ? -0.0f : p.y, zeroish(p.z)));
            }
            if (frame % 7 == 3) query();  // the first query of the frame syncs; later moves wait
            engine::SphereCollider* s = shots[size_t(frame) % shots.size()];
            switch (frame % 50) {
                case 4:
                    s->transform().SetLocalRotation(engine::AngleAxis(unit(rng) * 90.0f, Vec3(0, 1, 0)));
                    break;
                case 6:
                    s->transform().SetLocalScale(s->transform().localScale() * 1.25f);
                    break;
                case 9:
                    s->transform().SetParent(&holder->transform(), frame % 100 == 9);
                    break;
                case 11:
                    s->transform().SetParent(nullptr, true);
                    break;
                case 14:
                    second = s->gameObject().AddComponent<engine::BoxCollider>();
                    break;
                case 17:
                    if (second) engine::DestroyImmediate(second);
                    second = nullptr;
                    break;
                case 19: {
                    auto* go = engine::GameObject::Create("Child" + std::to_string(frame), &s->transform());
                    go->transform().SetLocalPosition(Vec3(0.5f, 0.0f, 0.0f));
                    child = go->AddComponent<engine::SphereCollider>();
                    child->SetRadius(0.2f);
                    extras.push_back(child);
                    break;
                }
                case 23:
                    if (child) {
                        std::erase(extras, child);
                        engine::DestroyImmediate(&child->gameObject());
                    }
                    child = nullptr;
                    break;
                case 26:
                    engine::DestroyImmediate(s->gameObject().GetComponent<engine::Rigidbody>());
                    break;
                case 29:
                    s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                    break;
                case 31:
                    s->gameObject().SetLayer(engine::Layer::Player);
                    break;
                case 33:
                    s->SetIsTrigger(!s->isTrigger());
                    break;
                case 35:
                    s->SetRadius(s->radius() * 1.1f);
                    break;
                case 37:
                    s->SetEnabled(false);
                    break;
                case 39:
                    s->SetEnabled(true);
                    break;
                case 41:
                    s->SetCenter(Vec3(0.0f, 0.25f, -0.0f));
                    break;
                default:
                    break;
            }
            hero->Move(Vec3(unit(rng) * 0.1f, -0.05f, unit(rng) * 0.1f));
            Frames(1);
            engine::Physics::SyncTransforms();
            for (engine::SphereCollider* c : shots) {
                run.watched += c->transform().WatchedByStamp() ? 1 : 0;
                out << c->gameObject().name() << ' ';
                if (const geom::Shape* placed = World().PlacedShape(*c)) {
                    Bits(out, placed->center);
                    Bits(out, placed->a);
                    Bits(out, placed->b);
                    Bits(out, placed->radius);
                }
                out << '\n';
            }
            for (engine::Collider* c : extras)
                if (const geom::Shape* placed = World().PlacedShape(*c)) Bits(out, placed->center);
            query();
            for (const std::string& line : heroLog->Take()) out << line << ' ';
            out << '\n';
        }
        run.trace = out.str();
        return run;
    }
};

TEST_F(SyncLaneTest, LoneRootSpheresComeOutAsTheFullWayWhateverHappensToThem) {
    engine::PhysicsWorld::syncShortcuts = false;
    const Run full = Script();
    TearDown();
    SetUp();
    engine::PhysicsWorld::syncShortcuts = true;
    const Run lane = Script();
    EXPECT_EQ(full.watched, 0);
    EXPECT_GT(lane.watched, 1000);  // most shots spend most frames watched by their stamps
    EXPECT_NE(full.trace.find("enter:"), std::string::npos);
    std::istringstream a(full.trace), b(lane.trace);
    std::string la, lb;
    int line = 0;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
    EXPECT_EQ(full.trace, lane.trace) << "first difference at line " << line << ":\n" << la << "\n" << lb;
}

// A shot watched by its stamp that gains a parent, and a parent that gains a shot's
// collider below it, are brought up to date by the parent's moves from then on.
TEST_F(SyncLaneTest, AWatchedShotGoesBackToTheMovedListWhenItStopsBeingALoneRoot) {
    auto* shot = Sphere("Shot", Vec3(0.0f, 0.6f, 0.0f), 0.4f, engine::Layer::Weapon, true);
    shot->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* parent = Object("Parent", Vec3(3.0f, 0.0f, 0.0f));
    for (int i = 0; i < 3; ++i) {
        shot->transform().SetPosition(Vec3(0.5f * float(i), 0.6f, 0.0f));
        ExpectPlacedWhereItStands(*shot, "flying");
    }
    EXPECT_TRUE(shot->transform().WatchedByStamp());

    shot->transform().SetParent(&parent->transform(), true);
    parent->transform().SetPosition(Vec3(4.0f, 1.0f, 0.0f));
    ExpectPlacedWhereItStands(*shot, "below a parent that moved");
    EXPECT_FALSE(shot->transform().WatchedByStamp());
    parent->transform().SetPosition(Vec3(5.0f, 1.0f, 2.0f));
    ExpectPlacedWhereItStands(*shot, "below a parent that moved again");

    shot->transform().SetParent(nullptr, true);
    for (int i = 0; i < 2; ++i) {
        shot->transform().SetPosition(Vec3(-1.0f, 0.6f, float(i)));
        ExpectPlacedWhereItStands(*shot, "a root again");
    }
    EXPECT_TRUE(shot->transform().WatchedByStamp());

    // A collider comes below the watched shot: the shot's moves must carry it along.
    auto* tail = engine::GameObject::Create("Tail", &shot->transform());
    tail->transform().SetLocalPosition(Vec3(0.0f, 0.0f, -1.0f));
    auto* tailBall = tail->AddComponent<engine::SphereCollider>();
    shot->transform().SetPosition(Vec3(-2.0f, 0.6f, 1.0f));
    ExpectPlacedWhereItStands(*tailBall, "a child's collider after the shot moved");
    ExpectPlacedWhereItStands(*shot, "the shot with a child collider");
    shot->transform().SetPosition(Vec3(-3.0f, 0.6f, 1.0f));
    ExpectPlacedWhereItStands(*tailBall, "a child's collider after the shot moved again");
}

// Shots watched by their stamps keep following their positions while the world's room for
// colliders grows under them many times over (each grown room holds every collider anew),
// and afterwards when one of them turns and takes the full way.
TEST_F(SyncLaneTest, WatchedShotsFollowThroughTheWorldGrowingAroundThem) {
    std::vector<engine::SphereCollider*> shots;
    for (int i = 0; i < 4; ++i) {
        auto* s =
            Sphere("Shot" + std::to_string(i), Vec3(float(i), 0.6f, 0.0f), 0.4f, engine::Layer::Weapon, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        shots.push_back(s);
    }
    for (int round = 0; round < 6; ++round) {
        for (size_t i = 0; i < shots.size(); ++i) {
            shots[i]->transform().SetPosition(Vec3(float(i), 0.6f, 0.25f * float(round)));
            ExpectPlacedWhereItStands(*shots[i], "flying before the world grew");
        }
        if (round > 0) {  // it joins after a step or two
            EXPECT_TRUE(shots[0]->transform().WatchedByStamp());
        }
        for (int k = 0; k < 40 << round; ++k)
            Box("Tile", Vec3(float(k % 30), -0.5f, float(k / 30)), Vec3(1.0f));
        for (size_t i = 0; i < shots.size(); ++i) {
            shots[i]->transform().SetPosition(Vec3(float(i), 0.6f, 0.25f * float(round) + 0.1f));
            ExpectPlacedWhereItStands(*shots[i], "flying after the world grew");
        }
    }
    shots[1]->transform().SetLocalRotation(engine::AngleAxis(30.0f, Vec3(0, 1, 0)));
    shots[1]->transform().SetPosition(Vec3(-2.0f, 0.6f, 1.0f));
    ExpectPlacedWhereItStands(*shots[1], "turned after the world grew");
}

// While the lane follows a shot it keeps the shot's position with itself, and the shot's
// recorded chain takes it only when the lane lets go. A shot that stops being a lone root in
// the same frame as it comes back exactly to where it stood when the lane took it must be
// placed there, not left where the lane last put it.
TEST_F(SyncLaneTest, AShotLeavingTheLaneWhereItJoinedIsPlacedThere) {
    struct Case {
        const char* name;
        bool child;  // a collider on a child object, else a second one on the shot's object
    };
    for (const Case& c : {Case{"a second collider", false}, Case{"a child collider", true}}) {
        SCOPED_TRACE(c.name);
        auto* shot = Sphere("Shot", Vec3(0.0f, 0.6f, 0.0f), 0.4f, engine::Layer::Weapon, true);
        shot->SetCenter(Vec3(0.25f, 0.0f, -0.125f));
        shot->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        Vec3 joined(0.0f);
        int watchedFor = 0;
        for (int i = 1; watchedFor < 3 && i < 20; ++i) {
            const Vec3 p(0.5f * float(i), 0.6f, 0.25f * float(i));
            shot->transform().SetPosition(p);
            ExpectPlacedWhereItStands(*shot, "flying");
            if (shot->transform().WatchedByStamp() && watchedFor++ == 0) joined = p;
        }
        ASSERT_EQ(watchedFor, 3);
        if (c.child) {
            auto* tail = engine::GameObject::Create("Tail", &shot->transform());
            tail->transform().SetLocalPosition(Vec3(0.0f, 0.0f, -1.0f));
            tail->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        } else {
            shot->gameObject().AddComponent<engine::BoxCollider>();
        }
        shot->transform().SetPosition(joined);
        ExpectPlacedWhereItStands(*shot, "back where it joined");
        EXPECT_FALSE(shot->transform().WatchedByStamp());
        shot->transform().SetPosition(joined + Vec3(1.0f, 0.0f, 0.0f));
        ExpectPlacedWhereItStands(*shot, "moved on");
        engine::DestroyImmediate(&shot->gameObject());
    }
}

// The lane's shots and the watched roots' followers work out a sphere's box and whether it
// stays in its grid cells in their own way. Along paths whose boxes meet the grid's lines
// exactly, cross them on either side of zero and far out, and leave the finite numbers, each
// box must come out as the full way gives it to the bit, and the grid must list the sphere
// wherever a query may meet it: at its centre, and just past each level side of its box.
TEST_F(SyncLaneTest, FollowedSpheresLandInTheirCellsAsTheFullWayPlacesThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 from, step;  // the object's position at the first frame, and its move a frame
        float radius;
        Vec3 center;      // the collider's centre on its object
        bool follower;    // on a child of a watched root instead of a lone shot
        int broken = -1;  // a frame whose height is `brokenY` alone, the path's again after it
        float brokenY = 0.0f;
    };
    const Case cases[] = {
        // Box sides landing on x = 4 (the cell size) and crossing it, in steps of 1/4.
        {"sides on a line", Vec3(2.5f, 0.6f, 1.0f), Vec3(0.25f, 0.0f, 0.0f), 0.5f, Vec3(0.0f), false},
        {"sides on a line in z", Vec3(1.0f, 0.6f, 2.5f), Vec3(0.0f, 0.0f, 0.25f), 0.5f, Vec3(0.0f), false},
        {"through zero", Vec3(1.0f, 0.6f, 1.0f), Vec3(-0.25f, 0.0f, -0.25f), 0.5f, Vec3(0.0f), false},
        {"backwards across lines", Vec3(-2.5f, 0.6f, -6.5f), Vec3(-0.25f, 0.0f, 0.125f), 0.5f, Vec3(0.0f),
         false},
        {"off its origin", Vec3(3.0f, 0.6f, -1.0f), Vec3(0.125f, 0.0f, -0.375f), 0.375f,
         Vec3(0.25f, -0.0f, 0.125f), false},
        {"far out", Vec3(4.0e6f, 0.6f, -4.0e6f), Vec3(2.0f, 0.0f, -2.0f), 0.5f, Vec3(0.0f), false},
        {"rounding the sides", Vec3(3.7f, 0.6f, 0.3f), Vec3(0.0999f, 0.0f, 0.0999f), 0.3f, Vec3(0.0f), false},
        {"too high for a float box", Vec3(1.0f, 3.4e38f, 1.0f), Vec3(0.25f, 0.0f, 0.0f), 1.0e38f, Vec3(0.0f),
         false},
        {"going to infinity", Vec3(1.0f, 0.6f, 1.0f), Vec3(inf, 0.0f, 0.0f), 0.5f, Vec3(0.0f), false},
        {"no number high", Vec3(1.0f, 0.6f, 1.0f), Vec3(0.25f, nan, 0.0f), 0.5f, Vec3(0.0f), false},
        {"a follower on its line", Vec3(2.5f, 0.0f, 1.0f), Vec3(0.25f, 0.0f, 0.0f), 0.5f, Vec3(0.0f), true},
        {"a follower backwards", Vec3(-1.0f, 0.0f, -2.5f), Vec3(-0.125f, 0.0f, -0.25f), 0.375f,
         Vec3(0.0f, 0.25f, -0.0f), true},
        // A height broken for a frame in the same level cells: the grid lets go of the box and
        // lists it again after what else is there.
        {"no number high for a frame", Vec3(1.0f, 0.6f, 1.0f), Vec3(0.03125f, 0.0f, 0.0f), 0.5f, Vec3(0.0f),
         false, 5, nan},
        {"infinitely high for a frame", Vec3(1.0f, 0.6f, 1.0f), Vec3(0.03125f, 0.0f, 0.0f), 0.5f, Vec3(0.0f),
         false, 7, inf},
        {"a follower with no number high", Vec3(1.0f, 0.0f, 1.0f), Vec3(0.03125f, 0.0f, 0.0f), 0.5f,
         Vec3(0.0f), true, 6, nan},
    };
    auto run = [&](const Case& c, int& watched) {
        std::ostringstream out;
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40, 1, 40), engine::Layer::Wall);
        engine::GameObject* root = Object("Root", c.from);
        root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        engine::GameObject* holder = root;
        if (c.follower) {
            root->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
            holder = engine::GameObject::Create("Ball", &root->transform());
            holder->transform().SetLocalPosition(Vec3(0.0f, 0.5f, -1.0f));
        }
        auto* ball = holder->AddComponent<engine::SphereCollider>();
        ball->SetRadius(c.radius);
        ball->SetCenter(c.center);
        ball->SetIsTrigger(true);
        // A shot standing in the same cells beside it, listed after it, so that the order in which
        // the grid lists the two tells when the sphere was listed again.
        auto* mate = Sphere("Mate", holder->transform().position() + Vec3(0.25f, 0.0f, 0.0f), 0.5f,
                            engine::Layer::Weapon, true);
        mate->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        std::vector<engine::Collider*> found;
        Vec3 path = c.from;
        for (int frame = 0; frame < 48; ++frame) {
            path += c.step;
            root->transform().SetPosition(frame == c.broken ? Vec3(path.x, c.brokenY, path.z) : path);
            Frames(1);
            engine::Physics::SyncTransforms();
            watched += root->transform().WatchedByStamp() ? 1 : 0;
            const engine::Aabb* box = World().PlacedBox(*ball);
            const geom::Shape* shape = World().PlacedShape(*ball);
            if (!box || !shape) {
                out << "gone\n";
                continue;
            }
            for (int i = 0; i < 3; ++i) out << std::bit_cast<uint32_t>(box->min[i]) << ' ';
            for (int i = 0; i < 3; ++i) out << std::bit_cast<uint32_t>(box->max[i]) << ' ';
            Bits(out, shape->center);
            Bits(out, shape->a);
            Bits(out, shape->b);
            const Vec3 at(shape->center);
            const float r = c.radius;
            for (const Vec3& d : {Vec3(0.0f), Vec3(r + 0.2f, 0, 0), Vec3(-r - 0.2f, 0, 0),
                                  Vec3(0, 0, r + 0.2f), Vec3(0, 0, -r - 0.2f)}) {
                World().OverlapSphere(at + d, 0.25f, found, engine::AllLayers,
                                      engine::QueryTriggerInteraction::Collide);
                out << '|';
                for (engine::Collider* f : found) out << f->gameObject().name() << ' ';
            }
            // What the grid lists around it and its mate, in its order (queries sort their answers).
            std::vector<int> listed;
            World().ListedMoving(engine::Aabb{Vec3(path.x - 0.75f, -1.0e30f, path.z - 0.75f),
                                              Vec3(path.x + 0.75f, 1.0e30f, path.z + 0.75f)},
                                 listed);
            out << '|';
            for (int slot : listed) out << slot << ' ';
            out << '\n';
        }
        return out.str();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int watchedFull = 0, watchedFast = 0;
        TearDown();
        SetUp();
        engine::PhysicsWorld::syncShortcuts = false;
        const std::string full = run(c, watchedFull);
        TearDown();
        SetUp();
        engine::PhysicsWorld::syncShortcuts = true;
        const std::string fast = run(c, watchedFast);
        EXPECT_EQ(watchedFull, 0);
        EXPECT_GT(watchedFast, 24);  // followed by the short ways most of the frames
        std::istringstream a(full), b(fast);
        std::string la, lb;
        int line = 0;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        EXPECT_EQ(full, fast) << "first difference at frame " << line << ":\n" << la << "\n" << lb;
    }
}

// The lane's shots and the watched roots' followers stand for their objects' rotation and scale
// by one count of the transform's. Whichever way a flying shot or a hero carrying a ball is
// turned, scaled or passed through a parent and back (by its local values or its world ones,
// about itself or the world, or a run of stamped scales), the spheres off their origins
// must come out as the full way places them, to the bit, in the frame of the change and after.
TEST_F(SyncLaneTest, EveryWayOfTurningOrScalingAFollowedSphereIsPlacedAsTheFullWay) {
    struct Writer {
        const char* name;
        std::function<void(engine::Transform&, engine::Transform& aside, float)> write;
    };
    const Vec3 yAxis(0, 1, 0), tilted(0.25f, 1.0f, -0.5f);
    const Writer writers[] = {
        {"local rotation", [&](engine::Transform& t, engine::Transform&,
                               float k) { t.SetLocalRotation(engine::AngleAxis(40.0f * k, yAxis)); }},
        {"local angles", [](engine::Transform& t, engine::Transform&,
                            float k) { t.SetLocalEulerAngles(Vec3(5.0f * k, 30.0f * k, 0.0f)); }},
        {"world rotation", [&](engine::Transform& t, engine::Transform&,
                               float k) { t.SetRotation(engine::AngleAxis(25.0f * k, tilted)); }},
        {"world angles", [](engine::Transform& t, engine::Transform&,
                            float k) { t.SetEulerAngles(Vec3(0.0f, 70.0f * k, 3.0f)); }},
        {"position and rotation",
         [&](engine::Transform& t, engine::Transform&, float k) {
             t.SetPositionAndRotation(t.position() + Vec3(0.125f, 0.0f, 0.0f),
                                      engine::AngleAxis(15.0f * k, yAxis));
         }},
        {"forward", [](engine::Transform& t, engine::Transform&,
                       float k) { t.SetForward(Vec3(std::sin(k), 0.0f, std::cos(k))); }},
        {"rotate by angles about itself",
         [](engine::Transform& t, engine::Transform&, float k) { t.Rotate(Vec3(0.0f, 20.0f * k, 0.0f)); }},
        {"rotate by angles about the world",
         [](engine::Transform& t, engine::Transform&, float k) {
             t.Rotate(Vec3(2.0f, 20.0f * k, 0.0f), engine::Space::World);
         }},
        {"rotate about an axis of its own",
         [&](engine::Transform& t, engine::Transform&, float k) { t.Rotate(tilted, 12.0f * k); }},
        {"rotate about a world axis", [&](engine::Transform& t, engine::Transform&,
                                          float k) { t.Rotate(yAxis, 12.0f * k, engine::Space::World); }},
        {"rotate around a point", [&](engine::Transform& t, engine::Transform&,
                                      float k) { t.RotateAround(Vec3(0.0f), yAxis, 3.0f * k); }},
        {"look at a point",
         [](engine::Transform& t, engine::Transform&, float k) { t.LookAt(Vec3(10.0f * k, 0.6f, -10.0f)); }},
        {"look at a transform",
         [](engine::Transform& t, engine::Transform& aside, float) { t.LookAt(aside); }},
        {"local scale", [](engine::Transform& t, engine::Transform&,
                           float k) { t.SetLocalScale(Vec3(1.0f + 0.125f * k, 1.0f, 1.0f - 0.0625f * k)); }},
        {"scale in a stamped run",
         [](engine::Transform& t, engine::Transform&, float k) {
             bool due;
             {
                 engine::Transform::StampedScales scales;
                 due = scales.Set(t, Vec3(1.0f, 1.0f + 0.25f * k, 1.0f));
             }
             if (due) t.FinishNoteMoved();
         }},
        {"through a turned parent and back",
         [](engine::Transform& t, engine::Transform& aside, float) {
             t.SetParent(&aside, true);
             t.SetParent(nullptr, true);
         }},
        {"below a turned parent keeping its values and back",
         [](engine::Transform& t, engine::Transform& aside, float) {
             t.SetParent(&aside, false);
             t.SetParent(nullptr, false);
         }},
    };
    auto run = [&](const Writer& w, bool follower, int& watched) {
        std::ostringstream out;
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40, 1, 40), engine::Layer::Wall);
        engine::GameObject* aside = Object("Aside", Vec3(3.0f, 1.0f, -2.0f));
        aside->transform().SetLocalRotation(engine::AngleAxis(50.0f, tilted));
        aside->transform().SetLocalScale(Vec3(2.0f, 0.5f, 1.5f));
        engine::GameObject* root = Object("Root", Vec3(1.0f, 0.6f, 1.0f));
        root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        engine::GameObject* holder = root;
        if (follower) {
            root->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
            holder = engine::GameObject::Create("Ball", &root->transform());
            holder->transform().SetLocalPosition(Vec3(0.0f, 0.5f, -1.0f));
        }
        auto* ball = holder->AddComponent<engine::SphereCollider>();
        ball->SetRadius(0.375f);
        ball->SetCenter(Vec3(0.25f, -0.125f, 0.5f));
        ball->SetIsTrigger(true);
        Vec3 path(1.0f, 0.6f, 1.0f);
        for (int frame = 0; frame < 40; ++frame) {
            path += Vec3(0.0625f, 0.0f, -0.03125f);
            root->transform().SetPosition(path);
            if (frame % 9 == 5) w.write(root->transform(), aside->transform(), float(frame) / 9.0f);
            Frames(1);
            engine::Physics::SyncTransforms();
            watched += root->transform().WatchedByStamp() ? 1 : 0;
            const geom::Shape* shape = World().PlacedShape(*ball);
            const engine::Aabb* box = World().PlacedBox(*ball);
            if (!shape || !box) {
                out << "gone\n";
                continue;
            }
            Bits(out, shape->center);
            Bits(out, shape->radius);
            for (int i = 0; i < 3; ++i) out << std::bit_cast<uint32_t>(box->min[i]) << ' ';
            for (int i = 0; i < 3; ++i) out << std::bit_cast<uint32_t>(box->max[i]) << ' ';
            out << '\n';
        }
        return out.str();
    };
    for (const bool follower : {false, true})
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.name) + (follower ? ", a hero's ball" : ", a shot"));
            int watchedFull = 0, watchedFast = 0;
            TearDown();
            SetUp();
            engine::PhysicsWorld::syncShortcuts = false;
            const std::string full = run(w, follower, watchedFull);
            TearDown();
            SetUp();
            engine::PhysicsWorld::syncShortcuts = true;
            const std::string fast = run(w, follower, watchedFast);
            EXPECT_EQ(watchedFull, 0);
            EXPECT_GT(watchedFast, 20);  // followed by the short ways most of the frames
            std::istringstream a(full), b(fast);
            std::string la, lb;
            int line = 0;
            while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
            EXPECT_EQ(full, fast) << "first difference at frame " << line << ":\n" << la << "\n" << lb;
        }
}

}  // namespace
