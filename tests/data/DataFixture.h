#pragma once
// A fresh engine with memory-only preferences, and every reference table emptied, for the
// data layer's tests. WriteAsset puts a table asset into a temporary asset root.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/EngineFixture.h"

namespace datatest {

class DataTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the asset root at a temporary folder holding only what the test writes.
    void UseTempAssets();
    void WriteAsset(std::string_view assetName, std::string_view text);
    // Loads the shipped data set.
    void LoadShippedTables();

    std::unique_ptr<testsupport::TempDir> assets;
};

}  // namespace datatest
