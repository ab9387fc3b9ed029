// The contact search against a plain reference: every step's reports are what testing every
// pair afresh gives (enter, stay, exit by the difference with the step before), in creation
// order of the pairs with the older side first, however the pairs come and go; and what a
// touch of two spheres reports is what the general shape test measures, bit for bit.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "BitTrace.h"
#include "PhysicsFixture.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;

std::vector<std::string>* gSink = nullptr;

// Writes every trigger report of its object into the shared sink, in delivery order.
struct OrderLog : engine::Component {
    void Put(const char* phase, engine::Collider& other) {
        if (gSink)
            gSink->push_back(std::string(phase) + ":" + gameObject().name() + ">" +
                             other.gameObject().name());
    }
    void OnTriggerEnter(engine::Collider& other) override { Put("enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Put("stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Put("exit", other); }
};

class ContactSearchTest : public testsupport::PhysicsTest {
protected:
    void TearDown() override {
        gSink = nullptr;
        PhysicsTest::TearDown();
    }
};

using Key = std::pair<size_t, size_t>;  // places in a test's list of colliders, older first

// What a fresh look finds touching among `n` colliders: every pair i < j that `keep` lets
// through and whose world shapes (`shapeOf(i)`) touch, in pair order.
template <class Keep, class ShapeOf>
std::vector<Key> FreshLook(size_t n, Keep keep, ShapeOf shapeOf) {
    std::vector<Key> touching;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (!keep(i, j)) continue;
            engine::geom::Separation sep;
            if (engine::geom::Touching(shapeOf(i), shapeOf(j), 0.0, sep)) touching.push_back({i, j});
        }
    return touching;
}

// What a fresh look expects of a step, from the pairs touching before and now (both sorted):
// for each pair in order, "stay", "enter" or "exit", as heard from each side that listens
// (`heard(i)`) under its name (`name(i)`); a pair that `gone` says lost a side reports nothing.
struct Expected {
    std::vector<std::string> reports;
    int enters = 0;
    int changes = 0;
};
template <class Name, class Heard, class Gone>
Expected ExpectedReports(const std::vector<Key>& before, const std::vector<Key>& now, Name name, Heard heard,
                         Gone gone) {
    std::vector<Key> both;
    std::set_union(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(both));
    Expected e;
    for (const Key& k : both) {
        const bool was = std::binary_search(before.begin(), before.end(), k);
        const bool is = std::binary_search(now.begin(), now.end(), k);
        if (gone(k)) continue;  // no exit
        const char* phase = was && is ? "stay" : (is ? "enter" : "exit");
        e.enters += is && !was;
        e.changes += !(was && is);
        const std::string a = name(k.first), b = name(k.second);
        if (heard(k.first)) e.reports.push_back(std::string(phase) + ":" + a + ">" + b);
        if (heard(k.second)) e.reports.push_back(std::string(phase) + ":" + b + ">" + a);
    }
    return e;
}
template <class Name>
Expected ExpectedReports(const std::vector<Key>& before, const std::vector<Key>& now, Name name) {
    return ExpectedReports(
        before, now, name, [](size_t) { return true; }, [](const Key&) { return false; });
}

TEST_F(ContactSearchTest, ReportsFollowAFreshLookInPairOrderWhileManyComeAndGo) {
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<float> pos(-4.0f, 4.0f), unit(0.0f, 1.0f);
    std::vector<engine::Collider*> all;  // in creation order
    // Still solids, some turned, some overlapping each other; moving trigger spheres on
    // kinematic bodies made in between, so that old and new pairs interleave in the order;
    // some of them fly in open air above the field for a while.
    auto still = [&](int i) {
        auto* b = Box("Still" + std::to_string(i), Vec3(pos(rng), pos(rng) * 0.2f, pos(rng)),
                      Vec3(0.5f + 2.0f * unit(rng), 0.6f + unit(rng), 0.5f + 2.0f * unit(rng)));
        if (i % 3 == 0) b->transform().SetRotation(engine::AngleAxis(35.0f * float(i), Vec3(0, 1, 0)));
        b->gameObject().AddComponent<OrderLog>();
        all.push_back(b);
    };
    std::vector<engine::SphereCollider*> moving;
    auto mover = [&](int i) {
        auto* s = Sphere("Moving" + std::to_string(i), Vec3(pos(rng), pos(rng) * 0.2f, pos(rng)),
                         0.3f + 0.6f * unit(rng), 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        s->gameObject().AddComponent<OrderLog>();
        all.push_back(s);
        moving.push_back(s);
    };
    for (int i = 0; i < 18; ++i) (i % 2 ? mover(i) : still(i));

    auto fresh = [&] {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                const bool body = all[i]->attachedRigidbody() || all[j]->attachedRigidbody();
                const bool trigger = all[i]->isTrigger() || all[j]->isTrigger();
                return body && trigger;
            },
            [&](size_t i) { return all[i]->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i]->gameObject().name(); };

    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0;
    for (int step = 0; step < 150; ++step) {
        // Mostly small moves, now and then a jump across the field, and for a while none at all.
        for (size_t k = 0; k < moving.size(); ++k) {
            if (step >= 60 && step < 70) break;
            Vec3 p = moving[k]->transform().position();
            if (unit(rng) < 0.08f)
                p = Vec3(pos(rng), pos(rng) * 0.2f, pos(rng));
            else if (k % 3 != 2)
                p += Vec3(pos(rng), 0.0f, pos(rng)) * 0.05f;
            if (k % 4 == 1) p.y = (step / 7) % 2 ? 2.5f : 0.2f;  // in open air above the field, then down
            moving[k]->transform().SetPosition(p);
        }
        // Now and then a still one moves: into the way of one flying in open air, or anywhere.
        if (step % 25 == 12)
            all[0]->transform().SetPosition(moving[1]->transform().position() + Vec3(0.3f, 0, 0));
        if (step % 25 == 20) {
            engine::Collider* c = all[2 * size_t(step / 25) % all.size()];
            if (!c->attachedRigidbody())
                c->transform().SetPosition(Vec3(pos(rng), 2.4f * unit(rng), pos(rng)));
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(before, now, name);
        changes += want.changes;
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    EXPECT_GT(changes, 100);  // the table above really churns
}

TEST_F(ContactSearchTest, MovingPairsFollowAFreshLookThroughJumpsEmptyMoversAndSharedBodies) {
    std::mt19937 rng(1227);
    std::uniform_real_distribution<float> pos(-5.0f, 5.0f), unit(0.0f, 1.0f);
    struct Entry {
        engine::Collider* collider;
        int body;  // colliders of one body never touch
        engine::CharacterController* mover;
    };
    std::vector<Entry> all;  // in creation order; a destroyed one is null
    std::vector<engine::Transform*> roots;
    int bodies = 0;
    // Trigger spheres on kinematic bodies, every third with a second sphere on a child object
    // of the same body, and movers (solid capsules) made in between.
    auto shot = [&](const std::string& name) {
        auto* s = Sphere(name, Vec3(pos(rng), pos(rng) * 0.3f, pos(rng)), 0.3f + 0.5f * unit(rng), 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        s->gameObject().AddComponent<OrderLog>();
        all.push_back({s, bodies, nullptr});
        if (all.size() % 3 == 0) {
            auto* child = engine::GameObject::Create(name + "Child", &s->transform());
            child->transform().SetLocalPosition(Vec3(0.4f, 0.0f, 0.0f));
            auto* c = child->AddComponent<engine::SphereCollider>();
            c->SetRadius(0.6f);
            c->SetIsTrigger(true);
            child->AddComponent<OrderLog>();
            all.push_back({c, bodies, nullptr});
        }
        roots.push_back(&s->transform());
        ++bodies;
    };
    for (int i = 0; i < 24; ++i) {
        if (i % 6 == 5) {
            auto* m = Mover("Mover" + std::to_string(i), Vec3(pos(rng), -0.5f, pos(rng)));
            m->gameObject().AddComponent<OrderLog>();
            all.push_back({m, bodies++, m});
            roots.push_back(&m->transform());
        } else {
            shot("Shot" + std::to_string(i));
        }
    }

    auto fresh = [&] {
        auto out = [&](const Entry& e) { return !e.collider || (e.mover && e.mover->IsEmpty()); };
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                const Entry &a = all[i], &b = all[j];
                if (out(a) || out(b) || a.body == b.body) return false;
                return a.collider->isTrigger() || b.collider->isTrigger();  // collisions aside
            },
            [&](size_t i) { return all[i].collider->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i].collider->gameObject().name(); };

    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0;
    for (int step = 0; step < 160; ++step) {
        for (size_t k = 0; k < roots.size(); ++k) {
            if (!roots[k]) continue;
            Vec3 p = roots[k]->position();
            if (step % 40 == 39)
                p = Vec3(-p.x, p.y, -p.z);  // everything jumps: the order along x turns round
            else if (k % 4 == 3)
                continue;  // some stand: their pairs with others that stand carry
            else if (unit(rng) < 0.05f)
                p = Vec3(pos(rng), p.y, pos(rng));
            else
                p += Vec3(pos(rng), pos(rng) * 0.1f, pos(rng)) * 0.04f;
            roots[k]->SetPosition(p);
        }
        // Movers shrink to nothing for a while (out of every contact) and come back.
        for (size_t k = 0; k < all.size(); ++k)
            if (all[k].mover)
                all[k].mover->transform().SetLocalScale(Vec3((step / 9 + int(k)) % 4 == 0 ? 0.0f : 1.0f));
        // Colliders go and come.
        if (step % 30 == 15) {
            const size_t k = 1 + size_t(step / 30) * 4;
            if (all[k].collider && !all[k].mover && all[k].collider->transform().parent() == nullptr) {
                engine::GameObject* gone = &all[k].collider->gameObject();
                const int body = all[k].body;
                for (Entry& e : all)
                    if (e.body == body) e.collider = nullptr;
                for (auto*& r : roots)
                    if (r == &gone->transform()) r = nullptr;
                engine::DestroyImmediate(gone);
            }
            shot("Late" + std::to_string(step));
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, name, [](size_t) { return true; },
            [&](const Key& k) { return !all[k.first].collider || !all[k.second].collider; });
        changes += want.changes;
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    EXPECT_GT(changes, 100);
}

// Shots (trigger spheres on kinematic bodies) crowding along x, some of them now and then
// placed where their boxes are not finite (a NaN or an infinite coordinate) for a few steps
// and back: a broken box meets nothing while it lasts, and the others' pairs, the ones met
// again afterwards included, are what a fresh look gives.
TEST_F(ContactSearchTest, MovingPairsFollowAFreshLookWhileSomeBoxesAreBroken) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f), unit(0.0f, 1.0f);
    std::vector<engine::SphereCollider*> all;
    for (int i = 0; i < 16; ++i) {
        auto* s = Sphere("Shot" + std::to_string(i), Vec3(pos(rng), 0.2f * pos(rng), 0.5f * pos(rng)),
                         0.3f + 0.4f * unit(rng), 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        s->gameObject().AddComponent<OrderLog>();
        all.push_back(s);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Which coordinate breaks, and how, for each kind of break.
    const Vec3 breaks[] = {Vec3(nan, 0, 0), Vec3(0, nan, 0), Vec3(0, 0, nan), Vec3(inf, 0, 0),
                           Vec3(0, -inf, 0), Vec3(0, 0, inf)};
    std::vector<Vec3> place(all.size());
    std::vector<int> brokenUntil(all.size(), -1);
    for (size_t k = 0; k < all.size(); ++k) place[k] = all[k]->transform().position();

    auto fresh = [&] {
        return FreshLook(
            all.size(), [](size_t, size_t) { return true; }, [&](size_t i) { return all[i]->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i]->gameObject().name(); };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0, broken = 0;
    for (int step = 0; step < 120; ++step) {
        for (size_t k = 0; k < all.size(); ++k) {
            place[k] += Vec3(pos(rng), 0.0f, pos(rng)) * 0.08f;
            place[k].x = std::clamp(place[k].x, -3.0f, 3.0f);
            place[k].z = std::clamp(place[k].z, -1.5f, 1.5f);
            Vec3 p = place[k];
            if (brokenUntil[k] < step && unit(rng) < 0.06f) brokenUntil[k] = step + 1 + int(k % 3);
            if (brokenUntil[k] >= step) {
                const Vec3& b = breaks[(size_t(step) + k) % std::size(breaks)];
                for (int c = 0; c < 3; ++c)
                    if (b[c] != 0.0f) p[c] = b[c];
                ++broken;
            }
            all[k]->transform().SetPosition(p);
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(before, now, name);
        changes += want.changes;
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    EXPECT_GT(changes, 60);
    EXPECT_GT(broken, 60);
}

// The sweep keeps each box's trigger flag and layer with it from step to step: while flags
// flip, objects switch between layers that ignore each other and layers that do not, and
// boxes break (leaving the sweep, the boxes after them moving down) and come back, every
// step's reports are what a fresh look gives.
TEST_F(ContactSearchTest, MovingPairsFollowAFreshLookWhileKindsLayersAndBrokenBoxesChange) {
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f), unit(0.0f, 1.0f);
    const int layers[] = {8, 9, 10};
    engine::Physics::IgnoreLayerCollision(8, 9, true);
    std::vector<engine::SphereCollider*> all;
    std::vector<bool> trigger;
    std::vector<int> layer;
    for (int i = 0; i < 16; ++i) {
        trigger.push_back(i % 3 != 0);
        layer.push_back(layers[i % 3 == 1 ? 1 : (i % 2 == 0 ? 0 : 2)]);
        auto* s = Sphere("Shot" + std::to_string(i), Vec3(pos(rng), 0.2f * pos(rng), 0.5f * pos(rng)),
                         0.3f + 0.4f * unit(rng), layer.back(), trigger.back());
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        s->gameObject().AddComponent<OrderLog>();
        all.push_back(s);
    }
    std::vector<Vec3> place(all.size());
    std::vector<int> brokenUntil(all.size(), -1);
    for (size_t k = 0; k < all.size(); ++k) place[k] = all[k]->transform().position();
    auto fresh = [&](int step) {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                const bool ignored = (layer[i] == 8 && layer[j] == 9) || (layer[i] == 9 && layer[j] == 8);
                return (trigger[i] || trigger[j]) && !ignored && brokenUntil[i] < step && brokenUntil[j] < step;
            },
            [&](size_t i) { return all[i]->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i]->gameObject().name(); };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0, flips = 0, switches = 0, broken = 0;
    for (int step = 0; step < 150; ++step) {
        for (size_t k = 0; k < all.size(); ++k) {
            place[k] += Vec3(pos(rng), 0.0f, pos(rng)) * 0.08f;
            place[k].x = std::clamp(place[k].x, -3.0f, 3.0f);
            place[k].z = std::clamp(place[k].z, -1.5f, 1.5f);
            Vec3 p = place[k];
            if (brokenUntil[k] < step && unit(rng) < 0.05f) brokenUntil[k] = step + int(k % 3);
            if (brokenUntil[k] >= step) {
                p.x = std::numeric_limits<float>::quiet_NaN();
                ++broken;
            }
            all[k]->transform().SetPosition(p);
            if (unit(rng) < 0.06f) {
                trigger[k] = !trigger[k];
                all[k]->SetIsTrigger(trigger[k]);
                ++flips;
            }
            if (unit(rng) < 0.06f) {
                layer[k] = layers[size_t(unit(rng) * 2.99f)];
                all[k]->gameObject().SetLayer(layer[k]);
                ++switches;
            }
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh(step);
        const Expected want = ExpectedReports(before, now, name);
        changes += want.changes;
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    engine::Physics::IgnoreLayerCollision(8, 9, false);
    EXPECT_GT(changes, 60);
    EXPECT_GT(flips, 60);
    EXPECT_GT(switches, 60);
    EXPECT_GT(broken, 60);
}

// A handler that switches some other collider off makes the delivery check that the pair's
// colliders are still there before the other side hears it: the sweep's pairs, new and
// standing, name their colliders for that check as every pair does.
TEST_F(ContactSearchTest, BothSidesHearAMovingPairWhileAHandlerSwitchesAnotherColliderOff) {
    struct Switcher : engine::Component {
        engine::Collider* victim = nullptr;
        bool onStay = false;
        std::vector<std::string> heard;
        void Hear(const char* phase, engine::Collider& other, bool stay) {
            heard.push_back(std::string(phase) + ":" + other.gameObject().name());
            if (victim && stay == onStay) {
                victim->SetEnabled(false);
                victim = nullptr;
            }
        }
        void OnTriggerEnter(engine::Collider& other) override { Hear("enter", other, false); }
        void OnTriggerStay(engine::Collider& other) override { Hear("stay", other, true); }
    };
    for (const bool onStay : {false, true}) {
        SCOPED_TRACE(onStay ? "switched off in a stay" : "switched off in an enter");
        auto* a = Sphere("A", Vec3(0.0f, 1.0f, 0.0f), 0.5f, 0, true);
        a->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* b = Sphere("B", Vec3(0.6f, 1.0f, 0.0f), 0.5f, 0, true);
        b->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* victim = Sphere("Victim", Vec3(10.0f, 1.0f, 0.0f), 0.5f, 0, true);
        auto* first = a->gameObject().AddComponent<Switcher>();  // the older side hears first
        auto* second = b->gameObject().AddComponent<Switcher>();
        first->victim = victim;
        first->onStay = onStay;
        for (int step = 0; step < 3; ++step) {
            // Both move a little, so that the sweep looks at the pair each step.
            a->transform().SetPosition(a->transform().position() + Vec3(0.0f, 0.0f, 0.01f));
            b->transform().SetPosition(b->transform().position() + Vec3(0.0f, 0.0f, 0.01f));
            Step();
        }
        const std::vector<std::string> wantFirst = {"enter:B", "stay:B", "stay:B"};
        const std::vector<std::string> wantSecond = {"enter:A", "stay:A", "stay:A"};
        EXPECT_EQ(first->heard, wantFirst);
        EXPECT_EQ(second->heard, wantSecond);
        EXPECT_FALSE(victim->enabled());
        engine::Destroy(&a->gameObject());
        engine::Destroy(&b->gameObject());
        engine::Destroy(&victim->gameObject());
        Step();
    }
}

TEST_F(ContactSearchTest, TwoSpheresReportWhatTheGeneralShapeTestMeasures) {
    struct Touch : engine::Component {
        int heard = 0;
        engine::Collision last;
        void OnCollisionEnter(const engine::Collision& c) override {
            ++heard;
            last = c;
        }
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Case {
        Vec3 from;
        Vec3 offset;  // of the second sphere
        float r1, r2;
        bool bodyFirst;
    };
    std::vector<Case> cases = {
        {Vec3(1, 2, 3), Vec3(0.0f), 0.5f, 0.4f, true},  // on one spot: pushed apart upwards
        {Vec3(1, 2, 3), Vec3(0.0f), 0.5f, 0.4f, false},
        {Vec3(0.0f), Vec3(0.9f, 0, 0), 0.5f, 0.4f, true},  // just touching
        {Vec3(-3, 0, 7), Vec3(0, 0.905f, 0), 0.5f, 0.4f, false},
        {Vec3(0.0f), Vec3(0.95f, 0, 0), 0.5f, 0.4f, true},  // beyond the contact offset
    };
    for (int i = 0; i < 60; ++i) {
        // Around the reach of the contact offset, in every direction.
        const Vec3 dir = glm::normalize(Vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f));
        const float r1 = 0.2f + unit(rng), r2 = 0.2f + unit(rng);
        const float d = r1 + r2 + 0.04f * (unit(rng) - 0.5f);
        cases.push_back({Vec3(unit(rng) * 20.0f, unit(rng), unit(rng) * 20.0f), dir * d, r1, r2, i % 2 == 0});
    }
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        engine::SphereCollider* body = nullptr;
        engine::SphereCollider* still = nullptr;
        auto makeBody = [&] {
            body = Sphere("Body", c.from, c.r1);
            auto* rb = body->gameObject().AddComponent<engine::Rigidbody>();
            rb->SetUseGravity(false);  // a dynamic body at rest: its touches of solids report
        };
        auto makeStill = [&] { still = Sphere("Still", c.from + c.offset, c.r2); };
        if (c.bodyFirst) {
            makeBody();
            makeStill();
        } else {
            makeStill();
            makeBody();
        }
        engine::SphereCollider* older = c.bodyFirst ? body : still;
        engine::SphereCollider* newer = c.bodyFirst ? still : body;
        auto* touch = older->gameObject().AddComponent<Touch>();
        Step();
        engine::geom::Separation sep;
        const bool want = engine::geom::Touching(older->WorldShape(), newer->WorldShape(), 0.01, sep);
        ASSERT_EQ(touch->heard, want ? 1 : 0) << "case " << n;
        if (want) {
            EXPECT_EQ(touch->last.collider, newer) << "case " << n;
            EXPECT_EQ(touch->last.point, Vec3(sep.point)) << "case " << n;
            EXPECT_EQ(touch->last.normal, Vec3(sep.normal)) << "case " << n;
            EXPECT_EQ(touch->last.separation, static_cast<float>(sep.gap)) << "case " << n;
        }
        engine::Destroy(&body->gameObject());
        engine::Destroy(&still->gameObject());
        Step();
    }
}

// A capsule and a sphere made after it take the contact test's short way, both moving (the
// sweep's pairs) and the sphere still (a kept list's): what the older side hears of a touch is
// what the general shape test measures, bit for bit, and the same with the short way off.
// Spheres at the capsule's ends, along its side, on its core (the general way's own case),
// beyond the contact offset, against capsules upright, lying and tilted, and one so short
// that its core is a point.
TEST_F(ContactSearchTest, CapsulesAndLaterSpheresReportWhatTheGeneralShapeTestMeasures) {
    struct Touch : engine::Component {
        int heard = 0;
        engine::Collision last;
        void OnCollisionEnter(const engine::Collision& c) override {
            ++heard;
            last = c;
        }
    };
    struct Case {
        Vec3 from;
        Vec3 turn;    // the capsule's Euler angles, degrees
        int axis;     // the capsule's direction
        float height, radius;
        Vec3 offset;  // of the sphere's centre from the capsule's
        float r;
        bool sphereMoves;
    };
    std::vector<Case> cases = {
        {Vec3(1, 2, 3), Vec3(0.0f), 1, 2.0f, 0.5f, Vec3(0, 0.9f, 0.7f), 0.3f, true},        // by the top end
        {Vec3(1, 2, 3), Vec3(0.0f), 1, 2.0f, 0.5f, Vec3(0, -1.3f, 0), 0.3f, false},         // below the foot
        {Vec3(-4, 0, 2), Vec3(0.0f), 1, 2.0f, 0.5f, Vec3(0.79f, 0.1f, 0), 0.3f, true},      // at the side
        {Vec3(-4, 0, 2), Vec3(0.0f), 1, 2.0f, 0.5f, Vec3(0.0f, 0.25f, 0.0f), 0.3f, true},   // on the core
        {Vec3(-4, 0, 2), Vec3(0.0f), 1, 2.0f, 0.5f, Vec3(0.0f), 0.3f, false},               // at its middle
        {Vec3(0.0f), Vec3(0.0f), 0, 3.0f, 0.4f, Vec3(0.2f, 0.75f, 0.1f), 0.4f, true},       // lying along x
        {Vec3(0.0f), Vec3(30, 45, 10), 2, 2.5f, 0.4f, Vec3(0.5f, 0.5f, -0.6f), 0.5f, true},  // tilted
        {Vec3(0.0f), Vec3(0.0f), 1, 0.8f, 0.5f, Vec3(0.6f, 0.5f, 0.0f), 0.2f, true},        // core a point
        {Vec3(0.0f), Vec3(0.0f), 1, 2.0f, 0.5f, Vec3(0.95f, 0.0f, 0.0f), 0.4f, true},       // beyond reach
    };
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 60; ++i) {
        // Around the reach of the contact offset, anywhere along the capsule.
        const Vec3 turn(360.0f * unit(rng), 360.0f * unit(rng), 360.0f * unit(rng));
        const float height = 0.5f + 2.5f * unit(rng), radius = 0.2f + 0.5f * unit(rng), r = 0.2f + unit(rng);
        const Vec3 dir = glm::normalize(Vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f));
        const float along = (unit(rng) - 0.5f) * height;
        const Vec3 offset = Vec3(0, along, 0) + dir * (radius + r + 0.04f * (unit(rng) - 0.5f));
        cases.push_back({Vec3(unit(rng) * 20.0f, unit(rng), unit(rng) * 20.0f), turn, 1, height, radius, offset, r,
                         i % 3 != 0});
    }
    auto run = [&](const Case& c, bool shortWay, std::string& heard) {
        engine::PhysicsWorld::shortCapsuleSphere = shortWay;
        engine::CapsuleCollider* cap = Capsule("Capsule", c.from, c.radius, c.height);
        cap->SetDirection(c.axis);
        cap->transform().SetEulerAngles(c.turn);
        cap->gameObject().AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        auto* touch = cap->gameObject().AddComponent<Touch>();
        const engine::Quat q = cap->transform().rotation();
        engine::SphereCollider* sphere = Sphere("Sphere", c.from + q * c.offset, c.r);
        if (c.sphereMoves) sphere->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        Step();
        engine::geom::Separation sep;
        const bool want = engine::geom::Touching(cap->WorldShape(), sphere->WorldShape(), 0.01, sep);
        EXPECT_EQ(touch->heard, want ? 1 : 0);
        if (want && touch->heard == 1) {
            EXPECT_EQ(touch->last.collider, sphere);
            EXPECT_EQ(touch->last.point, Vec3(sep.point));
            EXPECT_EQ(touch->last.normal, Vec3(sep.normal));
            EXPECT_EQ(touch->last.separation, static_cast<float>(sep.gap));
        }
        std::ostringstream out;
        out << touch->heard;
        testsupport::Bits(out, engine::geom::DVec3(touch->last.point));
        testsupport::Bits(out, engine::geom::DVec3(touch->last.normal));
        testsupport::Bits(out, double(touch->last.separation));
        heard = out.str();
        engine::Destroy(&cap->gameObject());
        engine::Destroy(&sphere->gameObject());
        Step();
        engine::PhysicsWorld::shortCapsuleSphere = true;
    };
    int touched = 0;
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        std::string shortWay, general;
        run(cases[n], true, shortWay);
        run(cases[n], false, general);
        EXPECT_EQ(shortWay, general);
        touched += shortWay[0] == '1';
    }
    EXPECT_GT(touched, 10);  // the walk meets both answers
    EXPECT_LT(touched, static_cast<int>(cases.size()) - 10);
}

// Searchers that keep lists of their still partners (a floor of tiles, some turned or raised):
// walking circles, zig-zagging (a path much longer than the move), bobbing across the tiles'
// tops, tilted, creeping for many steps, riding a mover, while a tile rises under one of them.
// Every step's trigger reports are what a fresh look at every pair gives.
TEST_F(ContactSearchTest, KeptStillListsFollowAFreshLookOverAFloorOfTiles) {
    struct Thing {
        engine::Collider* c;
        int body;  // what it moves with, -1: still
        bool logs;
    };
    std::vector<Thing> all;  // in creation order
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int k = i * 10 + j;
            auto* b = Box("Tile" + std::to_string(k),
                          Vec3(float(i) - 4.5f, k % 5 == 0 ? -0.47f : -0.5f, float(j) - 4.5f), Vec3(1.0f));
            if (k % 7 == 0) b->transform().SetRotation(engine::AngleAxis(30.0f, Vec3(0, 1, 0)));
            all.push_back({b, -1, false});
        }
    const size_t tiles = all.size();
    auto body = [&](engine::Collider* c) {
        c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        c->gameObject().AddComponent<OrderLog>();
        all.push_back({c, int(all.size()), true});
        return c;
    };
    auto* wide = body(Sphere("Wide", Vec3(2.5f, 0.02f, 0.0f), 1.3f, 0, true));
    auto* bob = body(Sphere("Bob", Vec3(2.5f, 0.45f, -1.0f), 0.45f, 0, true));
    auto* zig = body(Capsule("Zig", Vec3(-3.0f, 1.005f, -3.0f), 0.4f, 2.0f, 0, true));
    auto* tilted = body(Capsule("Tilted", Vec3(-4.0f, 0.9f, 2.2f), 0.3f, 2.0f, 0, true));
    tilted->transform().SetRotation(engine::AngleAxis(30.0f, Vec3(0, 0, 1)));
    auto* creep = body(Sphere("Creep", Vec3(1.0f, 0.499f, 1.0f), 0.5f, 0, true));
    auto* hero = Mover("Hero", Vec3(-2.0f, 0.0f, 2.0f), 0);
    all.push_back({hero, int(all.size()), false});
    auto* collector = Sphere("Collector", Vec3(0.0f), 1.3f, 0, true);
    collector->transform().SetParent(&hero->transform(), false);
    collector->gameObject().AddComponent<OrderLog>();
    all.push_back({collector, all.back().body, true});

    auto fresh = [&] {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                if (j < tiles || all[i].body == all[j].body) return false;
                return all[i].c->isTrigger() || all[j].c->isTrigger();
            },
            [&](size_t i) { return all[i].c->WorldShape(); });
    };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0;
    for (int step = 0; step < 1100; ++step) {
        const float t = float(step);
        wide->transform().SetPosition(Vec3(2.5f * std::cos(0.03f * t), 0.02f, 2.5f * std::sin(0.03f * t)));
        bob->transform().SetPosition(Vec3(1.0f + 1.5f * std::cos(0.05f * t),
                                          0.45f + 0.02f * std::sin(0.7f * t),
                                          -1.0f + 1.5f * std::sin(0.05f * t)));
        Vec3 z = zig->transform().position() + Vec3(step % 2 ? 0.06f : -0.05f, 0.0f, 0.003f);
        if (z.x > 4.0f) z.x = -4.0f;
        if (z.z > 4.0f) z.z = -4.0f;
        zig->transform().SetPosition(z);
        tilted->transform().SetPosition(Vec3(-4.0f + 0.01f * float(step % 800), 0.9f, 2.2f));
        creep->transform().SetPosition(Vec3(1.0f + 2e-5f * t, 0.499f, 1.0f - 1e-5f * t));
        hero->Move(Vec3(0.05f * std::cos(0.02f * t), -0.02f, 0.05f * std::sin(0.02f * t)));
        if (step == 500) {
            // A tile rises under the wide one: every list is made again.
            engine::Collider* under = all[size_t(std::lround(wide->transform().position().x + 4.5f)) * 10 +
                                          size_t(std::lround(wide->transform().position().z + 4.5f))]
                                          .c;
            under->transform().SetPosition(under->transform().position() + Vec3(0, 0.3f, 0));
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, [&](size_t i) { return all[i].c->gameObject().name(); },
            [&](size_t i) { return all[i].logs; }, [](const Key&) { return false; });
        changes += want.changes;
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    EXPECT_GT(changes, 300);  // the walks cross many tiles' edges
}

}  // namespace

// Shots flying straight through open air, at many speeds and headings, across a field where
// still boxes stand in their way (some far ahead, some turned, some thin), and now and then one
// is put right in front of a shot: every step's reports are what a fresh look at every pair
// gives, and the same whether an open-air search reaches ahead the way a shot flies or not.
TEST_F(ContactSearchTest, ShotsFlyingStraightThroughOpenAirFollowAFreshLook) {
    auto run = [&](bool ahead) {
        engine::PhysicsWorld::emptyAhead = ahead;
        std::mt19937 rng(27122026);
        std::uniform_real_distribution<float> pos(-9.0f, 9.0f), unit(0.0f, 1.0f);
        std::vector<engine::Collider*> all;  // in creation order
        std::vector<engine::Transform*> shots;
        std::vector<Vec3> velocity;
        for (int i = 0; i < 12; ++i) {
            auto* b = Box("Still" + std::to_string(i), Vec3(pos(rng), 0.3f + unit(rng), pos(rng)),
                          Vec3(0.1f + 1.5f * unit(rng), 0.3f + unit(rng), 0.1f + 1.5f * unit(rng)));
            if (i % 4 == 0) b->transform().SetRotation(engine::AngleAxis(25.0f * float(i), Vec3(0, 1, 0)));
            b->gameObject().AddComponent<OrderLog>();
            all.push_back(b);
        }
        for (int i = 0; i < 10; ++i) {
            auto* s = Sphere("Shot" + std::to_string(i), Vec3(pos(rng), 0.5f + unit(rng), pos(rng)),
                             0.2f + 0.3f * unit(rng), 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            s->gameObject().AddComponent<OrderLog>();
            all.push_back(s);
            shots.push_back(&s->transform());
            const float speed = 0.02f + 0.6f * unit(rng) * unit(rng), heading = 6.2831853f * unit(rng);
            velocity.push_back(Vec3(std::cos(heading), i % 5 == 0 ? 0.03f : 0.0f, std::sin(heading)) * speed);
        }
        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t i, size_t j) {
                    return all[i]->attachedRigidbody() || all[j]->attachedRigidbody();
                },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<std::pair<size_t, size_t>> before;
        int enters = 0;
        for (int step = 0; step < 240; ++step) {
            for (size_t k = 0; k < shots.size(); ++k) {
                Vec3 p = shots[k]->position() + velocity[k];
                if (std::abs(p.x) > 10.0f) velocity[k].x = -velocity[k].x;
                if (std::abs(p.z) > 10.0f) velocity[k].z = -velocity[k].z;
                if (p.y > 2.5f || p.y < 0.2f) velocity[k].y = -velocity[k].y;
                if (step % 60 == 59 && k == 3) p = Vec3(pos(rng), 1.0f, pos(rng));  // a jump
                shots[k]->SetPosition(p);
            }
            if (step % 30 == 15) {  // a still box put into the way, a little ahead of a shot
                const size_t k = size_t(step / 30) % shots.size();
                all[size_t(step / 30) % 12]->transform().SetPosition(shots[k]->position() +
                                                                     velocity[k] * 6.0f);
            }
            reports.clear();
            Step();
            const auto now = fresh();
            const Expected want =
                ExpectedReports(before, now, [&](size_t i) { return all[i]->gameObject().name(); });
            enters += want.enters;
            EXPECT_EQ(reports, want.reports)
                << "step " << step << (ahead ? " reaching ahead" : " around only");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(enters, 20);  // shots really meet the still boxes
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    const std::vector<std::string> around = run(false);
    const std::vector<std::string> ahead = run(true);
    engine::PhysicsWorld::emptyAhead = true;
    EXPECT_EQ(ahead, around);
}

// Spheres and upright capsules walking slowly over flat tops (some turned about y, some
// tilted, some higher), their lowest ends a hair above or below the tops, now and then
// stepping down or up across them, and a tilted capsule among them: every step's reports are
// what a fresh look gives, and the same whether a kept list reads the tops from measures kept
// with it (holding an answer while the lowest end stays at its height over a footprint) or
// from the boxes' shapes each time, and whether a list made again reaches farther the way its
// searcher went or as far every way.
TEST_F(ContactSearchTest, SearchersOverFlatTopsFollowAFreshLookWhileTheyStepUpAndDown) {
    auto run = [&](bool kept, bool ahead) {
        engine::PhysicsWorld::keptTops = kept;
        engine::PhysicsWorld::stillAhead = ahead;
        std::vector<engine::Collider*> all;  // in creation order
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const int k = i * 8 + j;
                const float high = k % 9 == 4 ? 0.25f : 0.0f;
                auto* b = Box("Tile" + std::to_string(k), Vec3(float(i) - 3.5f, high - 0.5f, float(j) - 3.5f),
                              Vec3(1.0f));
                if (k % 3 == 1)
                    b->transform().SetRotation(engine::AngleAxis(20.0f * float(k % 5), Vec3(0, 1, 0)));
                if (k % 11 == 7) b->transform().SetRotation(engine::AngleAxis(8.0f, Vec3(1, 0, 0)));
                all.push_back(b);
            }
        struct Walk {
            engine::Transform* t;
            Vec3 start;
            Vec3 step;   // per step, level
            float lift;  // of the lowest end over the tops at rest, units
            int period;  // steps between going down across the tops and back
        };
        std::vector<Walk> walks;
        auto body = [&](engine::Collider* c, Vec3 step, float lift, int period) {
            c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            c->gameObject().AddComponent<OrderLog>();
            all.push_back(c);
            walks.push_back({&c->transform(), c->transform().position(), step, lift, period});
        };
        body(Sphere("Ball", Vec3(-2.9f, 0.4f, -3.1f), 0.4f, 0, true), Vec3(0.011f, 0, 0.004f), 0.002f, 37);
        body(Sphere("Runner", Vec3(2.0f, 0.6f, -3.0f), 0.6f, 0, true), Vec3(-0.07f, 0, 0.045f), 0.003f, 17);
        body(Sphere("Pebble", Vec3(1.2f, 0.15f, -2.0f), 0.15f, 0, true), Vec3(-0.003f, 0, 0.013f), -0.003f,
             23);
        body(Sphere("Wide", Vec3(0.3f, 1.1f, 0.4f), 1.1f, 0, true), Vec3(0.006f, 0, -0.009f), 0.004f, 51);
        body(Capsule("Post", Vec3(-1.0f, 1.0f, 2.0f), 0.3f, 2.0f, 0, true), Vec3(0.012f, 0, -0.002f), 0.001f,
             29);
        body(Capsule("Stub", Vec3(2.5f, 0.5f, 2.5f), 0.25f, 1.0f, 0, true), Vec3(-0.008f, 0, -0.008f),
             -0.002f, 41);
        auto* leaning = Capsule("Leaning", Vec3(-3.0f, 1.0f, 0.5f), 0.3f, 2.0f, 0, true);
        leaning->transform().SetRotation(engine::AngleAxis(12.0f, Vec3(0, 0, 1)));
        body(leaning, Vec3(0.01f, 0, 0.003f), 0.002f, 33);

        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t i, size_t j) {
                    return all[i]->attachedRigidbody() || all[j]->attachedRigidbody();
                },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 700; ++step) {
            for (Walk& w : walks) {
                // Level for most of a period, then a few steps a little lower (across the tops),
                // and a bounce at the field's edge.
                const int phase = step % w.period;
                const float down = phase >= w.period - 4 ? -2.0f * std::abs(w.lift) - 0.003f : 0.0f;
                Vec3 p = w.t->position() + w.step;
                if (std::abs(p.x) > 3.6f) w.step.x = -w.step.x;
                if (std::abs(p.z) > 3.6f) w.step.z = -w.step.z;
                p.y = w.start.y + w.lift + down;
                w.t->SetPosition(p);
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, [&](size_t i) { return all[i]->gameObject().name(); },
                [&](size_t i) { return i >= 64; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports) << "step " << step << (kept ? " kept tops" : " plain tops")
                                             << (ahead ? ", reaching ahead" : ", around only");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, 150);  // the walks cross edges and tops
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    const std::vector<std::string> plain = run(false, false);
    EXPECT_EQ(run(true, false), plain);
    EXPECT_EQ(run(false, true), plain);
    EXPECT_EQ(run(true, true), plain);
    engine::PhysicsWorld::keptTops = true;
    engine::PhysicsWorld::stillAhead = true;
}

// Searchers walking level just above a floor of tiles, a few of them a hair higher (touched
// from above at the searchers' heights), a few a step higher (met beside), now and then
// dipping lower for some steps or rising: every step's reports are what a fresh look gives,
// the same whether the kept tops answer (holding contacts by the searchers' heights) or every
// due contact is measured from the shapes.
TEST_F(ContactSearchTest, SearchersLevelJustAboveTopsFollowAFreshLookWhileTheirHeightsHold) {
    auto run = [&](bool kept) {
        engine::PhysicsWorld::keptTops = kept;
        std::vector<engine::Collider*> all;  // in creation order
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const int k = i * 8 + j;
                const float high = k % 9 == 4 ? 0.25f : (k % 7 == 2 ? 0.003f : 0.0f);
                auto* b = Box("Tile" + std::to_string(k), Vec3(float(i) - 3.5f, high - 0.5f, float(j) - 3.5f),
                              Vec3(1.0f));
                if (k % 5 == 1)
                    b->transform().SetRotation(engine::AngleAxis(15.0f * float(k % 4), Vec3(0, 1, 0)));
                if (k % 13 == 6) b->transform().SetRotation(engine::AngleAxis(6.0f, Vec3(0, 0, 1)));
                all.push_back(b);
            }
        struct Walk {
            engine::Transform* t;
            Vec3 start;
            Vec3 step;   // per step, level
            float lift;  // of the lowest end over the floor's tops while level, units
            int period;  // steps between dips (or rises) and back
            float dip;   // how far lower during the last steps of a period, units
        };
        std::vector<Walk> walks;
        auto body = [&](engine::Collider* c, Vec3 step, float lift, int period, float dip) {
            c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            c->gameObject().AddComponent<OrderLog>();
            all.push_back(c);
            walks.push_back({&c->transform(), c->transform().position(), step, lift, period, dip});
        };
        // Apart over the floor, touching over the hair-higher tiles; dipping onto the floor.
        body(Sphere("Low", Vec3(-2.9f, 0.4f, -3.1f), 0.4f, 0, true), Vec3(0.013f, 0, 0.006f), 0.002f, 43,
             0.004f);
        // Apart over both; dipping to touch only the hair-higher ones.
        body(Sphere("High", Vec3(2.0f, 0.6f, -3.0f), 0.6f, 0, true), Vec3(-0.05f, 0, 0.035f), 0.005f, 31,
             0.0035f);
        // Touching the floor it walks on; rising clear of it now and then.
        body(Sphere("Rolling", Vec3(0.3f, 1.1f, 0.4f), 1.1f, 0, true), Vec3(0.009f, 0, -0.011f), -0.002f, 57,
             -0.006f);
        // A hair into the hair-higher tops, slowly: its touch of one ends a hundredth beyond
        // the footprint's edge (and it is apart over the floor).
        body(Sphere("Skimming", Vec3(-0.6f, 0.5f, -1.7f), 0.5f, 0, true), Vec3(0.0037f, 0, 0.0021f), 0.0029f,
             301, 0.0f);
        body(Capsule("Post", Vec3(-1.0f, 1.0f, 2.0f), 0.3f, 2.0f, 0, true), Vec3(0.017f, 0, -0.004f), 0.0015f,
             37, 0.003f);
        body(Capsule("Stub", Vec3(2.5f, 0.5f, 2.5f), 0.25f, 1.0f, 0, true), Vec3(-0.012f, 0, -0.009f), 0.01f,
             29, 0.0085f);
        auto* leaning = Capsule("Leaning", Vec3(-3.0f, 1.0f, 0.5f), 0.3f, 2.0f, 0, true);
        leaning->transform().SetRotation(engine::AngleAxis(12.0f, Vec3(0, 0, 1)));
        body(leaning, Vec3(0.01f, 0, 0.007f), 0.002f, 33, 0.004f);

        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t i, size_t j) {
                    return all[i]->attachedRigidbody() || all[j]->attachedRigidbody();
                },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 900; ++step) {
            for (Walk& w : walks) {
                const int phase = step % w.period;
                Vec3 p = w.t->position() + w.step;
                if (std::abs(p.x) > 3.6f) w.step.x = -w.step.x;
                if (std::abs(p.z) > 3.6f) w.step.z = -w.step.z;
                p.y = w.start.y + w.lift - (phase >= w.period - 5 ? w.dip : 0.0f);
                w.t->SetPosition(p);
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, [&](size_t i) { return all[i]->gameObject().name(); },
                [&](size_t i) { return i >= 64; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports) << "step " << step << (kept ? " kept tops" : " plain tops");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, 200);  // the walks cross edges, tops and heights
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    const std::vector<std::string> plain = run(false);
    EXPECT_EQ(run(true), plain);
    engine::PhysicsWorld::keptTops = true;
}

// A wide trigger sphere and a walker's capsule (with its own trigger sphere) crossing a floor of
// tiles, touches beginning and standing: every pair of triggers the world lists is marked
// measured after each step (they have no point or normal to carry), while the reports follow
// a fresh look.
TEST_F(ContactSearchTest, PairsOfTriggersStayMeasuredWhileTheirTouchesStand) {
    std::vector<engine::Collider*> all;  // in creation order
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            all.push_back(Box("Tile" + std::to_string(i * 6 + j), Vec3(float(i) - 2.5f, -0.5f, float(j) - 2.5f),
                              Vec3(1.0f)));
    const size_t tiles = all.size();
    auto* wide = Sphere("Wide", Vec3(0.0f, 0.02f, 0.0f), 1.3f, 0, true);
    wide->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    wide->gameObject().AddComponent<OrderLog>();
    all.push_back(wide);
    auto* hero = Mover("Hero", Vec3(-1.5f, 0.0f, 1.5f), 0);
    all.push_back(hero);
    auto* collector = Sphere("Collector", Vec3(0.0f), 0.9f, 0, true);
    collector->transform().SetParent(&hero->transform(), false);
    collector->gameObject().AddComponent<OrderLog>();
    all.push_back(collector);
    auto fresh = [&] {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                if (j < tiles || (all[i] == hero && all[j] == collector)) return false;  // one body
                return all[i]->isTrigger() || all[j]->isTrigger();
            },
            [&](size_t i) { return all[i]->WorldShape(); });
    };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int stands = 0;
    for (int step = 0; step < 400; ++step) {
        const float t = float(step);
        wide->transform().SetPosition(Vec3(1.6f * std::cos(0.02f * t), 0.02f, 1.6f * std::sin(0.02f * t)));
        hero->Move(Vec3(0.03f * std::cos(0.015f * t), -0.02f, -0.03f * std::sin(0.015f * t)));
        reports.clear();
        Step();
        ASSERT_TRUE(World().PairsOfTriggersMeasured()) << "step " << step;
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, [&](size_t i) { return all[i]->gameObject().name(); },
            [&](size_t i) { return all[i] == wide || all[i] == collector; }, [](const Key&) { return false; });
        ASSERT_EQ(reports, want.reports) << "step " << step;
        for (const Key& k : now) stands += std::binary_search(before.begin(), before.end(), k);
        before = now;
    }
    EXPECT_GT(stands, 1000);  // most touches stand from step to step
}

// Searchers that walk level a little over tiles' tops (so that their contacts there come to be
// held by their height) and then sink straight down onto the tops and rise again, their level
// place the same to the bit: every step's reports are what a fresh look gives, with the kept
// tops' measures or without. A contact held at one height looks again at any other.
TEST_F(ContactSearchTest, SearchersSinkingAndRisingStraightFollowAFreshLook) {
    auto run = [&](bool kept) {
        engine::PhysicsWorld::keptTops = kept;
        std::vector<engine::Collider*> all;  // in creation order
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const int k = i * 5 + j;
                const float high = k % 4 == 3 ? 0.2f : 0.0f;
                all.push_back(Box("Tile" + std::to_string(k), Vec3(float(i) - 2.0f, high - 0.5f, float(j) - 2.0f),
                                  Vec3(1.0f)));
            }
        const size_t tiles = all.size();
        struct Bob {
            engine::Transform* t;
            Vec3 start;  // its place over the floor's tops, lowest end `lift` above them
            float lift;
            float sink;  // how far below the tops the lowest end goes at the bottom, units
            int period;  // steps of a round: level there and back, then down and up
        };
        std::vector<Bob> bobs;
        auto body = [&](engine::Collider* c, float lift, float sink, int period) {
            c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            c->gameObject().AddComponent<OrderLog>();
            all.push_back(c);
            bobs.push_back({&c->transform(), c->transform().position(), lift, sink, period});
        };
        // Over a tile's middle, near a tile's edge, over a raised tile, between four tiles.
        body(Sphere("Middle", Vec3(0.0f, 0.4f, 0.0f), 0.4f, 0, true), 0.05f, 0.03f, 60);
        body(Sphere("Edge", Vec3(1.43f, 0.3f, -1.0f), 0.3f, 0, true), 0.02f, 0.05f, 48);
        body(Sphere("Raised", Vec3(-1.0f, 0.55f, 1.0f), 0.35f, 0, true), 0.12f, 0.01f, 70);
        body(Capsule("Post", Vec3(-0.2f, 1.0f, -0.1f), 0.3f, 2.0f, 0, true), 0.03f, 0.02f, 52);
        body(Capsule("Corner", Vec3(0.5f, 0.5f, 0.5f), 0.25f, 1.0f, 0, true), 0.01f, 0.04f, 44);

        auto fresh = [&] {
            return FreshLook(
                all.size(), [&](size_t i, size_t j) { return j >= tiles && i != j; },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 700; ++step) {
            for (const Bob& b : bobs) {
                // The first half of a round level at `lift`, out a little and back to the same
                // place; the second straight down to `sink` below the tops and up again.
                const int half = b.period / 2, phase = step % b.period;
                Vec3 p = b.start;
                if (phase < half) {
                    const int out = phase < half / 2 ? phase : half - phase;
                    p.x += 0.004f * float(out);
                    p.z -= 0.003f * float(out);
                    p.y += b.lift;
                } else {
                    const int down = phase - half, quarter = (b.period - half) / 2;
                    const float depth = (b.lift + b.sink) * float(down < quarter ? down : b.period - half - down) /
                                        float(quarter);
                    p.y += b.lift - depth;
                }
                b.t->SetPosition(p);
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, [&](size_t i) { return all[i]->gameObject().name(); },
                [&](size_t i) { return i >= tiles; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports) << "step " << step << (kept ? " kept tops" : " plain tops");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, 60);  // each sinks onto a top and rises off it every round
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    const std::vector<std::string> plain = run(false);
    EXPECT_EQ(run(true), plain);
    engine::PhysicsWorld::keptTops = true;
}

// Searchers walking through a field of tall boxes lying flat (some turned about y, one tilted),
// rising and sinking slowly so that they pass over the tops, beside the boxes at their heights,
// right through them and under them: every step's reports are what a fresh look gives, the
// same whether the kept measures answer beside the boxes or every such contact is measured.
TEST_F(ContactSearchTest, SearchersBesideAndInsideLevelBoxesFollowAFreshLook) {
    auto run = [&](bool beside) {
        engine::PhysicsWorld::besideTops = beside;
        std::vector<engine::Collider*> all;  // in creation order
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const int k = i * 6 + j;
                const float tall = 0.4f + 0.3f * float(k % 5);
                auto* b = Box(
                    "Block" + std::to_string(k),
                    Vec3(1.6f * float(i) - 4.0f, 0.2f * float(k % 3) + 0.5f * tall, 1.6f * float(j) - 4.0f),
                    Vec3(0.6f + 0.2f * float(k % 4), tall, 1.3f - 0.15f * float(k % 3)), 0, k % 4 == 1);
                if (k % 3 == 2)
                    b->transform().SetRotation(engine::AngleAxis(17.0f * float(k % 7), Vec3(0, 1, 0)));
                if (k == 20) b->transform().SetRotation(engine::AngleAxis(9.0f, Vec3(1, 0, 0)));
                all.push_back(b);
            }
        struct Walk {
            engine::Transform* t;
            Vec3 step;     // level, per step
            float middle;  // of the height it rises and sinks about
            float swing;   // how far up and down
            float rate;    // radians per step
        };
        std::vector<Walk> walks;
        auto body = [&](engine::Collider* c, Vec3 step, float middle, float swing, float rate) {
            c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            c->gameObject().AddComponent<OrderLog>();
            all.push_back(c);
            walks.push_back({&c->transform(), step, middle, swing, rate});
        };
        body(Sphere("Wide", Vec3(-3.3f, 0.5f, -2.9f), 1.3f, 0, true), Vec3(0.067f, 0, 0.021f), 0.1f, 1.4f,
             0.011f);
        body(Sphere("Small", Vec3(2.1f, 1.0f, -3.5f), 0.3f, 0, true), Vec3(-0.013f, 0, 0.041f), 0.9f, 1.2f,
             0.023f);
        body(Sphere("Exact", Vec3(0.7f, 0.4f, 0.8f), 0.5f, 0, true), Vec3(0.004f, 0, -0.0031f), 0.6f, 0.9f,
             0.007f);
        body(Capsule("Post", Vec3(-1.0f, 1.0f, 2.0f), 0.4f, 2.0f, 0, true), Vec3(0.031f, 0, -0.017f), 0.7f,
             1.8f, 0.013f);
        body(Capsule("Stub", Vec3(3.0f, 0.5f, 3.0f), 0.25f, 0.9f, 0, true), Vec3(-0.022f, 0, -0.045f), 0.5f,
             1.1f, 0.031f);
        auto* leaning = Capsule("Leaning", Vec3(-3.0f, 1.0f, 0.5f), 0.3f, 2.0f, 0, true);
        leaning->transform().SetRotation(engine::AngleAxis(14.0f, Vec3(0, 0, 1)));
        body(leaning, Vec3(0.019f, 0, 0.027f), 0.8f, 1.0f, 0.017f);

        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t i, size_t j) {
                    return all[i]->attachedRigidbody() || all[j]->attachedRigidbody();
                },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 900; ++step) {
            for (Walk& w : walks) {
                Vec3 p = w.t->position() + w.step;
                if (std::abs(p.x) > 4.8f) w.step.x = -w.step.x;
                if (std::abs(p.z) > 4.8f) w.step.z = -w.step.z;
                p.y = w.middle + w.swing * std::sin(w.rate * float(step));
                w.t->SetPosition(p);
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, [&](size_t i) { return all[i]->gameObject().name(); },
                [&](size_t i) { return i >= 36; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports) << "step " << step << (beside ? " beside" : " measured");
            if (reports != want.reports) break;
            const auto& stats = engine::PhysicsWorld::Get().LastStepStats();
            EXPECT_EQ(stats.triggerPairs, int(now.size())) << "step " << step;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, 300);  // in and out of many blocks
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    const std::vector<std::string> measured = run(false);
    EXPECT_EQ(run(true), measured);
    engine::PhysicsWorld::besideTops = true;
}

// A crowd of pairs nobody listens to, with a few heard ones among them, coming and going every
// step (and colliders switched off and on while touching): the heard ones hear what a fresh look
// gives, and every step's counts are the fresh look's (the touching pairs, and one event for
// each pair touching before or now, but none for a pair that lost a side), while the pair list
// is kept up by what changed alone.
TEST_F(ContactSearchTest, QuietCrowdsCountWhatAFreshLookFindsWhileTheHeardOnesHearIt) {
    std::mt19937 rng(271228);
    std::uniform_real_distribution<float> pos(-4.0f, 4.0f), unit(0.0f, 1.0f);
    std::vector<engine::Collider*> all;  // in creation order
    std::vector<bool> logs;
    std::vector<engine::SphereCollider*> moving;
    for (int i = 0; i < 30; ++i) {
        const bool heard = i % 7 == 3;
        engine::Collider* c = nullptr;
        if (i % 3 == 0) {
            auto* s = Sphere("Moving" + std::to_string(i), Vec3(pos(rng), 0.0f, pos(rng)),
                             0.3f + 0.5f * unit(rng), 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            moving.push_back(s);
            c = s;
        } else {
            c = Box("Still" + std::to_string(i), Vec3(pos(rng), 0.0f, pos(rng)),
                    Vec3(0.4f + 1.5f * unit(rng), 1.0f, 0.4f + 1.5f * unit(rng)));
            if (i % 4 == 0) c->transform().SetRotation(engine::AngleAxis(25.0f * float(i), Vec3(0, 1, 0)));
        }
        if (heard) c->gameObject().AddComponent<OrderLog>();
        all.push_back(c);
        logs.push_back(heard);
    }
    auto on = [&](size_t i) { return all[i]->enabled(); };
    auto fresh = [&] {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                return on(i) && on(j) && (all[i]->attachedRigidbody() || all[j]->attachedRigidbody());
            },
            [&](size_t i) { return all[i]->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i]->gameObject().name(); };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0;
    for (int step = 0; step < 200; ++step) {
        for (size_t k = 0; k < moving.size(); ++k) {
            Vec3 p = moving[k]->transform().position();
            p += Vec3(pos(rng), 0.0f, pos(rng)) * (k % 2 ? 0.04f : 0.12f);
            if (unit(rng) < 0.03f) p = Vec3(pos(rng), 0.0f, pos(rng));
            moving[k]->transform().SetPosition(glm::clamp(p, Vec3(-5.0f), Vec3(5.0f)));
        }
        // Now and then one is switched off (its pairs leave without an exit) or on again.
        std::vector<bool> offNow(all.size(), false);
        if (step % 9 == 4) {
            const size_t i = size_t(step / 9) % all.size();
            all[i]->SetEnabled(!all[i]->enabled());
            offNow[i] = !all[i]->enabled();
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, name, [&](size_t i) { return bool(logs[i]); },
            [&](const Key& k) { return offNow[k.first] || offNow[k.second]; });
        ASSERT_EQ(reports, want.reports) << "step " << step;
        const auto& stats = engine::PhysicsWorld::Get().LastStepStats();
        size_t events = 0;
        std::vector<Key> both;
        std::set_union(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(both));
        for (const Key& k : both) events += !(offNow[k.first] || offNow[k.second]);
        ASSERT_EQ(stats.triggerPairs, int(now.size())) << "step " << step;
        ASSERT_EQ(stats.collisionPairs, 0) << "step " << step;
        ASSERT_EQ(stats.events, int(events)) << "step " << step;
        changes += want.changes;
        before = now;
    }
    EXPECT_GT(changes, 150);  // the crowd really churns
}

// Capsules among still tiles and a ring of posts: one swinging about its lower end while it
// walks (that end hardly moves while the other sweeps through posts), one walking without
// turning (both ends move alike), and with `spin` one spinning about its middle (its ends move
// opposite ways, and now and then one end pokes into a post while the middle of its core
// stays outside). Every step's reports are what a fresh look gives, the same whether a list
// reads a core that moved both ends alike as one length or works out both.
class TurningCapsulesTest : public ContactSearchTest {
protected:
    // The reports of 800 steps with the posts `ring` from the middle; each step's checked.
    std::vector<std::string> Run(float ring, bool spinning, bool alike, int minChanges) {
        engine::PhysicsWorld::coreMoveAlike = alike;
        std::vector<engine::Collider*> all;  // in creation order
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const int k = i * 6 + j;
                auto* b = Box("Tile" + std::to_string(k), Vec3(float(i) - 2.5f, -0.5f, float(j) - 2.5f),
                              Vec3(1.0f));
                if (k % 5 == 2) b->transform().SetRotation(engine::AngleAxis(25.0f, Vec3(0, 1, 0)));
                all.push_back(b);
            }
        for (int k = 0; k < 8; ++k) {
            const float a = 0.785398f * float(k);
            auto* post = Box("Post" + std::to_string(k), Vec3(ring * std::cos(a), 1.2f, ring * std::sin(a)),
                             Vec3(0.3f, 2.4f, 0.3f));
            if (k % 3 == 1) post->transform().SetRotation(engine::AngleAxis(15.0f * float(k), Vec3(0, 1, 0)));
            all.push_back(post);
        }
        const size_t still = all.size();
        auto body = [&](engine::CapsuleCollider* c) {
            c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            c->gameObject().AddComponent<OrderLog>();
            all.push_back(c);
            return c;
        };
        // Its object stands at the lower end: the core reaches from there up 1.5 units.
        auto* swing = body(Capsule("Swing", Vec3(0.0f, 0.26f, 0.0f), 0.25f, 2.0f, 0, true));
        swing->SetCenter(Vec3(0.0f, 1.0f, 0.0f));
        auto* spin = spinning ? body(Capsule("Spin", Vec3(-1.0f, 1.0f, 1.0f), 0.2f, 2.4f, 0, true)) : nullptr;
        auto* walk = body(Capsule("Walk", Vec3(1.0f, 1.0f, -1.5f), 0.3f, 2.0f, 0, true));

        auto fresh = [&] {
            return FreshLook(
                all.size(), [&](size_t, size_t j) { return j >= still; },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 800; ++step) {
            const float t = float(step);
            // Leaning out up to 70 degrees and round, its lower end on a slow small circle.
            swing->transform().SetPosition(
                Vec3(0.3f * std::cos(0.004f * t), 0.26f, 0.3f * std::sin(0.004f * t)));
            swing->transform().SetRotation(engine::AngleAxis(1.3f * t, Vec3(0, 1, 0)) *
                                           engine::AngleAxis(70.0f * std::sin(0.013f * t), Vec3(0, 0, 1)));
            if (spin) {
                spin->transform().SetPosition(Vec3(-1.0f + 0.8f * std::sin(0.01f * t), 1.0f, 1.0f));
                spin->transform().SetRotation(engine::AngleAxis(2.1f * t, Vec3(1, 0, 0)));
            }
            walk->transform().SetPosition(Vec3(1.0f - 0.011f * float(step % 300), 1.0f + 0.0003f * t, -1.5f));
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, [&](size_t i) { return all[i]->gameObject().name(); },
                [&](size_t i) { return i >= still; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports) << "step " << step << (alike ? " one length" : " both lengths");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, minChanges);  // the turning ends really meet the posts
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        engine::PhysicsWorld::coreMoveAlike = true;
        return everything;
    }
};

TEST_F(TurningCapsulesTest, TurningCapsulesFollowAFreshLookWhateverEndMovesTheMost) {
    const std::vector<std::string> both = Run(1.4f, false, false, 30);
    EXPECT_EQ(Run(1.4f, false, true, 30), both);
}

// A core end pokes into a post while the middle of the core stays outside: the two touch.
TEST_F(TurningCapsulesTest, CapsuleSpinningAboutItsMiddleAmongPostsFollowsAFreshLook) {
    const std::vector<std::string> both = Run(2.2f, true, false, 60);
    EXPECT_EQ(Run(2.2f, true, true, 60), both);
}

// A trigger searcher keeping its list over a floor while objects' layers change: now and then
// another object's (the list's layer stands), now and then its own, to a layer held apart
// from the floor's and back: every step's reports are what a fresh look gives, the same
// whether the list takes its layer from the layer stamp or looks it up every step.
TEST_F(ContactSearchTest, KeptListsFollowTheirSearchersLayerWhileOtherLayersChange) {
    constexpr int kApart = 9;
    engine::Physics::IgnoreLayerCollision(0, kApart, true);
    auto run = [&](bool stamps) {
        engine::PhysicsWorld::layerStamps = stamps;
        std::vector<engine::Collider*> all;  // in creation order
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                all.push_back(Box("Tile" + std::to_string(i * 6 + j),
                                  Vec3(float(i) - 2.5f, -0.5f, float(j) - 2.5f), Vec3(1.0f)));
        auto* seeker = Sphere("Seeker", Vec3(0.0f, 0.1f, 0.0f), 0.9f, 0, true);
        seeker->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        seeker->gameObject().AddComponent<OrderLog>();
        all.push_back(seeker);
        engine::GameObject* other = Object("Other", Vec3(10.0f, 0.0f, 0.0f));
        const size_t still = all.size() - 1;

        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t, size_t j) { return j >= still && seeker->gameObject().layer() != kApart; },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 400; ++step) {
            const float t = float(step);
            seeker->transform().SetPosition(Vec3(1.8f * std::cos(0.02f * t), 0.1f, 1.8f * std::sin(0.02f * t)));
            if (step % 7 == 3) other->SetLayer(other->layer() == 3 ? 4 : 3);
            if (step % 37 == 20) seeker->gameObject().SetLayer(kApart);
            if (step % 37 == 31) seeker->gameObject().SetLayer(0);
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, [&](size_t i) { return all[i]->gameObject().name(); },
                [&](size_t i) { return i >= still; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports) << "step " << step << (stamps ? " by stamp" : " looked up");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, 60);  // the layer switches come and go with the touches
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        engine::DestroyImmediate(other);
        Step();
        return everything;
    };
    const std::vector<std::string> lookedUp = run(false);
    EXPECT_EQ(run(true), lookedUp);
    engine::PhysicsWorld::layerStamps = true;
    engine::Physics::IgnoreLayerCollision(0, kApart, false);
}

// Searchers keeping lists of the tiles they walk over become triggers and solids again, each on
// a beat of its own (a kinematic ball and capsule, and a mover's sphere child): every step's
// trigger reports are what a fresh look gives, the touches that stand through a switch ending
// or beginning with it.
TEST_F(ContactSearchTest, KeptListsFollowTheirSearchersTriggerFlagAsItSwitches) {
    struct Thing {
        engine::Collider* c;
        int body;   // what it moves with, -1: still
        int every;  // steps between its trigger switches, 0: never
        int first;  // the step of its first
    };
    std::vector<Thing> all;  // in creation order
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            all.push_back({Box("Tile" + std::to_string(i * 7 + j),
                               Vec3(float(i) - 3.0f, -0.5f, float(j) - 3.0f), Vec3(1.0f)),
                           -1, 0, 0});
    const size_t tiles = all.size();
    auto body = [&](engine::Collider* c, int every, int first) {
        c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        c->gameObject().AddComponent<OrderLog>();
        all.push_back({c, int(all.size()), every, first});
        return c;
    };
    auto* ball = body(Sphere("Ball", Vec3(1.8f, 0.55f, 0.0f), 0.6f, 0, true), 23, 11);
    auto* pill = body(Capsule("Pill", Vec3(0.0f, 0.97f, 1.5f), 0.4f, 2.0f, 0, true), 17, 40);
    body(Sphere("Still", Vec3(-1.2f, 0.3f, -1.2f), 0.7f, 0, true), 9, 5);
    auto* hero = Mover("Hero", Vec3(-2.0f, 0.0f, 2.0f), 0);
    all.push_back({hero, int(all.size()), 0, 0});
    auto* collector = Sphere("Collector", Vec3(0.0f), 1.3f, 0, true);
    collector->transform().SetParent(&hero->transform(), false);
    collector->gameObject().AddComponent<OrderLog>();
    all.push_back({collector, all.back().body, 29, 3});

    auto fresh = [&] {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                if (j < tiles || all[i].body == all[j].body) return false;
                return all[i].c->isTrigger() || all[j].c->isTrigger();
            },
            [&](size_t i) { return all[i].c->WorldShape(); });
    };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0, switchedInTouch = 0;
    for (int step = 0; step < 400; ++step) {
        const float t = float(step);
        ball->transform().SetPosition(Vec3(1.8f * std::cos(0.03f * t), 0.55f, 1.8f * std::sin(0.03f * t)));
        pill->transform().SetPosition(Vec3(1.5f * std::sin(0.02f * t), 0.97f, 1.5f * std::cos(0.02f * t)));
        hero->Move(Vec3(0.05f * std::cos(0.02f * t), -0.02f, 0.05f * std::sin(0.02f * t)));
        for (size_t k = tiles; k < all.size(); ++k) {
            const Thing& s = all[k];
            if (s.every == 0 || step < s.first || (step - s.first) % s.every != 0) continue;
            for (const Key& key : before) switchedInTouch += key.first < tiles && key.second == k;
            s.c->SetIsTrigger(!s.c->isTrigger());
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, [&](size_t i) { return all[i].c->gameObject().name(); },
            [&](size_t i) { return all[i].c->gameObject().GetComponent<OrderLog>() != nullptr; },
            [](const Key&) { return false; });
        changes += want.changes;
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    EXPECT_GT(changes, 100);
    EXPECT_GT(switchedInTouch, 20);  // switches end touches that stand, not only far ones
    gSink = nullptr;
}

// Shots and a mover crossing open air between still boxes: two shots touching each other fly
// together and now and then stand still together while the rest move (their pair carried,
// with every other moving one changed), boxes are put into the way, shots go and new ones come
// in their places, the mover shrinks to nothing and back. Every step's reports are what a
// fresh look gives.
TEST_F(ContactSearchTest, OpenAirSearchesFollowAFreshLookThroughStandsJumpsAndNewcomers) {
    std::mt19937 rng(1604);
    std::uniform_real_distribution<float> pos(-8.0f, 8.0f), unit(0.0f, 1.0f);
    struct Entry {
        engine::Collider* collider;
        int body;  // colliders of one body never touch
        engine::CharacterController* mover;
    };
    std::vector<Entry> all;  // in creation order; a destroyed one is null
    int bodies = 0;
    for (int i = 0; i < 10; ++i) {
        auto* b = Box("Still" + std::to_string(i), Vec3(pos(rng), 0.2f + unit(rng), pos(rng)),
                      Vec3(0.2f + 1.2f * unit(rng), 0.3f + unit(rng), 0.2f + 1.2f * unit(rng)));
        if (i % 3 == 0) b->transform().SetRotation(engine::AngleAxis(30.0f * float(i), Vec3(0, 1, 0)));
        b->gameObject().AddComponent<OrderLog>();
        all.push_back({b, bodies++, nullptr});
    }
    struct Flight {
        engine::Transform* t;
        Vec3 velocity;
    };
    std::vector<Flight> flights;
    auto shot = [&](const std::string& name, Vec3 at) {
        auto* s = Sphere(name, at, 0.2f + 0.3f * unit(rng), 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        s->gameObject().AddComponent<OrderLog>();
        all.push_back({s, bodies, nullptr});
        if (all.size() % 4 == 0) {  // a second sphere on a child, of the same body
            auto* child = engine::GameObject::Create(name + "Child", &s->transform());
            child->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.5f));
            auto* c = child->AddComponent<engine::SphereCollider>();
            c->SetRadius(0.3f);
            c->SetIsTrigger(true);
            child->AddComponent<OrderLog>();
            all.push_back({c, bodies, nullptr});
        }
        ++bodies;
        const float speed = 0.03f + 0.4f * unit(rng) * unit(rng), heading = 6.2831853f * unit(rng);
        flights.push_back({&s->transform(), Vec3(std::cos(heading), 0.0f, std::sin(heading)) * speed});
    };
    for (int i = 0; i < 12; ++i) shot("Shot" + std::to_string(i), Vec3(pos(rng), 0.4f + unit(rng), pos(rng)));
    // Two that touch each other high above the boxes, flying together and now and then
    // standing still together.
    shot("PairA", Vec3(0.0f, 4.0f, 0.0f));
    shot("PairB", Vec3(0.3f, 4.0f, 0.0f));
    flights.back().velocity = flights[flights.size() - 2].velocity;
    auto* m = Mover("Walker", Vec3(pos(rng), -0.5f, pos(rng)));
    m->gameObject().AddComponent<OrderLog>();
    all.push_back({m, bodies++, m});
    flights.push_back({&m->transform(), Vec3(0.05f, 0.0f, 0.03f)});

    auto fresh = [&] {
        auto out = [&](const Entry& e) { return !e.collider || (e.mover && e.mover->IsEmpty()); };
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) {
                const Entry &a = all[i], &b = all[j];
                if (out(a) || out(b) || a.body == b.body) return false;
                const bool body =
                    a.collider->attachedRigidbody() || b.collider->attachedRigidbody() || a.mover || b.mover;
                return body && (a.collider->isTrigger() || b.collider->isTrigger());
            },
            [&](size_t i) { return all[i].collider->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i].collider->gameObject().name(); };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0;
    for (int step = 0; step < 200; ++step) {
        for (size_t k = 0; k < flights.size(); ++k) {
            engine::Transform* t = flights[k].t;
            if (!t) continue;
            const bool pair = t->gameObject().name().rfind("Pair", 0) == 0;
            if (pair && (step / 25) % 2 == 0) continue;  // standing: their pair carried
            Vec3 p = t->position() + flights[k].velocity;
            if (std::abs(p.x) > 9.0f) flights[k].velocity.x = -flights[k].velocity.x;
            if (std::abs(p.z) > 9.0f) flights[k].velocity.z = -flights[k].velocity.z;
            if (step % 45 == 44 && k % 5 == 1) p = Vec3(pos(rng), p.y, pos(rng));  // a jump
            t->SetPosition(p);
        }
        // A still box put into the way, a little ahead of a shot, while the two fly (the
        // open air they knew before they stood still stays known while they stand).
        if (step % 50 == 30) {
            const size_t k = size_t(step / 10) % 12;
            if (flights[k].t)
                all[size_t(step / 10) % 10].collider->transform().SetPosition(flights[k].t->position() +
                                                                              flights[k].velocity * 5.0f);
        }
        m->transform().SetLocalScale(Vec3((step / 13) % 4 == 3 ? 0.0f : 1.0f));
        if (step % 35 == 20) {  // a shot goes, and a new one takes its place in the world
            const size_t k = size_t(step / 35) % 12;
            if (flights[k].t) {
                engine::GameObject* gone = &flights[k].t->gameObject();
                int body = -1;
                for (Entry& e : all)
                    if (e.collider && &e.collider->transform() == flights[k].t) body = e.body;
                for (Entry& e : all)
                    if (e.body == body) e.collider = nullptr;
                flights[k].t = nullptr;
                engine::DestroyImmediate(gone);
            }
            shot("Late" + std::to_string(step), Vec3(pos(rng), 0.4f + unit(rng), pos(rng)));
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, name, [](size_t) { return true; },
            [&](const Key& k) { return !all[k.first].collider || !all[k.second].collider; });
        changes += want.changes;
        EXPECT_EQ(reports, want.reports) << "step " << step;
        if (reports != want.reports) break;
        before = now;
    }
    EXPECT_GT(changes, 40);  // the walk really meets and leaves the boxes and each other
}

// Kept lists tell a standing touch's report from what each contact keeps of its pair and of
// whether its partner has collision handlers. Handlers come while touches stand (on tiles under
// the walkers, on a walker, on a tile nobody stands on yet): after every step each list in use
// tells its pairs and its partners' handlers as they are, and a touch heard on a tile is
// reported as measured from where both sides stand now.
TEST_F(ContactSearchTest, KeptListsTellTheirTouchesHeardOrNotAsHandlersCome) {
    struct Heard : engine::Component {
        std::vector<engine::Collider*> others;
        std::vector<engine::Vec3> points;
        void OnCollisionStay(const engine::Collision& c) override {
            others.push_back(c.collider);
            points.push_back(c.point);
        }
    };
    std::vector<engine::BoxCollider*> tiles;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const int k = i * 8 + j;
            auto* b = Box("Tile" + std::to_string(k), Vec3(float(i) - 3.5f, k % 6 == 1 ? -0.46f : -0.5f, float(j) - 3.5f),
                          Vec3(1.0f));
            if (k % 9 == 4) b->transform().SetRotation(engine::AngleAxis(20.0f, Vec3(0, 1, 0)));
            tiles.push_back(b);
        }
    auto* walker = Mover("Walker", Vec3(-1.0f, 0.0f, 0.5f), 0);
    auto* other = Mover("Other", Vec3(1.5f, 0.0f, -1.0f), 0);
    auto* collector = Sphere("Collector", Vec3(0.0f), 1.3f, 0, true);
    collector->transform().SetParent(&walker->transform(), false);
    collector->gameObject().AddComponent<OrderLog>();
    // The tile under `m` now.
    auto under = [&](engine::CharacterController* m) {
        const Vec3 p = m->transform().position();
        const int i = std::clamp(int(std::lround(p.x + 3.5f)), 0, 7), j = std::clamp(int(std::lround(p.z + 3.5f)), 0, 7);
        return tiles[size_t(i * 8 + j)];
    };
    std::vector<Heard*> heard;
    size_t mostSolids = 0, tileStays = 0;
    for (int step = 0; step < 600; ++step) {
        const float t = float(step);
        walker->Move(Vec3(0.05f * std::cos(0.02f * t), -0.02f, 0.05f * std::sin(0.02f * t)));
        other->Move(Vec3(0.03f * std::sin(0.013f * t), -0.02f, -0.04f * std::cos(0.017f * t)));
        if (step % 90 == 45) heard.push_back(under(step % 180 == 45 ? walker : other)->gameObject().AddComponent<Heard>());
        if (step == 300) heard.push_back(walker->gameObject().AddComponent<Heard>());
        if (step == 400) heard.push_back(tiles[63]->gameObject().AddComponent<Heard>());
        for (Heard* h : heard) {
            h->others.clear();
            h->points.clear();
        }
        Step();
        size_t solids = 0;
        ASSERT_TRUE(World().KeptListsTellTheirPairs(&solids)) << "step " << step;
        mostSolids = std::max(mostSolids, solids);
        for (Heard* h : heard) {
            const auto* self = h->gameObject().GetComponent<engine::Collider>();
            if (!self || h->gameObject().GetComponent<engine::CharacterController>()) continue;
            for (size_t k = 0; k < h->others.size(); ++k) {
                // The tile is the older side: it hears the point on the mover as the general
                // shape test measures it now.
                const engine::geom::Shape* s = World().PlacedShape(*self);
                const engine::geom::Shape* m = World().PlacedShape(*h->others[k]);
                ASSERT_TRUE(s && m);
                engine::geom::Separation sep;
                const auto* mover = h->others[k]->gameObject().GetComponent<engine::CharacterController>();
                ASSERT_TRUE(mover);
                ASSERT_TRUE(engine::geom::Touching(*s, *m, double(mover->skinWidth() + 0.01f), sep)) << "step " << step;
                EXPECT_EQ(h->points[k], Vec3(sep.point)) << "step " << step;
                ++tileStays;
            }
        }
    }
    EXPECT_GT(mostSolids, 1u);  // the walkers stand on tiles throughout
    EXPECT_GT(tileStays, 0u);   // and some of those tiles are heard
}

// A moving pair whose kind changes while it touches (one side made a trigger or a solid
// again) ends as one kind and begins as the other in that step, never stays: the sweep's
// reports are taken where the pair of the same two colliders stood the step before only
// when it is of the same kind too.
TEST_F(ContactSearchTest, MovingPairsThatChangeKindEndAndBeginWhileTheyTouch) {
    struct Case {
        const char* name;
        float distance;  // from the walker's axis at its middle's height
        int flipEvery;   // steps between trigger switches, 0: never
    };
    const Case cases[] = {
        {"EveryStep", 0.6f, 1}, {"EveryOther", 0.6f, 2}, {"EveryThird", 0.7f, 3},
        {"Never", 0.6f, 0},     {"FarEveryStep", 4.0f, 1},
    };
    // The balls first, so that each is the older side of its pair with the walker (the side
    // the sweep keeps the last place of the pair by).
    std::vector<engine::SphereCollider*> balls;
    std::vector<testsupport::ContactLog*> logs;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const float angle = 1.2f * float(k);
        auto* s = Sphere(cases[k].name,
                         Vec3(cases[k].distance * std::cos(angle), 1.0f, cases[k].distance * std::sin(angle)),
                         0.3f, 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        logs.push_back(s->gameObject().AddComponent<testsupport::ContactLog>());
        balls.push_back(s);
    }
    auto* walker = Mover("Walker", Vec3(0.0f));
    auto* walkerLog = walker->gameObject().AddComponent<testsupport::ContactLog>();
    auto trigger = [&](size_t k, int step) {
        return cases[k].flipEvery == 0 || (step / cases[k].flipEvery) % 2 == 0;
    };
    for (int step = 0; step < 14; ++step) {
        for (size_t k = 0; k < balls.size(); ++k) {
            balls[k]->SetIsTrigger(trigger(k, step));
            // A small move too, so that every ball is looked at again each step.
            balls[k]->transform().SetPosition(balls[k]->transform().position() + Vec3(0.0f, 0.001f, 0.0f));
        }
        Step();
        std::vector<std::string> walkerWant;
        for (size_t k = 0; k < balls.size(); ++k) {
            SCOPED_TRACE(std::string(cases[k].name) + " step " + std::to_string(step));
            std::vector<std::string> want;
            if (cases[k].distance < 1.0f) {
                auto line = [](bool trig, const char* phase) {
                    const std::string p = phase;
                    if (trig) return p;
                    return p == "enter" ? std::string("center") : "c" + p;
                };
                const bool now = trigger(k, step);
                if (step == 0) {
                    want.push_back(line(now, "enter"));
                } else if (now == trigger(k, step - 1)) {
                    want.push_back(line(now, "stay"));
                } else {
                    want.push_back(line(!now, "exit"));
                    want.push_back(line(now, "enter"));
                }
            }
            std::vector<std::string> got = logs[k]->Take();
            for (std::string& w : want) {
                walkerWant.push_back(w + ":" + cases[k].name);
                w += ":Walker";
            }
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want);
        }
        std::vector<std::string> walkerGot = walkerLog->Take();
        std::sort(walkerGot.begin(), walkerGot.end());
        std::sort(walkerWant.begin(), walkerWant.end());
        EXPECT_EQ(walkerGot, walkerWant) << "step " << step;
    }
}

// Rows of trigger shots along x, the shots of each row reaching a different number of the
// next ones (from one to past eight, across the sweep's groups of four boxes at a time), the
// rows side by side along z so that the boxes met along x mix rows that touch and rows that do
// not; every shot bobs in y and z by about its reach, so that the neighbours it touches come
// and go at every place of a run. Every step's reports are what a fresh look gives.
TEST_F(ContactSearchTest, RowsOfShotsReachingManyAlongXFollowAFreshLook) {
    std::mt19937 rng(4096);
    std::uniform_real_distribution<float> bob(-0.35f, 0.35f), unit(0.0f, 1.0f);
    const int reaches[] = {1, 3, 4, 5, 7, 8, 9};  // how many of the next shots one reaches
    const float radius = 0.5f;
    std::vector<engine::SphereCollider*> all;
    std::vector<Vec3> home;
    for (size_t r = 0; r < std::size(reaches); ++r) {
        const float spacing = 2.0f * radius / (float(reaches[r]) + 0.5f);
        for (int k = 0; k < 13; ++k) {  // 13: a row's last ones stand past its last four
            const Vec3 at(float(k) * spacing + 0.003f * float(r), 0.0f, 1.2f * float(r));
            auto* s = Sphere("Row" + std::to_string(r) + "_" + std::to_string(k), at, radius, 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            s->gameObject().AddComponent<OrderLog>();
            all.push_back(s);
            home.push_back(at);
        }
    }
    auto fresh = [&] {
        return FreshLook(
            all.size(), [](size_t, size_t) { return true; }, [&](size_t i) { return all[i]->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i]->gameObject().name(); };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    int changes = 0;
    size_t most = 0;
    for (int step = 0; step < 80; ++step) {
        for (size_t k = 0; k < all.size(); ++k) {
            if (step % 10 >= 7 && k % 3 != 0) continue;  // for a while most stand: their pairs carry
            const float dy = unit(rng) < 0.5f ? 0.0f : bob(rng), dz = unit(rng) < 0.5f ? 0.0f : bob(rng);
            all[k]->transform().SetPosition(home[k] + Vec3(0.0f, 2.0f * dy, 2.0f * dz));
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(before, now, name);
        changes += want.changes;
        most = std::max(most, now.size());
        ASSERT_EQ(reports, want.reports) << "step " << step;
        before = now;
    }
    EXPECT_GT(changes, 1000);
    EXPECT_GT(most, 150u);
}

// Bodies and movers with several colliders each, all crowding one small floor: a mover with a
// trigger sphere on a child (as a hero carries its collector), kinematic bodies of a trigger
// sphere and children reaching over it, dynamic bodies of solid spheres, kinematic solid
// spheres (two of which never pair), on layers two of which ignore each other, some standing
// for a while. The sweep's boxes of one body meet all the time. It passes over those four
// boxes at a time by their attachments' keys: every report, and every measure of a touch
// of solids, to the bit, is what the sweep that asks pair by pair gives, and no report is of
// one body's two colliders.
TEST_F(ContactSearchTest, OneBodysCollidersPassedOverFourAtATimeReportWhatPairByPairGives) {
    struct Trace : engine::Component {
        int body = -1;
        void Put(const char* phase, const engine::Collider& other) {
            if (!gSink) return;
            gSink->push_back(std::string(phase) + ":" + gameObject().name() + ">" +
                             other.gameObject().name());
        }
        void Measured(const char* phase, const engine::Collision& c) {
            if (!gSink) return;
            std::ostringstream out;
            out << phase << ':' << gameObject().name() << '>' << c.gameObject()->name() << ' ';
            testsupport::Bits(out, engine::geom::DVec3(c.point));
            testsupport::Bits(out, engine::geom::DVec3(c.normal));
            testsupport::Bits(out, double(c.separation));
            gSink->push_back(out.str());
        }
        void OnTriggerEnter(engine::Collider& other) override { Put("enter", other); }
        void OnTriggerStay(engine::Collider& other) override { Put("stay", other); }
        void OnTriggerExit(engine::Collider& other) override { Put("exit", other); }
        void OnCollisionEnter(const engine::Collision& c) override { Measured("center", c); }
        void OnCollisionStay(const engine::Collision& c) override { Measured("cstay", c); }
        void OnCollisionExit(const engine::Collision& c) override { Put("cexit", *c.collider); }
    };
    engine::Physics::IgnoreLayerCollision(8, 9, true);
    struct Run {
        std::vector<std::string> reports;
        int sameBody = 0;  // reports of two colliders of one body
        int triggers = 0;  // trigger enters
        int solids = 0;    // touches of solids measured
    };
    auto run = [&](bool keys) {
        engine::PhysicsWorld::sweepBodyKeys = keys;
        std::mt19937 rng(4141);
        std::uniform_real_distribution<float> pos(-3.0f, 3.0f), unit(0.0f, 1.0f);
        std::vector<engine::Transform*> roots;
        std::vector<engine::GameObject*> made;
        int bodies = 0;
        auto trace = [&](engine::GameObject& go, int body) {
            go.AddComponent<Trace>()->body = body;
            made.push_back(&go);
        };
        auto child = [&](engine::GameObject& parent, const std::string& name, const Vec3& at) {
            engine::GameObject* c = engine::GameObject::Create(name, &parent.transform());
            c->transform().SetLocalPosition(at);
            c->SetLayer(parent.layer());
            return c;
        };
        for (int i = 0; i < 30; ++i) {
            const std::string name = "Body" + std::to_string(i);
            const Vec3 at(pos(rng), 0.3f * pos(rng), 0.5f * pos(rng));
            const int layer = i % 5 == 1 ? 8 : (i % 5 == 2 ? 9 : 0);
            switch (i % 6) {
                case 0: {  // a mover with a trigger sphere on a child
                    engine::CharacterController* m = Mover(name, at - Vec3(0, 1, 0), layer);
                    trace(m->gameObject(), bodies);
                    engine::GameObject* c = child(m->gameObject(), name + "Collector", Vec3(0, 1, 0));
                    auto* s = c->AddComponent<engine::SphereCollider>();
                    s->SetRadius(1.3f);
                    s->SetIsTrigger(true);
                    trace(*c, bodies);
                    roots.push_back(&m->transform());
                    break;
                }
                case 1:
                case 2: {  // a kinematic trigger sphere and children over it, trigger or solid
                    auto* s = Sphere(name, at, 0.4f + 0.4f * unit(rng), layer, true);
                    s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                    trace(s->gameObject(), bodies);
                    for (int k = 0; k < 1 + i % 3; ++k) {
                        engine::GameObject* c = child(s->gameObject(), name + "Part" + std::to_string(k),
                                                      Vec3(0.3f * float(k + 1), 0.1f, 0));
                        if (k % 2 == 0) {
                            auto* cs = c->AddComponent<engine::SphereCollider>();
                            cs->SetRadius(0.5f);
                            cs->SetIsTrigger(true);
                        } else {
                            c->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.6f));
                        }
                        trace(*c, bodies);
                    }
                    roots.push_back(&s->transform());
                    break;
                }
                case 3:
                case 4: {  // a dynamic body of solid spheres
                    auto* s = Sphere(name, at, 0.5f, layer);
                    s->gameObject().AddComponent<engine::Rigidbody>()->SetUseGravity(false);
                    trace(s->gameObject(), bodies);
                    engine::GameObject* c = child(s->gameObject(), name + "Part", Vec3(0.4f, 0, 0));
                    c->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
                    trace(*c, bodies);
                    roots.push_back(&s->transform());
                    break;
                }
                default: {  // a kinematic solid sphere: two of them never pair
                    auto* s = Sphere(name, at, 0.6f, layer);
                    s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                    trace(s->gameObject(), bodies);
                    roots.push_back(&s->transform());
                    break;
                }
            }
            ++bodies;
        }
        Run r;
        gSink = &r.reports;
        for (int step = 0; step < 120; ++step) {
            for (size_t k = 0; k < roots.size(); ++k) {
                if ((step / 10 + int(k)) % 5 == 0) continue;  // stands for a while
                Vec3 p = roots[k]->position() + Vec3(pos(rng), 0.2f * pos(rng), pos(rng)) * 0.06f;
                if (unit(rng) < 0.02f) p = Vec3(pos(rng), 0.3f * pos(rng), 0.5f * pos(rng));  // a jump
                p.x = std::clamp(p.x, -3.0f, 3.0f);
                p.z = std::clamp(p.z, -1.5f, 1.5f);
                roots[k]->SetPosition(p);
            }
            const size_t from = r.reports.size();
            Step();
            for (size_t k = from; k < r.reports.size(); ++k) {
                const std::string& line = r.reports[k];
                r.triggers += line.rfind("enter:", 0) == 0;
                r.solids += line.rfind("cstay:", 0) == 0 || line.rfind("center:", 0) == 0;
            }
        }
        // Two colliders of one body never touch: no report names both.
        std::map<std::string, int> bodyOf;
        for (engine::GameObject* go : made) bodyOf[go->name()] = go->GetComponent<Trace>()->body;
        for (const std::string& line : r.reports) {
            const size_t colon = line.find(':'), arrow = line.find('>'), space = line.find(' ');
            const std::string self = line.substr(colon + 1, arrow - colon - 1);
            const std::string other =
                line.substr(arrow + 1, space == std::string::npos ? space : space - arrow - 1);
            r.sameBody += bodyOf.at(self) == bodyOf.at(other);
        }
        gSink = nullptr;
        for (engine::Transform* t : roots) engine::Destroy(&t->gameObject());
        Step();
        engine::PhysicsWorld::sweepBodyKeys = true;
        return r;
    };
    const Run fast = run(true);
    const Run general = run(false);
    engine::Physics::IgnoreLayerCollision(8, 9, false);
    EXPECT_EQ(fast.sameBody, 0);
    EXPECT_EQ(general.sameBody, 0);
    ASSERT_EQ(fast.reports.size(), general.reports.size());
    for (size_t k = 0; k < fast.reports.size(); ++k)
        ASSERT_EQ(fast.reports[k], general.reports[k]) << "report " << k;
    EXPECT_GT(fast.triggers, 200);  // the crowd meets, and parts, all the time
    EXPECT_GT(fast.solids, 200);
}

// A crowd whose boxes meet in more pairs than the sweep holds at once (hundreds in a step)
// reports what a fresh look finds, in pair order, as a few do: the pairs met so far are tested
// on the way and the rest after them.
TEST_F(ContactSearchTest, CrowdsMeetingInHundredsOfPairsFollowAFreshLook) {
    std::mt19937 rng(27122026);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Crowd {
        int size;
        float spread;  // how far apart the balls start, units
    };
    const Crowd crowds[] = {{6, 2.0f}, {24, 0.6f}, {40, 1.2f}};
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE("crowd of " + std::to_string(crowd.size));
        std::vector<engine::SphereCollider*> all;
        for (int i = 0; i < crowd.size; ++i) {
            auto* s = Sphere("Ball" + std::to_string(crowd.size) + "_" + std::to_string(i),
                             Vec3(crowd.spread * (unit(rng) - 0.5f), 20.0f + crowd.spread * (unit(rng) - 0.5f),
                                  crowd.spread * (unit(rng) - 0.5f)),
                             0.3f + 0.3f * unit(rng), 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            s->gameObject().AddComponent<OrderLog>();
            all.push_back(s);
        }
        auto fresh = [&] {
            return FreshLook(
                all.size(), [](size_t, size_t) { return true; }, [&](size_t i) { return all[i]->WorldShape(); });
        };
        auto name = [&](size_t i) { return all[i]->gameObject().name(); };
        std::vector<std::string> reports;
        gSink = &reports;
        std::vector<Key> before;
        size_t most = 0;
        for (int step = 0; step < 12; ++step) {
            // Drifting apart and back together, each ball its own way.
            for (size_t k = 0; k < all.size(); ++k) {
                const float t = float(step) * 0.4f + float(k);
                const Vec3 p = all[k]->transform().position();
                all[k]->transform().SetPosition(p + 0.08f * Vec3(std::cos(t), std::sin(1.3f * t), std::sin(t)));
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            most = std::max(most, now.size());
            ASSERT_EQ(reports, ExpectedReports(before, now, name).reports) << "step " << step;
            before = now;
        }
        if (crowd.size == 40) {
            EXPECT_GT(most, 200u);  // more touching pairs than the sweep's room
        }
        gSink = nullptr;
        for (engine::SphereCollider* s : all) engine::Destroy(&s->gameObject());
        Step();
    }
}

// A pair's place in the list moves with every pair that enters or leaves before it in pair
// order: pairs that stand while many enter before them, and then leave, are found where they
// are now however far that is from where they entered; and so are those leaving near it.
TEST_F(ContactSearchTest, PairsLeavingFarFromWhereTheyEnteredFollowAFreshLook) {
    std::vector<engine::Collider*> all;  // in creation order: the zones are the older sides
    constexpr int kZones = 30;
    for (int i = 0; i < kZones; ++i)
        all.push_back(Box("Zone" + std::to_string(i), Vec3(3.0f * float(i), 0, 0), Vec3(1.0f)));
    auto ball = [&](const std::string& name, const Vec3& at) {
        auto* s = Sphere(name, at, 0.3f, 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        s->gameObject().AddComponent<OrderLog>();
        all.push_back(s);
        return s;
    };
    // Apart from each other wherever they are: in open air each its own place, in a zone two
    // of them on either side of its middle.
    auto away = [](size_t k) { return Vec3(3.0f * float(k), 10.0f, 0.0f); };
    auto inZone = [](int i, size_t k) { return Vec3(3.0f * float(i) + (k % 2 ? 0.4f : -0.4f), 0.0f, 0.0f); };
    // Three that stand in the last zones from the start; many that come into the first zones
    // one after another (two to a zone, the later ones leaving again), then the three leave.
    struct Visit {
        int zone, from, to;  // in the zone from step `from` up to `to`
    };
    const Visit stayers[] = {{kZones - 3, 0, 40}, {kZones - 2, 0, 44}, {kZones - 1, 0, 48}};
    std::vector<Visit> visits;
    for (int k = 0; k < 2 * (kZones - 3); ++k) visits.push_back({k / 2, 2 + k / 2, k % 2 ? 30 + k / 2 : 60});
    std::vector<std::pair<engine::SphereCollider*, Visit>> balls;
    for (const Visit& v : stayers)
        balls.push_back({ball("Stayer" + std::to_string(v.zone), away(balls.size())), v});
    for (size_t k = 0; k < visits.size(); ++k)
        balls.push_back({ball("Visitor" + std::to_string(k), away(balls.size())), visits[k]});

    auto fresh = [&] {
        return FreshLook(
            all.size(),
            [&](size_t i, size_t j) { return all[i]->attachedRigidbody() || all[j]->attachedRigidbody(); },
            [&](size_t i) { return all[i]->WorldShape(); });
    };
    auto name = [&](size_t i) { return all[i]->gameObject().name(); };
    std::vector<std::string> reports;
    gSink = &reports;
    std::vector<Key> before;
    size_t mostBeforeAStayer = 0;
    for (int step = 0; step < 64; ++step) {
        for (size_t k = 0; k < balls.size(); ++k) {
            const Visit& v = balls[k].second;
            const bool in = step >= v.from && step < v.to;
            balls[k].first->transform().SetPosition(
                in ? inZone(v.zone, k) + Vec3(0, 0.01f * float(step % 3), 0) : away(k));
        }
        reports.clear();
        Step();
        const std::vector<Key> now = fresh();
        const Expected want = ExpectedReports(
            before, now, name, [&](size_t i) { return i >= size_t(kZones); },
            [](const Key&) { return false; });
        ASSERT_EQ(reports, want.reports) << "step " << step;
        const Key firstStayer{size_t(kZones - 3), size_t(kZones)};
        mostBeforeAStayer = std::max(
            mostBeforeAStayer, size_t(std::lower_bound(now.begin(), now.end(), firstStayer) - now.begin()));
        before = now;
    }
    EXPECT_GT(mostBeforeAStayer, 40u);  // the stayers' places moved that far
}

// A layer switch looks at every pair again: two moving colliders that stand touching, neither
// changed, stay touching through a switch of layers they are not on, and end and begin again
// with a switch of their own.
TEST_F(ContactSearchTest, StandingMovingPairsHoldThroughALayerSwitchUnlessItIsTheirs) {
    struct Case {
        const char* name;
        int layerA, layerB;  // the switch: ignored for a few steps, then on again
        bool theirs;
    };
    const Case cases[] = {{"Unrelated", 20, 21, false}, {"Theirs", 8, 9, true}, {"OneOfTheirs", 8, 21, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = Sphere(std::string("A") + c.name, Vec3(0.0f, 30.0f, 0.0f), 0.5f, 8, true);
        a->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* b = Sphere(std::string("B") + c.name, Vec3(0.6f, 30.0f, 0.0f), 0.5f, 9, true);
        b->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* pairLog = a->gameObject().AddComponent<testsupport::ContactLog>();
        const std::string other = b->gameObject().name();
        Step();
        EXPECT_EQ(pairLog->Take(), std::vector<std::string>{"enter:" + other});
        Step();  // standing: neither changed since
        EXPECT_EQ(pairLog->Take(), std::vector<std::string>{"stay:" + other});
        engine::Physics::IgnoreLayerCollision(c.layerA, c.layerB, true);
        Step();
        EXPECT_EQ(pairLog->Take(), std::vector<std::string>{(c.theirs ? "exit:" : "stay:") + other});
        Step();
        EXPECT_EQ(pairLog->Take(), c.theirs ? std::vector<std::string>{} : std::vector<std::string>{"stay:" + other});
        engine::Physics::IgnoreLayerCollision(c.layerA, c.layerB, false);
        Step();
        EXPECT_EQ(pairLog->Take(), std::vector<std::string>{(c.theirs ? "enter:" : "stay:") + other});
        Step();
        EXPECT_EQ(pairLog->Take(), std::vector<std::string>{"stay:" + other});
        engine::Destroy(&a->gameObject());
        engine::Destroy(&b->gameObject());
        Step();
    }
}

// Movers walking over a floor of tiles, every third a trigger zone, each of them now and then
// shrunk to nothing for a step or two where it stands (every touch of it ends) and then back
// (every touch begins again), while the others walk on and begin touches of their own in the
// pool's places that frees: every step's trigger reports are what a fresh look gives, and the
// reports and pair counts of every step are the same whether a kept list takes a standing touch
// to lie where it was reported in the step before or looks at the place each time.
TEST_F(ContactSearchTest, StandingTouchesOfMoversShrunkAndBackFollowAFreshLook) {
    auto run = [&](bool places) {
        engine::PhysicsWorld::stillPlaces = places;
        std::vector<engine::Collider*> all;  // in creation order
        std::vector<bool> trigger;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const int k = i * 6 + j;
                all.push_back(Box("Tile" + std::to_string(k), Vec3(float(i) - 2.5f, -0.5f, float(j) - 2.5f),
                                  Vec3(1.0f), 0, k % 3 == 1));
                trigger.push_back(k % 3 == 1);
            }
        struct Walk {
            engine::CharacterController* mover;
            Vec3 step;
        };
        std::vector<Walk> walks;
        for (int k = 0; k < 4; ++k) {
            auto* m = Mover("Mover" + std::to_string(k),
                            Vec3(0.9f * float(k) - 1.6f, -0.02f, 1.3f - 0.8f * float(k)));
            m->gameObject().AddComponent<OrderLog>();
            all.push_back(m);
            trigger.push_back(false);
            walks.push_back({m, Vec3(0.013f + 0.004f * float(k), 0.0f, 0.009f - 0.005f * float(k))});
        }
        const size_t tiles = 36;
        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t i, size_t j) {
                    // Touches of triggers with a mover that is not shrunk (no two tiles meet).
                    if (j < tiles || !(trigger[i] || trigger[j])) return false;
                    return !walks[j - tiles].mover->IsEmpty() &&
                           (i < tiles || !walks[i - tiles].mover->IsEmpty());
                },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        auto name = [&](size_t i) { return all[i]->gameObject().name(); };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0, shrunk = 0, solids = 0;
        size_t placedSeen = 0;
        for (int step = 0; step < 400; ++step) {
            for (size_t k = 0; k < walks.size(); ++k) {
                Walk& w = walks[k];
                const bool gone = (step + 11 * int(k)) % 19 < (k % 2 ? 1 : 2);
                shrunk += gone;
                w.mover->transform().SetLocalScale(Vec3(gone ? 0.0f : 1.0f));
                if (gone) continue;  // shrunk where it stands, and back there
                Vec3 p = w.mover->transform().position() + w.step;
                if (std::abs(p.x) > 2.4f) w.step.x = -w.step.x;
                if (std::abs(p.z) > 2.4f) w.step.z = -w.step.z;
                w.mover->transform().SetPosition(p);
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, name, [&](size_t i) { return i >= tiles; }, [](const Key&) { return false; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports)
                << "step " << step << (places ? " places kept" : " places looked at");
            if (reports != want.reports) break;
            EXPECT_TRUE(World().KeptListsTellTheirPairs());
            size_t kept = 0;
            EXPECT_TRUE(World().KeptPlacesHold(&kept)) << "step " << step;
            placedSeen += kept;
            const auto& stats = World().LastStepStats();
            EXPECT_EQ(stats.triggerPairs, int(now.size())) << "step " << step;
            solids += stats.collisionPairs;
            everything.insert(everything.end(), reports.begin(), reports.end());
            everything.push_back(std::to_string(stats.triggerPairs) + "/" +
                                 std::to_string(stats.collisionPairs) + "/" + std::to_string(stats.events));
            before = now;
        }
        EXPECT_GT(changes, 150);  // touches end and begin, by the walks and by the shrinking
        EXPECT_GT(shrunk, 100);
        EXPECT_GT(solids, 1000);  // standing touches of solid tiles too
        if (places) {
            EXPECT_GT(placedSeen, size_t(1000));  // most standing touches are known placed
        }
        gSink = nullptr;
        for (engine::Collider* c : all) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    const std::vector<std::string> looked = run(false);
    EXPECT_EQ(run(true), looked);
    engine::PhysicsWorld::stillPlaces = true;
}

// A searcher in open air told inside its empty box from the sweep's box of it: whatever the
// numbers' size and rounding, a sweep box that the test lets through grows (by any contact
// offset up to the largest) into a search box inside the region; and a region with room to
// spare lets it through.
TEST(SweepBoxInOpenAirTest, LetsThroughOnlySweepBoxesWhoseSearchBoxesTheRegionHolds) {
    std::mt19937 rng(2812);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto inside = [](const engine::Aabb& outer, const engine::Aabb& inner) {
        for (int k = 0; k < 3; ++k)
            if (!(outer.min[k] <= inner.min[k] && inner.max[k] <= outer.max[k])) return false;
        return true;
    };
    // Each side of `box` moved out by `ulps` steps of its float (in for fewer than 0).
    auto nudged = [](engine::Aabb box, int ulps) {
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < std::abs(ulps); ++i) {
                const float out = ulps > 0 ? std::numeric_limits<float>::infinity()
                                           : -std::numeric_limits<float>::infinity();
                box.min[k] = std::nextafter(box.min[k], -out);
                box.max[k] = std::nextafter(box.max[k], out);
            }
        return box;
    };
    const struct {
        float scale;  // how far from the origin the boxes are
        float grow;   // the largest contact offset
    } cases[] = {{0.0f, 0.01f},    {1.0f, 0.01f},  {30.0f, 0.09f},
                 {3000.0f, 0.01f}, {2.0e6f, 0.5f}, {1.0e-3f, 0.0f}};
    for (const auto& tc : cases) {
        for (int walk = 0; walk < 400; ++walk) {
            const Vec3 centre = (Vec3(unit(rng), unit(rng), unit(rng)) * 2.0f - 1.0f) * tc.scale;
            const Vec3 half = Vec3(unit(rng), unit(rng), unit(rng)) * 0.6f + 0.01f;
            const engine::Aabb own{centre - half, centre + half};
            const engine::Aabb sweep = own.Inflated(tc.grow);
            for (const float offset : {0.0f, tc.grow * unit(rng), tc.grow}) {
                const engine::Aabb search = own.Inflated(offset + tc.grow);
                for (const int ulps : {-2, -1, 0, 1, 3}) {
                    // Regions hugging the search box or the sweep box grown once more.
                    for (const engine::Aabb& region :
                         {nudged(search, ulps), nudged(sweep.Inflated(tc.grow), ulps), nudged(sweep, ulps)}) {
                        if (engine::PhysicsWorld::SweepBoxStaysInside(region, sweep, tc.grow)) {
                            ASSERT_TRUE(inside(region, search))
                                << "scale " << tc.scale << " walk " << walk << " ulps " << ulps;
                        }
                    }
                }
            }
            // Room to spare: let through; and with one side alone hugging the search box, only
            // while that side holds it.
            const float room = 2.0f * tc.grow + 1.0e-5f * (tc.scale + 1.0f);
            const engine::Aabb roomy = own.Inflated(room);
            EXPECT_TRUE(engine::PhysicsWorld::SweepBoxStaysInside(roomy, sweep, tc.grow))
                << "scale " << tc.scale << " walk " << walk;
            const engine::Aabb search = own.Inflated(2.0f * tc.grow);
            for (int side = 0; side < 6; ++side)
                for (const int ulps : {-1, 0, 2}) {
                    engine::Aabb region = roomy;
                    float& at = side < 3 ? region.min[side] : region.max[side - 3];
                    at = side < 3 ? search.min[side] : search.max[side - 3];
                    for (int i = 0; i < std::abs(ulps); ++i)
                        at = std::nextafter(at, (side < 3) == (ulps > 0)
                                                    ? -std::numeric_limits<float>::infinity()
                                                    : std::numeric_limits<float>::infinity());
                    if (engine::PhysicsWorld::SweepBoxStaysInside(region, sweep, tc.grow)) {
                        ASSERT_TRUE(inside(region, search)) << "scale " << tc.scale << " walk " << walk
                                                            << " side " << side << " ulps " << ulps;
                    }
                }
        }
    }
    // A region that holds no number, or an inside-out one, holds nothing.
    const engine::Aabb sweep{Vec3(-1.0f), Vec3(1.0f)};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const engine::Aabb& region :
         {engine::Aabb{Vec3(-5.0f, nan, -5.0f), Vec3(5.0f)}, engine::Aabb{Vec3(5.0f), Vec3(-5.0f)}})
        EXPECT_FALSE(engine::PhysicsWorld::SweepBoxStaysInside(region, sweep, 0.01f));
}

// Writes every collision report of its object into the shared sink, in delivery order.
struct CollisionOrderLog : engine::Component {
    void Put(const char* phase, const engine::Collision& c) {
        if (gSink)
            gSink->push_back(std::string(phase) + ":" + gameObject().name() + ">" +
                             c.collider->gameObject().name());
    }
    void OnCollisionEnter(const engine::Collision& c) override { Put("enter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Put("stay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Put("exit", c); }
};

// Shots and a floating mover in open air, near the origin and far from it, told inside their
// empty boxes from the sweep's boxes of them or from their own: every step's reports are what
// a fresh look gives, and the same both ways, while still boxes are put into their way, shots
// jump, go and come (taking the slots of those gone), and the mover's skin grows.
TEST_F(ContactSearchTest, OpenAirToldFromTheSweepFollowsAFreshLookNearAndFar) {
    auto run = [&](bool bySweep, Vec3 origin) {
        engine::PhysicsWorld::emptyBySweep = bySweep;
        std::mt19937 rng(3112);
        std::uniform_real_distribution<float> pos(-8.0f, 8.0f), unit(0.0f, 1.0f);
        std::vector<engine::Collider*> all;  // in creation order; a destroyed one is null
        for (int i = 0; i < 10; ++i) {
            auto* b = Box("Still" + std::to_string(i), origin + Vec3(pos(rng), 0.2f + unit(rng), pos(rng)),
                          Vec3(0.2f + 1.2f * unit(rng), 0.3f + unit(rng), 0.2f + 1.2f * unit(rng)));
            if (i % 3 == 0) b->transform().SetRotation(engine::AngleAxis(30.0f * float(i), Vec3(0, 1, 0)));
            b->gameObject().AddComponent<OrderLog>();
            b->gameObject().AddComponent<CollisionOrderLog>();
            all.push_back(b);
        }
        std::vector<std::pair<engine::Transform*, Vec3>> flights;
        auto shot = [&](const std::string& name) {
            auto* s = Sphere(name, origin + Vec3(pos(rng), 0.4f + unit(rng), pos(rng)),
                             0.2f + 0.3f * unit(rng), 0, true);
            s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            s->gameObject().AddComponent<OrderLog>();
            all.push_back(s);
            const float speed = 0.03f + 0.4f * unit(rng) * unit(rng), heading = 6.2831853f * unit(rng);
            flights.push_back({&s->transform(), Vec3(std::cos(heading), 0.0f, std::sin(heading)) * speed});
        };
        for (int i = 0; i < 12; ++i) shot("Shot" + std::to_string(i));
        auto* m = Mover("Floater", origin + Vec3(pos(rng), 0.3f, pos(rng)));
        m->gameObject().AddComponent<OrderLog>();
        m->gameObject().AddComponent<CollisionOrderLog>();
        all.push_back(m);
        flights.push_back({&m->transform(), Vec3(0.04f, 0.0f, -0.03f)});
        auto fresh = [&] {
            return FreshLook(
                all.size(),
                [&](size_t i, size_t j) {
                    if (!all[i] || !all[j]) return false;
                    return all[i]->attachedRigidbody() || all[j]->attachedRigidbody() || all[i] == m ||
                           all[j] == m;
                },
                [&](size_t i) { return all[i]->WorldShape(); });
        };
        auto name = [&](size_t i) { return all[i]->gameObject().name(); };
        std::vector<std::string> reports, everything;
        gSink = &reports;
        std::vector<Key> before;
        int changes = 0;
        for (int step = 0; step < 200; ++step) {
            for (size_t k = 0; k < flights.size(); ++k) {
                engine::Transform* t = flights[k].first;
                if (!t) continue;
                Vec3 p = t->position() + flights[k].second;
                if (std::abs(p.x - origin.x) > 9.0f) flights[k].second.x = -flights[k].second.x;
                if (std::abs(p.z - origin.z) > 9.0f) flights[k].second.z = -flights[k].second.z;
                if (step % 45 == 44 && k % 5 == 1)
                    p = origin + Vec3(pos(rng), p.y - origin.y, pos(rng));  // a jump
                t->SetPosition(p);
            }
            if (step % 50 == 30) {  // a still box put into the way, a little ahead of a shot
                const size_t k = size_t(step / 10) % 12;
                if (flights[k].first)
                    all[size_t(step / 10) % 10]->transform().SetPosition(flights[k].first->position() +
                                                                         flights[k].second * 5.0f);
            }
            if (step == 70) m->SetSkinWidth(0.15f);  // the largest contact offset grows
            if (step == 140) m->SetSkinWidth(0.04f);
            if (step % 35 == 20) {  // a shot goes, and a new one takes its slot
                const size_t k = size_t(step / 35) % 12;
                if (flights[k].first) {
                    engine::GameObject* gone = &flights[k].first->gameObject();
                    for (engine::Collider*& c : all)
                        if (c && &c->gameObject() == gone) c = nullptr;
                    flights[k].first = nullptr;
                    engine::DestroyImmediate(gone);
                }
                shot("Late" + std::to_string(step));
            }
            reports.clear();
            Step();
            const std::vector<Key> now = fresh();
            const Expected want = ExpectedReports(
                before, now, name, [](size_t) { return true; },
                [&](const Key& k) { return !all[k.first] || !all[k.second]; });
            changes += want.changes;
            EXPECT_EQ(reports, want.reports)
                << "step " << step << (bySweep ? " by the sweep" : " by its own box");
            if (reports != want.reports) break;
            everything.insert(everything.end(), reports.begin(), reports.end());
            before = now;
        }
        EXPECT_GT(changes, 40);  // the walk really meets and leaves the boxes
        gSink = nullptr;
        for (engine::Collider* c : all)
            if (c) engine::DestroyImmediate(&c->gameObject());
        Step();
        return everything;
    };
    for (const Vec3& origin : {Vec3(0.0f), Vec3(2500.0f, 3.0f, -4000.0f)}) {
        const std::vector<std::string> own = run(false, origin);
        const std::vector<std::string> bySweep = run(true, origin);
        engine::PhysicsWorld::emptyBySweep = true;
        EXPECT_EQ(bySweep, own) << "at " << origin.x << ", " << origin.z;
    }
}
