#pragma once
// The map buff pickup on the lava tiles ("Buff_Hp", "Buff_attack", "Buff_Speed"): a hero's
// trigger contact takes it off the tile and gives the hero the effect of the pickup's kind
// (kinds 0..5; any other kind a small heal measured on the hero).
//
// BuffJournal keeps what the buffs did in a match for the runner: the pickups taken, as
// lines, and the buff starts per character and type.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "skills/events/SkillEffect.h"

namespace skills {

class BuffSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "BuffSystem";
    std::string_view TypeName() const override { return kTypeName; }

    void SetInfo(int buffId, int areaId) {
        _buffId = buffId;
        _aredId = areaId;
    }
    int BuffId() const { return _buffId; }
    int AreaId() const { return _aredId; }

    // The effect a pickup of that kind gives the hero with that player id.
    static SkillEffect EffectOfKind(int kind, const std::string& heroId);
    // "speed +0.3 for 10 s".
    static std::string Describe(const SkillEffect& e);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    int _buffId = -1;
    int _aredId = 0;
};

class BuffJournal {
public:
    static void Pickup(std::string line);
    // The pickup lines since the last call.
    static std::vector<std::string> TakeLines();
    static void Started(const std::string& ownerId, SkillEffectType type);
    // Starts per type name of one character, types that never started left out.
    static std::map<std::string, int> Starts(const std::string& ownerId);
    static void Clear();

private:
    static inline std::vector<std::string> lines;
    static inline std::map<std::string, std::array<int, kSkillEffectTypeCount>, std::less<>> starts;
};

// Registers the buff pickup, the effect pools and their ticks.
void RegisterBuffComponents();

}  // namespace skills
