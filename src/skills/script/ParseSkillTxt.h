#pragma once
// The skill script registry, one per process: the first script text of every sub-skill id,
// the latest parse of each, the rune skill descriptions by skill id and the local hero's aim
// indicators by skill id (emptied at every battle start).
//
// A script is cut into statements at every ';' (no quoting); whatever follows the last ';'
// is dropped. A statement is its name, '(' , the argument text and the last ')'; name and
// argument text are trimmed of blanks, tabs and line breaks, the arguments themselves are
// split at ',' only when the sub-skill starts, untrimmed. A statement that cannot be cut, or
// whose name is empty or no statement kind, is reported with the sub-skill id and its text
// and keeps an empty slot, so the positions of the others stay as written.

#include <array>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "skills/buffs/PassiveSkillConfig.h"
#include "skills/casting/WeaponSkillList.h"
#include "skills/runes/PointerBase.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/SkillTxt.h"

namespace skills {

class ParseSkillTxt {
public:
    static ParseSkillTxt& Instance();

    // Battle start: the first call also sets up the special builders, the weapon skills and
    // the passive table; every call clears the passive rows' combination marks and the aim
    // indicators.
    void Init();
    // How many battle starts have called Init in this process.
    int InitCount() const { return initCount; }

    // Parses the text and stores it under the id, replacing an earlier parse; returns it.
    std::shared_ptr<const SkillTxt> Parse(const std::string& skillId, std::string str);
    // The first text stays: a later one for the same id is ignored.
    void AddConfigStr(const std::string& skillId, std::string_view configStr);
    const std::string& GetConfigStr(const std::string& skillId) const;
    // The latest parse stored under the id, or null.
    std::shared_ptr<const SkillTxt> GetSkillTxt(const std::string& skillId) const;

    // The stored description, or one built from the 16-digit rune skill id (action, element,
    // buff and property rune ids, four digits each). Null for an empty id and, with an error
    // naming the id, for an unregistered id that is not sixteen digits or whose description
    // cannot be built; nothing is stored then, so junk ids cannot fill the store.
    std::shared_ptr<RuneSkillData> AddRuneSkillData(std::string_view skillId);
    std::shared_ptr<RuneSkillData> GetRuneSkillData(std::string_view skillId) const;
    // The action, element, buff and property rune ids of the first sixteen characters, or
    // nothing when they are not all digits.
    static std::optional<std::array<int, 4>> SplitRuneSkillId(std::string_view id);
    // Registers a description built in code; false (nothing changed) when the id has one.
    bool AddDefinition(const std::string& skillId, std::shared_ptr<RuneSkillData> definition);

    // The local hero's aim indicator of the skill, made by skill type on first use.
    std::shared_ptr<PointerBase> GetPointer(const RuneSkillData& dt);

    // Fields in declaration order (see the file comment).
    PassiveSkillConfig passiveSkillConfig;
    SpecialSkillConfig specialSkillConfig;
    WeaponSkillList WeaponSkill;
    std::unordered_map<std::string, std::string> ConfigDic;
    std::unordered_map<std::string, std::shared_ptr<const SkillTxt>> SkillDic;
    std::unordered_map<std::string, std::shared_ptr<RuneSkillData>> RuneSkillDic;
    std::unordered_map<std::string, std::shared_ptr<RuneSkillData>> SubPassiveDic;
    std::unordered_map<std::string, std::shared_ptr<PointerBase>> PointerDic;
    bool _isInit = false;

    // Cuts a text into statements without storing it (Parse stores what this gives).
    static SkillTxt ParseText(const std::string& skillId, std::string str);

private:
    ParseSkillTxt();
    int initCount = 0;
};

}  // namespace skills
