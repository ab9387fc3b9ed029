#pragma once
// A scene component with nothing in it; no scene or code uses it.

#include "engine/Component.h"

namespace skills {

class RuneSkill : public engine::Component {
public:
    static constexpr const char* kTypeName = "RuneSkill";
    std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace skills
