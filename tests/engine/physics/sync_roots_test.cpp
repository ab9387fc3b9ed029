// A root object whose colliders are one at the root and one on a direct child (a hero with
// what it carries) is watched by its change stamp instead of the moved list, and a change of
// the root visits its two colliders directly. Whatever happens to such a subtree (moves,
// teleports, turns, the child moved or re-parented, colliders coming, going or switched off
// between a change and the next sync, bodies, parents, layers), every shape, query and contact
// must come out exactly as the full way gives them, to the last bit; and a watched transform
// that stops being watched keeps the change it had not been looked at for.

#include "BitTrace.h"
#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Vec3;
namespace geom = engine::geom;

using testsupport::Bits;

class SyncRootsTest : public testsupport::PhysicsTest {
protected:
    void TearDown() override {
        engine::PhysicsWorld::syncShortcuts = true;
        PhysicsTest::TearDown();
    }

    struct Run {
        std::string trace;
        int watched = 0;  // frames times roots watched by their stamps
    };

    Run Script() {
        Run run;
        std::mt19937 rng(41);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, 99);
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), engine::Layer::Wall);
        Box("Crate", Vec3(1.0f, 0.5f, -1.0f), Vec3(1, 1, 1), engine::Layer::Wall);
        auto* zone = Box("Zone", Vec3(-1.0f, 1.0f, 1.0f), Vec3(2, 2, 2), 0, true);
        auto* zoneLog = zone->gameObject().AddComponent<testsupport::ContactLog>();

        // Heroes with a collector each (a sphere, a box, a capsule, a mover), and a kinematic
        // carrier with a plain sphere at its root and a ball below.
        std::vector<engine::Transform*> roots;
        std::vector<engine::Collider*> colliders;
        std::vector<engine::GameObject*> carried;
        for (int i = 0; i < 4; ++i) {
            auto* m = Mover("Hero" + std::to_string(i), Vec3(unit(rng) * 3, 0.02f, unit(rng) * 3),
                            engine::Layer::Player);
            auto* go = engine::GameObject::Create("Carried" + std::to_string(i), &m->transform());
            go->transform().SetLocalPosition(Vec3(0.25f * float(i), 1.0f, i == 1 ? -0.0f : 0.5f));
            engine::Collider* c = nullptr;
            if (i == 0) {
                auto* s = go->AddComponent<engine::SphereCollider>();
                s->SetRadius(1.3f);
                s->SetIsTrigger(true);
                c = s;
            } else if (i == 1) {
                auto* s = go->AddComponent<engine::SphereCollider>();
                s->SetCenter(Vec3(-0.0f, 0.125f, 0.0f));
                s->SetIsTrigger(true);
                c = s;
            } else if (i == 2) {
                auto* b = go->AddComponent<engine::BoxCollider>();
                b->SetSize(Vec3(0.5f, 0.25f, 0.5f));
                b->SetIsTrigger(true);
                c = b;
            } else {
                c = go->AddComponent<engine::CapsuleCollider>();
                c->SetIsTrigger(true);
            }
            roots.push_back(&m->transform());
            colliders.push_back(m);
            colliders.push_back(c);
            carried.push_back(go);
        }
        auto* cart = Sphere("Cart", Vec3(2.0f, 0.6f, 2.0f), 0.5f, engine::Layer::Weapon, true);
        cart->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* cargo = engine::GameObject::Create("Cargo", &cart->transform());
        cargo->transform().SetLocalPosition(Vec3(0.0f, 0.0f, -0.75f));
        auto* cargoBall = cargo->AddComponent<engine::SphereCollider>();
        cargoBall->SetRadius(0.25f);
        roots.push_back(&cart->transform());
        colliders.push_back(cart);
        colliders.push_back(cargoBall);
        carried.push_back(cargo);
        auto* stand = Object("Stand", Vec3(-3.0f, 0.0f, -3.0f));

        // Colliders that come and go in the subtrees, and what goes to take each away.
        std::vector<std::pair<engine::Collider*, engine::Object*>> extras;
        auto extra = [&](engine::Collider* c, engine::Object* taken) { extras.emplace_back(c, taken); };
        std::ostringstream out;
        std::vector<engine::Collider*> found;
        auto query = [&] {
            const Vec3 at(unit(rng) * 3, 1.0f, unit(rng) * 3);
            World().OverlapSphere(at, 2.0f, found, engine::AllLayers,
                                  engine::QueryTriggerInteraction::Collide);
            for (engine::Collider* c : found) out << c->gameObject().name() << ' ';
            out << '\n';
        };
        for (int frame = 0; frame < 300; ++frame) {
            const size_t k = size_t(frame / 60) % roots.size();  // each root's round of changes
            engine::Transform& root = *roots[k];
            engine::GameObject* child = carried[k];
            if (frame % 5 == 2) query();  // a sync between the moves of a frame
            switch (frame % 60) {
                case 3:  // a teleport: not through the mover
                    root.SetPosition(Vec3(unit(rng) * 3, 0.02f, unit(rng) * 3));
                    break;
                case 6:
                    root.SetLocalRotation(engine::AngleAxis(unit(rng) * 90.0f, Vec3(0, 1, 0)));
                    break;
                case 8:
                    root.SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
                    break;
                case 9:
                    root.SetLocalScale(Vec3(1.0f, frame % 120 == 9 ? 1.5f : 1.0f, 1.0f));
                    break;
                case 11:
                    child->transform().SetLocalPosition(child->transform().localPosition() +
                                                        Vec3(0.1f, 0, 0));
                    break;
                case 13:  // moved and switched off before the next sync
                    root.SetPosition(root.position() + Vec3(0.25f, 0.0f, 0.0f));
                    colliders[2 * k + 1]->SetEnabled(false);
                    break;
                case 15:
                    colliders[2 * k + 1]->SetEnabled(true);
                    break;
                case 17:  // the root's own collider, likewise
                    root.SetPosition(root.position() + Vec3(0.0f, 0.0f, 0.25f));
                    colliders[2 * k]->SetEnabled(false);
                    break;
                case 19:
                    colliders[2 * k]->SetEnabled(true);
                    break;
                case 21:
                    child->transform().SetParent(&stand->transform(), frame % 120 == 21);
                    break;
                case 23:
                    child->transform().SetParent(&root, true);
                    break;
                case 25:
                    child->transform().SetParent(roots[(k + 1) % roots.size()], false);
                    break;
                case 27:
                    child->transform().SetParent(&root, false);
                    break;
                case 29: {
                    auto* b = root.gameObject().AddComponent<engine::BoxCollider>();
                    extra(b, b);
                    break;
                }
                case 43:  // the rest of them
                    while (extras.size() > 1) {
                        engine::DestroyImmediate(extras.back().second);
                        extras.pop_back();
                    }
                    [[fallthrough]];
                case 31:
                case 37:
                    if (!extras.empty()) {
                        engine::Object* gone = extras.back().second;
                        extras.pop_back();
                        engine::DestroyImmediate(gone);
                    }
                    break;
                case 33: {
                    auto* s = child->AddComponent<engine::SphereCollider>();
                    extra(s, s);
                    break;
                }
                case 35: {
                    auto* grand =
                        engine::GameObject::Create("Grand" + std::to_string(frame), &child->transform());
                    grand->transform().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
                    extra(grand->AddComponent<engine::SphereCollider>(), grand);
                    break;
                }
                case 39: {
                    auto* other = engine::GameObject::Create("Other" + std::to_string(frame), &root);
                    extra(other->AddComponent<engine::SphereCollider>(), other);
                    break;
                }
                case 41:  // a child without colliders comes and stays
                    engine::GameObject::Create("Empty" + std::to_string(frame), &root);
                    break;
                case 45:
                    root.SetParent(&stand->transform(), true);
                    break;
                case 47:
                    root.SetParent(nullptr, true);
                    break;
                case 49:
                    if (auto* body = root.gameObject().GetComponent<engine::Rigidbody>())
                        engine::DestroyImmediate(body);
                    else
                        root.gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                    break;
                case 51:
                    root.gameObject().SetLayer(frame % 120 == 51 ? engine::Layer::Weapon
                                                                 : engine::Layer::Player);
                    break;
                case 53:
                    child->SetLayer(engine::Layer::Weapon);
                    break;
                case 55:  // moved, then the child re-parented away before the next sync
                    root.SetPosition(root.position() + Vec3(-0.25f, 0.0f, 0.0f));
                    child->transform().SetParent(nullptr, true);
                    if (frame % 120 == 55) {
                        // and another collider in its place: as many below the root as before
                        auto* other = engine::GameObject::Create("Swap" + std::to_string(frame), &root);
                        extra(other->AddComponent<engine::SphereCollider>(), other);
                    }
                    break;
                case 57:
                    child->transform().SetParent(&root, true);
                    break;
                case 58:  // the round's extras go, the root back as it was
                    while (!extras.empty()) {
                        engine::DestroyImmediate(extras.back().second);
                        extras.pop_back();
                    }
                    break;
                default:
                    break;
            }
            for (size_t i = 0; i < 4; ++i) {
                auto* m = static_cast<engine::CharacterController*>(colliders[2 * i]);
                m->Move(Vec3(unit(rng) * 0.1f, -0.05f, unit(rng) * 0.1f));
            }
            if (frame % 60 == 59)  // a teleport after the move, before the frame's step
                root.SetPosition(root.position() + Vec3(0.0f, 0.0f, -0.5f));
            {
                const Vec3 p = cart->transform().localPosition() + Vec3(unit(rng), 0.0f, unit(rng)) * 0.2f;
                cart->transform().SetLocalPosition(Vec3(pick(rng) < 5 ? -0.0f : p.x, p.y, p.z));
            }
            Frames(1);
            engine::Physics::SyncTransforms();
            for (engine::Transform* t : roots) run.watched += t->WatchedByStamp() ? 1 : 0;
            for (engine::Collider* c : colliders) {
                out << c->gameObject().name() << ' ';
                if (const geom::Shape* placed = World().PlacedShape(*c)) testsupport::ShapeBits(out, *placed);
                out << '\n';
            }
            for (const auto& [c, taken] : extras)
                if (const geom::Shape* placed = World().PlacedShape(*c)) testsupport::ShapeBits(out, *placed);
            query();
            for (const std::string& line : zoneLog->Take()) out << line << ' ';
            out << '\n';
        }
        run.trace = out.str();
        return run;
    }
};

TEST_F(SyncRootsTest, WatchedRootsComeOutAsTheFullWayWhateverHappensBelowThem) {
    engine::PhysicsWorld::syncShortcuts = false;
    const Run full = Script();
    TearDown();
    SetUp();
    engine::PhysicsWorld::syncShortcuts = true;
    const Run roots = Script();
    EXPECT_EQ(full.watched, 0);
    EXPECT_GT(roots.watched, 300);  // the roots spend many frames watched by their stamps
    EXPECT_NE(full.trace.find("enter:"), std::string::npos);
    std::istringstream a(full.trace), b(roots.trace);
    std::string la, lb;
    int line = 0;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
    EXPECT_EQ(full.trace, roots.trace) << "first difference at line " << line << ":\n" << la << "\n" << lb;
}

// A watched transform whose change the sync has not looked at yet, and whose watched collider
// goes before the sync: what is left below it is still brought up to date by that change.
TEST_F(SyncRootsTest, AChangeMadeWhileWatchedOutlivesTheWatch) {
    // A shot (watched as a lone root sphere) that gained a child collider.
    auto* shot = Sphere("Shot", Vec3(0.0f, 0.6f, 0.0f), 0.4f, engine::Layer::Weapon, true);
    shot->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < 2; ++i) {
        shot->transform().SetPosition(Vec3(0.5f * float(i), 0.6f, 0.0f));
        ExpectPlacedWhereItStands(*shot, "flying");
    }
    ASSERT_TRUE(shot->transform().WatchedByStamp());
    auto* tail = engine::GameObject::Create("Tail", &shot->transform());
    tail->transform().SetLocalPosition(Vec3(0.0f, 0.0f, -1.0f));
    auto* tailBall = tail->AddComponent<engine::SphereCollider>();
    shot->transform().SetPosition(Vec3(2.0f, 0.6f, 1.0f));
    shot->SetEnabled(false);
    ExpectPlacedWhereItStands(*tailBall, "the tail after the shot moved and went");

    // A hero and its collector, watched as a root, the hero teleported and then either
    // collider switched off.
    for (int gone = 0; gone < 2; ++gone) {
        SCOPED_TRACE(gone == 0 ? "collector off" : "mover off");
        auto* hero = Mover("Hero" + std::to_string(gone), Vec3(4.0f * float(gone), 0.02f, 3.0f));
        auto* collector = engine::GameObject::Create("Collector", &hero->transform());
        collector->transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
        auto* ball = collector->AddComponent<engine::SphereCollider>();
        ball->SetIsTrigger(true);
        for (int i = 0; i < 2; ++i) {
            hero->Move(Vec3(0.1f, 0.0f, 0.0f));
            ExpectPlacedWhereItStands(*ball, "carried");
        }
        ASSERT_TRUE(hero->transform().WatchedByStamp());
        hero->transform().SetPosition(Vec3(4.0f * float(gone), 0.02f, -3.0f));
        engine::Collider* kept = gone == 0 ? static_cast<engine::Collider*>(hero) : ball;
        (gone == 0 ? static_cast<engine::Collider*>(ball) : hero)->SetEnabled(false);
        EXPECT_FALSE(hero->transform().WatchedByStamp());
        ExpectPlacedWhereItStands(*kept, "the one left after the teleport");
    }
}

// A ball carried on a moving root follows it the short way while nothing else moved; whatever
// else happens in a frame (another collider moved, the ball's own object moved alone or with
// its root, the root turned, across zero, back where it stood before), the ball stands where
// its transforms put it.
TEST_F(SyncRootsTest, ACarriedBallStandsWhereItsTransformsPutItWhateverElseMovesInTheFrame) {
    struct Step {
        float rootX;
        bool childMoves = false;
        bool otherMoves = false;  // a still collider elsewhere, so that the moved list is not empty
        bool turns = false;
        bool rootStill = false;  // the root not touched at all (rootX unused)
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"back where it stood while another collider moves", {{1.0f}, {2.0f}, {1.0f, false, true}, {2.0f}}},
        {"its own object moved with its root", {{1.0f}, {2.0f}, {3.0f, true}, {4.0f}, {5.0f, true, true}}},
        {"its own object moved alone, then the root back",
         {{1.0f}, {2.0f}, {2.0f, true}, {1.0f}, {2.0f, false, true}, {1.0f}}},
        {"its own object moved with the root untouched",
         {{1.0f}, {2.0f}, {0.0f, true, false, false, true}, {1.0f}, {2.0f}, {0.0f, false, true, false, true}, {3.0f}}},
        {"turned while carried", {{1.0f}, {2.0f}, {3.0f, false, false, true}, {4.0f}, {3.0f, false, true}}},
        {"across zero", {{1.0f}, {-1.0f}, {-0.0f}, {0.0f}, {1.0f, false, true}, {-1.0f}}},
    };
    auto* crate = Box("Crate", Vec3(8.0f, 0.5f, 8.0f), Vec3(1, 1, 1));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(round++);
        auto* cart = Sphere("Cart" + n, Vec3(0.0f, 0.6f, 4.0f * float(round)), 0.5f, engine::Layer::Weapon, true);
        cart->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* cargo = engine::GameObject::Create("Cargo" + n, &cart->transform());
        cargo->transform().SetLocalPosition(Vec3(0.25f, 0.5f, -0.75f));
        auto* ball = cargo->AddComponent<engine::SphereCollider>();
        ball->SetRadius(0.25f);
        ball->SetIsTrigger(true);
        ExpectPlacedWhereItStands(*ball, "placed");
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(step++));
            engine::Transform& root = cart->transform();
            if (!s.rootStill) root.SetPosition(Vec3(s.rootX, 0.6f, root.position().z));
            if (s.childMoves)
                cargo->transform().SetLocalPosition(cargo->transform().localPosition() + Vec3(0.0f, 0.0f, 0.5f));
            if (s.otherMoves) crate->transform().SetPosition(crate->transform().position() + Vec3(0.0f, 0.0f, 0.5f));
            if (s.turns) root.SetLocalRotation(engine::AngleAxis(30.0f * float(step), Vec3(0, 1, 0)));
            ExpectPlacedWhereItStands(*ball, "after the step");
            ExpectPlacedWhereItStands(*cart, "its root");
        }
        EXPECT_TRUE(cart->transform().WatchedByStamp());
    }
}

}  // namespace
