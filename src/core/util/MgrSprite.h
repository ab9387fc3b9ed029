#pragma once
// The sprite cache: sprites by name, loaded from "Sprite/" + name on first use and kept for
// the run. A miss is not cached, so the next call tries again. The object templates of the
// preview models have their own cache (MgrModel).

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
