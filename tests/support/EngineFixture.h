#pragma once
// A fresh engine per test on a simulated clock, with the engine log captured and the
// asset root pointed at the repository's assets/.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Engine& E() { return *engine; }
    void Frames(int n) { engine->RunFrames(n); }
    void Seconds(double s) { engine->RunSeconds(s); }

    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> engine;
};

// A temporary folder removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};

std::filesystem::path SourceDir();

}  // namespace testsupport
