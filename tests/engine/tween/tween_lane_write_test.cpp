// The tween pass's kept lane writes transforms in line (scale, position, one axis) and takes
// a loop's end without the general way when nothing is called there. Runs of loops shorter
// and longer than a frame (several loop ends in one frame), every transform write, relative
// and incremental loops, delays, eases, real-time tweens under a changing time scale, and
// loop ends with and without callbacks must give the same values bit for bit, and the same
// loop counts and activity on every frame, as the same run advanced without the short ways.

#include "support/EngineFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct Trace {
    std::vector<float> values;
    std::vector<int> states;
};

Trace Script(bool shortcuts) {
    TweenSystem::steadyShortcut = shortcuts;
    Trace run;
    std::vector<GameObject*> gos;
    for (int i = 0; i < 14; ++i) gos.push_back(GameObject::Create("W" + std::to_string(i)));
    auto T = [&](int i) -> Transform& { return gos[i]->transform(); };
    T(3).SetLocalPosition(Vec3(1.5f, -2.0f, 0.25f));
    T(6).SetLocalScale(Vec3(0.5f, 2.0f, 1.0f));
    std::vector<Tween> tweens;
    int ends = 0;
    // Loops shorter than a frame: two or three loop ends a frame.
    tweens.push_back(Tweens::Scale(T(0), 2.0f, 0.007f).SetLoops(-1, LoopType::Yoyo));
    tweens.push_back(Tweens::LocalMoveX(T(1), 3.0f, 0.0061f).SetLoops(-1, LoopType::Incremental));
    tweens.push_back(Tweens::LocalMove(T(2), Vec3(1, 2, 3), 0.011f).SetLoops(-1).SetEase(Ease::InOutCubic));
    // Relative goals, every write kind and ease, delays.
    tweens.push_back(Tweens::LocalMove(T(3), Vec3(0.5f, 1, -1), 0.13f)
                         .SetRelative()
                         .SetLoops(-1, LoopType::Yoyo)
                         .SetDelay(0.05f));
    tweens.push_back(
        Tweens::LocalMoveZ(T(4), -4.0f, 0.21f).SetLoops(9, LoopType::Yoyo).SetEase(Ease::OutBack));
    tweens.push_back(
        Tweens::LocalMoveY(T(5), 1.0f, 0.17f).SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear));
    tweens.push_back(
        Tweens::Scale(T(6), Vec3(3, 1, 0.25f), 0.19f).SetRelative().SetLoops(-1, LoopType::Incremental));
    tweens.push_back(Tweens::Scale(T(7), 0.1f, 0.33f).SetLoops(-1).SetUpdate(true).SetEase(Ease::InSine));
    tweens.push_back(Tweens::LocalMoveX(T(8), -2.0f, 0.09f).SetLoops(-1, LoopType::Yoyo).SetUpdate(true));
    // Loop ends that call: counted, and one that pauses a tween at its fourth.
    Tween paused = Tweens::LocalMove(T(9), Vec3(-1, 0, 1), 0.23f).SetLoops(-1, LoopType::Yoyo);
    tweens.push_back(paused);
    tweens.push_back(Tweens::Scale(T(10), 1.75f, 0.29f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] {
        if (++ends == 4) paused.Pause();
    }));
    // Ends after a few loops (its last loop end takes the general way).
    tweens.push_back(Tweens::LocalMoveY(T(11), 5.0f, 0.15f).SetLoops(4));
    tweens.push_back(Tweens::Scale(T(12), Vec3(1, 2, 1), 0.4f).SetLoops(3, LoopType::Yoyo).SetDelay(0.3f));
    tweens.push_back(
        Tweens::LocalMoveZ(T(13), 2.0f, 0.05f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutExpo));

    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 70) Time::SetTimeScale(0.25f);
        if (frame == 90) Time::SetTimeScale(3.0f);
        if (frame == 110) Time::SetTimeScale(1.0f);
        Engine::Get().Tick(1.0 / 60.0);
        for (int k = 0; k < 14; ++k) {
            const Vec3 s = T(k).localScale(), p = T(k).localPosition();
            run.values.insert(run.values.end(), {s.x, s.y, s.z, p.x, p.y, p.z});
        }
        for (const Tween& t : tweens) {
            run.states.push_back(t.IsActive());
            run.states.push_back(t.CompletedLoops());
        }
        run.states.push_back(ends);
    }
    return run;
}

class TweenLaneWrite : public testsupport::EngineTest {
protected:
    void TearDown() override {
        TweenSystem::steadyShortcut = true;
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
};

TEST_F(TweenLaneWrite, InLineWritesAndLoopEndsGiveTheSameFramesAsTheGeneralWay) {
    const Trace fast = Script(true);
    engine.reset();
    engine = std::make_unique<Engine>();
    const Trace general = Script(false);
    ASSERT_EQ(fast.values.size(), general.values.size());
    for (size_t k = 0; k < fast.values.size(); ++k)
        ASSERT_EQ(std::memcmp(&fast.values[k], &general.values[k], sizeof(float)), 0)
            << "value " << k << " (frame " << k / 84 << ", object " << (k % 84) / 6 << "): " << fast.values[k]
            << " vs " << general.values[k];
    ASSERT_EQ(fast.states, general.states);
    // The run went through what it is for: the shortest loop past hundreds of ends, and
    // the loop-end callback past the pause it makes (the last frame's entries: 14 tweens'
    // activity and loops, then the count of calls).
    const size_t last = general.states.size() - 29;
    EXPECT_GT(general.states[last + 1], 300);
    EXPECT_GE(general.states[last + 28], 4);
}

}  // namespace
