#pragma once
// The player-facing text of a language-table id in the profile's language. The language table
// belongs to the data layer; until the lobby links it, the text comes from the source set
// here (the empty text without one, as for an id without a row).

#include <functional>
#include <string>

namespace lobby {

std::string LanguageText(int languageId);
void SetLanguageTextSource(std::function<std::string(int)> source);

}  // namespace lobby
