// The tween pass writes the scales of its steady scale tweens in a loop of their own, which
// leaves it only for a transform whose change the physics' moved list or a watcher has to
// hear of, and keeps their play heads in the lane until something outside the pass reads or
// sets one. Transforms with a collider, with one below them, with a watcher, and ones that
// gain and lose a collider or a watcher while their tweens run, between tweens of other
// kinds, with play heads read now and then, a restart, a pause, a completion and a kill from
// a watcher, must give the same scales bit for bit, the same change stamps, the same moved
// list, the same calls to watchers and the same play heads on every frame as the same run
// advanced the general way.

#include "support/EngineFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Counts what it hears; once armed, reads a tween's play head and restarts another from
// inside the write that it hears of.
struct CountingWatcher : TransformWatcher {
    int heard = 0;
    bool armed = false;
    Tween read, restarted;
    float seen = 0.0f;
    void OnWatchedTransformMoved() override {
        ++heard;
        if (armed) {
            armed = false;
            seen = read.Elapsed();
            restarted.Restart();
        }
    }
};

// What a tweened transform has around it, and when that changes.
enum class Around { Nothing, OwnCollider, ColliderBelow, Watcher, ColliderComesAndGoes, WatcherComesAndGoes };

struct Case {
    Around around;
    float to;
    float duration;
    bool otherTweenAfter;  // a position tween follows it in the pass
};

constexpr Case kCases[] = {
    {Around::Nothing, 1.5f, 0.37f, false},
    {Around::OwnCollider, 2.0f, 0.29f, false},
    {Around::Nothing, 0.5f, 0.23f, true},
    {Around::ColliderBelow, 1.25f, 0.41f, false},
    {Around::Watcher, 3.0f, 0.19f, false},
    {Around::Nothing, 0.75f, 0.31f, false},
    {Around::ColliderComesAndGoes, 1.75f, 0.33f, true},
    {Around::WatcherComesAndGoes, 0.25f, 0.27f, false},
    {Around::Nothing, 2.5f, 0.45f, false},
};
constexpr int kCaseCount = static_cast<int>(std::size(kCases));

struct Trace {
    std::vector<float> scales;
    std::vector<uint64_t> stamps;  // change stamps since the run began
    std::vector<int> listed;       // each tweened transform on the moved list or not
    std::vector<int> heard;
    std::vector<float> elapsed;  // the play heads, read every few frames
};

Trace Script(bool shortcuts) {
    TweenSystem::steadyShortcut = shortcuts;
    Trace run;
    const uint64_t base = Transform::LastChangeStamp();
    std::vector<GameObject*> gos;
    std::vector<Tween> tweens;
    CountingWatcher watchers[kCaseCount];
    Collider* coming[kCaseCount] = {};
    for (int i = 0; i < kCaseCount; ++i) {
        const Case& c = kCases[i];
        GameObject* go = GameObject::Create("S" + std::to_string(i));
        gos.push_back(go);
        if (c.around == Around::OwnCollider) go->AddComponent<BoxCollider>();
        if (c.around == Around::ColliderBelow)
            GameObject::Create("Below", &go->transform())->AddComponent<SphereCollider>();
        if (c.around == Around::Watcher) go->transform().AddWatcher(watchers[i]);
        tweens.push_back(Tweens::Scale(go->transform(), c.to, c.duration).SetLoops(-1, LoopType::Yoyo));
        if (c.otherTweenAfter) {
            GameObject* other = GameObject::Create("P" + std::to_string(i));
            tweens.push_back(Tweens::LocalMoveX(other->transform(), 2.0f, 0.21f).SetLoops(-1, LoopType::Yoyo));
        }
    }
    // The watcher that stays reads the last scale tween's play head and restarts the first.
    watchers[4].read = tweens.back();
    watchers[4].restarted = tweens[0];
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 70) watchers[4].armed = true;
        if (frame == 80) tweens[2].Pause();
        if (frame == 95) tweens[2].Play();
        if (frame == 110) tweens[1].Complete();
        if (frame == 120) tweens[5].Restart();
        for (int i = 0; i < kCaseCount; ++i) {
            Transform& t = gos[i]->transform();
            if (kCases[i].around == Around::ColliderComesAndGoes) {
                if (frame == 40) coming[i] = gos[i]->AddComponent<BoxCollider>();
                if (frame == 90) Destroy(coming[i]);
            }
            if (kCases[i].around == Around::WatcherComesAndGoes) {
                if (frame == 50) t.AddWatcher(watchers[i]);
                if (frame == 100) t.RemoveWatcher(watchers[i]);
            }
        }
        Engine::Get().Tick(1.0 / 60.0);
        const std::vector<Transform*>& moved = Transform::Moved();
        for (int i = 0; i < kCaseCount; ++i) {
            const Transform& t = gos[i]->transform();
            const Vec3 s = t.localScale();
            run.scales.insert(run.scales.end(), {s.x, s.y, s.z});
            run.stamps.push_back(t.ChangeStamp() - base);
            run.listed.push_back(std::find(moved.begin(), moved.end(), &t) != moved.end());
            run.heard.push_back(watchers[i].heard);
        }
        if (frame % 7 == 3)
            for (const Tween& t : tweens) run.elapsed.push_back(t.Elapsed());
        run.elapsed.push_back(watchers[4].seen);
    }
    for (int i = 0; i < kCaseCount; ++i)
        if (kCases[i].around == Around::Watcher) gos[i]->transform().RemoveWatcher(watchers[i]);
    return run;
}

class TweenLaneMoved : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPhysicsComponents();
    }
    void TearDown() override {
        TweenSystem::steadyShortcut = true;
        EngineTest::TearDown();
    }
};

TEST_F(TweenLaneMoved, ScaleWritesThatTheMovedListOrWatchersHearOfGiveTheSameFramesAsTheGeneralWay) {
    const Trace fast = Script(true);
    engine.reset();
    engine = std::make_unique<Engine>();
    RegisterPhysicsComponents();
    const Trace general = Script(false);
    ASSERT_EQ(fast.scales.size(), general.scales.size());
    for (size_t k = 0; k < fast.scales.size(); ++k)
        ASSERT_EQ(std::memcmp(&fast.scales[k], &general.scales[k], sizeof(float)), 0)
            << "scale " << k << " (frame " << k / (3 * kCaseCount) << ", case " << (k / 3) % kCaseCount
            << "): " << fast.scales[k] << " vs " << general.scales[k];
    EXPECT_EQ(fast.stamps, general.stamps);
    EXPECT_EQ(fast.listed, general.listed);
    EXPECT_EQ(fast.heard, general.heard);
    ASSERT_EQ(fast.elapsed.size(), general.elapsed.size());
    for (size_t k = 0; k < fast.elapsed.size(); ++k)
        ASSERT_EQ(std::memcmp(&fast.elapsed[k], &general.elapsed[k], sizeof(float)), 0)
            << "play head " << k << ": " << fast.elapsed[k] << " vs " << general.elapsed[k];
    // The run went through what it is for: transforms with colliders listed after their
    // frames' writes, and watchers hearing of them.
    auto at = [](int frame, int c) { return static_cast<size_t>(frame * kCaseCount + c); };
    EXPECT_TRUE(general.listed[at(100, 1)]);  // the own collider, before its tween completes
    EXPECT_TRUE(general.listed[at(149, 3)]);  // the collider below
    EXPECT_TRUE(general.listed[at(60, 6)]);   // the collider that came
    EXPECT_FALSE(general.listed[at(149, 6)]);  // and went
    EXPECT_FALSE(general.listed[at(149, 0)]);
    EXPECT_GT(general.heard[at(149, 4)], 100);
    EXPECT_GT(general.heard[at(149, 7)], 30);
    EXPECT_GT(general.elapsed.back(), 0.0f);  // the watcher read a play head
}

}  // namespace
