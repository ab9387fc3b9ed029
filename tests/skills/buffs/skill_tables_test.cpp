// The skill list's selection queries (kept, uncalled in a match): candidates by type, the
// passive choice's rules, and the sorted lists that set SortNum.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/profile/GameDataManager.h"
#include "data/tables/SkillInfoTables.h"
#include "data/tables/SkillTables.h"
#include "engine/Random.h"
#include "support/EngineFixture.h"

namespace {

// Loads five skill rows of three types and four display rows into two process-wide tables, runs
// the queries on them and compares the item ids that come back. Both tables are emptied before
// loading and again after each test, so rows of other tests can't join a draw. Ids puts a random
// draw into a fixed order before the comparison. Skill 2104 has no display row, and the guide
// level changes which rows the same draw returns.
class SkillTablesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& list = data::RefSkillList::Instance();
        list.InitLogout();
        list.Add(R"([{"itemId":2103,"skillType":0,"skillTag":"Damage,Projectile","skillActiveType":6},
                     {"itemId":2104,"skillType":0,"skillTag":"Move","skillActiveType":5},
                     {"itemId":5004,"skillType":1,"skillTag":"Buff"},
                     {"itemId":5007,"skillType":1,"skillTag":"Buff"},
                     {"itemId":6001,"skillType":2,"skillTag":"Aoe"}])");
        data::RefSkillInfoList::Instance().InitLogout();
        data::RefSkillInfoList::Instance().Add(
            R"([{"id":1,"skillId":2103},{"id":2,"skillId":5004},{"id":3,"skillId":5007},{"id":4,"skillId":6001}])");
    }
    void TearDown() override {
        data::RefSkillList::Instance().InitLogout();
        data::RefSkillInfoList::Instance().InitLogout();
        EngineTest::TearDown();
    }
    // Repeated ids are kept, so a row drawn twice makes the comparison fail.
    static std::vector<int> Ids(const std::vector<const data::RefSkill*>& rows) {
        std::vector<int> out;
        for (const data::RefSkill* r : rows) out.push_back(r->itemId);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SkillTablesTest, DrawsTakeDistinctRowsOfTheAskedKind) {
    const auto& list = data::RefSkillList::Instance();
    // Asking for five when only two rows have type 1 returns both once: a short supply ends the
    // draw instead of repeating a row.
    EXPECT_EQ(Ids(list.GetRandomSkill(1, 5)), (std::vector<int>{5004, 5007}));
    EXPECT_EQ(list.GetRandomSkill(0, 1).size(), 1u);
}

TEST_F(SkillTablesTest, ThePassiveChoiceFollowsOwnershipAndTheHerosSkills) {
    const auto& list = data::RefSkillList::Instance();
    data::GameDataManager::SetGuideLevel(5);
    // 5004 owned three times is out; 5007 stays; 2103 only when the hero has it and owns it at most once.
    EXPECT_EQ(Ids(list.GetRandomSkill(0, 9, {5004, 5004, 5004}, {2103})), (std::vector<int>{2103, 5007}));
    EXPECT_EQ(Ids(list.GetRandomSkill(0, 9, {2103, 2103}, {2103})), (std::vector<int>{5004, 5007}));
    EXPECT_EQ(Ids(list.GetRandomSkill(0, 9, {}, {})), (std::vector<int>{5004, 5007}));
    data::GameDataManager::SetGuideLevel(1);
    // With the same empty lists as at level 5, level 1 lets in 2103 and 2104 and leaves out 5007.
    EXPECT_EQ(Ids(list.GetRandomSkill(0, 9, {}, {})), (std::vector<int>{2103, 2104, 5004}));
}

TEST_F(SkillTablesTest, SortedListsKeepActiveRowsByTagOrElement) {
    auto& list = data::RefSkillList::Instance();
    EXPECT_EQ(list.GetSortList(0, "All").size(), 2u);
    // The tag is found inside the comma-separated "Damage,Projectile"; 2104, tagged "Move", drops
    // out, and numbering starts at 1.
    const auto projectile = list.GetSortList(0, "Projectile");
    ASSERT_EQ(projectile.size(), 1u);
    EXPECT_EQ(projectile[0]->itemId, 2103);
    EXPECT_EQ(projectile[0]->SortNum, 1);
    EXPECT_EQ(list.GetSortList(0, 5).size(), 1u);
    EXPECT_EQ(list.GetSortList(0, 0).size(), 2u);
}

}  // namespace
