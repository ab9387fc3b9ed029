#pragma once
// The scene layers by name. Layer numbers are what masks are built from (mask = sum of 1 << layer).

#include <string_view>

namespace engine {

namespace Layer {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Weapon = 8;
inline constexpr int Reflect = 9;
inline constexpr int Wall = 10;
inline constexpr int Grass = 11;
inline constexpr int Player = 12;
inline constexpr int Building = 13;
inline constexpr int Collector = 14;
inline constexpr int Lava = 15;
inline constexpr int AirWall = 16;
inline constexpr int ActiveSkin = 17;
inline constexpr int Count = 32;
}  // namespace Layer

class LayerMask {
public:
    // The layer's number by its name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed layer.
    static std::string_view LayerToName(int layer);
    static constexpr int Bit(int layer) { return layer >= 0 && layer < Layer::Count ? (1 << layer) : 0; }
};

inline constexpr int AllLayers = ~0;

}  // namespace engine
