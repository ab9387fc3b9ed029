#pragma once
// One parsed skill script: the statement names and the raw argument text of each, one slot
// per statement in script order. An empty name marks a slot that makes no trigger (an empty
// statement or one that could not be cut into name and arguments).
//
// The parse keeps the script it was given and the place of each name and argument text in
// it, so that parsing a cast's scripts costs no string per statement.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skills {

class SkillTxt {
public:
    std::string SkillId;

    // Statement slots.
    size_t size() const { return slots.size(); }
    std::string_view Name(size_t i) const { return View(slots[i].nameAt, slots[i].nameSize); }
    std::string_view Param(size_t i) const { return View(slots[i].paramAt, slots[i].paramSize); }
    // Copies of every name and every argument text, in slot order.
    std::vector<std::string> Names() const;
    std::vector<std::string> Params() const;
    // The script as given to the parse.
    const std::string& Text() const { return text; }

private:
    friend class ParseSkillTxt;
    struct Slot {
        uint32_t nameAt = 0, nameSize = 0;    // empty name: no trigger in this slot
        uint32_t paramAt = 0, paramSize = 0;  // trimmed argument text
    };
    std::string_view View(uint32_t at, uint32_t size) const {
        return std::string_view(text).substr(at, size);
    }

    std::string text;
    std::vector<Slot> slots;
};

}  // namespace skills
