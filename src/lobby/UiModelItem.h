#pragma once
// One cached hero preview model, as the model cache hands it to the windows that show it.
// The cache makes one item per loaded template and shares it with every caller that asks
// for the same name; a window builds its own copy of the template to show it, so nothing
// here is ever changed after the cache filled it. Header only: the core's model cache
// creates these without linking the lobby.

#include <memory>
#include <string>

#include "engine/Serialization.h"

namespace lobby {

struct UiModelItem {
    std::shared_ptr<const engine::Json> obj;  // the object template; set once by the cache
    std::string path;                         // the resource path it came from, for instantiation
};

}  // namespace lobby
