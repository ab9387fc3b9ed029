#include "skills/script/ParseSkillTxt.h"

#include "engine/Log.h"

#include <array>

namespace skills {

ParseSkillTxt& ParseSkillTxt::Instance() {
    static ParseSkillTxt registry;
    return registry;
}

ParseSkillTxt::ParseSkillTxt() {
    // The rune skill table finds a long id's row through its definition.
    data::RefRuneSkillDataList::SetDefinitionSource(
        [](std::string_view skillId) -> std::optional<data::RuneSkillIds> {
            const std::shared_ptr<RuneSkillData> dt = Instance().AddRuneSkillData(skillId);
            if (!dt || !dt->ElementData() || !dt->ActionData()) return std::nullopt;
            data::RuneSkillIds ids{dt->ElementData()->Id, dt->ActionData()->Id, std::nullopt};
            if (dt->BuffRuneData()) ids.buffRuneId = dt->BuffRuneData()->Id;
            return ids;
        });
}

std::shared_ptr<RuneSkillData> ParseSkillTxt::AddRuneSkillData(std::string_view skillId) {
    if (skillId.empty()) return nullptr;
    if (auto it = RuneSkillDic.find(std::string(skillId)); it != RuneSkillDic.end()) return it->second;
    const std::string id(skillId);
    auto refuse = [&](const std::string& why) -> std::shared_ptr<RuneSkillData> {
        engine::Debug::LogError("ParseSkillTxt.AddRuneSkillData: skill id \"" + id +
                                "\" builds nothing: " + why);
        return nullptr;
    };
    if (id.size() != 16) return refuse("a rune skill id has sixteen digits");
    std::array<int, 4> field{};
    for (size_t f = 0; f < 4; ++f) {
        int value = 0;
        for (size_t i = f * 4; i < f * 4 + 4; ++i) {
            const char c = id[i];
            if (c < '0' || c > '9') return refuse("field " + std::to_string(f + 1) + " is not four digits");
            value = value * 10 + (c - '0');
        }
        field[f] = value;
    }
    // The buff and property runes take no part in the definition, but an id naming runes
    // that do not exist would still make one more cache entry per variation.
    const data::RefRuneList& catalogue = data::RefRuneList::Instance();
    if (field[2] != 0 && !catalogue.GetDataByID(field[2]) &&
        !data::RefBuffRuneDataList::Instance().GetDataByID(field[2]))
        return refuse("buff rune " + std::to_string(field[2]) + " is neither 0 nor a rune of the catalogue");
    if (field[3] != 0 && !catalogue.GetDataByID(field[3]) &&
        !data::RefPropertyRuneList::Instance().GetDataByID(field[3]))
        return refuse("property rune " + std::to_string(field[3]) +
                      " is neither 0 nor a rune of the catalogue");
    auto dt = std::make_shared<RuneSkillData>(id, field[0], field[1], field[2], field[3]);
    if (!dt->IsBuilt()) return refuse(dt->BuildError());
    RuneSkillDic.emplace(id, dt);
    return dt;
}

std::shared_ptr<RuneSkillData> ParseSkillTxt::GetRuneSkillData(std::string_view skillId) const {
    auto it = RuneSkillDic.find(std::string(skillId));
    return it == RuneSkillDic.end() ? nullptr : it->second;
}

bool ParseSkillTxt::AddDefinition(const std::string& skillId, std::shared_ptr<RuneSkillData> definition) {
    return RuneSkillDic.emplace(skillId, std::move(definition)).second;
}

}  // namespace skills
