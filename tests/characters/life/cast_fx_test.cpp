// The hero's cast effects made by CreateCastFx: the full-charge effect on the effect anchor,
// the cast effect at the shot point (pooled for the local hero, an empty "Cast" object for a
// robot), the charge-level effects with every level off.

#include <gtest/gtest.h>

#include "HeroFixture.h"
#include "battle/pools/GamePool.h"

namespace {

using characters::PlayerCtrl;

class CastFxTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        pool = engine::GameObject::Create("GamePool")->AddComponent<battle::GamePool>();
    }
    battle::GamePool* pool = nullptr;
};

TEST_F(CastFxTest, TheEffectsWaitATenthOfASecondAndStartSwitchedOff) {
    PlayerCtrl* local = Hero("player-1", false);
    PlayerCtrl* robot = Hero("123456789", true, 2);
    SetUpAll();
    PlayerCtrl::SetLocalPlayerInstance(local);
    struct Case {
        PlayerCtrl* hero;
        const char* castName;
    };
    for (const Case& c : {Case{local, "Rune_5020_Cast"}, Case{robot, "Cast"}}) {
        SCOPED_TRACE(c.hero->OwnerID());
        c.hero->StartCoroutine(c.hero->CreateCastFx());
        Frames(1);
        EXPECT_EQ(c.hero->FullPowerFx.Get(), nullptr) << "made only after 0.1 s";
        Seconds(0.12);
        engine::GameObject* full = c.hero->FullPowerFx.Get();
        ASSERT_NE(full, nullptr);
        EXPECT_FALSE(full->activeSelf());
        engine::GameObject* cast = c.hero->CastFx();
        ASSERT_NE(cast, nullptr);
        EXPECT_EQ(cast->name().rfind(c.castName, 0), 0u) << cast->name();
        EXPECT_FALSE(cast->activeSelf());
        EXPECT_EQ(cast->ParentObject(), c.hero->bulletShotPoint_T.Get());
        engine::GameObject* levels = c.hero->CastLevelFx.Get();
        ASSERT_NE(levels, nullptr);
        EXPECT_TRUE(levels->activeSelf());
        EXPECT_EQ(levels->ParentObject(), c.hero->bulletShotPoint_T.Get());
        ASSERT_EQ(levels->transform().childCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(levels->transform().GetChild(i)->gameObject().activeSelf());
    }
}

}  // namespace
