#pragma once
// The sprite cache: sprites by name, loaded from "Sprite/" + name on first use and kept for
// the run. A miss is not cached, so the next call tries again.
// This is the part of the resource caches built so far: the sprite lookup the common
// functions use; the model caches come with the lobby's windows.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/util/BaseMgrSingleton.h"
#include "engine/Resources.h"

namespace core {

class MgrSprite : public BaseMgrSingleton<MgrSprite> {
public:
    std::shared_ptr<const engine::Sprite> GetSprite(std::string_view spriteName);
    void InitLogout() { list.clear(); }

    std::map<std::string, std::shared_ptr<const engine::Sprite>, std::less<>> list;

private:
    friend class BaseMgrSingleton<MgrSprite>;
    MgrSprite() = default;
};

}  // namespace core
