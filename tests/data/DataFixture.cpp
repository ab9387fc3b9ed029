/*
 * Surrounds a data test with emptied reference tables and decides where table assets are read
 * from. SetUp unloads the registered tables, connects the data layer to the core and resets the
 * random seed; TearDown unloads them again and removes the name source while the engine is still
 * up. UseTempAssets has to run before WriteAsset, which dereferences the folder it creates.
 */
#include "data/DataFixture.h"

#include <fstream>

#include "core/util/RandomTool.h"
#include "data/DataSeams.h"
#include "data/tables/MgrRefData.h"
#include "engine/Assets.h"

namespace datatest {

void DataTest::SetUp() {
    testsupport::EngineTest::SetUp();
    for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->Unload();
    data::PlugCoreSeams();
    core::RandomTool::ResetSeed();
}

void DataTest::TearDown() {
    for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->Unload();
    core::RandomTool::SetNameSource(nullptr);
    assets.reset();
    testsupport::EngineTest::TearDown();
}

void DataTest::UseTempAssets() {
    assets = std::make_unique<testsupport::TempDir>();
    std::filesystem::create_directories(assets->path() / "RefPlayFabData");
    engine::Assets::SetRoot(assets->path());
}

void DataTest::WriteAsset(std::string_view assetName, std::string_view text) {
    // Binary mode writes the given bytes unchanged, line ends included.
    std::ofstream out(assets->path() / "RefPlayFabData" / (std::string(assetName) + ".json"),
                      std::ios::binary);
    out << text;
}

void DataTest::LoadShippedTables() {
    data::LoadAllReferenceTables(nullptr);
}

}  // namespace datatest
