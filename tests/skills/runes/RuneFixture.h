#pragma once
// Rune tables filled from small JSON texts for one test, and emptied again after it (the
// tables and the skill registry are single instances).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/tables/RuneTables.h"
#include "engine/Log.h"
#include "skills/script/ParseSkillTxt.h"

namespace runetest {

// A rune skill id from its four rune ids, four digits each.
inline std::string RuneSkillId(int action, int element, int buff = 0, int property = 0) {
    std::string id;
    for (int rune : {action, element, buff, property}) {
        const std::string digits = std::to_string(rune);
        id += std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
    }
    return id;
}

inline void EmptyRuneTables() {
    data::RefRuneList& runes = data::RefRuneList::Instance();
    runes.InitLogout();
    runes.ElementDataList.clear();
    runes.BuffRuneList.clear();
    runes.ActionList.clear();
    runes.PropertyList.clear();
    data::RefRuneSkillDataList::Instance().InitLogout();
    data::RefRuneFxDataList::Instance().InitLogout();
    data::RefElementRuneList::Instance().InitLogout();
    data::RefFlyRuneDataList::Instance().InitLogout();
    data::RefFlyPerformanceRuneList::Instance().InitLogout();
    data::RefAreaRuneList::Instance().InitLogout();
    data::RefAreaPerformanceRuneList::Instance().InitLogout();
    data::RefSpecialRuneDataList::Instance().InitLogout();
    data::RefBuffRuneDataList::Instance().InitLogout();
    data::RefPropertyRuneList::Instance().InitLogout();
    skills::ParseSkillTxt::Instance().RuneSkillDic.clear();
}

class RuneTablesTest : public ::testing::Test {
protected:
    void SetUp() override { EmptyRuneTables(); }
    void TearDown() override { EmptyRuneTables(); }

    // Adds rows to a table; the test fails when the text does not load cleanly.
    template <class Table>
    static void Load(std::string_view text) {
        const data::LoadStatus status = Table::Instance().Add(text);
        ASSERT_EQ(status, data::LoadStatus::Loaded) << Table::Instance().AssetPath() << ": " << text;
    }

    engine::LogCapture log;
};

}  // namespace runetest
