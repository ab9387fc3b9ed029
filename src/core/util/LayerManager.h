#pragma once
// The scene layer numbers the game uses (masks are sums of 1 << layer: 1024 is the walls
// alone, 66560 walls and air walls, 70656 walls, players and air walls).

#include "engine/Layers.h"

namespace core {

// The game's names for the engine's layers, so the two can never disagree.
struct LayerManager {
    static constexpr int LAYER_DEFAULT = engine::Layer::Default;
    static constexpr int LAYER_WATER = engine::Layer::Water;
    static constexpr int LAYER_UI = engine::Layer::UI;
    static constexpr int LAYER_WEAPON = engine::Layer::Weapon;
    static constexpr int LAYER_Refelct = engine::Layer::Reflect;
    static constexpr int LAYER_WALL = engine::Layer::Wall;
    static constexpr int LAYER_GRASS = engine::Layer::Grass;
    static constexpr int LAYER_PLAYER = engine::Layer::Player;
    static constexpr int LAYER_BUILDING = engine::Layer::Building;
    static constexpr int LAYER_COLLECTOR = engine::Layer::Collector;
    static constexpr int LAYER_LAVA = engine::Layer::Lava;
    static constexpr int LAYER_AIRWALL = engine::Layer::AirWall;
    static constexpr int LAYER_ACTIVESKIN = engine::Layer::ActiveSkin;
};

}  // namespace core
