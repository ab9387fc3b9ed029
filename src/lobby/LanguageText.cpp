/*
 * Looks up texts through one replaceable source kept in a function-local static, which exists from
 * its first use; an empty source yields empty text.
 */
#include "lobby/LanguageText.h"

namespace lobby {

namespace {

std::function<std::string(int)>& Source() {
    static std::function<std::string(int)> source;
    return source;
}

}  // namespace

std::string LanguageText(int languageId) {
    return Source() ? Source()(languageId) : std::string();
}

void SetLanguageTextSource(std::function<std::string(int)> source) {
    Source() = std::move(source);
}

}  // namespace lobby
