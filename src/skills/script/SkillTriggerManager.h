#pragma once
// The skill script engine's trigger manager as the match scene uses it, in its least form:
// the component that the game mode manager adds to its object. Triggers, statements and
// parsing are still to come; the manager runs no trigger yet.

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


}  // namespace skills
