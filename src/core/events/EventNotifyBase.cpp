/*
 * Builds the texts behind the event table's errors.
 */
#include "core/events/EventNotifyBase.h"

#include "engine/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace core::detail {

std::string SignatureName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its buffer with malloc, so the owner must release it with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void LogBroadcastError(std::string_view errorText, unsigned long long key) {
    std::string line;
    // The spare 24 covers three bracket characters and the 20 digits a 64-bit key can reach.
    line.reserve(errorText.size() + 24);
    line.append(errorText);
    line.append(":[");
    line.append(std::to_string(key));
    line.append("]");
    engine::Debug::LogError(line);
}

}  // namespace core::detail
