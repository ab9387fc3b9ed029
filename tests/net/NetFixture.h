#pragma once
// A fresh engine with the networking layer's components registered, an asset root of its
// own for templates, and offline mode on.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Assets.h"
#include "engine/SceneBuilder.h"
#include "net/NetComponents.h"
#include "net/Network.h"
#include "support/EngineFixture.h"

namespace nettest {

class NetTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        net::RegisterNetComponents();
        engine::Assets::SetRoot(assets.path());
        net::Network::SetOfflineMode(true);
    }

    void WriteAsset(const std::string& relative, const std::string& text) {
        auto p = assets.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        engine::SceneBuilder::ClearCache();
    }

    bool MakeRoom(int maxPlayers = 10) {
        net::RoomOptions options;
        options.maxPlayers = maxPlayers;
        return net::Network::CreateRoom("room", options);
    }

    testsupport::TempDir assets;
};

}  // namespace nettest
