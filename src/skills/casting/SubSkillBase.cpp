/*
 * Runs one sub-skill from its script text to its teardown. Init stores and parses the text,
 * StartLogic finds the caster and arms the timer, and DelayedStart enters the caster's running
 * list and turns the statements into triggers. The bus reaches CreateFx and SkillFinish through
 * listeners that MakeNotify adds, so Init must come before anyone raises those messages. The
 * recycling methods give effect objects back to the pool, and the land mine adds a queue per main
 * skill on the caster's component.
 */
#include "skills/casting/SubSkillBase.h"

#include <algorithm>
#include <exception>

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/events/FightMsg.h"
#include "core/timers/TimerSystem.h"
#include "core/util/DebugGame.h"
#include "core/util/ValueParseTool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hud/FxDuration.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/SkillPerfBase.h"
#include "skills/script/SkillTriggerBase.h"
#include "skills/script/SkillTriggerManager.h"

namespace skills {

namespace {

SkillComponentBase* ComponentOf(characters::CharacterBaseCtrl* c) {
    return c ? c->SkillComponent() : nullptr;
}

}  // namespace

characters::CharacterBaseCtrl* SkillBase_Abs::Ctrl() const {
    return dynamic_cast<characters::CharacterBaseCtrl*>(_ctrl.Get());
}

// Defined here because destroying _skillPerf needs the full SkillPerfBase, which the header only
// forward-declares.
SubSkillBase::SubSkillBase() = default;
SubSkillBase::~SubSkillBase() = default;

void SubSkillBase::CalculateDamage() {
    core::DebugGame::LogError("SubSkillBase.CalculateDamage has no behaviour");
}

void SubSkillBase::Init(const std::string& mainSkillId, std::string subSkillId, std::string configStr) {
    _mainSkillId = mainSkillId;
    _subSkillId = std::move(subSkillId);
    // A new bus with the 105 and 106 listeners, made when it is first asked for.
    _notify.reset();
    _busListens = true;
    ParseSkillTxt& registry = ParseSkillTxt::Instance();
    // Has to precede Parse, which moves configStr away.
    registry.AddConfigStr(_subSkillId, configStr);
    // The sub-skill keeps the parse of its own text (which keeps the text): another cast that
    // parses a text under the same id before this one's delay ends does not change what this
    // one runs.
    _txt = registry.Parse(_subSkillId, std::move(configStr));
}

const std::string& SubSkillBase::ConfigStr() const {
    static const std::string kNone;
    return _txt ? _txt->Text() : kNone;
}

SubSkillBase::Notify_t& SubSkillBase::MakeNotify() {
    _notify = std::make_unique<Notify_t>();
    // A bus made before Init gets no listeners here, and Init drops it together with whatever was
    // added to it.
    if (_busListens) {
        _notify->add(core::FightMsg::CreateFx, core::Bind(this, &SubSkillBase::CreateFx));
        _notify->add(core::FightMsg::SkillFinish, core::Bind(this, &SubSkillBase::SkillFinish));
    }
    return *_notify;
}

void SubSkillBase::SetSkillTarget(std::shared_ptr<SkillTarget> skillTarget) {
    // A null is ignored, which keeps _skillTarget non-null for Combine to dereference.
    if (skillTarget) _skillTarget = std::move(skillTarget);
}

void SubSkillBase::Combine(const SkillTarget& b) {
    // Writes into the record itself, so whoever shares it sees the change. Positions and angles
    // add up with each call: an own start of (1, 0, 0) and a cast start of (5, 0, 2) give (6, 0,
    // 2), and the same call again gives (11, 0, 4).
    SkillTarget& own = *_skillTarget;
    own.startPos += b.startPos;
    own.startRotation += b.startRotation;
    own.isRelativeRotation = b.isRelativeRotation;
    own.targetId = b.targetId;
    own.targetType = b.targetType;
}

void SubSkillBase::SetSkillPerf(std::unique_ptr<SkillPerfBase> perf) {
    _skillPerf = std::move(perf);
}

engine::GameObject* SubSkillBase::Fx() const {
    return _fx.Get();
}

void SubSkillBase::StartLogic(const std::string& atkerId) {
    match::RoomDataManager* room = match::RoomDataManager::instance();
    // A caster that is not found is not reported here; the timer is still armed, and DelayedStart
    // then returns at once.
    _ctrl = room ? room->GetGamePlayer(atkerId) : nullptr;
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) {
        engine::Debug::LogError("SubSkillBase.StartLogic: no timer service, sub-skill " + _subSkillId +
                                " not started");
        return;
    }
    // The timer holds the sub-skill until its delay has passed.
    std::shared_ptr<SubSkillBase> self = shared_from_this();
    // Seconds become whole milliseconds with the fraction cut off: 0.25 gives 250.
    const int ms = static_cast<int>(_delayTime * 1000.0f);
    timers->AddTimer(ms, core::Callback<>([self]() { self->DelayedStart(); }));
}

void SubSkillBase::DelayedStart() {
    characters::CharacterBaseCtrl* caster = Ctrl();
    if (!caster || caster->HasDead()) return;
    // The flag and the list entry are set before the triggers are built, so that the finish raised
    // for an unreadable statement can undo both.
    _running = true;
    if (SkillComponentBase* component = ComponentOf(caster))
        component->RunningList().push_back(shared_from_this());
    SkillTriggerManager* manager = SkillTriggerManager::Instance();
    if (!manager) return;
    InitPos = caster->transform().position();
    if (!_txt) return;
    if (!BuildTriggers()) Notify().broadcast(core::FightMsg::SkillFinish, false);
}

bool SubSkillBase::BuildTriggers() {
    const SkillTxt& txt = *_txt;
    // One slot per statement keeps a trigger's index equal to its statement's position. If the
    // second of three statements has no name, slot 1 stays null and the third still lands in slot
    // 2.
    _list.assign(txt.size(), nullptr);
    SkillTriggerManager* manager = SkillTriggerManager::Instance();
    for (size_t i = 0; i < txt.size(); ++i) {
        const std::string_view name = txt.Name(i);
        if (name.empty()) continue;
        std::shared_ptr<SkillTriggerBase> trigger;
        try {
            trigger = SkillHelper::GetTrigger(*this, name, core::SplitKeepEmpty(txt.Param(i), ','),
                                              static_cast<int>(i));
        } catch (const std::exception& e) {
            std::string line = "SubSkillBase.StartLogic: sub-skill " + _subSkillId + ", statement " +
                               std::to_string(i) + " \"";
            line.append(name).append("(").append(txt.Param(i)).append(")\": ").append(e.what());
            engine::Debug::LogError(line + "; the sub-skill finishes");
            // Triggers built before the bad statement stay in _list and with the manager; the
            // caller raises the finish.
            return false;
        }
        if (!trigger) continue;
        // Must come before the move below, which empties trigger.
        if (manager) manager->AddTrigger(trigger);
        _list[i] = std::move(trigger);
    }
    return true;
}

void SubSkillBase::SkillFinish(bool FinishByHit) {
    // A finish may drop the last owner (the running list): hold this one to the end.
    std::shared_ptr<SubSkillBase> self = weak_from_this().lock();
    try {
        // The flag and the list are settled before the strategy runs, so a strategy that throws
        // cannot leave the sub-skill listed as running. The catch also keeps its error away from
        // whoever raised the finish.
        _running = false;
        if (SkillComponentBase* component = ComponentOf(Ctrl())) {
            auto& running = component->RunningList();
            auto it =
                std::find_if(running.begin(), running.end(), [&](const auto& s) { return s.get() == this; });
            if (it != running.end()) running.erase(it);
        }
        if (_skillPerf) _skillPerf->SkillFinish(FinishByHit);
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

void SubSkillBase::CreateFx(engine::GameObject* fx) {
    if (!fx) core::DebugGame::Log("sub-skill " + _subSkillId + ": no effect object");
    // Stored before 104 goes out so that its listeners can read Fx(). A null effect still raises
    // 104, so they must expect Fx() to be null.
    _fx = fx;
    Notify().broadcast(core::FightMsg::BroadTrigger);
}

void SubSkillBase::RecycleGo() {
    engine::GameObject* fx = _fx.Get();
    if (!fx) return;
    const hud::FxDuration* duration = fx->GetComponent<hud::FxDuration>();
    if (duration && duration->DestroyTime > 0.0f) return;
    if (battle::GamePool* pool = battle::GamePool::instance()) pool->RecycleGO(fx->name(), fx);
}

const char* SubSkillBase::HitFxName(int elementType) {
    switch (elementType) {
        case 1:
            return "Rune_1001_hit2";
        case 2:
            return "Rune_2001_hit2";
        case 3:
            return "Rune_3001_hit2";
        case 4:
            return "Rune_4001_hit2";
        case 5:
            return "Rune_5001_hit2";
        case 6:
            return "Rune_6001_hit2";
        case 7:
            return "Rune_6001_hit3";
        default:
            // Empty and not null, so PlayHitFx can test the first character.
            return "";
    }
}

void SubSkillBase::PlayHitFx() {
    std::shared_ptr<RuneSkillData> dt = ParseSkillTxt::Instance().GetRuneSkillData(_mainSkillId);
    if (!dt || !dt->ElementData()) return;
    const char* name = HitFxName(static_cast<int>(dt->ElementData()->Type));
    battle::GamePool* pool = battle::GamePool::instance();
    if (!*name || !pool) return;
    engine::GameObject* hit = pool->GetGO(name, true);
    if (hit && _fx) hit->transform().SetPosition(_fx->transform().position());
}

void SubSkill_Area::RecycleFx() {
    if (_isChannel) {
        RecycleGo();
        return;
    }
    // The callback captures the effect handle and not the sub-skill, which may be gone 3 seconds
    // later, and looks up the object and the pool afresh. Unlike RecycleGo, it does not consult
    // FxDuration.
    engine::Ref<engine::GameObject> fx = _fx;
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!fx || !timers) return;
    timers->AddTimer(3000, core::Callback<>([fx]() {
                         engine::GameObject* go = fx.Get();
                         battle::GamePool* pool = battle::GamePool::instance();
                         if (go && pool) pool->RecycleGO(go->name(), go);
                     }));
}

void SubSkill_Special_Landmine::StartLogic(const std::string& atkerId) {
    // Runs first because it sets _ctrl, through which the component is found. The mine is
    // therefore queued at once, not after its start delay.
    SubSkillBase::StartLogic(atkerId);
    SkillComponentBase* component = ComponentOf(Ctrl());
    if (!component) return;
    component->AddDic(_mainSkillId, shared_from_this());
    auto& queue = component->Dic[_mainSkillId];
    // With mines A, B and C in the queue, A is removed and finished while B and C stay.
    if (queue.size() >= 3) {
        // The oldest leaves the queue as it is finished, so the next mine finishes the next one.
        std::shared_ptr<SubSkillBase> oldest = queue.front();
        queue.pop_front();
        oldest->SkillFinish(false);
    }
}

}  // namespace skills
