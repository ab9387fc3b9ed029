// The engine's frame passes over its systems (FixedStep, Update, LateUpdate, EndOfFrame)
// visit only the systems whose type has the hook, but each of those once a frame, in the
// order of priority and adding, whether the hook is the type's own, comes from a base class
// between it and EngineSystem, or belongs to a system added by pointer.

#include "support/EngineFixture.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;

void Note(const char* who, const char* hook) {
    if (journal) journal->push_back(std::string(who) + "." + hook);
}

// Update of its own only.
struct Updater : EngineSystem {
    static constexpr int kPriority = 5;
    void Update() override { Note("Updater", "Update"); }
};

// All four of its own.
struct Everything : EngineSystem {
    static constexpr int kPriority = -5;
    void FixedStep(double) override { Note("Everything", "FixedStep"); }
    void Update() override { Note("Everything", "Update"); }
    void LateUpdate() override { Note("Everything", "LateUpdate"); }
    void EndOfFrame() override { Note("Everything", "EndOfFrame"); }
};

// EndOfFrame from the base between it and EngineSystem, LateUpdate of its own.
struct EndsFrames : EngineSystem {
    static constexpr int kPriority = 2;
    void EndOfFrame() override { Note(name, "EndOfFrame"); }
    const char* name = "EndsFrames";
};
struct Inherits : EndsFrames {
    static constexpr int kPriority = 0;
    Inherits() { name = "Inherits"; }
    void LateUpdate() override { Note("Inherits", "LateUpdate"); }
};

// No frame hook at all.
struct Idle : EngineSystem {
    static constexpr int kPriority = 1;
    void OnQuit() override {}
};

// Known to the engine only as an EngineSystem pointer.
struct ByPointer : EngineSystem {
    void FixedStep(double) override { Note("ByPointer", "FixedStep"); }
};

class SystemPasses : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &lines;
    }
    void TearDown() override {
        journal = nullptr;
        EngineTest::TearDown();
    }
    std::vector<std::string> lines;
};

TEST_F(SystemPasses, TheFrameHooksOfATypeAreThoseItOrABaseBelowEngineSystemOverrides) {
    static_assert(SystemFrameHooksOf<Updater>() == kSystemUpdate);
    static_assert(SystemFrameHooksOf<Everything>() == kAllSystemFrameHooks);
    static_assert(SystemFrameHooksOf<EndsFrames>() == kSystemEndOfFrame);
    static_assert(SystemFrameHooksOf<Inherits>() == (kSystemEndOfFrame | kSystemLateUpdate));
    static_assert(SystemFrameHooksOf<Idle>() == 0);
    static_assert(SystemFrameHooksOf<ByPointer>() == kSystemFixedStep);
    SUCCEED();
}

TEST_F(SystemPasses, EachHookedSystemIsCalledOnceAFrameInPriorityOrder) {
    ByPointer pointer;
    engine->Service<Updater>();
    engine->Service<Idle>();
    engine->AddSystem(&pointer, 3);
    engine->Service<Inherits>();
    engine->Service<Everything>();
    engine->Service<EndsFrames>();
    lines.clear();
    engine->Tick(Time::kFixedStep);  // one fixed step
    const std::vector<std::string> expected = {
        "Everything.FixedStep",  "ByPointer.FixedStep",   "Everything.Update",
        "Updater.Update",        "Everything.LateUpdate", "Inherits.LateUpdate",
        "Everything.EndOfFrame", "Inherits.EndOfFrame",   "EndsFrames.EndOfFrame",
    };
    EXPECT_EQ(lines, expected);

    // A system taken out is skipped from then on; one added later joins its passes.
    engine->RemoveSystem(&engine->Service<Everything>());
    ByPointer late;
    engine->AddSystem(&late, -10);
    lines.clear();
    engine->Tick(Time::kFixedStep);
    const std::vector<std::string> after = {
        "ByPointer.FixedStep", "ByPointer.FixedStep", "Updater.Update",
        "Inherits.LateUpdate", "Inherits.EndOfFrame", "EndsFrames.EndOfFrame",
    };
    EXPECT_EQ(lines, after);
    engine->RemoveSystem(&late);
    engine->RemoveSystem(&pointer);
}

// Adds a system from inside a pass and removes another: the new one waits for the next
// pass, the removed one is skipped at once.
struct Meddler : EngineSystem {
    static constexpr int kPriority = -1;
    EngineSystem* toAdd = nullptr;
    EngineSystem* toRemove = nullptr;
    void Update() override {
        Note("Meddler", "Update");
        if (toAdd) Engine::Get().AddSystem(toAdd, -20);
        if (toRemove) Engine::Get().RemoveSystem(toRemove);
        toAdd = toRemove = nullptr;
    }
};

struct Counter : EngineSystem {
    const char* name = "Counter";
    void Update() override { Note(name, "Update"); }
    void EndOfFrame() override { Note(name, "EndOfFrame"); }
};

TEST_F(SystemPasses, ASystemAddedDuringAPassWaitsAndOneRemovedIsSkippedAtOnce) {
    Counter added, removed;
    added.name = "Added";
    removed.name = "Removed";
    engine->AddSystem(&removed, 10);
    Meddler& m = engine->Service<Meddler>();
    m.toAdd = &added;
    m.toRemove = &removed;
    lines.clear();
    engine->Tick(1.0 / 60.0);
    // The one added during Update has its first EndOfFrame in the same frame (a later pass).
    EXPECT_EQ(lines, (std::vector<std::string>{"Meddler.Update", "Added.EndOfFrame"}));
    lines.clear();
    engine->Tick(1.0 / 60.0);
    EXPECT_EQ(lines, (std::vector<std::string>{"Added.Update", "Meddler.Update", "Added.EndOfFrame"}));
    engine->RemoveSystem(&added);
}

}  // namespace
