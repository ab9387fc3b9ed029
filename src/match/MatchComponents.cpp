/*
 * Ties the match layer to the engine in two steps: component types are registered under their type
 * names, and both match scenes get a builder that creates one object carrying the room data
 * manager.
 */
#include "match/MatchComponents.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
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

void RegisterMatchScenes() {
    // The lambda captures nothing, so the two scenes share one builder body.
    for (const char* scene : {LaunchManager::kLavaScene, LaunchManager::kEndlessScene})
        engine::Engine::Get().scenes().RegisterBuilder(
            scene, [] { engine::GameObject::Create("RoomDataManager")->AddComponent<RoomDataManager>(); });
}

}  // namespace match
