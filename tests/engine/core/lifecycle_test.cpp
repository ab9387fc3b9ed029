#include "support/EngineFixture.h"

#include "engine/GameObject.h"

TEST(Smoke, Builds) { SUCCEED(); }
