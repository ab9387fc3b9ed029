#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/GameObject.h"

using namespace engine;

namespace {
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }
}  // namespace

class TransformTest : public testsupport::EngineTest {};

TEST_F(TransformTest, PositiveYawTurnsForwardTowardsRight) {
    Transform& t = GameObject::Create("T")->transform();
    t.SetEulerAngles(Vec3(0, 90, 0));
    EXPECT_TRUE(Near(t.forward(), Vec3(1, 0, 0)));
    EXPECT_TRUE(Near(t.right(), Vec3(0, 0, -1)));
    EXPECT_TRUE(Near(t.eulerAngles(), Vec3(0, 90, 0)));
}

TEST_F(TransformTest, EulerRoundTripsInEngineOrder) {
    Transform& t = GameObject::Create("T")->transform();
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 0}, {350, 10, 5}, {0, 0, 180}};
    for (const Vec3& e : cases) {
        t.SetEulerAngles(e);
        Quat back = QuatFromEuler(t.eulerAngles());
        EXPECT_NEAR(std::abs(glm::dot(back, t.rotation())), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, ParentingKeepsOrResetsWorldPlacement) {
    Transform& parent = GameObject::Create("P")->transform();
    parent.SetPosition(Vec3(10, 0, 0));
    parent.SetEulerAngles(Vec3(0, 90, 0));
    parent.SetLocalScale(Vec3(2));
    Transform& child = GameObject::Create("C")->transform();
    child.SetPosition(Vec3(10, 0, 5));
    child.SetParent(&parent, true);
    EXPECT_TRUE(Near(child.position(), Vec3(10, 0, 5)));
    EXPECT_TRUE(Near(child.lossyScale(), Vec3(1)));
    EXPECT_TRUE(Near(parent.TransformPoint(Vec3(0, 0, 1)), Vec3(12, 0, 0)));
    EXPECT_TRUE(Near(parent.InverseTransformPoint(Vec3(12, 0, 0)), Vec3(0, 0, 1)));

    Transform& other = GameObject::Create("O")->transform();
    other.SetLocalPosition(Vec3(0, 0, 1));
    other.SetParent(&parent, false);
    EXPECT_TRUE(Near(other.position(), Vec3(12, 0, 0)));
}

TEST_F(TransformTest, LookAtAndRotateAround) {
    Transform& t = GameObject::Create("T")->transform();
    t.LookAt(Vec3(-5, 0, 0));
    EXPECT_TRUE(Near(t.forward(), Vec3(-1, 0, 0)));
    t.SetPosition(Vec3(1, 0, 0));
    t.RotateAround(Vec3(0), Vec3(0, 1, 0), 90);
    EXPECT_TRUE(Near(t.position(), Vec3(0, 0, -1)));
}

TEST_F(TransformTest, SiblingOrderAndCycleRefused) {
    Transform& p = GameObject::Create("P")->transform();
    Transform& a = GameObject::Create("A", &p)->transform();
    Transform& b = GameObject::Create("B", &p)->transform();
    b.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    p.SetParent(&a);  // would make a cycle: ignored
    EXPECT_EQ(p.parent(), nullptr);
}

// The world matrix is kept between calls; whatever moves the transform or one of its
// parents must show in the next one. TransformPoint never reads the matrix, so it is the
// measure.
TEST_F(TransformTest, KeptWorldMatrixFollowsChangesOfItselfAndItsParents) {
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B", &a)->transform();
    Transform& c = GameObject::Create("C", &b)->transform();
    a.SetPosition({1, 2, 3});
    b.SetLocalPosition({0, 1, 0});
    c.SetLocalPosition({2, 0, 0});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"root moved",
         [&] {
             a.SetPosition({-4, 0, 1});
         }},
        {"root turned", [&] { a.Rotate(Vec3(0, 40, 0)); }},
        {"middle scaled",
         [&] {
             b.SetLocalScale({2, 1, 0.5f});
         }},
        {"leaf turned",
         [&] {
             c.SetLocalEulerAngles({10, 20, 30});
         }},
        {"middle detached", [&] { b.SetParent(nullptr); }},
        {"leaf moved under the root", [&] { c.SetParent(&a, false); }},
        {"root moved again",
         [&] {
             a.Translate({0, 5, 0});
         }},
    };
    const Vec3 probes[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, -1}};
    for (const Change& ch : changes) {
        (void)c.localToWorldMatrix();
        ch.apply();
        const Mat4 m = c.localToWorldMatrix();
        for (const Vec3& p : probes) {
            const Vec3 viaMatrix = Vec3(m * Vec4(p, 1.0f));
            EXPECT_TRUE(glm::all(glm::epsilonEqual(viaMatrix, c.TransformPoint(p), 1e-4f))) << ch.what;
        }
        EXPECT_TRUE(glm::all(
            glm::epsilonEqual(Vec3(c.worldToLocalMatrix() * Vec4(c.position(), 1.0f)), Vec3(0.0f), 1e-4f)))
            << ch.what;
    }
}

namespace {
struct CountingWatcher : TransformWatcher {
    int heard = 0;
    void OnWatchedTransformMoved() override { ++heard; }
    Transform* Watched() const { return WatchedTransform(); }
};
}  // namespace

// A watcher hears every change of its transform and of the transform's parents (also the
// ones after the first in a frame), none of its children or of others, follows a new
// parent and hears nothing once taken off or once its transform is gone.
TEST_F(TransformTest, AWatcherHearsItsTransformAndItsParentsOnly) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", &root->transform());
    GameObject* tile = GameObject::Create("Tile", &mid->transform());
    GameObject* below = GameObject::Create("Below", &tile->transform());
    GameObject* other = GameObject::Create("Other");
    GameObject* sibling = GameObject::Create("Sibling", &mid->transform());
    CountingWatcher w;
    tile->transform().AddWatcher(w);
    struct Case {
        const char* what;
        std::function<void()> change;
        int heard;
    };
    const std::vector<Case> cases = {
        {"itself", [&] { tile->transform().SetLocalPosition(Vec3(1, 0, 0)); }, 1},
        {"itself again", [&] { tile->transform().SetLocalScale(Vec3(2)); }, 1},
        {"its parent", [&] { mid->transform().SetLocalRotation(AngleAxis(30, Vec3(0, 1, 0))); }, 1},
        {"its root", [&] { root->transform().SetPosition(Vec3(0, -2, 0)); }, 1},
        {"a child", [&] { below->transform().SetLocalPosition(Vec3(0, 1, 0)); }, 0},
        {"a sibling", [&] { sibling->transform().SetLocalPosition(Vec3(0, 1, 0)); }, 0},
        {"another object", [&] { other->transform().SetLocalPosition(Vec3(0, 1, 0)); }, 0},
        {"it moves to another parent", [&] { tile->transform().SetParent(&other->transform()); }, -1},
        {"its old parent", [&] { mid->transform().SetLocalPosition(Vec3(5, 0, 0)); }, 0},
        {"its new parent", [&] { other->transform().SetLocalPosition(Vec3(0, 3, 0)); }, 1},
    };
    for (const Case& c : cases) {
        const int before = w.heard;
        c.change();
        if (c.heard >= 0)
            EXPECT_EQ(w.heard - before, c.heard) << c.what;
        else
            EXPECT_GT(w.heard, before) << c.what;
        Frames(1);
    }
    other->transform().RemoveWatcher(w);  // not the one it watches: nothing changes
    EXPECT_EQ(w.Watched(), &tile->transform());
    tile->transform().RemoveWatcher(w);
    EXPECT_EQ(w.Watched(), nullptr);
    int before = w.heard;
    tile->transform().SetLocalPosition(Vec3(0));
    other->transform().SetLocalPosition(Vec3(0));
    EXPECT_EQ(w.heard, before);

    sibling->transform().AddWatcher(w);
    DestroyImmediate(sibling);
    EXPECT_EQ(w.Watched(), nullptr);
    before = w.heard;
    mid->transform().SetLocalPosition(Vec3(0));
    EXPECT_EQ(w.heard, before);
}

// A run of StampedScales sets, as the tween pass makes them, gives every transform the value
// and the change stamp SetLocalScale one after another would, tells which of them the moved
// list or a watcher has yet to hear of, and hands the change clock back as it ends: the next
// change after the run gets the next stamp, as it would after the same SetLocalScale calls.
TEST_F(TransformTest, StampedScaleRunsStampAsSetLocalScaleDoes) {
    struct Case {
        Vec3 scale;
        bool watched;  // a watcher hears this one: the writer must finish its note
    };
    const Case cases[] = {
        {Vec3(1.5f), false}, {Vec3(0.25f, 2.0f, 1.0f), true}, {Vec3(3.0f), false},
        {Vec3(0.0f), false}, {Vec3(-1.0f, 1e-7f, 7.5f), true},
    };
    struct Run {
        std::vector<Vec3> scales;
        std::vector<uint64_t> stamps;  // since the run began
        std::vector<bool> due;
        std::vector<int> heard;
        uint64_t after = 0;  // the stamp of a change made once the run ended
    };
    auto script = [&](bool stamped) {
        std::vector<Transform*> ts;
        std::vector<CountingWatcher> watchers(std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i) {
            ts.push_back(&GameObject::Create("T")->transform());
            if (cases[i].watched) ts.back()->AddWatcher(watchers[i]);
        }
        Transform& later = GameObject::Create("Later")->transform();
        Run run;
        const uint64_t base = Transform::LastChangeStamp();
        if (stamped) {
            // Runs end where a note is due, as the pass's do: the note is finished after.
            for (size_t i = 0; i < ts.size();) {
                bool due = false;
                {
                    Transform::StampedScales scales;
                    for (; i < ts.size() && !due; ++i) {
                        due = scales.Set(*ts[i], cases[i].scale);
                        run.due.push_back(due);
                    }
                }
                if (due) ts[i - 1]->FinishNoteMoved();
            }
        } else {
            for (size_t i = 0; i < ts.size(); ++i) {
                run.due.push_back(ts[i]->MovedListDue());
                ts[i]->SetLocalScale(cases[i].scale);
            }
        }
        for (const CountingWatcher& w : watchers) run.heard.push_back(w.heard);
        for (Transform* t : ts) {
            run.scales.push_back(t->localScale());
            run.stamps.push_back(t->ChangeStamp() - base);
        }
        later.SetLocalPosition(Vec3(1.0f));
        run.after = later.ChangeStamp() - base;
        for (size_t i = 0; i < ts.size(); ++i)
            if (cases[i].watched) ts[i]->RemoveWatcher(watchers[i]);
        return run;
    };
    const Run plain = script(false);
    const Run stamped = script(true);
    ASSERT_EQ(stamped.scales.size(), plain.scales.size());
    for (size_t i = 0; i < plain.scales.size(); ++i) {
        EXPECT_EQ(std::memcmp(&stamped.scales[i], &plain.scales[i], sizeof(Vec3)), 0) << i;
        EXPECT_EQ(stamped.stamps[i], plain.stamps[i]) << i;
        EXPECT_EQ(stamped.due[i], plain.due[i]) << i;
        EXPECT_EQ(stamped.due[i], cases[i].watched) << i;
    }
    EXPECT_EQ(stamped.heard, plain.heard);
    EXPECT_EQ(stamped.after, plain.after);
}
