#pragma once
// The start of a lava match as the program boots it, for the benches that play one: assets,
// engine, settings, the match's components and scenes, a fixed seed, the reference tables,
// the energy system and the launcher. Each bench registers what else its frame needs, then
// touches the launcher's battle button.

#include <filesystem>
#include <memory>

#include "core/util/RandomTool.h"
#include "data/DataSeams.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/MgrRefData.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneBuilder.h"
#include "engine/Settings.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "net/NetComponents.h"

namespace benchsupport {

inline match::LaunchManager* BootMatchEngine(std::unique_ptr<engine::Engine>& engine) {
    engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
    engine::SceneBuilder::ClearCache();
    engine = std::make_unique<engine::Engine>();
    engine::Settings::Reset();
    net::RegisterNetComponents();
    match::RegisterMatchComponents();
    match::RegisterMatchScenes();
    match::LaunchHooks::Reset();
    core::RandomTool::ResetSeed();
    engine::Random::InitState(7);
    data::GameDataManager::SetPlayerID("player-1");
    data::GameDataManager::SetPlayerNickname("Bench");
    match::LaunchManager::nowLevel = 0;
    for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
    data::PlugCoreSeams();
    data::LoadAllReferenceTables(nullptr);
    data::EnergySystem::Register();
    engine::GameObject::Create("EnergySystem")->AddComponent<data::EnergySystem>();
    return engine::GameObject::Create("LaunchManager")->AddComponent<match::LaunchManager>();
}

}  // namespace benchsupport
