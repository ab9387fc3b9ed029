/*
 * Parses a stored record and turns a core::FormatError into a log entry and no value; an exception
 * of another type passes through to the caller.
 */
#include "lobby/economy/ProfileJson.h"

#include <string>

#include "core/json/JsonUtilityPlus.h"
#include "core/util/Errors.h"
#include "engine/Log.h"

namespace lobby {

std::optional<core::JsonValue> ReadProfileJson(std::string_view text, std::string_view record) {
    try {
        return core::JsonUtilityPlus::ToObject(text);
    } catch (const core::FormatError& e) {
        engine::Debug::LogError(std::string(record) +
                                ": the stored record does not parse and is left as it is: " + e.what());
        return std::nullopt;
    }
}

}  // namespace lobby
