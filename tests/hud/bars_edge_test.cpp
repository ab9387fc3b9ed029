// The screen-edge arrows: segment crossings with their diagnostics, the screen test and the
// edge point, the arrows that follow team mates off screen, and the tall-screen fit.

#include "bars_fixture.h"

#include <memory>

#include "engine/ui/RectTransform.h"
#include "hud/ArrowSystem.h"
#include "hud/BattleUIAdapt.h"

namespace barstest {

namespace {

using engine::Vec2;
using engine::Vec3;

// GetIntersection answers 1 when the crossing lies on both segments, -1 when the two lines cross
// outside one of them, and 0 when there is no single crossing. With -1 the point is still written,
// so a caller has to look at the result before using it as a point on the segments.
TEST_F(BarsTest, GetIntersectionCrossesSegmentsAndSaysWhyWhenItCannot) {
    struct Case {
        Vec2 a, b, c, d;
        int result;
        Vec2 at;
        const char* diagnostic;  // nullptr: none
    };
    // In the third row AB runs along y = x and CD along x + y = 4, so the lines meet at (2, 2).
    // That is inside CD but past B at (1, 1), hence -1 with the point filled in.
    const Case cases[] = {
        {{0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, {2, 2}, nullptr},
        {{0, 0}, {4, 4}, {4, 0}, {4, 4}, 1, {4, 4}, nullptr},   // an end touches: included
        {{0, 0}, {1, 1}, {0, 4}, {4, 0}, -1, {2, 2}, nullptr},  // the lines cross beyond AB
        {{1, 1}, {1, 1}, {2, 1}, {2, 1}, 0, {0, 0}, "AB是一个点，CD是一个点，且AC不同！"},
        {{1, 1}, {1, 1}, {1, 3}, {1, 3}, 0, {0, 0}, "ABCD是同一个点！"},
        {{1, 1}, {1, 1}, {0, 0}, {0, 4}, 0, {0, 0}, "A、B是一个点，且不在CD线段上！"},
        {{0, 2}, {0, 2}, {0, 0}, {0, 4}, 0, {0, 0}, "A、B是一个点，且在CD线段上！"},
        // A point CD is reported and then meets the parallel test (its direction is zero).
        {{0, 0}, {4, 0}, {2, 2}, {2, 2}, 0, {0, 0}, "C、D是一个点，且不在AB线段上！"},
        {{0, 0}, {4, 0}, {2, 0}, {2, 0}, 0, {0, 0}, "C、D是一个点，且在AB线段上！"},
        {{0, 0}, {4, 0}, {0, 1}, {4, 1}, 0, {0, 0}, "线段平行，无交点！"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each row; a line left by the row before would satisfy Contains or
        // break the check that nothing was logged.
        log->Clear();
        // No row expects -7, so the rows that expect (0, 0) prove that the function writes the
        // point even when it finds no crossing.
        Vec2 at(-7.0f);
        EXPECT_EQ(hud::HpUIRoot::GetIntersection(c.a, c.b, c.c, c.d, at), c.result) << c.a.x << "," << c.a.y;
        EXPECT_NEAR(at.x, c.at.x, 1e-4) << c.a.x << "," << c.a.y;
        EXPECT_NEAR(at.y, c.at.y, 1e-4) << c.a.x << "," << c.a.y;
        if (c.diagnostic)
            EXPECT_TRUE(log->Contains(engine::LogLevel::Log, c.diagnostic)) << c.diagnostic;
        else
            EXPECT_TRUE(log->Lines().empty());
    }
    // The table holds one diagnostic per row, so the second message of a point CD, the parallel
    // one, is checked here on its own.
    log->Clear();
    Vec2 at;
    hud::HpUIRoot::GetIntersection({0, 0}, {4, 0}, {2, 2}, {2, 2}, at);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Log, "线段平行，无交点！"));
}

// The edge point is where the line from the screen centre to the position crosses the border. For
// a position on screen, border included, it is set to (0, 0).
TEST_F(BarsTest, PointsOnTheBorderAreOnScreenAndOthersMeetTheEdgeTowardsThem) {
    // Get is called for its side effect: the root exists afterwards, whatever the id.
    hud::HpUIRoot::Get("x");
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    ASSERT_EQ(root->screenMid, Vec2(960.0f, 540.0f));
    struct Case {
        Vec2 p;
        bool onScreen;
        Vec2 edge;
    };
    // Worked row: (2880, 1620) lies (1920, 1080) from the centre, twice the half size of the
    // screen. Half of that offset added to (960, 540) gives the corner (1920, 1080).
    const Case cases[] = {
        {{0, 540}, true, {0, 0}},
        {{1920, 540}, true, {0, 0}},
        {{960, 0}, true, {0, 0}},
        {{960, 1080}, true, {0, 0}},
        {{1920, 1080}, true, {0, 0}},
        {{3000, 540}, false, {1920, 540}},
        {{-960, 540}, false, {0, 540}},
        {{960, -100}, false, {960, 0}},
        {{960, 2000}, false, {960, 1080}},
        // On the diagonal beyond the bottom-left corner: the corner, found on the left edge first.
        {{-960, -540}, false, {0, 0}},
        {{2880, 1620}, false, {1920, 1080}},
        // Far to the right, where single-precision rounding put the crossing off the segment.
        {{10313, 540}, false, {1920, 540}},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the on-screen rows, too, get their edge point written.
        Vec2 edge(-1.0f);
        EXPECT_EQ(root->IsPositionInScreen(c.p, edge), c.onScreen) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(edge.x, c.edge.x, 1e-3) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(edge.y, c.edge.y, 1e-3) << c.p.x << "," << c.p.y;
    }
}

TEST_F(BarsTest, AnArrowPointsAtATeamMateOffScreenUntilItComesBackOrDies) {
    LocalHero("local", 10001);
    characters::PlayerCtrl* mate = Hero("mate", 10001, Vec3(100.0f, 0.0f, 0.0f));
    hud::HpUIRoot::AddPlayer(mate);
    // Adding the same hero again must not give a second entry or a second arrow; the player list
    // and the arrow list grow and shrink together.
    hud::HpUIRoot::AddPlayer(mate);
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    ASSERT_EQ(root->rectShowPcList.size(), 1u);
    ASSERT_EQ(root->allShowArrowSystem.size(), 1u);
    hud::ArrowSystem* arrow = root->allShowArrowSystem[0].Get();
    EXPECT_EQ(arrow->nowIndex, 0);

    // The arrow is placed by the per-frame update, so each change to the mate below needs a frame
    // before it can be checked.
    Frames(1);  // straight right of the centre
    ASSERT_TRUE(arrow->IsEnabled());
    EXPECT_NEAR(arrow->HeadPosition().x, 1920.0f, 1e-2);
    EXPECT_NEAR(arrow->HeadPosition().y, 540.0f, 1e-2);
    // 270 degrees for a target on the right agrees with a counter-clockwise turn that starts from
    // up.
    EXPECT_NEAR(arrow->RotateAngle(), 270.0f, 1e-3);
    // Only the normal style shows.
    EXPECT_TRUE(arrow->arrowPart_List[0].Head_Root_Obj->activeSelf());
    EXPECT_FALSE(arrow->arrowPart_List[1].Head_Root_Obj->activeSelf());
    EXPECT_FALSE(arrow->arrowPart_List[2].rotateImage->gameObject().activeSelf());

    mate->transform().SetPosition(Vec3(0.0f, 100.0f, 0.0f));  // straight up
    Frames(1);
    EXPECT_NEAR(arrow->HeadPosition().x, 960.0f, 1e-2);
    EXPECT_NEAR(arrow->HeadPosition().y, 1080.0f, 1e-2);

    mate->transform().SetPosition(Vec3(1.0f, 1.0f, 0.0f));  // back on screen
    Frames(1);
    EXPECT_FALSE(arrow->IsEnabled());
    // The mate leaves the screen again before it dies, so the arrow is known to be on and only the
    // death can switch it off.
    mate->transform().SetPosition(Vec3(-100.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(arrow->IsEnabled());
    mate->SetHasDead(true);
    Frames(1);
    EXPECT_FALSE(arrow->IsEnabled());

    // An unknown id removes nothing.
    root->OnMyPlayerDisconnected("nobody");
    EXPECT_EQ(root->rectShowPcList.size(), 1u);
    root->OnMyPlayerDisconnected("mate");
    // The frame lets the arrow's object really go, so that the child count under ArrowRoot can
    // reach zero.
    Frames(1);
    EXPECT_TRUE(root->rectShowPcList.empty());
    EXPECT_TRUE(root->allShowArrowSystem.empty());
    EXPECT_EQ(root->ArrowRoot->transform().childCount(), 0);
}

// A leader who is a listed team mate gets no extra arrow: its own changes to style 1 and firstPC
// stays empty. Another leader is held in firstPC and followed by firstArrowSystem in style 2.
TEST_F(BarsTest, TheLeaderIsMarkedOnTheTeamMatesArrowOrGetsAnEnemyArrow) {
    LocalHero("local", 10001);
    characters::PlayerCtrl* mate = Hero("mate", 10001, Vec3(100.0f, 0.0f, 0.0f));
    characters::PlayerCtrl* enemy = Hero("enemy", 10002, Vec3(-100.0f, 0.0f, 0.0f));
    hud::HpUIRoot::AddPlayer(mate);
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    root->SetFirstPlayer(mate);
    EXPECT_EQ(root->allShowArrowSystem[0]->nowIndex, 1);
    EXPECT_FALSE(root->firstPC);
    // Passing the lead on also has to put the former leader's arrow back to style 0.
    root->SetFirstPlayer(enemy);
    EXPECT_EQ(root->allShowArrowSystem[0]->nowIndex, 0);
    ASSERT_TRUE(root->firstArrowSystem);
    EXPECT_EQ(root->firstArrowSystem->nowIndex, 2);
    Frames(1);
    EXPECT_NEAR(root->firstArrowSystem->HeadPosition().x, 0.0f, 1e-2);
    // When the leader leaves, its arrow is switched off at once but the object stays, and the team
    // mates' list is not touched.
    root->OnMyPlayerDisconnected("enemy");
    EXPECT_FALSE(root->firstPC);
    EXPECT_FALSE(root->firstArrowSystem->IsEnabled());
    EXPECT_EQ(root->rectShowPcList.size(), 1u);
}

TEST_F(BarsTest, ATallCanvasKeepsTheHudPanelTwiceAsHighAsWide) {
    struct Case {
        float w, h;
        bool fitted;
        float off;
    };
    // The bars above and below share what exceeds twice the width: (2400 - 2 * 1080) / 2 = 120.
    // Exactly two to one, 1080 x 2160, is left alone, and so is a canvas of zero width.
    for (const Case& c : {Case{1080, 2400, true, 120}, Case{1080, 2160, false, 0}, Case{2400, 1080, false, 0},
                          Case{0, 100, false, 0}}) {
        engine::GameObject* canvas =
            engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
        auto* canvasRect = static_cast<engine::RectTransform*>(&canvas->transform());
        canvasRect->SetSizeDelta({c.w, c.h});
        engine::GameObject* panel = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(),
                                                                   "Panel", &canvas->transform());
        auto* panelRect = static_cast<engine::RectTransform*>(&panel->transform());
        // Stretched over the canvas with no size delta, the panel starts with zero offsets, so any
        // offset read later comes from Adapt.
        panelRect->SetAnchorMin({0, 0});
        panelRect->SetAnchorMax({1, 1});
        panelRect->SetSizeDelta({0, 0});
        auto* adapt = canvas->AddComponent<hud::BattleUIAdapt>();  // nothing to fit yet
        adapt->_rectInfo_1 = canvasRect;
        adapt->_rectInfo_2 = panelRect;
        EXPECT_EQ(adapt->Adapt(), c.fitted) << c.w << "x" << c.h;
        EXPECT_EQ(panelRect->offsetMin(), Vec2(0.0f, c.off)) << c.w << "x" << c.h;
        EXPECT_EQ(panelRect->offsetMax(), Vec2(0.0f, -c.off)) << c.w << "x" << c.h;
        if (c.fitted) {
            EXPECT_EQ(panelRect->size(), Vec2(c.w, 2.0f * c.w));
        }
        // The canvas goes at once and takes the panel with it, so the next row starts without
        // either.
        engine::DestroyImmediate(canvas);
    }
}

}  // namespace

}  // namespace barstest
