/*
 * Binds the members of each record class to the names used in the assets, and picks between the
 * stored translations of a text. RefRowTable and the gift-thrower table make a default record,
 * call its Read with a reader for one row, then store it. Because members are found by name, the
 * order of the calls affects just the order of fault lines. The quoted names must follow the
 * asset's spelling, odd ones included, though letter case may differ.
 */
#include "data/tables/RowRecords.h"

#include "core/util/ProfileValues.h"

namespace data {

// The comparison is exact, and any language other than "English" or "Chinese2" falls back to
// Chinese.
TextLanguage CurrentTextLanguage() {
    const std::string language = core::ProfileValues::SystemLanguage();
    if (language == "English") return TextLanguage::English;
    if (language == "Chinese2") return TextLanguage::Chinese2;
    return TextLanguage::Chinese;
}

// Returns a reference to one of the arguments, so don't keep the result when passing temporaries.
// An empty translation is returned as it is, without falling back to the Chinese text.
const std::string& PickByLanguage(const std::string& chinese, const std::string& english,
                                  const std::string& traditional) {
    switch (CurrentTextLanguage()) {
        case TextLanguage::English:
            return english;
        case TextLanguage::Chinese2:
            return traditional;
        case TextLanguage::Chinese:
            break;
    }
    return chinese;
}

// CurrencyCT is a whole number, but CurrencyGD and the two income members are texts: an unquoted
// number there is reported and the default stays.
void ModelData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Text("Name", Name);
    r.Text("English", English);
    r.Text("Traditional", Traditional);
    r.Text("ModelName", ModelName);
    r.Text("DescriptionChinese", DescriptionChinese);
    r.Text("DescriptionEnglish", DescriptionEnglish);
    r.Text("DescriptionChinese2", DescriptionChinese2);
    r.Text("IconName", IconName);
    r.Int("CurrencyCT", CurrencyCT);
    r.Text("CurrencyGD", CurrencyGD);
    r.Text("CurrencyGDIncome", CurrencyGDIncome);
    r.Text("SecondGDIncome", SecondGDIncome);
    r.Text("LowLvlBuy", LowLvlBuy);
    r.Int("UnLockLvl", UnLockLvl);
    r.Float("FrequencyCount", FrequencyCount);
    r.Float("ProgParams", ProgParams);
    r.Int("FreeModelId", FreeModelId);
    r.Int("RewardCT", RewardCT);
    r.Int("LvlUpExp", LvlUpExp);
    r.Int("WeaponId", WeaponId);
    r.Text("MoveSkillId", MoveSkillId);
    r.Text("CatchwordChinese", CatchwordChinese);
    r.Text("CatchwordChinese2", CatchwordChinese2);
    r.Text("CatchwordEnglish", CatchwordEnglish);
}

// The _TW and _EN members are separate texts; a missing one stays at its default and isn't filled
// from the plain name.
void WingsData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Int("Buff1Type", Buff1Type);
    r.Int("Buff1Param", Buff1Param);
    r.Int("GetType", GetType);
    r.Int("GetTypeParam", GetTypeParam);
    r.Text("Name", Name);
    r.Text("Name_TW", Name_TW);
    r.Text("Name_EN", Name_EN);
    r.Text("Des", Des);
    r.Text("Des_TW", Des_TW);
    r.Text("Des_EN", Des_EN);
    r.Text("Res_Name", Res_Name);
    r.Text("GetDes", GetDes);
    r.Text("GetDes_TW", GetDes_TW);
    r.Text("GetDes_EN", GetDes_EN);
}

// The six values may have fractions, while their Gold counterparts must be whole: 100.0 is
// accepted, 100.5 is reported.
void PowerData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Float("Size", Size);
    r.Float("Range", Range);
    r.Float("Damage", Damage);
    r.Float("Thrust", Thrust);
    r.Float("Speed", Speed);
    r.Float("Wealth", Wealth);
    r.Int("SizeGold", SizeGold);
    r.Int("RangeGold", RangeGold);
    r.Int("DamageGold", DamageGold);
    r.Int("ThrustGold", ThrustGold);
    r.Int("SpeedGold", SpeedGold);
    r.Int("WealthGold", WealthGold);
}

// RewardCT is read as a number and RewardGD as a text, so the two need different forms in the
// asset.
void LevelUpData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Int("LvlUpExp", LvlUpExp);
    r.Int("ModelCount", ModelCount);
    r.Int("RewardModel", RewardModel);
    r.Int("RewardCT", RewardCT);
    r.Text("RewardGD", RewardGD);
}

// The id carries the level: GetListSort takes id % 200 for itemType 0 and id % 100 for itemType 1,
// so renumbering rows changes their place. currencyGD is a whole number here, unlike CurrencyGD of
// ModelData. A sortNum from the asset lasts until one of the sorted lists overwrites it.
void PrivilegeData::Read(RowReader& r) {
    r.Int("id", id);
    r.Text("name", name);
    r.Text("english", english);
    r.Text("traditional", traditional);
    r.Text("iconName", iconName);
    r.Int("currencyGD", currencyGD);
    r.Float("currencyGDIncome", currencyGDIncome);
    r.Int("itemType", itemType);
    r.Int("sortNum", sortNum);
}

// ShortName is handed out unchanged by GetRandomCountry, so it should have the same form as the
// "US" fallback.
void CountryData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Text("ShortName", ShortName);
}

// UnlockLevel becomes the map key. Rows without it all take the default level, so at most one of
// them is kept and the others are reported as duplicates.
void GiftThrowerConfig::Read(RowReader& r) {
    r.Int("UnlockLevel", UnlockLevel);
    r.Int("Gift1_Level", Gift1_Level);
    r.Int("Gift1_Percent", Gift1_Percent);
    r.Int("Gift2_Level", Gift2_Level);
    r.Int("Gift2_Percent", Gift2_Percent);
    r.Int("VideoGift1_Level", VideoGift1_Level);
    r.Int("VideoGift1_Percent", VideoGift1_Percent);
    r.Int("VideoGift2_Level", VideoGift2_Level);
    r.Int("VideoGift2_Percent", VideoGift2_Percent);
}

// taskType decides where progress is counted, taskModel names the record for quests that aren't
// daily, and taskCount is the amount that makes a quest claimable. The keyed GetTasksByTaskType
// overwrites sortNum.
void RefTask::Read(RowReader& r) {
    r.Int("id", id);
    r.Text("name", name);
    r.Text("english", english);
    r.Text("traditional", traditional);
    r.Text("desc", desc);
    r.Text("descEnglish", descEnglish);
    r.Text("descTraditional", descTraditional);
    r.Int("taskType", taskType);
    r.Text("iconName", iconName);
    r.Int("taskModel", taskModel);
    r.Int("taskCount", taskCount);
    r.Text("rewardsGD", rewardsGD);
    r.Int("rewardsCT", rewardsCT);
    r.Int("sortNum", sortNum);
}

// lessExp is inside the tier and upExp is outside it, so neighbouring rows should share that
// number to leave no gap. The reward list compares points with lessParentExp instead, and skips
// rows whose rewards is 0 or less. For the rows it returns, it replaces the sortNum and rankStatus
// read here.
void RefNewRank::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Text("chinese2", chinese2);
    r.Text("parentName", parentName);
    r.Text("parentEnlish", parentEnlish);
    r.Text("parentChinese2", parentChinese2);
    r.Int("lessExp", lessExp);
    r.Int("upExp", upExp);
    r.Text("icon", icon);
    r.Text("bg", bg);
    r.Int("rewards", rewards);
    r.Int("sortNum", sortNum);
    r.Int("lessParentExp", lessParentExp);
    r.Int("upParentExp", upParentExp);
    r.Int("rankStatus", rankStatus);
}

// The plain name member holds the Chinese text, which GetNewLanguage passes as the first choice of
// PickByLanguage.
void RefNewLanguage::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("name", name);
    r.Text("english", english);
    r.Text("traditional", traditional);
}

void RefMusic::Read(RowReader& r) {
    r.Int("musicId", musicId);
    r.Text("musicName", musicName);
}

// itemId is a text here, so an unquoted number is reported and the row can't be found under it.
void RefNewShop::Read(RowReader& r) {
    r.Text("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Text("free", free);
    r.Int("count", count);
}

// Two keys serve two lookups: the number id for GetRefNewGiftById and the text itemId for
// GetRefNewGiftByItemId.
void RefNewGift::Read(RowReader& r) {
    r.Int("id", id);
    r.Text("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Text("chinese2", chinese2);
    r.Text("rewards", rewards);
}

// itemId is the finishing place that GetDtByLevel searches for.
void RefMedalRankLevel::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("battlePassExp", battlePassExp);
    r.Int("exp", exp);
    r.Text("rewards", rewards);
}

void RefLottery::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Text("reward", reward);
    r.Text("iconName", iconName);
}

// A displayName beginning with "Player" is left out by GetRandomNewName but can still come from
// the draw over all rows.
void RefRandomName::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
}

// Both Id and SkillId are lookup keys. IsWeapon depends on SkillId, compared with exact letter
// case, unlike member names.
void WeaponData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Int("PositionId", PositionId);
    r.Text("Name", Name);
    r.Text("Desc", Desc);
    r.Text("Chinese", Chinese);
    r.Text("DescChinese", DescChinese);
    r.Text("DescEnlish", DescEnlish);
    r.Text("DescChinese2", DescChinese2);
    r.Text("SkillId", SkillId);
    r.Text("ModelName", ModelName);
    r.Text("IconName", IconName);
    r.Int("LockTaskId", LockTaskId);
    r.Int("CurrencyCT", CurrencyCT);
    r.Int("CurrencyDT", CurrencyDT);
    r.Int("WponType", WponType);
}

// Id is a text in this record, whereas most others here have a numeric one.
void PassiveData::Read(RowReader& r) {
    r.Text("Id", Id);
    r.Text("Name", Name);
    r.Text("Description", Description);
    r.Text("Icon_Id", Icon_Id);
    r.Int("SkillType", SkillType);
    r.Int("ElementType_1", ElementType_1);
    r.Int("ElementType_2", ElementType_2);
    r.Int("ElementType_3", ElementType_3);
}

// SortNum is capitalised here, but an asset member spelled sortNum fills it too, through the
// reader's second pass.
void RefSkill::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Int("skillType", skillType);
    r.Text("skillIcon", skillIcon);
    r.Text("description", description);
    r.Int("skillActiveType", skillActiveType);
    r.Text("skillTag", skillTag);
    r.Int("SortNum", SortNum);
    r.Int("quality", quality);
}

// AIIds is kept as one undivided text; nothing is split or checked while reading.
void AIConfig::Read(RowReader& r) {
    r.Int("ID", ID);
    r.Int("Level", Level);
    r.Text("AIIds", AIIds);
    r.Text("Remark", Remark);
}

// The condition, action and interrupt types are numbers, but their parameters stay raw texts, so a
// malformed parameter isn't noticed during loading.
void AIData::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Text("Name", Name);
    r.Int("Priority", Priority);
    r.Int("Conditional1", Conditional1);
    r.Text("Con1Param", Con1Param);
    r.Int("Conditional2", Conditional2);
    r.Text("Con2Param", Con2Param);
    r.Int("Probability", Probability);
    r.Int("ActionType", ActionType);
    r.Text("ActionParam1", ActionParam1);
    r.Int("InterruptType", InterruptType);
    r.Text("InterruptParam", InterruptParam);
    r.Int("InterruptActionType", InterruptActionType);
    r.Text("Notes", Notes);
}

}  // namespace data
