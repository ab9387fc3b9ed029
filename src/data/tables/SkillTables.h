#pragma once
// Tables of the skill, rune, passive and AI subsystems that load with the others at start-up.
// The skill, passive and AI tables have their rows and lookups; the eleven rune tables keep
// their rows as parsed JSON objects until the rune subsystem reads them.

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/RefBase.h"
#include "data/tables/RowRecords.h"
#include "engine/Serialization.h"

namespace data {

class RefSkillList : public RefRowTable<RefSkillList, RefSkill> {
public:
    std::string_view AssetPath() const override { return "Skill_List"; }
    const RefSkill* GetRefSkillBySkillId(int _SkillId) const;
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

// A rune table whose rows the rune subsystem reads: kept as JSON objects in file order.
template <class T>
class RefJsonRowTable : public BaseRefDataSingleton<T> {
public:
    std::vector<engine::Json> refList;

    int Count() const override { return static_cast<int>(refList.size()); }
    void InitLogout() override { refList.clear(); }
    void AddRows(const nlohmann::json& rows, TableLoadLog& log) override;
};

#define DATA_RUNE_TABLE(Class, Asset)                                 \
    class Class : public RefJsonRowTable<Class> {                     \
    public:                                                           \
        std::string_view AssetPath() const override { return Asset; } \
    };
DATA_RUNE_TABLE(RefRuneSkillDataList, "RuneSkillData")
DATA_RUNE_TABLE(RefElementRuneList, "ElementRune")
DATA_RUNE_TABLE(RefBuffRuneDataList, "BuffRuneData")
DATA_RUNE_TABLE(RefSpecialRuneDataList, "SpecialRuneData")
DATA_RUNE_TABLE(RefFlyRuneDataList, "FlyRune")
DATA_RUNE_TABLE(RefFlyPerformanceRuneList, "FlyPerformanceRune")
DATA_RUNE_TABLE(RefRuneFxDataList, "RuneFxData")
DATA_RUNE_TABLE(RefPropertyRuneList, "PropertyRune")
DATA_RUNE_TABLE(RefAreaRuneList, "AreaRune")
DATA_RUNE_TABLE(RefAreaPerformanceRuneList, "AreaPerformance")
DATA_RUNE_TABLE(RefRuneList, "Rune_List")
#undef DATA_RUNE_TABLE

// Robot AI configurations: refList every row, AIList the pool not yet drawn.
class AIConfigList : public RefRowTable<AIConfigList, AIConfig> {
public:
    std::vector<const AIConfig*> AIList;

    std::string_view AssetPath() const override { return "AIConfig"; }
    void InitLogout() override;
    const AIConfig* GetDataByID(int id) const;
    // Draws a configuration without replacement; null (reported) when the pool is empty.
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
