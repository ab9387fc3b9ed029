#pragma once
// The scene layer numbers the game uses (masks are sums of 1 << layer: 1024 is the walls
// alone, 66560 walls and air walls, 70656 walls, players and air walls).

#include "engine/Layers.h"

namespace core {

struct LayerManager {
    static constexpr int LAYER_DEFAULT = 0;
    static constexpr int LAYER_WATER = 4;
    static constexpr int LAYER_UI = 5;
    static constexpr int LAYER_WEAPON = 8;
    static constexpr int LAYER_Refelct = 9;
    static constexpr int LAYER_WALL = 10;
    static constexpr int LAYER_GRASS = 11;
    static constexpr int LAYER_PLAYER = 12;
    static constexpr int LAYER_BUILDING = 13;
    static constexpr int LAYER_COLLECTOR = 14;
    static constexpr int LAYER_LAVA = 15;
    static constexpr int LAYER_AIRWALL = 16;
    static constexpr int LAYER_ACTIVESKIN = 17;
};

static_assert(LayerManager::LAYER_WATER == engine::Layer::Water &&
                  LayerManager::LAYER_UI == engine::Layer::UI &&
                  LayerManager::LAYER_WALL == engine::Layer::Wall &&
                  LayerManager::LAYER_PLAYER == engine::Layer::Player &&
                  LayerManager::LAYER_AIRWALL == engine::Layer::AirWall &&
                  LayerManager::LAYER_ACTIVESKIN == engine::Layer::ActiveSkin,
              "the game's layer numbers are the engine's named layers");

}  // namespace core
