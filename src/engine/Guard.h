#pragma once
// Runs one game callback so that an exception it throws is logged with its object and
// the frame goes on: a fault in one behaviour never takes the program down.

#include "engine/Log.h"

#include <exception>
#include <string>

namespace engine {

template <class F>
void CallGuarded(const std::string& where, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(hook) + " of '" + where + "': " + e.what());
    } catch (...) {
        Debug::LogException(std::string(hook) + " of '" + where + "': unknown exception");
    }
}

}  // namespace engine
