// The tween pass keeps, while no call changes a tween, what each tween's next steady frames
// need (its loop and where that loop ends) and advances from that. A scripted run full of
// changes between and during passes (kills and pauses from callbacks, a watcher of a tweened
// value killing a later tween, restarts, new eases, targets destroyed, time scale changes,
// real-time tweens) must give the same values, bit for bit, and the same states on every
// frame as the same run advanced without the short ways.

#include "support/EngineFixture.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Kills a tween the first time its transform is set after `armed` turns true: a watcher's
// call comes from inside the write of the tween that moves it.
struct KillingWatcher : TransformWatcher {
    Tween victim;
    bool armed = false;
    int heard = 0;
    void OnWatchedTransformMoved() override {
        ++heard;
        if (armed) {
            armed = false;
            victim.Kill();
        }
    }
};

struct Trace {
    std::vector<float> values;  // every target's scale and position, then the free value
    std::vector<int> states;    // every tween's activity and completed loops
};

Trace Script(bool shortcuts) {
    TweenSystem::steadyShortcut = shortcuts;
    Trace run;
    std::vector<GameObject*> gos;
    for (int i = 0; i < 12; ++i) gos.push_back(GameObject::Create("T" + std::to_string(i)));
    auto T = [&](int i) -> Transform& { return gos[i]->transform(); };
    float value = 0.0f;
    std::vector<Tween> tweens;
    auto keep = [&](Tween t) {
        tweens.push_back(t);
        return t;
    };
    // Linked to an object that goes at frame 180: from then on it (first in the pass) must leave T(4) alone.
    GameObject* link = GameObject::Create("Link");
    keep(Tweens::Scale(T(4), 0.5f, 0.23f).SetLoops(-1, LoopType::Yoyo).SetLink(link));
    Tween a = keep(Tweens::Scale(T(0), 1.5f, 0.37f).SetLoops(-1, LoopType::Yoyo));
    Tween b = keep(Tweens::LocalMove(T(1), Vec3(3, 1, 2), 0.29f).SetLoops(-1).SetEase(Ease::InOutSine));
    keep(Tweens::LocalMoveY(T(2), 2.0f, 0.41f).SetLoops(-1, LoopType::Incremental).SetDelay(0.2f));
    keep(Tweens::To([&] { return value; }, [&](float v) { value = v; }, 5.0f, 0.53f)
             .SetLoops(-1, LoopType::Yoyo)
             .SetEase(Ease::Linear));
    keep(Tweens::Scale(T(3), Vec3(2, 0.5f, 1), 0.31f).SetLoops(-1).SetUpdate(true));
    Tween h = keep(Tweens::Scale(T(5), 2.0f, 0.45f).SetLoops(-1, LoopType::Yoyo));
    Tween i = keep(Tweens::LocalMoveX(T(6), 1.0f, 0.33f).SetLoops(-1, LoopType::Yoyo));
    int steps = 0;
    // At the ends of its loops (about every 16 frames), one change each, mid-pass: a kill,
    // a pause, a new tween.
    keep(Tweens::LocalMoveZ(T(7), -1.0f, 0.27f).SetLoops(-1).OnStepComplete([&] {
        ++steps;
        if (steps == 3) h.Kill();
        if (steps == 5) i.Pause();
        if (steps == 7) tweens.push_back(Tweens::Scale(T(9), 3.0f, 0.19f).SetLoops(-1, LoopType::Yoyo));
    }));
    KillingWatcher watcher;
    T(8).AddWatcher(watcher);
    keep(Tweens::Scale(T(8), 1.25f, 0.6f).SetLoops(-1, LoopType::Yoyo));
    watcher.victim = keep(Tweens::LocalMove(T(10), Vec3(0, 4, 0), 0.5f).SetLoops(-1, LoopType::Yoyo));
    keep(Tweens::Scale(T(11), 0.25f, 0.5f).SetLoops(3).SetRelative());  // ends near frame 90

    // Each change comes a few frames after the last, so that the kept lane stands for it.
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 40) b.Restart();
        if (frame == 55) a.SetEase(Ease::OutBack);
        if (frame == 60) i.Pause();
        if (frame == 66) i.Play();
        if (frame == 100) watcher.armed = true;
        if (frame == 120) Time::SetTimeScale(0.0f);
        if (frame == 130) Time::SetTimeScale(0.5f);
        if (frame == 160) Time::SetTimeScale(1.0f);
        if (frame == 180) Destroy(link);
        if (frame == 200) a.Pause();
        if (frame == 230) a.Play();
        Engine::Get().Tick(1.0 / 60.0);
        for (int k = 0; k < 12; ++k) {
            const Vec3 s = T(k).localScale(), p = T(k).localPosition();
            run.values.insert(run.values.end(), {s.x, s.y, s.z, p.x, p.y, p.z});
        }
        run.values.push_back(value);
        for (const Tween& t : tweens) {
            run.states.push_back(t.IsActive());
            run.states.push_back(t.CompletedLoops());
        }
        run.states.push_back(watcher.heard);
    }
    T(8).RemoveWatcher(watcher);
    return run;
}

class TweenLane : public testsupport::EngineTest {
protected:
    void TearDown() override {
        TweenSystem::steadyShortcut = true;
        EngineTest::TearDown();
    }
};

TEST_F(TweenLane, ARunWithChangesGivesTheSameFramesAsTheGeneralWay) {
    const Trace fast = Script(true);
    engine.reset();
    engine = std::make_unique<Engine>();
    const Trace general = Script(false);
    ASSERT_EQ(fast.values.size(), general.values.size());
    for (size_t k = 0; k < fast.values.size(); ++k)
        ASSERT_EQ(std::memcmp(&fast.values[k], &general.values[k], sizeof(float)), 0)
            << "value " << k << ": " << fast.values[k] << " vs " << general.values[k];
    ASSERT_EQ(fast.states, general.states);
}

}  // namespace
