#include "data/DataSeams.h"

#include "core/audio/MgrMusic.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"

namespace data {

void LoadAllReferenceTables(std::function<void()> completion) {
    MgrRefData& tables = MgrRefData::CreateInstance();
    tables.Init();
    tables.StartLoad2(std::move(completion));
}

void PlugCoreSeams() {
    core::RandomTool::SetNameSource(&RefRandomNameList::Instance());
    core::CommonFunction::SetRandomCountrySource([] { return RefCountryList::Instance().GetRandomCountry(); });
    // The A/B configuration comes from the platform bridge, which has none: every switch off.
    core::CommonFunction::SetABTestConfigSource([] { return std::string(); });
    core::MgrMusic::SetRefDataLoader([](std::function<void()> completion) { LoadAllReferenceTables(std::move(completion)); });
    core::MgrMusic::SetMusicTable([] {
        std::vector<core::MusicRow> rows;
        for (const RefMusic& row : RefMusicList::Instance().refList) rows.push_back({row.musicId, row.musicName});
        return rows;
    });
}

}  // namespace data
