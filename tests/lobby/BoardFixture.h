/*
 * Sets up a merge board that tests can fill, play and read back as short strings. The set-up loads
 * the tables and the player's data first, then swaps in two grids of its own, and last calls
 * SetCombineData, which builds the board from all of these. Place and Drop change the board
 * through the game's own calls; Board reads the live items and Blob the stored text, so a test can
 * check that the two agree. Windows, tables and player data are reached through statics, which is
 * why they are reset around each test.
 */
#pragma once
// A merge board on the lobby layout: three hero levels, two fixture grids (6 slots at level 1,
// 9 from level 2) whose slots stand 20 world units apart in rows of three, the lobby's data
// marked loaded, and helpers to place, press and drop heroes.

#include <string>
#include <vector>

#include "LobbyFixture.h"

#include "core/events/MgrBroadCast.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/ui/RectTransform.h"
#include "lobby/MgrNewMain.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/windows/WndNewMain.h"

namespace lobbytest {

class BoardTest : public LobbyTest {
protected:
    // Drop distances are worked out from this gap: a neighbour in the row or column is 20 away, a
    // diagonal one about 28.3.
    static constexpr float kGap = 20.0f;

    void SetUp() override {
        LobbyTest::SetUp();
        // Level 3 is the last row, which makes it the top level: a pair of that level has nothing
        // to merge into.
        Table<data::RefModelList>(R"([
          {"Id": 1, "IconName": "Hero_1", "CurrencyGD": "100", "SecondGDIncome": "5", "CurrencyGDIncome": "10",
           "FrequencyCount": 2, "LvlUpExp": 3, "ProgParams": 1.1},
          {"Id": 2, "IconName": "Hero_2", "CurrencyGD": "300", "SecondGDIncome": "20", "CurrencyGDIncome": "40",
           "FrequencyCount": 2, "LvlUpExp": 5, "ProgParams": 1.1},
          {"Id": 3, "IconName": "Hero_3", "CurrencyGD": "900", "SecondGDIncome": "80", "CurrencyGDIncome": "160",
           "FrequencyCount": 2, "LvlUpExp": 8, "ProgParams": 1.1}])");
        // ModelCount is the number of slots a level gives, and it has to equal the count of one of
        // the grids made below for that grid to be used.
        Table<data::RefLevelUpList>(R"([{"Id": 1, "LvlUpExp": 100, "ModelCount": 6},
                                        {"Id": 2, "LvlUpExp": 100, "ModelCount": 9}])");
        data::GameDataManager::SetPlayerLevelUpData(R"({"Level": 1, "Exp": 0})");
        data::GameDataManager::SetPlayerModelData("{}");
        data::GameDataManager::SetPlayerModelRecords(
            R"({"1": {"Id": 1, "GDPrice": "100"}, "2": {"Id": 2, "GDPrice": "300"}, "3": {"Id": 3, "GDPrice": "900"}})");
        // Step 5 is past step 4, from which free slots take a dropped hero, so tests of the
        // earlier rule lower it themselves.
        data::GameDataManager::SetHandGuideLevel(5);
        // The drag token is static and would carry over from an earlier test; -1 is its value when
        // no hero is being dragged.
        lobby::PetItemMoveMono::isCanDrag = -1;
        Window()._dicPetItemList.clear();
        main = engine::GameObject::Create("MgrNewMain")->AddComponent<lobby::MgrNewMain>();
        main->_hasStart = true;  // no start-up: the test is the lobby's data load
        // While this is false, GetAvailableCombine finds no free slot.
        main->_hasCheckCombine = true;
        // The layout's own grids are dropped, so the lookup by slot count can find just the two
        // made here.
        View()._baseList.clear();
        for (int count : {6, 9}) View()._baseList.push_back(MakeGrid(count));
        Window().SetCombineData();
    }
    void TearDown() override {
        data::RefModelList::Instance().InitLogout();
        data::RefLevelUpList::Instance().InitLogout();
        Window()._dicPetItemList.clear();
        LobbyTest::TearDown();
    }

    template <class T>
    static void Table(const char* rows) {
        // The table is emptied first, so rows of an earlier load don't mix with these. A failed
        // assertion here leaves this helper but doesn't stop the set-up that called it.
        T::Instance().InitLogout();
        ASSERT_NE(T::Instance().Add(rows), data::LoadStatus::Failed);
    }

    static lobby::WndNewMain& Window() { return lobby::WndNewMain::Instance(); }
    static lobby::WndNewMainMono& View() { return *lobby::WndNewMain::Instance().mono; }

    // Slot i (id i + 1) of a grid stands at column i % 3, row i / 3, kGap apart, from the origin.
    lobby::MyGridBase MakeGrid(int count) {
        auto* obj = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(),
                                                   "Grid" + std::to_string(count));
        obj->transform().SetParent(&View().gameObject().transform(), false);
        auto* grid = obj->AddComponent<lobby::GridBaseMono>();
        grid->baseId = count;
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            auto* slot = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(),
                                                        "Slot" + std::to_string(i + 1));
            slot->transform().SetParent(&obj->transform(), false);
            auto* highlight =
                engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "highlight");
            highlight->transform().SetParent(&slot->transform(), false);
            highlight->SetActive(false);
            auto* parent =
                engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "itemParent");
            parent->transform().SetParent(&slot->transform(), false);
            // The position is set in world space after the parenting, so the slot stands at
            // SlotPos wherever the grid itself is.
            slot->transform().SetPosition(SlotPos(i + 1));
            ids.push_back(i + 1);
        }
        // The ids and the child objects have to be there before BuildSlots, which makes the slots
        // from them.
        grid->SetSlotIds(ids);
        grid->BuildSlots();
        return {count, grid, nullptr};
    }
    // Ids start at 1 and rows run downwards: id 5 has column 4 % 3 = 1 and row 4 / 3 = 1, which
    // gives (20, -20).
    static engine::Vec3 SlotPos(int id) {
        return engine::Vec3(kGap * static_cast<float>((id - 1) % 3), -kGap * static_cast<float>((id - 1) / 3),
                            0.0f);
    }

    // The grid comes back through the reference and the returned count is ignored. It stays null
    // when no grid serves the player's level, so Place needs a level that has one.
    static lobby::GridBaseMono* Grid() {
        lobby::GridBaseMono* grid = nullptr;
        lobby::CommonFunction::GetCombineCount(grid);
        return grid;
    }
    // CreateModel does nothing on a taken slot, so the result is then the hero that already stood
    // there.
    static lobby::PetItemMoveMono* Place(int slot, int lvl) {
        lobby::CommonFunction::CreateModel(Grid()->GetBaseItemByItemId(slot), lvl, View().petItemMono.Get(),
                                           Window());
        return Window().HeroAt(slot);
    }
    // Presses the hero on `slot`, moves it to `at` and releases it; what the rules did.
    static std::string Drop(int slot, const engine::Vec3& at) {
        lobby::PetItemMoveMono* hero = Window().HeroAt(slot);
        if (!hero) return "no hero";
        hero->Press();
        // The hero jumps to the point and no frame runs before the release, so the drop rules
        // measure from exactly `at`.
        hero->transform().SetPosition(at);
        hero->Release();
        // This is static and holds the outcome of the latest release of any hero, so it is read at
        // once.
        return lobby::PetItemMoveMono::lastRelease;
    }
    static std::string Blob() { return data::GameDataManager::PlayerModelData(); }
    // The board as "slot:level" pairs in slot order ("1:2 3:1").
    static std::string Board() {
        std::string out;
        for (const auto& [id, item] : Window()._dicPetItemList) {
            // The cast tells heroes from other items: whatever isn't a hero, such as a gift,
            // prints as "egg".
            auto* hero = dynamic_cast<lobby::PetItemMoveMono*>(item.Get());
            out += (out.empty() ? "" : " ") + std::to_string(id) + ":" +
                   (hero ? std::to_string(hero->itemLvl) : "egg");
        }
        return out;
    }

    lobby::MgrNewMain* main = nullptr;
};

}  // namespace lobbytest
