#include "match/MatchComponents.h"

#include "engine/Serialization.h"
#include "match/LaunchManager.h"
#include "match/NetSyncBase.h"
#include "match/RoomDataManager.h"
#include "match/TessinReceive.h"

namespace match {

void RegisterMatchComponents() {
    LaunchManager::Register();
    RoomDataManager::Register();
    TessinReceive::Register();
    engine::ComponentRegistry::Register<NetSyncFirst>(NetSyncFirst::kTypeName);
    engine::ComponentRegistry::Register<NetSyncThird>(NetSyncThird::kTypeName);
}

}  // namespace match
