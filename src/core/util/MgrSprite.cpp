/*
 * The map is keyed by the bare name, and its transparent comparison finds a string_view directly,
 * so a hit returns before a path or key string is built.
 */
#include "core/util/MgrSprite.h"

#include "core/util/DebugGame.h"

namespace core {

std::shared_ptr<const engine::Sprite> MgrSprite::GetSprite(std::string_view spriteName) {
    if (auto it = list.find(spriteName); it != list.end()) return it->second;
    const std::string path = "Sprite/" + std::string(spriteName);
    std::shared_ptr<const engine::Sprite> sprite = engine::Resources::LoadSprite(path);
    if (!sprite) {
        DebugGame::LogWarning(path + " 没有obj预制  ");
        return nullptr;
    }
    list.emplace(std::string(spriteName), sprite);
    return sprite;
}

}  // namespace core
