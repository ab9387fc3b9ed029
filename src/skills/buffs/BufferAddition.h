#pragma once
// Additions to a character's properties and their totals. The summed totals keep the speed
// factor in 0.1..1.5, the damage reduction in 0..1.5 and the critical share in 0..0.25.
// Records are listed by identity: the same record listed twice counts twice, and equal
// contents in two records mean two entries.

#include <algorithm>
#include <memory>
#include <vector>

namespace skills {

class BufferAddition {
public:
    float PlayerHpPer = 0, PlayerSpeedPer = 0, SkillDamagePer = 0, SuckBlood = 0, SkillCriticalPer = 0,
          SkillCd = 0, DamageReductionValue = 0, BeDamageInCreaseValue = 0, ReflectDamage = 0, ExpSpeed = 0,
          DamageByHealth = 0, DamageByDebuff = 0, AddSkillSize = 0, AddSkillRange = 0, AddSkillDamage = 0,
          AddSkillSpeed = 0, AddSkillThrust = 0;

    void AddFrom(const BufferAddition& o) {
        PlayerHpPer += o.PlayerHpPer;
        PlayerSpeedPer += o.PlayerSpeedPer;
        SkillDamagePer += o.SkillDamagePer;
        SuckBlood += o.SuckBlood;
        SkillCriticalPer += o.SkillCriticalPer;
        SkillCd += o.SkillCd;
        DamageReductionValue += o.DamageReductionValue;
        BeDamageInCreaseValue += o.BeDamageInCreaseValue;
        ReflectDamage += o.ReflectDamage;
        ExpSpeed += o.ExpSpeed;
        DamageByHealth += o.DamageByHealth;
        DamageByDebuff += o.DamageByDebuff;
        AddSkillSize += o.AddSkillSize;
        AddSkillRange += o.AddSkillRange;
        AddSkillDamage += o.AddSkillDamage;
        AddSkillSpeed += o.AddSkillSpeed;
        AddSkillThrust += o.AddSkillThrust;
    }
    // Adds the right record into this one and returns this one (no new record is made).
    BufferAddition& operator+(const BufferAddition& o) {
        AddFrom(o);
        return *this;
    }
    BufferAddition& operator+=(const BufferAddition& o) { return *this + o; }
};

class BufferTotalAddition {
public:
    BufferTotalAddition() { Reset(); }

    // Registered additions are shared with their owner (a buff, a passive, the hero).
    void AddProperty(std::shared_ptr<BufferAddition> addition) {
        if (!addition) return;
        additions.push_back(std::move(addition));
        Calculate();
    }
    void RemoveProperty(const std::shared_ptr<BufferAddition>& addition, bool calculate) {
        auto it = std::find(additions.begin(), additions.end(), addition);
        if (it != additions.end()) additions.erase(it);
        if (calculate) Calculate();
    }
    void Clear() {
        additions.clear();
        Reset();
    }
    const BufferAddition& Add() const { return total; }
    size_t Count() const { return additions.size(); }

    // The sum's defaults: speed factor 1, everything else 0; the list is kept.
    void Reset() {
        total = BufferAddition{};
        total.PlayerSpeedPer = 1.0f;
    }
    // Sums the listed records in order, then clamps.
    void Caculate() { Calculate(); }

private:
    void Calculate() {
        Reset();
        for (const auto& a : additions) total.AddFrom(*a);
        total.PlayerSpeedPer = std::clamp(total.PlayerSpeedPer, 0.1f, 1.5f);
        total.DamageReductionValue = std::clamp(total.DamageReductionValue, 0.0f, 1.5f);
        total.SkillCriticalPer = std::clamp(total.SkillCriticalPer, 0.0f, 0.25f);
    }

    std::vector<std::shared_ptr<BufferAddition>> additions;
    BufferAddition total;
};

}  // namespace skills
