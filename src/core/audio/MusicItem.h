#pragma once
// One loaded music clip on its way from a loading routine to the manager's table.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"

namespace core {

struct MusicItem {
    int64_t id = 0;                                      // the music table's musicId
    std::shared_ptr<const engine::AudioClip> auidoClip;  // never null once handed over
};

// One row of the music table as the manager needs it: the id and the clip's resource name
// below the audio folder. The rows themselves belong to the data layer.
struct MusicRow {
    int64_t musicId = 0;
    std::string musicName;
};

}  // namespace core
