#pragma once
// A fresh engine with offline rooms, a launcher on its own object, a small profile, the
// launcher's hooks back at their defaults, and seeded generators.

#include <string>
#include <vector>

#include "core/util/RandomTool.h"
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
        match::LaunchHooks::Reset();
        core::RandomTool::ResetSeed();
        engine::Random::InitState(7);
        engine::CryptoRandom::SetDeterministicSeed(7);
        engine::PlayerPrefs::SetString("GameData_PlayerId", "player-1");
        engine::PlayerPrefs::SetString("GameData_PlayerName", "Tester");
        match::LaunchManager::nowLevel = 0;
        launcher = engine::GameObject::Create("LaunchManager")->AddComponent<match::LaunchManager>();
    }
    void TearDown() override {
        match::LaunchHooks::Reset();
        engine::Settings::Reset();
        EngineTest::TearDown();
    }

    match::LaunchManager& L() { return *launcher; }
    net::Room* Room() { return net::Network::CurrentRoom(); }
    std::vector<match::PlayerPrivateData> Records() { return match::LaunchManager::RoomRecords(); }
    // Frames until `done` holds, at most `limit`; the frames run.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    match::LaunchManager* launcher = nullptr;
};

}  // namespace matchtest
