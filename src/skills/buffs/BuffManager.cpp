/*
 * Owns a character's buffs and carries out each change to them. AddBuff either stacks a newcomer
 * onto running buffs of its id or appends and starts it; updates, removals and interrupts are a
 * filter and an action handed to Visit. A finishing buff comes back through RemoveBuff, which
 * moves it from _list to _finished. AddBuff and Visit hold a Pass, whose depth tells RemoveBuff
 * whether the slot may be erased at once or must stay empty for the loops still running.
 */
#include "skills/buffs/BuffManager.h"

#include <algorithm>

#include "characters/CharacterBaseCtrl.h"
#include "skills/buffs/BuffSystem.h"

namespace skills {

// Holds the pass depth for one pass; the outermost one closes the empty slots and
// refreshes the count when it ends.
class BuffManager::Pass {
public:
    explicit Pass(BuffManager& m) : manager(m) { ++manager._depth; }
    ~Pass() {
        // Only the outermost pass may close slots, because an outer loop still walks the list by
        // index. The count is refreshed at each level, so it is right even while empty slots
        // remain.
        if (--manager._depth == 0) manager.Compact();
        manager.Refresh();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    BuffManager& manager;
};

BuffManager::BuffManager() {
    _list.reserve(8);
    _finished.reserve(8);
}

BuffManager::~BuffManager() = default;

template <class Pred, class Act>
void BuffManager::Visit(Pred pred, Act act) {
    Pass pass(*this);
    // The size is read on every step: buffs appended meanwhile are visited too.
    for (size_t i = 0; i < _list.size(); ++i) {
        BuffBase* b = _list[i].get();
        if (!b || b->IsOver() || !pred(*b)) continue;
        act(*b);
    }
}

void BuffManager::Compact() {
    if (!_holes) return;
    _list.erase(std::remove(_list.begin(), _list.end(), nullptr), _list.end());
    _holes = false;
}

void BuffManager::Refresh() {
    int n = 0;
    for (const auto& b : _list)
        if (b) ++n;
    _length = n;
}

void BuffManager::AddBuff(std::unique_ptr<BuffBase> buff) {
    if (!buff) return;
    Pass pass(*this);
    bool matched = false;
    if (!buff->IgnoreSuperposition()) {
        for (size_t i = 0; i < _list.size(); ++i) {
            BuffBase* b = _list[i].get();
            if (!b || b->IsOver() || b->Id() != buff->Id()) continue;
            matched = true;
            b->RefreshSuperposition();
        }
    }
    if (matched) return;  // the newcomer is dropped unstarted
    BuffBase* raw = buff.get();
    // Appended before StartLogic, so a buff that finishes while starting is found by RemoveBuff.
    // The pass held here then leaves its slot empty, and raw stays valid in _finished.
    _list.push_back(std::move(buff));
    if (raw->Owner()) BuffJournal::Started(raw->Owner()->OwnerID(), raw->Type());
    raw->StartLogic();
}

void BuffManager::OnUpdate() {
    // A nested update must free nothing, since a caller further up the stack may still be inside a
    // finished buff's method.
    if (_depth == 0) _finished.clear();
    Visit([](const BuffBase&) { return true; }, [](BuffBase& b) { b.UpdateLogic(); });
}

BuffBase* BuffManager::GetBuff(SkillEffectType type) const {
    for (const auto& b : _list)
        if (b && !b->IsOver() && b->Type() == type) return b.get();
    return nullptr;
}

void BuffManager::RemoveBuff(BuffBase* buff) {
    auto it = std::find_if(_list.begin(), _list.end(), [buff](const auto& p) { return p.get() == buff; });
    if (it != _list.end()) {
        _finished.push_back(std::move(*it));  // leaves an empty slot
        if (_depth > 0)
            _holes = true;
        else
            _list.erase(it);
    }
    Refresh();
}

void BuffManager::RemoveBuffById(const std::string& buffId) {
    Visit([&](const BuffBase& b) { return b.Id() == buffId; }, [](BuffBase& b) { b.Finish(); });
}

void BuffManager::RemoveBuffByType(SkillEffectType type) {
    Visit([type](const BuffBase& b) { return b.Type() == type; }, [](BuffBase& b) { b.Finish(); });
}

void BuffManager::RemoveBuffByType(SkillEffectType type, const std::string& withoutId) {
    Visit([&](const BuffBase& b) { return b.Type() == type && b.Id() != withoutId; },
          [](BuffBase& b) { b.Finish(); });
}

void BuffManager::RemoveBuffByTypes(std::initializer_list<SkillEffectType> types) {
    Visit(
        [types](const BuffBase& b) { return std::find(types.begin(), types.end(), b.Type()) != types.end(); },
        [](BuffBase& b) { b.Finish(); });
}

void BuffManager::RemoveBuffByTypes(const std::vector<SkillEffectType>& types) {
    Visit([&types](
              const BuffBase& b) { return std::find(types.begin(), types.end(), b.Type()) != types.end(); },
          [](BuffBase& b) { b.Finish(); });
}

void BuffManager::RemoveAllBuff(bool force) {
    // A visit does not ensure removal: a permanent BuffSkillDamageUp_Special returns early from
    // Finish while its owner lives, even with force true.
    Visit([force](const BuffBase& b) { return force || b.Info().effectTime != -1.0f; },
          [](BuffBase& b) { b.Finish(); });
}

void BuffManager::RemoveAllDebuff() {
    Visit([](const BuffBase& b) { return IsDeBuff(b.Type()); }, [](BuffBase& b) { b.Interrupt(); });
}

void BuffManager::InterruptBuffByType(SkillEffectType type) {
    Visit([type](const BuffBase& b) { return b.Type() == type; }, [](BuffBase& b) { b.Interrupt(); });
}

void BuffManager::NoteHaulStarted(const std::string& skillId) {
    // A new haul by the same skill lifts the refusal left by its last one; a haul by another skill
    // leaves the record alone.
    if (_endedHaulSkill == skillId) _endedHaulSkill.clear();
}

bool BuffManager::IsDeBuff(SkillEffectType seType) {
    using T = SkillEffectType;
    // The type alone decides, not the sign of the value: a SkillDamageUp of -0.3, as pickup kind 4
    // gives, is no debuff here.
    switch (seType) {
        case T::Poison:
        case T::Freeze:
        case T::Shove:
        case T::Silent:
        case T::Haul:
        case T::RemoveBuff:
        case T::STOP:
        case T::GroupDot:
        case T::Stun:
        case T::SpeedDown:
        case T::WarlockShove:
        case T::BecomeSheep:
            return true;
        default:
            return false;
    }
}

}  // namespace skills
