#pragma once
// The JSON records the economy keeps in the profile, read without trusting them: a stored
// text that does not parse is reported on the engine's error log (with the record's name) and reads as
// absent, and the caller refuses to write over it, so a damaged record is kept for repair, never replaced.

#include <optional>
#include <string_view>

#include "core/json/JsonValue.h"

namespace lobby {

// The parsed record; the empty value for an empty text; none for a text that does not parse.
std::optional<core::JsonValue> ReadProfileJson(std::string_view text, std::string_view record);

}  // namespace lobby
