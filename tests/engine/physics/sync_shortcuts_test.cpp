// Bringing colliders up to date takes short ways (a move of positions alone follows from the
// matrices kept at the last full placing, a mover's refresh works out only the position of its
// matrix, a sync passes over moved subtrees without colliders); they must leave every shape,
// query and contact exactly as the full way does, to the last bit, including zeros that change
// their sign, parents that turn or scale, re-parenting, and colliders that come and go.

#include "BitTrace.h"
#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;
namespace geom = engine::geom;

using testsupport::Bits;
using testsupport::ShapeBits;

class SyncShortcutTest : public testsupport::PhysicsTest {
protected:
    void TearDown() override {
        engine::PhysicsWorld::syncShortcuts = true;
        PhysicsTest::TearDown();
    }

    // Every collider's shape as the world holds it after every frame, what a few queries
    // find, and every contact, for a fixed script of moves.
    std::string Script() {
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, 99);
        auto zeroish = [&](float v) {
            // Now and then exactly on an axis, with either sign: the signs of zeros reach the
            // matrices' products.
            const int r = pick(rng);
            return r < 6 ? 0.0f : r < 12 ? -0.0f : v;
        };
        std::vector<engine::Collider*> colliders;
        std::vector<testsupport::ContactLog*> logs;
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), engine::Layer::Wall);

        // Shots: kinematic trigger spheres at the root, moved by hand.
        std::vector<engine::Transform*> shots;
        for (int i = 0; i < 10; ++i) {
            auto* s = Sphere("Shot" + std::to_string(i), Vec3(unit(rng) * 3, 0.5f, unit(rng) * 3), 0.3f,
                             engine::Layer::Weapon, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            logs.push_back(s->gameObject().AddComponent<testsupport::ContactLog>());
            shots.push_back(&s->transform());
            colliders.push_back(s);
        }
        // Carriers: turned and scaled parents with a sphere, a turned box and a capsule below.
        std::vector<engine::Transform*> carriers;
        std::vector<engine::Transform*> parts;
        for (int i = 0; i < 3; ++i) {
            auto* go = Object("Carrier" + std::to_string(i), Vec3(unit(rng) * 2, 1.0f, unit(rng) * 2));
            go->transform().SetLocalRotation(engine::AngleAxis(30.0f * float(i + 1), Vec3(0, 1, 0)));
            go->transform().SetLocalScale(Vec3(1.0f + 0.25f * float(i), 1.5f, i == 2 ? -1.0f : 1.0f));
            if (i == 0) go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            carriers.push_back(&go->transform());
            auto* sphereGo = engine::GameObject::Create("Ball" + std::to_string(i), &go->transform());
            sphereGo->transform().SetLocalPosition(Vec3(0.5f, 0.0f, -0.25f));
            auto* sphere = sphereGo->AddComponent<engine::SphereCollider>();
            sphere->SetRadius(0.4f);
            sphere->SetCenter(Vec3(0.1f, 0.2f, 0.0f));
            sphere->SetIsTrigger(true);
            auto* boxGo = engine::GameObject::Create("Plank" + std::to_string(i), &go->transform());
            boxGo->transform().SetLocalPosition(Vec3(-0.5f, 0.25f, 0.0f));
            boxGo->transform().SetLocalRotation(engine::AngleAxis(45.0f, Vec3(1, 0, 1)));
            auto* box = boxGo->AddComponent<engine::BoxCollider>();
            box->SetSize(Vec3(0.8f, 0.2f, 0.4f));
            box->SetCenter(Vec3(0.0f, 0.1f, 0.05f));
            auto* capGo = engine::GameObject::Create("Pole" + std::to_string(i), &go->transform());
            capGo->transform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.5f));
            auto* cap = capGo->AddComponent<engine::CapsuleCollider>();
            cap->SetRadius(0.2f);
            cap->SetHeight(1.0f);
            cap->SetDirection(i);
            for (engine::Collider* c :
                 {static_cast<engine::Collider*>(sphere), static_cast<engine::Collider*>(box),
                  static_cast<engine::Collider*>(cap)})
                colliders.push_back(c);
            parts.push_back(&sphereGo->transform());
            parts.push_back(&boxGo->transform());
        }
        // A parent whose matrix has negative zeros in it (a rotation with signed zeros, a
        // mirroring scale), bobbing through y = 0: the signs of its position reach the
        // first columns of its children's matrices.
        auto* flipper = Object("Flipper", Vec3(0.0f, 0.0f, 1.5f));
        flipper->transform().SetLocalRotation(Quat(1.0f, -0.0f, 0.0f, -0.0f));
        flipper->transform().SetLocalScale(Vec3(1.0f, -1.0f, -1.0f));
        auto* flipBox =
            engine::GameObject::Create("FlipBox", &flipper->transform())->AddComponent<engine::BoxCollider>();
        flipBox->SetSize(Vec3(0.5f, 0.25f, 0.5f));
        auto* flipBall = engine::GameObject::Create("FlipBall", &flipper->transform())
                             ->AddComponent<engine::SphereCollider>();
        flipBall->SetCenter(Vec3(0.3f, -0.0f, 0.0f));
        colliders.push_back(flipBox);
        colliders.push_back(flipBall);
        // Three levels deep, the middle one turned about x.
        auto* grand = Object("Grand", Vec3(-2.0f, 1.0f, 2.0f));
        auto* middle = engine::GameObject::Create("Middle", &grand->transform());
        middle->transform().SetLocalRotation(engine::AngleAxis(20.0f, Vec3(1, 0, 0)));
        middle->transform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
        auto* leaf = engine::GameObject::Create("Leaf", &middle->transform());
        leaf->transform().SetLocalPosition(Vec3(0.25f, 0.0f, 0.5f));
        auto* leafBox = leaf->AddComponent<engine::BoxCollider>();
        leafBox->SetSize(Vec3(0.5f, 0.5f, 0.5f));
        colliders.push_back(leafBox);
        // Movers, one of them below a turned and scaled parent, each with a collector.
        std::vector<engine::CharacterController*> movers;
        auto* holder = Object("Holder", Vec3(1.0f, 0.0f, -1.0f));
        holder->transform().SetLocalRotation(engine::AngleAxis(70.0f, Vec3(0, 1, 0)));
        holder->transform().SetLocalScale(Vec3(1.2f, 0.9f, 1.2f));
        for (int i = 0; i < 2; ++i) {
            auto* m = Mover("Hero" + std::to_string(i), Vec3(unit(rng) * 2, 0.02f, unit(rng) * 2),
                            engine::Layer::Player);
            if (i == 1) m->transform().SetParent(&holder->transform(), false);
            logs.push_back(m->gameObject().AddComponent<testsupport::ContactLog>());
            auto* collector = engine::GameObject::Create("Collector" + std::to_string(i), &m->transform());
            auto* s = collector->AddComponent<engine::SphereCollider>();
            s->SetRadius(0.8f);
            s->SetIsTrigger(true);
            movers.push_back(m);
            colliders.push_back(m);
            colliders.push_back(s);
        }

        std::ostringstream out;
        std::vector<engine::Collider*> found;
        for (int frame = 0; frame < 160; ++frame) {
            for (engine::Transform* t : shots) {
                Vec3 p = t->localPosition() + Vec3(unit(rng), 0.0f, unit(rng)) * 0.2f;
                t->SetLocalPosition(Vec3(zeroish(p.x), p.y, zeroish(p.z)));
            }
            for (engine::Transform* t : carriers) {
                Vec3 p = t->localPosition() + Vec3(unit(rng), unit(rng) * 0.1f, unit(rng)) * 0.15f;
                t->SetLocalPosition(Vec3(zeroish(p.x), p.y, zeroish(p.z)));
                const int r = pick(rng);
                if (r < 4) t->SetLocalRotation(engine::AngleAxis(unit(rng) * 180.0f, Vec3(0, 1, 0)));
                if (r >= 4 && r < 6) t->SetLocalScale(t->localScale() * 1.05f);
                if (r == 6) t->SetLocalRotation(Quat(1.0f, -0.0f, 0.0f, -0.0f));  // zeros turn their sign
                if (r == 7) t->SetLocalRotation(Quat(1.0f, 0.0f, -0.0f, 0.0f));
            }
            {
                Vec3 p = grand->transform().localPosition() + Vec3(unit(rng), 0.0f, unit(rng)) * 0.1f;
                grand->transform().SetLocalPosition(Vec3(zeroish(p.x), p.y, zeroish(p.z)));
                leaf->transform().SetLocalPosition(leaf->transform().localPosition() +
                                                   Vec3(0.0f, 0.0f, 0.01f));
            }
            if (frame % 37 == 20) {
                // A part changes hands, keeping or not its place in the world.
                engine::Transform* part = parts[size_t(frame) % parts.size()];
                part->SetParent(carriers[size_t(frame / 37) % carriers.size()], frame % 2 == 0);
            }
            {
                const float ys[] = {0.25f, 0.0f, -0.0f, -0.25f, -0.0f, 0.5f};
                const Vec3 p = flipper->transform().localPosition();
                flipper->transform().SetLocalPosition(Vec3(p.x + 0.01f, ys[frame % 6], p.z));
            }
            if (frame % 10 == 5) {
                // A mover put exactly on the axes with a centre of signed zeros: its refresh
                // keeps the signs its matrix gives them.
                engine::CharacterController* m = movers[0];
                const Vec3 p = m->transform().position();
                m->transform().SetPosition(Vec3(frame % 20 == 5 ? -0.0f : 0.0f, p.y, -0.0f));
                m->SetCenter(Vec3(-0.0f, 1.0f, frame % 20 == 5 ? 0.0f : -0.0f));
                ShapeBits(out, *World().PlacedShape(*m));
                out << '\n';
            }
            if (frame == 50) holder->transform().SetLocalRotation(engine::AngleAxis(10.0f, Vec3(0, 1, 0)));
            if (frame == 90) colliders[3]->SetEnabled(false);
            if (frame == 100) colliders[3]->SetEnabled(true);
            for (engine::CharacterController* m : movers)
                m->Move(Vec3(zeroish(unit(rng) * 0.1f), -0.05f, zeroish(unit(rng) * 0.1f)));
            Frames(1);
            engine::Physics::SyncTransforms();
            for (engine::Collider* c : colliders) {
                out << c->gameObject().name() << ' ';
                if (const geom::Shape* s = World().PlacedShape(*c)) ShapeBits(out, *s);
                out << '\n';
            }
            for (int q = 0; q < 3; ++q) {
                const Vec3 at(unit(rng) * 3, 0.6f, unit(rng) * 3);
                World().OverlapSphere(at, 1.0f, found, engine::AllLayers,
                                      engine::QueryTriggerInteraction::Collide);
                for (engine::Collider* c : found) out << c->gameObject().name() << ' ';
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(at + Vec3(0, 2, 0), Vec3(unit(rng), -1.0f, unit(rng)), hit,
                                             5.0f)) {
                    out << hit.collider->gameObject().name() << ' ';
                    Bits(out, hit.distance);
                }
                out << '\n';
            }
            for (testsupport::ContactLog* contacts : logs)
                for (const std::string& line : contacts->Take()) out << line << ' ';
            out << '\n';
        }
        return out.str();
    }
};

TEST_F(SyncShortcutTest, ShortWaysPlaceEveryColliderExactlyAsTheFullWay) {
    engine::PhysicsWorld::syncShortcuts = false;
    const std::string full = Script();
    TearDown();
    SetUp();
    engine::PhysicsWorld::syncShortcuts = true;
    const std::string shortcuts = Script();
    ASSERT_FALSE(full.empty());
    EXPECT_NE(full.find("enter:"), std::string::npos);  // the script makes contacts
    // The first frame that differs, for a readable failure.
    std::istringstream a(full), b(shortcuts);
    std::string la, lb;
    int line = 0;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
    EXPECT_EQ(full, shortcuts) << "first difference at line " << line << ":\n" << la << "\n" << lb;
}

// The queries see where a collider stands now after its parents moved, also when it came
// below them by re-parenting, and when the subtree held no collider before.
TEST_F(SyncShortcutTest, MovedSubtreesKeepTheirCollidersAcrossReparentingAndComings) {
    auto* panel = Object("Panel", Vec3(0.0f));
    auto* label = engine::GameObject::Create("Label", &panel->transform());
    auto* ball = Sphere("Ball", Vec3(5.0f, 0.0f, 0.0f), 0.5f);
    auto* other = Object("Other", Vec3(10.0f, 0.0f, 0.0f));
    engine::Physics::SyncTransforms();
    panel->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));  // nothing to bring up to date below
    ball->transform().SetParent(&label->transform(), true);
    panel->transform().SetPosition(Vec3(2.0f, 1.0f, 0.0f));
    ExpectPlacedWhereItStands(*ball, "moved in below the panel");
    EXPECT_EQ(panel->transform().CollidersBelow(), 1);

    ball->transform().SetParent(&other->transform(), false);
    panel->transform().SetPosition(Vec3(3.0f, 1.0f, 0.0f));
    other->transform().SetPosition(Vec3(-4.0f, 2.0f, 1.0f));
    ExpectPlacedWhereItStands(*ball, "moved over to another parent");
    EXPECT_EQ(panel->transform().CollidersBelow(), 0);
    EXPECT_EQ(other->transform().CollidersBelow(), 1);

    ball->SetEnabled(false);
    EXPECT_EQ(other->transform().CollidersBelow(), 0);
    other->transform().SetPosition(Vec3(-5.0f, 2.0f, 1.0f));
    ball->SetEnabled(true);
    other->transform().SetPosition(Vec3(-6.0f, 2.0f, 1.0f));
    ExpectPlacedWhereItStands(*ball, "switched off and on again");

    auto* second = other->AddComponent<engine::BoxCollider>();
    EXPECT_EQ(other->transform().CollidersBelow(), 2);
    engine::Destroy(&ball->gameObject());
    Frames(1);
    EXPECT_EQ(other->transform().CollidersBelow(), 1);
    other->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    ExpectPlacedWhereItStands(*second, "after its neighbour below went");
}

// A mover's capsule moved to a new position from the measures it kept comes out as ShapeAt
// gives it there, whatever changed in between: its centre, radius or height, its object's
// scale or a parent's (signed zeros, mirrors, nothing at all), and shapes asked for elsewhere.
TEST_F(SyncShortcutTest, AMoverCapsuleMovedFromItsKeptMeasuresIsTheOneShapeAtGives) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    auto zeroish = [&](float v) {
        const int r = pick(rng);
        return r < 8 ? 0.0f : r < 16 ? -0.0f : v;
    };
    auto* holder = Object("Holder", Vec3(1.0f, 0.0f, -2.0f));
    auto* mover = Mover("Hero", Vec3(0.0f, 0.5f, 0.0f));
    engine::Transform& t = mover->transform();
    geom::Shape kept = mover->ShapeAt(t.localToWorldMatrix());
    for (int step = 0; step < 600; ++step) {
        switch (pick(rng) % 25) {
            case 0:
                mover->SetRadius(0.2f + 0.5f * std::abs(unit(rng)));
                break;
            case 1:
                mover->SetHeight(std::abs(unit(rng)) * 3.0f);
                break;
            case 2:
                mover->SetCenter(Vec3(zeroish(unit(rng)), zeroish(1.0f + unit(rng)), zeroish(unit(rng))));
                break;
            case 3:
                t.SetLocalScale(Vec3(zeroish(1.0f + unit(rng)), zeroish(unit(rng) * 2.0f), zeroish(1.0f)));
                break;
            case 4:
                t.SetLocalScale(Vec3(1.0f));
                break;
            case 5:
                holder->transform().SetLocalScale(Vec3(1.0f, zeroish(unit(rng)) + 1.5f, -1.0f));
                break;
            case 6:
                t.SetParent(t.parent() ? nullptr : &holder->transform(), pick(rng) < 50);
                break;
            case 7:
                (void)mover->WorldShape();
                break;  // a shape worked out for someone else
            case 8:
                t.SetLocalRotation(engine::AngleAxis(unit(rng) * 180.0f, Vec3(0, 1, 0)));
                break;
            default:
                break;
        }
        t.SetLocalPosition(Vec3(zeroish(unit(rng) * 8.0f), zeroish(unit(rng)), zeroish(unit(rng) * 8.0f)));
        const engine::Mat4 m = t.localToWorldMatrix();
        mover->MoveShape(kept, m);
        // Looked at now and then only: ShapeAt keeps its own measures, and the runs between
        // looks leave MoveShape to its own.
        if (pick(rng) < 40) continue;
        std::ostringstream got, want;
        testsupport::ShapeBits(got, kept);
        testsupport::ShapeBits(want, mover->ShapeAt(m));
        ASSERT_EQ(got.str(), want.str()) << "step " << step;
    }
}

// A mover's refresh after its move places its capsule from the measures the move worked out;
// the world must hold what ShapeAt gives (or nothing, when the capsule is empty) whatever
// changed before or after the move: the capsule's values, its scale (signed zeros, mirrors,
// zero), its rotation, a parent, and a scale changed after the move for the sync to find.
TEST_F(SyncShortcutTest, AMoverRefreshedAfterItsMoveIsPlacedAsShapeAtGives) {
    std::mt19937 rng(47);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    auto zeroish = [&](float v) {
        const int r = pick(rng);
        return r < 8 ? 0.0f : r < 16 ? -0.0f : v;
    };
    Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), engine::Layer::Wall);
    auto* holder = Object("Holder", Vec3(1.0f, 0.0f, -2.0f));
    auto* mover = Mover("Hero", Vec3(0.0f, 0.02f, 0.0f), engine::Layer::Player);
    auto* other = Mover("Other", Vec3(1.5f, 0.02f, 0.0f), engine::Layer::Player);
    engine::Transform& t = mover->transform();
    auto expectPlaced = [&](const char* when, int step) {
        const geom::Shape* placed = World().PlacedShape(*mover);
        ASSERT_EQ(placed == nullptr, mover->IsEmpty()) << when << " step " << step;
        if (!placed) return;
        std::ostringstream got, want;
        ShapeBits(got, *placed);
        ShapeBits(want, mover->ShapeAt(t.localToWorldMatrix()));
        ASSERT_EQ(got.str(), want.str()) << when << " step " << step;
    };
    for (int step = 0; step < 500; ++step) {
        switch (pick(rng) % 20) {
            case 0:
                mover->SetRadius(0.2f + 0.5f * std::abs(unit(rng)));
                break;
            case 1:
                mover->SetHeight(std::abs(unit(rng)) * 3.0f);
                break;
            case 2:
                mover->SetCenter(Vec3(zeroish(unit(rng)), zeroish(1.0f + unit(rng)), zeroish(unit(rng))));
                break;
            case 3:
                t.SetLocalScale(Vec3(zeroish(1.0f + unit(rng)), zeroish(1.0f + unit(rng)), zeroish(1.0f)));
                break;
            case 4:
                t.SetLocalScale(Vec3(pick(rng) < 50 ? -1.0f : 1.0f, 1.0f, 1.0f));
                break;
            case 5:
                t.SetLocalScale(Vec3(0.0f));  // a character that died: empty
                break;
            case 6:
                t.SetLocalScale(Vec3(1.0f));
                break;
            case 7:
                t.SetLocalRotation(engine::AngleAxis(unit(rng) * 180.0f, Vec3(0, 1, 0)));
                break;
            case 8:
                t.SetParent(t.parent() ? nullptr : &holder->transform(), pick(rng) < 50);
                break;
            case 9:
                holder->transform().SetLocalScale(Vec3(1.0f, 1.0f + 0.5f * std::abs(unit(rng)), -1.0f));
                break;
            case 10:
                t.SetPosition(Vec3(zeroish(unit(rng) * 4.0f), 0.02f, zeroish(unit(rng) * 4.0f)));
                break;
            default:
                break;
        }
        mover->Move(Vec3(zeroish(unit(rng) * 0.1f), -0.05f, zeroish(unit(rng) * 0.1f)));
        expectPlaced("after its move", step);
        other->Move(Vec3(unit(rng) * 0.05f, -0.05f, unit(rng) * 0.05f));
        if (pick(rng) < 15) {
            // Its scale changes after the move; a refresh for another reason (switched to a
            // trigger and back) and then the sync bring it up to date.
            t.SetLocalScale(Vec3(zeroish(1.0f + unit(rng)), 1.0f + 0.5f * unit(rng), zeroish(1.0f)));
            mover->SetIsTrigger(true);
            mover->SetIsTrigger(false);
            expectPlaced("refreshed after a scale change", step);
            engine::Physics::SyncTransforms();
            expectPlaced("synced after a scale change", step);
        }
        if (pick(rng) < 10) Frames(1);
    }
}

}  // namespace
