#pragma once
// One independently timed piece of a compiled cast: one projectile, one area, one mine, one
// dash. It owns its script text and the parse of that text, its own event table (the bus),
// its effect object, its finish strategy, its per-target hit history and its target.
//
// Life: built (Init parses its text) -> waiting (StartLogic arms a real-time timer for the
// start delay) -> running (in the caster's running list, one trigger per statement) ->
// finished (106 on the bus, or SkillFinish: out of the running list, the strategy tears it
// down). It is held by shared pointers: the cast, the delay timer, the running list, its
// triggers' owner and a parent's follow-up list keep it alive; callbacks that find the
// caster, the effect or the trigger manager gone do nothing.
//
// Bus keys (FightMsg): 103 HitBroadcast, 104 BroadTrigger (effect ready), 105 CreateFx (the
// effect object), 106 SkillFinish (bool finished by a hit), 107 RefreshFlyDis, 117 Jump.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/EventNotifyBase.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/casting/SkillTarget.h"

namespace engine {
class GameObject;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class SkillPerfBase;
class SkillTriggerBase;
class SkillTxt;

class SkillBase_Abs {
public:
    virtual ~SkillBase_Abs() = default;

    // The caster, found by owner id when the sub-skill starts; null when gone.
    characters::CharacterBaseCtrl* Ctrl() const;
    // The target record; shared with whoever set it (SetSkillTarget does not copy).
    const std::shared_ptr<SkillTarget>& GetSkillTarget() const { return _skillTarget; }

    virtual const std::string& SubSkillId() const = 0;
    virtual void CalculateDamage() = 0;
    virtual void Init(const std::string& mainSkillId, std::string subskillId, std::string configStr) = 0;
    virtual void StartLogic(const std::string& atkerId) = 0;
    virtual void SetSkillTarget(std::shared_ptr<SkillTarget> skillTarget) = 0;

protected:
    engine::Ref<engine::Object> _ctrl;  // the caster (a CharacterBaseCtrl)
    std::shared_ptr<SkillTarget> _skillTarget = std::make_shared<SkillTarget>();
};

class SubSkillBase : public SkillBase_Abs, public std::enable_shared_from_this<SubSkillBase> {
public:
    using Notify_t = core::EventNotifyBase<uint16_t>;
    using HitHistory_t = std::map<std::string, float>;  // owner id -> real time (s) it may be hit again

    SubSkillBase();
    ~SubSkillBase() override;

    const std::string& SubSkillId() const override { return _subSkillId; }
    // Has no behaviour; nothing calls it.
    void CalculateDamage() override;
    void Init(const std::string& mainSkillId, std::string subSkillId, std::string configStr) override;
    void StartLogic(const std::string& atkerId) override;
    void SetSkillTarget(std::shared_ptr<SkillTarget> skillTarget) override;
    virtual void SetNextSkill(std::vector<std::shared_ptr<SubSkillBase>> nextSkill) {
        _nextSubSkill = std::move(nextSkill);
    }

    // Adds the cast target's start position and Euler angles to this one's and takes over its
    // relative flag, target id and side (not its press time).
    void Combine(const SkillTarget& b);
    void SetStartParam(float delayTime) { _delayTime = delayTime; }
    // Write-only in use: the finish strategy, made with this sub-skill.
    void SetSkillPerf(std::unique_ptr<SkillPerfBase> perf);
    SkillPerfBase* SkillPerf() const { return _skillPerf.get(); }

    // 106: out of the caster's running list, then the finish strategy. Errors are logged.
    void SkillFinish(bool FinishByHit);
    // 105: stores the effect and raises 104.
    void CreateFx(engine::GameObject* fx);
    void SetFx(engine::GameObject* fx) { _fx = fx; }
    // Gives the effect back to the pool, unless its FxDuration takes it back by itself.
    void RecycleGo();
    // The element's end-of-flight hit effect at the effect's position.
    void PlayHitFx();
    void SetNextSkillHitHistory(std::shared_ptr<HitHistory_t> history) { _hitHistory = std::move(history); }

    // The pooled name of the element's end-of-flight hit effect; "" for none.
    static const char* HitFxName(int elementType);

    engine::Vec3 InitPos{0.0f};  // the caster's position when the start delay ended
    float FxScale = 0.0f;        // extra factor on the effect's scale; nothing sets it

    const std::string& MainSkillId() const { return _mainSkillId; }
    float DelayTime() const { return _delayTime; }
    const std::vector<std::shared_ptr<SubSkillBase>>& NextSubSkill() const { return _nextSubSkill; }
    const std::vector<std::shared_ptr<SkillTriggerBase>>& List() const { return _list; }
    // The sub-skill's event bus. Made on first use (most sub-skills of a cast are compiled and
    // released without anyone listening): once Init has run it starts with the 105 and 106
    // listeners Init gives it.
    Notify_t& Notify() { return _notify ? *_notify : MakeNotify(); }
    engine::GameObject* Fx() const;
    // Made on first use, or the one a parent shares (SetNextSkillHitHistory).
    const std::shared_ptr<HitHistory_t>& HitHistory() const {
        if (!_hitHistory) _hitHistory = std::make_shared<HitHistory_t>();
        return _hitHistory;
    }
    // The script text Init was given (kept by its parse); "" before Init.
    const std::string& ConfigStr() const;
    // The parse of this sub-skill's own text, made by Init.
    const std::shared_ptr<const SkillTxt>& Txt() const { return _txt; }
    // Whether the delay has passed and the finish has not come yet.
    bool IsRunning() const { return _running; }

protected:
    // After the start delay: joins the running list and builds the triggers.
    virtual void DelayedStart();
    // Builds one trigger per statement; false when a statement could not be read (reported).
    bool BuildTriggers();
    Notify_t& MakeNotify();

    std::string _subSkillId;
    float _delayTime = 0.0f;  // seconds
    std::string _mainSkillId;
    std::vector<std::shared_ptr<SubSkillBase>> _nextSubSkill;
    std::vector<std::shared_ptr<SkillTriggerBase>> _list;  // by statement position; empty slots stay null
    std::unique_ptr<Notify_t> _notify;                     // see Notify()
    bool _busListens = false;  // Init has run: a new bus gets the 105 and 106 listeners
    engine::Ref<engine::GameObject> _fx;
    std::unique_ptr<SkillPerfBase> _skillPerf;
    mutable std::shared_ptr<HitHistory_t> _hitHistory;  // see HitHistory()
    std::shared_ptr<const SkillTxt> _txt;
    bool _running = false;
};

// A projectile piece.
class SubSkill_Fly : public SubSkillBase {};

// An area piece: its effect goes back to the pool at once (channelled) or 3000 ms after the finish.
class SubSkill_Area : public SubSkillBase {
public:
    explicit SubSkill_Area(bool isChannel) : _isChannel(isChannel) {}
    bool IsChannel() const { return _isChannel; }
    void RecycleFx();

private:
    bool _isChannel;
};

// A land mine: queued under its main skill id on the caster's component; a third live mine
// of one skill finishes the oldest.
class SubSkill_Special_Landmine : public SubSkillBase {
public:
    void StartLogic(const std::string& atkerId) override;
};

}  // namespace skills
