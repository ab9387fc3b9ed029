#pragma once
// Registers the match layer's component types with the scene builder, so scenes and
// templates can name them ("LaunchManager", "RoomDataManager", "TessinReceive", ...).

namespace match {

void RegisterMatchComponents();

// The match scenes "KorrBasics_Room_30001" (lava, season) and "KorrBasics_Room_30002"
// (endless), built by code on the live engine until their arenas are described in data:
// for now they hold only the room data manager.
void RegisterMatchScenes();

}  // namespace match
