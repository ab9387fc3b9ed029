/*
 * Answers each table question from a replacement function when one is set, and from the reference
 * tables otherwise. The three readers share one set of replacements, which SetDataSources swaps as
 * a whole.
 */
#include "lobby/DataAccess.h"

#include "data/tables/RefTables.h"

namespace lobby {

namespace {

DataSources& Sources() {
    static DataSources sources;
    return sources;
}

}  // namespace

std::string LanguageText(int languageId) {
    return Sources().languageText ? Sources().languageText(languageId)
                                  : data::RefLanguageList::Instance().GetNewLanguage(languageId);
}

bool LanguageTableLoaded() {
    return Sources().languageLoaded ? Sources().languageLoaded()
                                    : data::RefLanguageList::Instance().Count() > 0;
}

std::optional<std::string> HeroIconName(int modelId) {
    if (Sources().heroIcon) return Sources().heroIcon(modelId);
    const data::ModelData* row = data::RefModelList::Instance().GetDataByID(modelId);
    return row ? std::optional<std::string>(row->IconName) : std::nullopt;
}

// Passing an empty DataSources sends the readers back to the tables.
void SetDataSources(DataSources sources) {
    Sources() = std::move(sources);
}

}  // namespace lobby
