#pragma once
// Tables of the skill, rune, passive and AI subsystems that load with the others at start-up.
// The skill, passive and AI tables have their rows and lookups; the rune tables are in
// RuneTables.h.

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/RefBase.h"
#include "data/tables/RowRecords.h"
#include "data/tables/RuneTables.h"
#include "engine/Serialization.h"

namespace data {

class RefSkillList : public RefRowTable<RefSkillList, RefSkill> {
public:
    std::string_view AssetPath() const override { return "Skill_List"; }
    const RefSkill* GetRefSkillBySkillId(int _SkillId) const;
    // A pickup's passive skill: one of the rows 5007, 5012 and 5013 of that type that have a
    // skill information row, drawn at random; null when there is none (the information
    // table is not loaded, so always for now).
    const RefSkill* GetRandomSkillForBean(int _skillType) const;

    // Selection queries kept as the skill choice was written; nothing in this design calls
    // them. Draws go through the engine's generator; a pick leaves the candidates.
    // `count` draws among the rows of that skill type.
    std::vector<const RefSkill*> GetRandomSkill(int type, int count) const;
    // The passive choice: in the first-battle tutorial rows 2103, 2104 and 5004; otherwise rows
    // with a skill information row that are passives owned at most twice, or other skills the
    // hero already has (heroSkillIds) owned at most once. The type is not used.
    std::vector<const RefSkill*> GetRandomSkill(int type, int count,
                                                const std::vector<int>& passiveSkillIdList,
                                                const std::vector<int>& heroSkillIds) const;
    static bool CheckSkillInPlayer(const std::vector<int>& heroSkillIds, int targetID);
    // Active rows (the type is not used) whose tag text holds the tag's name ("All": every
    // row), SortNum set to 1, largest SortNum first.
    std::vector<RefSkill*> GetSortList(int type, std::string_view tagName);
    // Active rows of that element (0 NONE: any), SortNum set to 1, smallest first.
    std::vector<RefSkill*> GetSortList(int type, int activeType);
};

// Passive skills: List holds every row, SubList the rows whose SkillType is not 0.
class RefPassiveDataList : public BaseRefDataSingleton<RefPassiveDataList> {
public:
    std::deque<PassiveData> List;
    std::vector<PassiveData*> SubList;

    std::string_view AssetPath() const override { return "PassiveData"; }
    void InitLogout() override;
    int Count() const override { return static_cast<int>(List.size()); }
    void AddRows(const nlohmann::json& rows, TableLoadLog& log) override;

    PassiveData* GetDataByID(std::string_view id);
    // The first row whose three element types are the skill types of the three, marked combined.
    PassiveData* Combine(const PassiveData& item1, const PassiveData& item2, const PassiveData& item3);
    // The passive types that may be offered next, from the number of owned ids modulo 4.
    std::vector<int> GetRandomPassivesType(const std::vector<std::string>& ids);
    std::vector<int> GetRandomType1() const;
    std::vector<int> GetRandomType2(int preType) const;
    std::vector<int> GetRandomType3(int preType1, int preType2) const;
    // Clears HasCombined on every row.
    void Clear();
};

// The eleven rune tables (typed rune records) are in RuneTables.h.

// Robot AI configurations: refList every row, AIList the pool not yet drawn.
class AIConfigList : public RefRowTable<AIConfigList, AIConfig> {
public:
    std::vector<const AIConfig*> AIList;

    std::string_view AssetPath() const override { return "AIConfig"; }
    void InitLogout() override;
    const AIConfig* GetDataByID(int id) const;
    // Draws a configuration without replacement, refilling an empty pool first; null (reported)
    // only when there are no configurations at all.
    const AIConfig* GetConfig();
    // Refills the pool with every row, in order.
    void ResetAIConfig();
};

class AIDataList : public RefRowTable<AIDataList, AIData> {
public:
    std::string_view AssetPath() const override { return "AIData"; }
    const AIData* GetDataByID(int id) const;
    // The first rule whose ActionParam1 is exactly skillId.
    const AIData* GetSkillAIBySkillId(std::string_view skillId) const;
};

}  // namespace data
