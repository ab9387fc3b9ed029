// The endless mode's ways back for the local hero: its death opens the revive window while an
// ad revive is left (the match runs on) and ends the match when none is; RebornPlayer takes
// the hero out at once and re-creates it under its id on a standing tile a second later.

#include <gtest/gtest.h>

#include "LavaFixture.h"
#include "hud/WndReborn.h"
#include "match/RoomDataManager.h"

namespace {

class EndlessTest : public lavatest::LavaTest {
protected:
    void SetUp() override {
        LavaTest::SetUp();
        L().GameStartButton(match::RoomType::LavaRankDeadFight);
        FramesUntil([&] { return Endless() && characters::PlayerCtrl::LocalPlayerInstance(); }, 60 * 10);
        ASSERT_NE(Endless(), nullptr);
        ASSERT_NE(characters::PlayerCtrl::LocalPlayerInstance(), nullptr);
        Seconds(1.0);
        HoldHeroes();
    }
    battle::GameMode_WarlockInfinity* Endless() {
        return dynamic_cast<battle::GameMode_WarlockInfinity*>(Mode());
    }
};

TEST_F(EndlessTest, TheLocalHerosDeathOffersTheWindowWhileAnAdReviveIsLeft) {
    const battle::ModeState before = Mode()->ModeState1();
    L().gameRoomCanReviveForAdsNum = 1;
    Die(LocalId());
    ASSERT_NE(hud::WndReborn::Instance(), nullptr);
    EXPECT_TRUE(hud::WndReborn::Instance()->gameObject().activeSelf());
    EXPECT_EQ(Mode()->ModeState1(), before) << "the endless match does not pause";
    EXPECT_TRUE(Mode()->AllDeathData().empty());
    hud::WndReborn::Hide();
    L().gameRoomCanReviveForAdsNum = 0;
    Die(LocalId());
    ASSERT_FALSE(Mode()->AllDeathData().empty());
    EXPECT_EQ(Mode()->AllDeathData().front().first, LocalId());
    EXPECT_EQ(Mode()->ModeState1(), battle::ModeState::End);
}

TEST_F(EndlessTest, RebornPlayerRecreatesTheHeroUnderItsIdOnAStandingTile) {
    characters::PlayerCtrl* old = characters::PlayerCtrl::LocalPlayerInstance();
    const std::string id = old->OwnerID();
    engine::Ref<characters::PlayerCtrl> oldRef(old);
    ASSERT_TRUE(hud::WndReborn::GetHooks().rebornPlayer);
    hud::WndReborn::GetHooks().rebornPlayer(3);
    Frames(1);
    EXPECT_TRUE(oldRef.IsGone());
    EXPECT_EQ(match::RoomDataManager::instance()->GetPlayerCtrl(id), nullptr);
    Seconds(1.2);
    characters::PlayerCtrl* again = nullptr;
    for (characters::PlayerCtrl* h : Heroes())
        if (h->OwnerID() == id) again = h;
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isRobot());
    const engine::Vec3 at = again->transform().position();
    bool onStandingTile = false;
    for (battle::LavaGround* g : Mode()->GetNextSavePlan()) {
        const engine::Vec3 p = g->StandPoint();
        if (std::abs(p.x - at.x) < 1e-3f && std::abs(p.z - at.z) < 1e-3f) onStandingTile = true;
    }
    EXPECT_TRUE(onStandingTile) << at.x << ", " << at.z;
    EXPECT_GT(again->StateCount(characters::PlayerState::HideSkin), 0) << "hidden until its reborn shows it";
    Seconds(2.5);
    EXPECT_EQ(again->StateCount(characters::PlayerState::HideSkin), 0);
}

}  // namespace
