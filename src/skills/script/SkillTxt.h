#pragma once
// One parsed skill script: the statement names and the raw argument text of each, one entry
// per statement in script order. An empty name marks a slot that makes no trigger (an empty
// statement or one that could not be cut into name and arguments).

#include <string>
#include <vector>

namespace skills {

struct SkillTxt {
    std::string SkillId;
    std::vector<std::string> TriggerName;
    std::vector<std::string> TriggerParam;
};

}  // namespace skills
