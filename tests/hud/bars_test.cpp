// The overhead bars: the layout binds, Get hands out one bar per id, the move-skill ring and
// its markers, the star badges, hiding, and what a bar shows of outside texts and sprites.

#include "bars_fixture.h"

#include "core/events/FightMsg.h"
#include "hud/ArrowSystem.h"
#include "engine/render/Animator.h"

namespace barstest {

namespace {

using engine::Vec3;

// One bar, one arrow and the root are made through the same calls the game uses, then each is
// asked whether its layout gave it every control.
TEST_F(BarsTest, TheLayoutBindsTheRootABarAndAnArrowWithoutMissingControls) {
    hud::HpItem* bar = hud::HpUIRoot::Get("10001");
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    ASSERT_NE(root, nullptr);
    // An arrow exists only once a player has been added.
    hud::HpUIRoot::AddPlayer(Hero("10002", 10001));
    ASSERT_EQ(root->allShowArrowSystem.size(), 1u);
    hud::ArrowSystem* arrow = root->allShowArrowSystem[0].Get();
    ASSERT_NE(arrow, nullptr);
    for (const engine::LayoutView* view :
         {static_cast<const engine::LayoutView*>(root), static_cast<const engine::LayoutView*>(bar),
          static_cast<const engine::LayoutView*>(arrow)}) {
        EXPECT_TRUE(view->IsBound());
        // The streamed front() is evaluated only when the check fails, which is when the list has
        // an entry to show.
        EXPECT_TRUE(view->MissingControls().empty()) << view->MissingControls().front();
    }
    EXPECT_EQ(bar->Levels.size(), 4u);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ""));
}

TEST_F(BarsTest, GetHandsOutOneBarPerIdAndSendsItOffScreenEachTime) {
    characters::PlayerCtrl* pc = Hero("10001", 10001);
    hud::HpItem* bar = hud::HpUIRoot::Get("10001");
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    EXPECT_TRUE(bar->IsActive());
    EXPECT_EQ(bar->ID, "10001");
    // 3000 is above the 1080 pixels of the screen, so a bar stays out of sight until its first
    // refresh places it.
    EXPECT_EQ(bar->transform().position(), Vec3(0.0f, 3000.0f, 0.0f));
    // The text block draws above every bar: it lives under the root's text layer.
    ASSERT_TRUE(bar->Texts);
    EXPECT_EQ(bar->Texts->transform().parent(), &root->TextRoot->transform());

    bar->Init(pc, 5.0f);
    // The half unit of lift cancels the -0.5 given here, so the bar lands on the world origin,
    // which is the screen centre.
    Frame(bar, Vec3(0.0f, -0.5f, 0.0f));  // the bar stands 0.5 above the position it is given
    EXPECT_EQ(bar->transform().position(), Vec3(960.0f, 540.0f, 0.0f));
    EXPECT_EQ(bar->Texts->transform().position(), Vec3(960.0f, 540.0f, 0.0f));

    // A repeated Get returns the same bar but parks it off screen again, so whoever calls it has
    // to refresh the position afterwards.
    EXPECT_EQ(hud::HpUIRoot::Get("10001"), bar);
    EXPECT_EQ(bar->transform().position(), Vec3(0.0f, 3000.0f, 0.0f));
    hud::HpItem* other = hud::HpUIRoot::Get("10002");
    EXPECT_NE(other, bar);
    EXPECT_EQ(root->_list.size(), 2u);

    // Deleting an unknown id is harmless and leaves the list as it was.
    root->Delete("nobody");
    EXPECT_EQ(root->_list.size(), 2u);
    root->Delete("10001");
    Frames(1);
    EXPECT_EQ(root->_list.size(), 1u);
    // Once deleted, the id is free again: Get builds an active bar for it.
    hud::HpItem* again = hud::HpUIRoot::Get("10001");
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->IsActive());
    EXPECT_EQ(root->_list.size(), 2u);
    // The deleted bar's text block went with it.
    EXPECT_EQ(root->TextRoot->transform().childCount(), 2);
}

// The ring shows elapsed time over cooldown and stops at 1. With a cooldown of 2 s it stands at
// 0.5 after one second and is full after 2.1 s, when the ready effect shows as well.
TEST_F(BarsTest, TheLocalHerosRingFillsOverTheMoveSkillsCooldown) {
    struct Case {
        float cd;
        float after;  // seconds after the use
        float fill;   // the ring then
        bool ready;   // the ready effect shows
    };
    const Case cases[] = {
        {2.0f, 1.0f, 0.5f, false},
        {2.0f, 2.1f, 1.0f, true},
        {9999.0f, 10.0f, 10.0f / 9999.0f, false},
        // No cooldown: ready at once, a full ring rather than 0 / 0.
        {0.0f, 0.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        characters::PlayerCtrl* pc = LocalHero("local");
        hud::HpItem* bar = hud::HpUIRoot::Get("local");
        bar->Init(pc, c.cd);
        EXPECT_TRUE(bar->CdShown()) << c.cd;
        Frame(bar);
        EXPECT_FLOAT_EQ(bar->CdFill(), 1.0f) << c.cd;  // starts full

        // The argument true means that the skill was really used, which empties the ring and
        // starts the clock.
        pc->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);
        if (c.cd > 0.0f) {
            Frame(bar);
            // One frame lasts 1/60 s, so a 2 s cooldown has filled the ring by about 0.0083.
            EXPECT_NEAR(bar->CdFill(), 1.0f / 60.0f / c.cd, 1e-4) << c.cd;
        }
        // The frame already played above is taken off: 1.0 s is 60 frames, so 59 remain. Adding
        // 0.5 rounds to the nearest frame instead of cutting one off. The row without a cooldown
        // plays none and is checked straight after the use.
        const int frames = static_cast<int>(c.after * 60.0f + 0.5f) - (c.cd > 0.0f ? 1 : 0);
        for (int i = 0; i < frames; ++i) Frame(bar);
        EXPECT_NEAR(bar->CdFill(), c.fill, 1e-3) << c.cd;
        EXPECT_EQ(bar->CdOkShown(), c.ready) << c.cd;

        // The bar and the hero both go, and a frame passes, so the next row's "local" starts with
        // a new bar and a new clock.
        hud::HpUIRoot::Instance()->Delete("local");
        engine::Destroy(&pc->gameObject());
        Frames(1);
    }
}

TEST_F(BarsTest, ARefusedMoveSkillPlaysTheNotReadyMarkerAndOnlyTheLocalHeroHasARing) {
    characters::PlayerCtrl* pc = LocalHero("local");
    hud::HpItem* bar = hud::HpUIRoot::Get("local");
    bar->Init(pc, 3.0f);
    auto* ready = bar->CdOk->transform().GetChild(0)->gameObject().GetComponent<engine::Animator>();
    auto* ani = bar->UseSkillFail->GetComponent<engine::Animator>();
    ASSERT_NE(ani, nullptr);
    ASSERT_NE(ready, nullptr);
    // The ready effect is put on by hand so that the refusal below has something to take down.
    bar->ShowCdFx(true);
    EXPECT_TRUE(bar->CdOkShown());
    EXPECT_EQ(ready->currentStateName(), "Cd1_ani 1");
    EXPECT_EQ(ready->playCount("Cd1_ani 1"), 1);
    // False is a refused use: it hides the ready effect and plays the marker on UseSkillFail once.
    pc->Notify()->broadcast(core::FightMsg::UseMoveSkill, false);
    EXPECT_FALSE(bar->CdOkShown());
    EXPECT_EQ(ani->playCount("Cd1_ani"), 1);
    pc->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);  // a use touches no marker
    EXPECT_FALSE(bar->CdOkShown());
    EXPECT_EQ(ani->playCount("Cd1_ani"), 1);

    // A bar bound to a hero other than the local one keeps both the ring and the refusal marker
    // hidden.
    hud::HpItem* robotBar = hud::HpUIRoot::Get("robot");
    robotBar->Init(Hero("robot", 10002), 3.0f);
    EXPECT_FALSE(robotBar->CdShown());
    EXPECT_FALSE(robotBar->UseSkillFail->activeSelf());
    Frame(robotBar);
    EXPECT_FLOAT_EQ(robotBar->CdFill(), 1.0f);  // untouched
}

TEST_F(BarsTest, SetStarsShowsOneBadgeAtMost) {
    hud::HpItem* bar = hud::HpUIRoot::Get("10001");
    // The counts go up and down, so each step also has to switch off the badge before it. Anything
    // outside 1 to 4 shows none.
    for (auto [count, shown] : {std::pair{2, 2}, {1, 1}, {4, 4}, {0, 0}, {5, 0}, {-1, 0}, {3, 3}}) {
        bar->SetStars(count);
        EXPECT_EQ(bar->StarsShown(), shown) << count;
        int on = 0;
        // The active objects are counted as well, so a second badge left on would be noticed.
        for (const auto& badge : bar->Levels) on += badge->activeSelf() ? 1 : 0;
        EXPECT_EQ(on, shown ? 1 : 0) << count;
    }
}

TEST_F(BarsTest, TheBarHidesWhenItsCharacterIsDeadEmptyOrGoneAndItsRingComesBackFull) {
    enum class Why { Dead, EmptyFill, Gone };
    for (Why why : {Why::Dead, Why::EmptyFill, Why::Gone}) {
        characters::PlayerCtrl* pc = LocalHero("local");
        hud::HpItem* bar = hud::HpUIRoot::Get("local");
        bar->Init(pc, 4.0f);
        // The skill is used first to bring the clock below 4; without that, the check for a full
        // ring at the end would prove nothing.
        pc->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);
        Frame(bar);
        ASSERT_TRUE(bar->IsActive());
        ASSERT_LT(bar->_cdClockTime, 4.0f);
        switch (why) {
            case Why::Dead:
                pc->SetHasDead(true);
                break;
            case Why::EmptyFill:
                bar->HpFill = 0.0f;
                break;
            case Why::Gone:
                engine::Destroy(&pc->gameObject());
                // The object is gone only after a frame, and from then on the bar is refreshed
                // with no character behind it.
                Frames(1);
                break;
        }
        bar->RefreshPos(Vec3(0.0f));
        EXPECT_FALSE(bar->IsActive()) << static_cast<int>(why);
        EXPECT_FALSE(bar->Texts->activeSelf()) << static_cast<int>(why);
        EXPECT_FLOAT_EQ(bar->_cdClockTime, 4.0f) << static_cast<int>(why);
        // Showing again is the character's doing (its reborn), not the refresh's.
        if (why == Why::Dead) {
            pc->SetHasDead(false);
            bar->RefreshPos(Vec3(0.0f));
            EXPECT_FALSE(bar->IsActive());
            // The text block hangs under the root's text layer and not under the bar, so Active
            // has to switch it along with the bar.
            bar->Active(true);
            EXPECT_TRUE(bar->Texts->activeSelf());
        }
        hud::HpUIRoot::Instance()->Delete("local");
        // In the Gone case pc already points at a destroyed hero and must not be used again.
        if (why != Why::Gone) engine::Destroy(&pc->gameObject());
        Frames(1);
    }
}

TEST_F(BarsTest, OutsideTextsShowAsWrittenAndUnknownSpritesLeaveTheImageEmpty) {
    characters::PlayerCtrl* pc = Hero("10001", 10001);
    // The country picks the flag's sprite, and a text that names no sprite has to leave the flag
    // empty.
    pc->ppData()->Country = "../../etc/passwd";
    hud::HpItem* bar = hud::HpUIRoot::Get("10001");
    bar->Init(pc, 1.0f);
    EXPECT_EQ(bar->FlagSprite(), "");
    bar->NameText = "<color=red>Boss</color>";
    EXPECT_EQ(bar->NameText.label()->visibleText(), "<color=red>Boss</color>");
    for (const char* name : {"NoSuchSprite", "../Combat_2", ""}) {
        // A sprite that exists is set first, so an unknown name has to clear the image and not
        // merely leave it as it was.
        bar->HpSprite = "Combat_2";
        bar->HpSprite = name;
        EXPECT_EQ(bar->HpSprite, "") << name;
        EXPECT_EQ(bar->Hp->sprite(), nullptr) << name;
    }
    bar->HpSprite = "Combat_5";
    EXPECT_EQ(bar->HpSprite, "Combat_5");
    // The colours reach the controls; copying one colour does not rebind the other.
    bar->NameColor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    bar->HpColor = bar->NameColor;
    bar->NameColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(bar->Hp->color(), engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(bar->NameText.label()->color(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// The character outlives its bar here. A callback left on its notifier would run on a destroyed
// bar at the next broadcast, so removing the bar has to unhook it.
TEST_F(BarsTest, ABarThatIsGoneNoLongerHearsItsCharacter) {
    characters::PlayerCtrl* pc = LocalHero("local");
    hud::HpItem* bar = hud::HpUIRoot::Get("local");
    bar->Init(pc, 2.0f);
    bar->Init(pc, 2.0f);  // bound again: still one listener
    EXPECT_EQ(pc->Notify()->CallbackCount(core::FightMsg::UseMoveSkill), 1);
    hud::HpUIRoot::Instance()->Delete("local");
    // The listener is counted after the frame in which the bar is really destroyed.
    Frames(1);
    EXPECT_EQ(pc->Notify()->CallbackCount(core::FightMsg::UseMoveSkill), 0);
    pc->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);
    pc->Notify()->broadcast(core::FightMsg::UseMoveSkill, false);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ""));
}

// The face becomes a child of the character, not of the bar. Its height depends on the scale rate:
// 2.33 - 1.5 + 1.0 = 1.83.
TEST_F(BarsTest, AFaceSitsAboveTheCharactersHeadOnTheDefaultLayer) {
    characters::PlayerCtrl* pc = Hero("10001", 10001);
    pc->ppData()->playerScaleRate = 1.5f;
    hud::HpItem* bar = hud::HpUIRoot::Get("10001");
    bar->Init(pc, 1.0f);
    engine::GameObject* face = engine::GameObject::Create("Face_3");
    engine::GameObject* inner = engine::GameObject::Create("inner", &face->transform());
    // Parent and child both start on layer 5, which shows that SetFace changes the layer through
    // the whole hierarchy.
    face->SetLayer(5);
    inner->SetLayer(5);
    bar->SetFace(face);
    EXPECT_EQ(face->transform().parent(), &pc->transform());
    EXPECT_NEAR(face->transform().localPosition().y, 2.33f - 1.5f + 1.0f, 1e-5);
    EXPECT_EQ(face->layer(), 0);
    EXPECT_EQ(inner->layer(), 0);
}

}  // namespace

}  // namespace barstest
