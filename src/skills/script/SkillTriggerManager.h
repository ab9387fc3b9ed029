#pragma once
// The skill script engine as the match scene uses it, in its least form: the trigger
// manager component that the game mode manager adds to its object, and the parser registry
// that it initialises once per match scene. Triggers, statements and parsing are still to
// come; the manager runs no trigger yet.

#include "engine/Component.h"

namespace skills {

class SkillTriggerManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillTriggerManager";
    std::string_view TypeName() const override { return kTypeName; }

    static SkillTriggerManager* Instance() { return instance; }

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline SkillTriggerManager* instance = nullptr;
};

class ParseSkillTxt {
public:
    static ParseSkillTxt& Instance() {
        static ParseSkillTxt parser;
        return parser;
    }
    // Called at every match scene's start; the registry's one-time set-up runs on the first.
    void Init() {
        ++initCount;
        HasCombined = false;
    }
    int InitCount() const { return initCount; }
    bool HasCombined = false;

private:
    int initCount = 0;
};

}  // namespace skills
