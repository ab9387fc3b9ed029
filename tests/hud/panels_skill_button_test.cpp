// The skill button widgets: the reuse fill of a multi-step skill (its callback once, a zero
// length that hides it on the next frame and keeps the earlier callback), the silence overlay
// hidden at creation, and the job skill widget whose stick opens only on a full gauge, read
// every fifth frame (a hero without a gauge capacity keeps it closed).

#include "hud/SkillJsComponent.h"

#include "support/EngineFixture.h"

#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"
#include "hud/TOLV_JoyStick.h"
#include "match/PlayerPrivateData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class JobHero : public characters::PlayerCtrl {
public:
    void SetCapacity(int capacity) { _maxOccupation = capacity; }
};

class SkillButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
    }
    static engine::GameObject* Ui(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name,
                                              parent ? &parent->transform() : nullptr);
    }
    // A widget of type T with its reuse fill, icon and silence overlay, woken after its slots are set.
    template <class T>
    T* Widget() {
        engine::GameObject* go = Ui("SkillButton");
        go->SetActive(false);
        auto* w = go->AddComponent<T>();
        w->ReuseIcon = Ui("ReuseIcon", go)->AddComponent<engine::Image>();
        w->ReuseIcon->gameObject().SetActive(false);
        w->skillImage = Ui("Icon", go)->AddComponent<engine::Image>();
        w->slienceShow_Trans = Ui("Silence", go);
        go->SetActive(true);
        return w;
    }
};

TEST_F(SkillButtonTest, TheReuseFillEmptiesOverItsTimeAndCallsItsCallbackOnce) {
    auto* w = Widget<hud::SkillJsComponent>();
    EXPECT_FALSE(w->slienceShow_Trans->activeSelf()) << "the silence overlay starts hidden";
    engine::Image* fill = w->ReuseIcon.Get();
    int calls = 0;
    w->SetReuseTime(0.5f, [&] { ++calls; });
    EXPECT_TRUE(fill->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    Seconds(0.25);
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(calls, 0);
    Seconds(0.3);
    EXPECT_FALSE(fill->gameObject().activeSelf());
    EXPECT_EQ(calls, 1);
    w->SetReuseTime(0.1f, nullptr);  // a positive time replaces the callback, even with none
    Seconds(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(SkillButtonTest, AZeroReuseTimeHidesTheFillNextFrameAndKeepsTheEarlierCallback) {
    auto* w = Widget<hud::SkillJsComponent>();
    std::string called;
    w->SetReuseTime(3.0f, [&] { called += "first"; });
    w->SetReuseTime(0.0f, [&] { called += "second"; });
    EXPECT_TRUE(w->ReuseIcon->gameObject().activeSelf());
    Frames(1);
    EXPECT_FALSE(w->ReuseIcon->gameObject().activeSelf());
    EXPECT_EQ(called, "first");
    Frames(3);
    EXPECT_EQ(called, "first");
}

TEST_F(SkillButtonTest, TheJobSkillOpensOnlyOnAFullGauge) {
    auto* w = Widget<hud::SkillJsOccupationComponent>();
    engine::GameObject* stickObject = Ui("Stick", &w->gameObject());
    engine::GameObject* thumb = Ui("Thumb", stickObject);
    auto* thumbImage = thumb->AddComponent<engine::Image>();
    auto* stick = stickObject->AddComponent<hud::TOLV_JoyStick>();
    stick->thumbTransform = thumb;
    w->Js = stick;
    w->FillOccupation = Ui("Gauge", &w->gameObject())->AddComponent<engine::Image>();
    w->Bg = Ui("Bg", &w->gameObject())->AddComponent<engine::Image>();
    auto* ready = Ui("Ready", &w->gameObject())->AddComponent<engine::Animator>();
    engine::GameObject* fx = Ui("Fx", &w->gameObject());
    ready->SetEnabled(false);  // the ready effect starts off
    w->FxAnimator = ready;
    w->Fxs.emplace_back(fx);
    auto* hero = engine::GameObject::Create("hero")->AddComponent<JobHero>();
    hero->SetIsRobot(true);
    hero->SetCapacity(100);
    w->Init(hero);
    EXPECT_FLOAT_EQ(w->skillImage->color().a, 0.5f);
    struct Case {
        float points;
        int capacity;
        bool open;
    };
    for (const Case& c : {Case{100.0f, 100, true}, Case{40.0f, 100, false}, Case{150.0f, 100, true},
                          Case{99.9f, 100, false}, Case{100.0f, 0, false}}) {
        hero->SetCapacity(c.capacity);
        hero->ppData()->Occupation = c.points;
        Frames(5);  // one gauge reading
        const std::string what = std::to_string(c.points) + "/" + std::to_string(c.capacity);
        EXPECT_EQ(thumbImage->raycastTarget, c.open) << what;
        EXPECT_EQ(ready->enabled(), c.open) << what;
        EXPECT_FLOAT_EQ(w->skillImage->color().a, c.open ? 1.0f : 0.5f) << what;
        if (!c.open) {
            EXPECT_FALSE(fx->activeSelf()) << what;
        }
        EXPECT_FLOAT_EQ(w->FillOccupation->fillAmount(),
                        c.capacity > 0 ? std::min(c.points / c.capacity, 1.0f) : 0.0f)
            << what;
    }
    hero->SetCapacity(100);
    hero->ppData()->Occupation = 20.0f;
    Frames(5);
    ASSERT_FALSE(thumbImage->raycastTarget);
    hero->ppData()->Occupation = 100.0f;
    Frames(4);
    EXPECT_FALSE(thumbImage->raycastTarget) << "the gauge is read every fifth frame";
    Frames(1);
    EXPECT_TRUE(thumbImage->raycastTarget);
}

}  // namespace
