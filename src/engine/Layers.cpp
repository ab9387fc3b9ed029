/*
 * Turns layer names into numbers and back through one fixed table, in which a name's position is
 * its layer number.
 */
#include "engine/Layers.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, Layer::Count> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Weapon", "Reflect", "Wall", "Grass", "Player", "Building", "Collector", "Lava",
    "AirWall", "ActiveSkin", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < Layer::Count; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    // The returned view points into string literals, so callers may keep it; out of range gives an
    // empty one.
    if (layer < 0 || layer >= Layer::Count) return {};
    return kNames[layer];
}

}  // namespace engine
