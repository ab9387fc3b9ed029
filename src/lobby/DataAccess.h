#pragma once
// What the lobby's widgets and small windows read of the reference tables: language texts in
// the profile's language and hero icons. A test may answer for the tables (SetDataSources);
// each function it leaves empty asks the table.

#include <functional>
#include <optional>
#include <string>

namespace lobby {

// The text of a language-table id (empty for an id without a row).
std::string LanguageText(int languageId);
// Whether the language table has loaded.
bool LanguageTableLoaded();
// The icon sprite name of a hero row, none when the hero table has no such row.
std::optional<std::string> HeroIconName(int modelId);

struct DataSources {
    std::function<std::string(int)> languageText;
    std::function<bool()> languageLoaded;
    std::function<std::optional<std::string>(int)> heroIcon;
};
void SetDataSources(DataSources sources);

}  // namespace lobby
