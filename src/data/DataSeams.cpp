/*
 * Hands the core its data sources, mostly as functions that fetch the data when called, so
 * plugging them in before the tables are loaded works.
 */
#include "data/DataSeams.h"

#include "core/audio/MgrMusic.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/platform/Android2Vessa.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"

namespace data {

void LoadAllReferenceTables(std::function<void()> completion) {
    MgrRefData& tables = MgrRefData::CreateInstance();
    // Init comes first because it builds the list that StartLoad2 works through.
    tables.Init();
    tables.StartLoad2(std::move(completion));
}

void PlugCoreSeams() {
    // RandomTool keeps this bare pointer and removes the names it draws from the table itself.
    core::RandomTool::SetNameSource(&RefRandomNameList::Instance());
    core::CommonFunction::SetRandomCountrySource(
        [] { return RefCountryList::Instance().GetRandomCountry(); });
    core::CommonFunction::SetABTestConfigSource([] { return Android2Vessa::abtestJson; });
    core::MgrMusic::SetRefDataLoader(
        [](std::function<void()> completion) { LoadAllReferenceTables(std::move(completion)); });
    // The rows are copied anew on each call, so they reflect the table as it is then.
    core::MgrMusic::SetMusicTable([] {
        std::vector<core::MusicRow> rows;
        for (const RefMusic& row : RefMusicList::Instance().refList)
            rows.push_back({row.musicId, row.musicName});
        return rows;
    });
}

}  // namespace data
