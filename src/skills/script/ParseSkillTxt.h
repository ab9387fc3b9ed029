#pragma once
// The skill registry: the definitions of every skill by id. Only the definitions exist so
// far; script texts, parses and aim indicators come with the script engine.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "skills/runes/RuneSkillData.h"

namespace skills {

class ParseSkillTxt {
public:
    static ParseSkillTxt& Instance();

    // Skill id to definition; one definition per id.
    std::unordered_map<std::string, std::shared_ptr<RuneSkillData>> RuneSkillDic;

    // The cached definition of `skillId`, or one built from its 16-digit rune skill id
    // (action, element, buff and property rune ids, four digits each) and cached. Null, with
    // an engine error naming the id and the reason, for an empty id, an id that is not
    // exactly sixteen digits, an action outside 1000 to 3999, a missing row, or a buff or
    // property rune that is neither 0 nor a known rune; nothing is cached then, so junk ids
    // from outside cannot fill the cache.
    std::shared_ptr<RuneSkillData> AddRuneSkillData(std::string_view skillId);
    // The cached definition, or null; never builds one.
    std::shared_ptr<RuneSkillData> GetRuneSkillData(std::string_view skillId) const;
    // Registers a definition built in code; false (and nothing changed) when the id has one.
    bool AddDefinition(const std::string& skillId, std::shared_ptr<RuneSkillData> definition);

private:
    ParseSkillTxt();
};

}  // namespace skills
