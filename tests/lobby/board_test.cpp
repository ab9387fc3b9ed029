/*
 * Most tests here place heroes, drop one at a chosen point and compare three results: the rule
 * that was applied, the live board and the stored text. Equal levels merge, different levels swap,
 * a free slot takes the hero, the delete button sells it, and otherwise it glides back. The store
 * changes at the release, while animations, windows and broadcasts follow later, so tests step
 * frames before they look at those. The rest cover the change of grid, the search for a free slot
 * and the delayed broadcasts.
 */
#include "lobby/board/MergeBoard.h"

#include "BoardFixture.h"

#include <cmath>

#include "lobby/windows/LeastFormWnds.h"

namespace {

using data::GameDataManager;
using engine::Vec3;
using lobby::PetItemMoveMono;

class BoardDropTest : public lobbytest::BoardTest {};

TEST_F(BoardDropTest, AFirstRunBoardShowsOneLevelOneHeroInSlotOne) {
    GameDataManager::SetPlayerModelData(R"({"1":1})");
    // The fixture has already built a board from an empty store, so the items are cleared and the
    // board is built again from the new text.
    Window()._dicPetItemList.clear();
    Window().SetCombineData();
    EXPECT_EQ(Board(), "1:1");
    PetItemMoveMono* hero = Window().HeroAt(1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->txtLvl->text(), "1");
    EXPECT_EQ(&hero->transform().parent()->gameObject(), Grid()->GetBaseItemByItemId(1)->itemParent.Get());
    // A damaged blob shows an empty board and is left as it was.
    GameDataManager::SetPlayerModelData("{1:");
    Window()._dicPetItemList.clear();
    Window().SetCombineData();
    EXPECT_EQ(Board(), "");
    EXPECT_EQ(Blob(), "{1:");
}

// Hero of level 1 on slot 1 (0,0), another of level 1 on slot 2 (20,0).
TEST_F(BoardDropTest, ADropMergesWhenAtLeastAsNearTheTargetAsHomeElseGlidesBack) {
    struct Case {
        const char* name;
        Vec3 at;
        const char* did;
        const char* board;
        const char* blob;
    };
    // 16 from the target and 10 from home: nearer home.
    const float x = (100.0f - 256.0f + 400.0f) / 40.0f;
    // The point in the second case is where two circles meet: x² + y² = 100 and (x - 20)² + y² =
    // 256 give 40x = 244, so x = 6.1 and y is about 7.92. In the first case home is about 25.6
    // away and the target wins. The third is also far from home, so only the reach, between 16 and
    // 17, sends it back.
    const Case cases[] = {
        {"16 from the target after a long drag", {20.0f, 16.0f, 0.0f}, "merge", "2:2", R"({"2":2})"},
        {"16 from the target, 10 from home",
         {x, std::sqrt(100.0f - x * x), 0.0f},
         "back",
         "1:1 2:1",
         R"({"1":1,"2":1})"},
        {"17 from the target is out of reach", {20.0f, 17.0f, 0.0f}, "back", "1:1 2:1", R"({"1":1,"2":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(1, 1);
        Place(2, 1);
        EXPECT_EQ(Drop(1, c.at), c.did);
        // The merged level is stored at once, before the merge animation has played.
        EXPECT_EQ(Blob(), c.blob);
        // By now the glide or the merge animation is over; it must not have changed the result,
        // and the drag token must be free again.
        Frames(90);
        EXPECT_EQ(Board(), c.board);
        EXPECT_EQ(Blob(), c.blob);
        EXPECT_EQ(PetItemMoveMono::isCanDrag, -1);
        // After a merge slot 1 is empty, hence the check for null. Heroes, store and one frame for
        // the removal are all needed, since the next case places on the same two slots.
        for (int id : {1, 2})
            if (auto* h = Window().HeroAt(id)) h->AutoDestoryModel(id, &h->gameObject(), false);
        GameDataManager::SetPlayerModelData("{}");
        Frames(1);
    }
}

TEST_F(BoardDropTest, OnEqualDistancesTheEarlierSlotIsTheTarget) {
    GameDataManager::SetHandGuideLevel(3);  // free slot 1 is as near
    Place(2, 1);
    Place(4, 1);
    Place(5, 1);
    // Slot 5 (20,-20) is dropped where slots 2 (20,0) and 4 (0,-20) are both 10*sqrt(2) away.
    EXPECT_EQ(Drop(5, {10.0f, -10.0f, 0.0f}), "merge");
    // Home, slot 5, is 10*sqrt(2) away too, so this also shows that a tie between home and target
    // goes to the target.
    EXPECT_EQ(Board(), "2:2 4:1");
    EXPECT_EQ(Blob(), R"({"2":2,"4":1})");
}

TEST_F(BoardDropTest, FreeSlotsTakeTheHeroFromTutorialStepFour) {
    struct Case {
        int guide;
        const char* did;
        const char* board;
    };
    // Slot 2 (20,0) is free and 12 away; slot 5 (20,-20) holds the same level and is 8 away.
    for (const Case c : {Case{3, "merge", "5:2"}, Case{4, "move", "2:1 5:1"}}) {
        SCOPED_TRACE(c.guide);
        Window()._dicPetItemList.clear();
        GameDataManager::SetPlayerModelData("{}");
        GameDataManager::SetHandGuideLevel(c.guide);
        Place(1, 1);
        Place(5, 1);
        // Home is about 23.3 away, so gliding back is out in both cases. At step 3 the free slot
        // is passed over and the pair merges; at step 4 the free slot wins although the equal hero
        // is nearer.
        EXPECT_EQ(Drop(1, {20.0f, -12.0f, 0.0f}), c.did);
        EXPECT_EQ(Board(), c.board);
        if (c.guide == 4) {
            // The move takes out the entry for slot 1 and adds one for slot 2 at the end, so the
            // stored order differs from the slot order that Board prints.
            EXPECT_EQ(Blob(), R"({"5":1,"2":1})");
            EXPECT_EQ(Window().HeroAt(2)->index, 1);  // the drag token keeps its first slot
        }
    }
}

TEST_F(BoardDropTest, OtherLevelsSwapAndTopLevelPairsOnlyPulse) {
    Place(1, 1);
    Place(2, 2);
    EXPECT_EQ(Drop(1, SlotPos(2)), "swap");
    EXPECT_EQ(Board(), "1:2 2:1");
    EXPECT_EQ(Blob(), R"({"1":2,"2":1})");
    // Level 3 has no next row in the table, so this pair can't merge, and equal levels don't swap
    // either.
    Place(3, 3);
    Place(4, 3);
    EXPECT_EQ(Drop(3, SlotPos(4)), "pulse");
    EXPECT_EQ(Board(), "1:2 2:1 3:3 4:3");
    // The pulse has to end at the scale it started from.
    Frames(30);
    EXPECT_FLOAT_EQ(Window().HeroAt(3)->transform().localScale().x, 1.0f);
}

TEST_F(BoardDropTest, SellingTheLastItemAsksFirstAndAnEggMakesItPlain) {
    const Vec3 deleteAt = View().btnDelete->transform().position();
    Place(1, 2);
    EXPECT_EQ(Drop(1, deleteAt), "ask");
    EXPECT_TRUE(lobby::WndNewLastHero::Instance().isOpen);
    lobby::WndNewLastHero::Instance().OnClose();  // keep
    Frames(30);
    EXPECT_EQ(Board(), "1:2");
    // A local position of zero means the hero is back in the middle of its slot's parent object.
    EXPECT_TRUE(Window().HeroAt(1)->transform().localPosition() == Vec3(0.0f));

    EXPECT_EQ(Drop(1, deleteAt), "ask");
    lobby::WndNewLastHero::Instance().OnClickOK();
    Frames(1);
    EXPECT_EQ(Board(), "");
    EXPECT_EQ(Blob(), "{}");

    // With an egg on the board the hero goes without a question.
    Place(1, 2);
    // Place makes heroes only, so the egg is built and filed by hand. Its entry in the item list
    // is what makes the hero no longer the last item; the store knows nothing of it.
    auto* egg = engine::GameObject::Create("egg")->AddComponent<lobby::PetItemBase>();
    egg->transform().SetParent(&Grid()->GetBaseItemByItemId(6)->itemParent->transform(), false);
    egg->itemType = lobby::PetItemType::GIFT;
    Window()._dicPetItemList[6] = egg;
    EXPECT_EQ(Drop(1, deleteAt), "sell");
    EXPECT_EQ(Board(), "6:egg");
    // A drop on the egg changes nothing.
    Place(5, 1);
    EXPECT_EQ(Drop(5, SlotPos(6)), "egg");
    EXPECT_EQ(Board(), "5:1 6:egg");
}

TEST_F(BoardDropTest, TheTutorialMaskKeepsTheDeleteButtonOff) {
    Place(1, 1);
    Place(2, 1);
    View().combineGuide->ImageMask->SetActive(true);
    // The steps of Drop are written out here so that the delete button can be refreshed while the
    // hero hangs over it.
    lobby::PetItemMoveMono* hero = Window().HeroAt(1);
    hero->Press();
    hero->transform().SetPosition(View().btnDelete->transform().position());
    hero->RefreshDeleteObj();
    // The button's object is active even under the mask, yet the release ends as "back" and not as
    // a sale.
    EXPECT_TRUE(View().btnDelete->activeSelf());
    hero->Release();
    EXPECT_EQ(PetItemMoveMono::lastRelease, "back");
    EXPECT_EQ(Board(), "1:1 2:1");
    View().combineGuide->ImageMask->SetActive(false);
}

TEST_F(BoardDropTest, ABiggerGridKeepsEveryItemOnItsSlotId) {
    Place(1, 1);
    Place(6, 3);
    lobby::GridBaseMono* small = Grid();
    GameDataManager::SetPlayerLevelUpData(R"({"Level": 2, "Exp": 0})");
    // This second call finds the grid for 9 slots, hides the old one and hands the items over by
    // slot id. Ids 1 and 6 exist in both grids.
    Window().SetCombineData();
    lobby::GridBaseMono* big = Grid();
    ASSERT_NE(small, big);
    EXPECT_FALSE(small->gameObject().activeSelf());
    EXPECT_EQ(Board(), "1:1 6:3");
    // The list alone could be right while the hero still hung in the hidden grid, so its parent is
    // checked too.
    EXPECT_EQ(&Window().HeroAt(6)->transform().parent()->gameObject(),
              big->GetBaseItemByItemId(6)->itemParent.Get());
    // A level without a row has 4 slots, and no grid serves 4 here: nothing is free.
    GameDataManager::SetPlayerLevelUpData(R"({"Level": 7, "Exp": 0})");
    lobby::GridBaseMono* none = nullptr;
    EXPECT_EQ(lobby::CommonFunction::GetCombineCount(none), 4);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(lobby::CommonFunction::GetAvailableCombine(nullptr, true), nullptr);
}

TEST_F(BoardDropTest, StoresWithin100MsSendOneBroadcastPair) {
    std::vector<int> sent;
    for (int t : {20, 31}) {
        // Earlier listeners are removed first, so that just the recorder hears these two types.
        core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
        core::MgrBroadCast::ReginBroadCast(static_cast<core::BroadCastType>(t),
                                           [&sent, t](const core::BroadCastArgs&) { sent.push_back(t); });
    }
    lobby::CommonFunction::SetPlayerModelsData(1, 2, true);
    Frames(3);
    lobby::CommonFunction::SetPlayerModelsData(1, 3, true);
    lobby::CommonFunction::SetPlayerModelsData(4, 1, true);
    // With false the entry is taken out again, so slot 4 leaves nothing in the stored text.
    lobby::CommonFunction::SetPlayerModelsData(4, 1, false);
    EXPECT_TRUE(sent.empty());
    Frames(12);
    // Four stores end in one 31 followed by one 20; the order counts.
    EXPECT_EQ(sent, (std::vector<int>{31, 20}));
    EXPECT_EQ(Blob(), R"({"1":3})");
    // The recorders hold a reference to the local list, so they must go before the test returns.
    for (int t : {20, 31}) core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
}

TEST_F(BoardDropTest, FreeSlotsAreNoneBeforeTheLobbyDataIsLoaded) {
    main->_hasCheckCombine = false;
    EXPECT_EQ(lobby::CommonFunction::GetAvailableCombine(nullptr, true), nullptr);
    main->_hasCheckCombine = true;
    ASSERT_NE(lobby::CommonFunction::GetAvailableCombine(nullptr, true), nullptr);
    // The lowest free id is given: 1 on an empty board, then 2 once slot 1 is taken.
    EXPECT_EQ(lobby::CommonFunction::GetAvailableCombine(nullptr, true)->itemId, 1);
    Place(1, 1);
    EXPECT_EQ(lobby::CommonFunction::GetAvailableCombine(nullptr, true)->itemId, 2);
    // A taken slot places nothing.
    lobby::CommonFunction::CreateModel(Grid()->GetBaseItemByItemId(1), 3, View().petItemMono.Get(), Window());
    EXPECT_EQ(Board(), "1:1");
}

TEST_F(BoardDropTest, ANewTopLevelRaisesTheMaximumAndOpensTheUnlockWindow) {
    // With the maximum at 1, the first merge to level 2 is a new record and the second one isn't.
    GameDataManager::SetPlayerMaxModelId(1);
    Place(1, 1);
    Place(2, 1);
    EXPECT_EQ(Drop(1, SlotPos(2)), "merge");
    // The window opens only after the merge animation, so it is looked for some frames after the
    // drop.
    Frames(60);
    EXPECT_EQ(GameDataManager::PlayerMaxModelId(), 2);
    EXPECT_TRUE(lobby::WndNewUnLock::Instance().isOpen);
    EXPECT_EQ(GameDataManager::PlayerDaliySynthesisNum(), 1);
    // The window is closed here, or the later check that it stays shut would fail.
    lobby::WndNewUnLock::Instance().OnClose();
    // A level reached before opens nothing.
    Place(3, 1);
    Place(4, 1);
    EXPECT_EQ(Drop(3, SlotPos(4)), "merge");
    Frames(60);
    EXPECT_FALSE(lobby::WndNewUnLock::Instance().isOpen);
    EXPECT_EQ(Board(), "2:2 4:2");
}

}  // namespace
