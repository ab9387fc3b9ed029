#pragma once
// A battle-shaped host for the skill tests: a fresh engine with the timer service, the
// trigger manager and the room registry on one object; characters registered by owner id;
// and a probe statement class that records what the manager and the sub-skill do with it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/CharacterBaseCtrl.h"
#include "core/events/FightMsg.h"
#include "core/timers/TimerSystem.h"
#include "core/util/ValueParseTool.h"
#include "engine/GameObject.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/SkillPerfBase.h"
#include "skills/script/SkillTriggerBase.h"
#include "skills/script/SkillTriggerCondition.h"
#include "skills/script/SkillTriggerManager.h"
#include "support/EngineFixture.h"

namespace skilltest {

// A description built in code: one element of the given type, a special action of
// `maxSteps` steps for Special skills, the cooldown in seconds.
inline std::shared_ptr<skills::RuneSkillData> CodeSkill(const std::string& id, data::RuneSkillType type,
                                                        float cd, int elementType = 1, int maxSteps = 1) {
    std::shared_ptr<data::ActionRuneDataBase> action;
    if (type == data::RuneSkillType::Special) {
        auto special = std::make_shared<data::SpecialRuneData>(3001, 0, 0.0f, 1, 1.0f, 1.0f);
        special->SetMaxSkillStep(maxSteps);
        action = special;
    } else {
        action = std::make_shared<data::ActionRuneDataBase>(type == data::RuneSkillType::Area ? 2001 : 1001);
    }
    return std::make_shared<skills::RuneSkillData>(
        id, std::make_shared<data::ElementRuneData>(0, elementType), std::make_shared<data::BuffRuneData>(),
        type, data::FunctionType::Damage, skills::DamageType::Fixed, 1.0f, cd, action, nullptr,
        std::make_shared<data::RuneFxData>(), std::make_shared<data::PropertyRuneData>(), 0);
}

// The character base alone.
class Dummy : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
    void UseComponent(std::unique_ptr<skills::SkillComponentBase> component) {
        _skillComponent = std::move(component);
    }
    void UseBar(engine::Component* bar) { _hp = bar; }
};

// What probes did, in order: "start 3", "action 3", "end 3" (the statement's position).
inline std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

// A statement class for the tests. Own arguments: [5], when not blank, is read as an integer
// (so a non-numeric one fails the statement). Condition 103 starts it on the sub-skill's
// effect-ready event (104), which it connects before reading [5] and releases in End.
class ProbeTrigger : public skills::SkillTriggerBase {
public:
    void ParseParam(skills::SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override {
        SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
        if (_params[0] == "103") {
            subSkill.Notify().add(core::FightMsg::BroadTrigger, onReady);
            sub = &subSkill;
        }
        const size_t own = skills::SkillHelper::ParamCount;
        if (_params.size() > own && _params[own].find_first_not_of(' ') != std::string::npos)
            value = core::ValueParseTool::ToInt(_params[own]);
    }
    void Start() override {
        SkillTriggerBase::Start();
        ProbeLog().push_back("start " + std::to_string(_index));
    }
    void Action() override { ProbeLog().push_back("action " + std::to_string(_index)); }
    void End() override {
        SkillTriggerBase::End();
        if (sub && SubSkill()) sub->Notify().release(core::FightMsg::BroadTrigger, onReady);
        ProbeLog().push_back("end " + std::to_string(_index));
    }

    int value = 0;
    skills::SubSkillBase* sub = nullptr;
    core::Callback<> onReady{[this]() { Start(); }};
};

class SkillTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::GameObject::Create("Battle");
        timers = host->AddComponent<core::TimerSystem>();
        room = host->AddComponent<match::RoomDataManager>();
        manager = host->AddComponent<skills::SkillTriggerManager>();
        ProbeLog().clear();
    }
    void TearDown() override {
        for (skills::TriggerType t : registered) skills::SkillHelper::RegisterTrigger(t, {});
        if (!registered.empty()) skills::SkillHelper::RegisterBuiltIns();
        registered.clear();
        skills::SkillTriggerConditionBase::SetDrawSource({});
        EngineTest::TearDown();
    }

    // Enters the probe as the class of these statement kinds for this test.
    void UseProbeFor(std::initializer_list<skills::TriggerType> types) {
        for (skills::TriggerType t : types) {
            skills::SkillHelper::RegisterTrigger(t, [] { return std::make_shared<ProbeTrigger>(); });
            registered.push_back(t);
        }
    }

    Dummy* MakeCharacter(const std::string& ownerId, int health = 100, int maxHealth = 100) {
        engine::GameObject* go = engine::GameObject::Create(ownerId);
        Dummy* c = go->AddComponent<Dummy>();
        c->SetOwnerID(ownerId);
        c->Init();
        c->health = health;
        c->SetMaxHealth(maxHealth);
        c->ppData()->BaseCtrl = c;
        room->AddGamePlayer(c);
        // A remote copy's component: it keeps the running list and casts without cooldowns.
        auto component = std::make_unique<skills::SkillComponent_Normal_Third>();
        component->Init(c, {});
        c->UseComponent(std::move(component));
        return c;
    }

    // A sub-skill of a unique id unless one is given.
    template <class T = skills::SubSkill_Fly>
    std::shared_ptr<T> MakeSubSkill(const std::string& text, std::string subId = "",
                                    std::string mainId = "main") {
        if (subId.empty())
            subId = "sub" + std::to_string(++serial) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        auto s = std::make_shared<T>();
        s->Init(mainId, subId, text);
        return s;
    }

    engine::GameObject* host = nullptr;
    core::TimerSystem* timers = nullptr;
    match::RoomDataManager* room = nullptr;
    skills::SkillTriggerManager* manager = nullptr;
    std::vector<skills::TriggerType> registered;
    int serial = 0;
};

}  // namespace skilltest
