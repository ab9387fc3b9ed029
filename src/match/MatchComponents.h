#pragma once
// Registers the match layer's component types with the scene builder, so scenes and
// templates can name them ("LaunchManager", "RoomDataManager", "TessinReceive", ...).

namespace match {

void RegisterMatchComponents();

}  // namespace match
