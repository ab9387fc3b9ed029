#pragma once
// The one way the game reports a survivable fault: say where and what through DebugGame
// (silent unless its echo is on) and hand back the stated fallback.
//
//   if (bound < 1) return FailWith("CommonFunction.RandomNum", "bound is not positive", 0);

#include <string>
#include <string_view>
#include <utility>

#include "core/util/DebugGame.h"

namespace core {

inline void ReportFault(std::string_view where, std::string_view what) {
    std::string line;
    line.reserve(where.size() + what.size() + 2);
    line.append(where).append(": ").append(what);
    DebugGame::LogError(line);
}

template <class T>
T FailWith(std::string_view where, std::string_view what, T fallback) {
    ReportFault(where, what);
    return fallback;
}

// True when `ok`; otherwise reports the fault and gives false.
inline bool Check(bool ok, std::string_view where, std::string_view what) {
    if (!ok) ReportFault(where, what);
    return ok;
}

}  // namespace core
