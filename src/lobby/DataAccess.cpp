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
    return Sources().languageText ? Sources().languageText(languageId) : std::string();
}

bool LanguageTableLoaded() {
    return Sources().languageLoaded ? Sources().languageLoaded() : false;
}

std::optional<std::string> HeroIconName(int modelId) {
    return Sources().heroIcon ? Sources().heroIcon(modelId) : std::nullopt;
}

void SetDataSources(DataSources sources) {
    Sources() = std::move(sources);
}

}  // namespace lobby
