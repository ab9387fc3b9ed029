/*
 * Base fixture for the match tests. SetUp registers component types and scenes before it creates
 * objects that use them, and clears and reloads the reference tables before the energy system and
 * launcher exist. Hooks, tables, settings and the profile are shared by the whole process, so
 * SetUp starts them afresh instead of relying on the test before.
 */
#pragma once
// A fresh engine with offline rooms, a launcher on its own object, a small profile, the
// launcher's hooks back at their defaults, and seeded generators.

#include <string>
#include <vector>

#include "core/util/RandomTool.h"
#include "data/DataSeams.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/MgrRefData.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "match/RoomDataExtensions.h"
#include "net/NetComponents.h"
#include "net/Network.h"
#include "net/Room.h"
#include "support/EngineFixture.h"

namespace matchtest {

class MatchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Settings::Reset();
        net::RegisterNetComponents();
        match::RegisterMatchComponents();
        match::RegisterMatchScenes();
        match::LaunchHooks::Reset();
        // Three separate generators feed the match code. All of them need a fixed seed, or names,
        // teams and models would differ from run to run.
        core::RandomTool::ResetSeed();
        engine::Random::InitState(7);
        engine::CryptoRandom::SetDeterministicSeed(7);
        data::GameDataManager::SetPlayerID("player-1");
        data::GameDataManager::SetPlayerNickname("Tester");
        match::LaunchManager::nowLevel = 0;
        for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
        data::PlugCoreSeams();
        data::LoadAllReferenceTables(nullptr);
        data::EnergySystem::Register();
        energy = engine::GameObject::Create("EnergySystem")->AddComponent<data::EnergySystem>();
        launcher = engine::GameObject::Create("LaunchManager")->AddComponent<match::LaunchManager>();
    }
    void TearDown() override {
        // Hooks set by tests capture the fixture or local variables, so they are dropped before
        // those go away.
        match::LaunchHooks::Reset();
        for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
        core::RandomTool::SetNameSource(nullptr);
        engine::Settings::Reset();
        EngineTest::TearDown();
    }

    match::LaunchManager& L() { return *launcher; }
    // Null while the player is in no room.
    net::Room* Room() { return net::Network::CurrentRoom(); }
    std::vector<match::PlayerPrivateData> Records() { return match::LaunchManager::RoomRecords(); }
    // Frames until `done` holds, at most `limit`; the frames run.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        // Zero when the condition already holds. Reaching the limit returns it without an error,
        // so callers check the condition again afterwards.
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    // The energy held, in the store and in the energy system.
    void SetEnergy(int value) {
        data::EnergySystem::SetEnergy(value);
        energy->nowEnergy = value;
    }

    // Both components belong to their game objects in the engine; the fixture only points to them.
    match::LaunchManager* launcher = nullptr;
    data::EnergySystem* energy = nullptr;
};

}  // namespace matchtest
