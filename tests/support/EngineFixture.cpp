#include "support/EngineFixture.h"

#include <atomic>
#include <random>

#include "engine/Assets.h"
#include "engine/Random.h"
#include "engine/SceneBuilder.h"

namespace testsupport {

std::filesystem::path SourceDir() { return std::filesystem::path(LAVA_SOURCE_DIR); }

void EngineTest::SetUp() {
    log = std::make_unique<engine::LogCapture>();
    engine::Assets::SetRoot(SourceDir() / "assets");
    engine::SceneBuilder::ClearCache();
    engine = std::make_unique<engine::Engine>();
    // The shared generator starts from the machine's entropy; a test that draws without
    // seeding it would pass or fail by chance, so every test starts from the same state.
    engine::Random::InitState(20261226);
}

void EngineTest::TearDown() {
    engine.reset();
    log.reset();
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() /
          ("lava-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace testsupport
