/*
 * Lets a test run single skill statements against characters it places itself and read back how
 * the sub-skill ended. Character and Owned also enter each character in the list that the fake
 * targeting searches. Started turns a statement text into a sub-skill, installs the recording
 * strategy, starts it and runs one frame; GiveFx or a broadcast from the test then drives it on,
 * and Finishes and FxAtFinish give the result. The fake services are reached through one global
 * pointer, which is set in SetUp and must be cleared in TearDown because the fake lives inside the
 * fixture.
 */
#pragma once
// Host for the motion, flight and finish tests: the skill host plus an effect pool, a
// stand-in for the targeting tools and the hit collider (nearest living character on the
// ground plane; the collider's last hit set by the test), and a finish strategy that
// records how its sub-skill ended.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/pools/GamePool.h"
#include "core/util/LayerManager.h"
#include "engine/physics/Collider.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"
#include "hud/HpUIRoot.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "skills/SkillsFixture.h"
#include "skills/script/HitServices.h"

namespace skilltest {

// Answers depend only on the two public containers, so a test decides every target and hit. The
// target kind and the flags passed in are ignored.
class FakeHitServices : public skills::HitServices {
public:
    // An entry with a null character means a collider that has not hit anyone yet. That differs
    // from having no entry, which means no collider at all.
    struct Hit {
        characters::CharacterBaseCtrl* last = nullptr;
        engine::Vec3 pos{0.0f};
        bool dart = false;
    };

    // The limit of 1e9 stands for no limit; its square, 1e18, still fits a float.
    characters::CharacterBaseCtrl* GetSkillTarget_SecondDis(const engine::Vec3& point,
                                                            characters::CharacterBaseCtrl* caster,
                                                            skills::SkillTargetEnum,
                                                            characters::CharacterBaseCtrl* leftOut) override {
        return Nearest(point, caster, leftOut, 1e9f);
    }
    // The distance is measured from the caster's own position, so the caster must not be null.
    characters::CharacterBaseCtrl* GetSkillTarget(characters::CharacterBaseCtrl* caster,
                                                  skills::SkillTargetEnum, float distanceLimit,
                                                  bool) override {
        return Nearest(caster->transform().position(), caster, nullptr, distanceLimit);
    }
    engine::Vec3 GetFxPos(engine::GameObject&, const engine::Vec3& position, bool) override {
        return position;
    }
    engine::Vec3 GetFlashPoint(const engine::Vec3&, const engine::Vec3& end) override { return end; }
    bool HasCollider(const engine::GameObject& fx) override { return hits.count(&fx) > 0; }
    // Looks up with find, since indexing the map would create an entry and make HasCollider true
    // for an effect that has none.
    characters::CharacterBaseCtrl* LastHitPlayer(const engine::GameObject& fx) override {
        auto it = hits.find(&fx);
        return it == hits.end() ? nullptr : it->second.last;
    }
    engine::Vec3 HitPlayerPos(const engine::GameObject& fx) override {
        auto it = hits.find(&fx);
        return it == hits.end() ? engine::Vec3(0.0f) : it->second.pos;
    }
    bool IsDart(const engine::GameObject& fx) override {
        auto it = hits.find(&fx);
        return it != hits.end() && it->second.dart;
    }

    std::vector<characters::CharacterBaseCtrl*> characters;
    // Keyed by the effect's address. The test fills it, and the entries own nothing.
    std::map<const engine::GameObject*, Hit> hits;

private:
    // Returns null when nobody qualifies. The caster, the left out character and the dead are
    // skipped.
    characters::CharacterBaseCtrl* Nearest(const engine::Vec3& p, characters::CharacterBaseCtrl* caster,
                                           characters::CharacterBaseCtrl* leftOut, float limit) {
        characters::CharacterBaseCtrl* best = nullptr;
        // Distances are compared squared and strictly. With a limit of 5, a character at (3, 0, 4)
        // from the point gives 25, which is not below 25, so it is out of reach. On a tie the one
        // added first wins.
        float bestD = limit * limit;
        for (characters::CharacterBaseCtrl* c : characters) {
            if (c == caster || c == leftOut || c->HasDead()) continue;
            engine::Vec3 d = c->transform().position() - p;
            // Height is dropped, so a character straight above the point counts as distance 0.
            d.y = 0.0f;
            const float dd = glm::dot(d, d);
            if (dd < bestD) {
                bestD = dd;
                best = c;
            }
        }
        return best;
    }
};

// Records each finish of its sub-skill, then finishes like the plain strategy.
class RecordingPerf : public skills::SkillPerfBase {
public:
    using SkillPerfBase::SkillPerfBase;
    // Every call is appended, so comparing the list with a single value also proves that the
    // sub-skill finished only once. The effect's place is read before the plain finish runs, so
    // the record does not depend on what that finish does to the effect.
    void SkillFinish(bool FinishByHit) override {
        finishes.push_back(FinishByHit);
        engine::GameObject* fx = _subSkill->Fx();
        fxAtFinish = fx ? fx->transform().position() : engine::Vec3(-999.0f);
        SkillPerfBase::SkillFinish(FinishByHit);
    }
    std::vector<bool> finishes;
    engine::Vec3 fxAtFinish{-999.0f};  // where the effect was when the sub-skill finished
};

class MotionTest : public SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        hud::RegisterHudComponents();  // effect templates carry FxDuration
        // The pool hangs on the host object that the base SetUp made, so the base has to run
        // first.
        pool = host->AddComponent<battle::GamePool>();
        skills::HitServices::Set(&services);
    }
    void TearDown() override {
        skills::HitServices::Set(nullptr);
        SkillTest::TearDown();
    }

    Dummy* Character(const std::string& id, engine::Vec3 at = engine::Vec3(0.0f)) {
        Dummy* c = MakeCharacter(id);
        c->transform().SetPosition(at);
        services.characters.push_back(c);
        return c;
    }
    // A character whose network view belongs to this client.
    Dummy* Owned(const std::string& id) {
        net::Network::SetOfflineMode(true);
        engine::GameObject* go = engine::GameObject::Create(id);
        // The counter is raised before use, so views are numbered from 1 and no two characters of
        // a test share an id.
        go->AddComponent<net::NetworkView>()->SetViewID(++views);
        Dummy* c = go->AddComponent<Dummy>();
        c->SetOwnerID(id);
        c->Init();
        c->ppData()->BaseCtrl = c;
        room->AddGamePlayer(c);
        auto component = std::make_unique<skills::SkillComponent_Normal_Third>();
        component->Init(c, {});
        c->UseComponent(std::move(component));
        // Without this entry the fake targeting would not find the character.
        services.characters.push_back(c);
        return c;
    }

    // A sub-skill with the recording strategy, started for the caster: its statements are
    // built in the next frame.
    template <class T = skills::SubSkill_Fly>
    std::shared_ptr<T> Started(const std::string& text, const std::string& casterId,
                               std::string mainId = "main") {
        auto s = MakeSubSkill<T>(text, "", mainId);
        auto perf = std::make_unique<RecordingPerf>(*s);
        // The raw pointer is kept before ownership moves to the sub-skill. It is valid only as
        // long as that sub-skill lives, so a test must hold the returned pointer while it asks for
        // finishes.
        perfs[s.get()] = perf.get();
        s->SetSkillPerf(std::move(perf));
        // Starting comes after the strategy is installed, because some statements finish within
        // the very first frame and that finish must be recorded too.
        s->StartLogic(casterId);
        Frames(1);
        return s;
    }
    // Works only for sub-skills made by Started; for others the lookup throws.
    const std::vector<bool>& Finishes(const skills::SubSkillBase& s) { return perfs.at(&s)->finishes; }
    engine::Vec3 FxAtFinish(const skills::SubSkillBase& s) { return perfs.at(&s)->fxAtFinish; }

    // A plain effect object handed to the sub-skill as its main effect (raises 104).
    engine::GameObject* GiveFx(skills::SubSkillBase& s, engine::Vec3 at = engine::Vec3(0.0f),
                               const std::string& name = "TestFx") {
        engine::GameObject* fx = engine::GameObject::Create(name);
        // The place is set before the message goes out, since listeners react during the broadcast
        // and read it there.
        fx->transform().SetPosition(at);
        s.Notify().broadcast(core::FightMsg::CreateFx, fx);
        return fx;
    }

    // A static box on the wall layer.
    engine::GameObject* Wall(engine::Vec3 at, engine::Vec3 size) {
        engine::GameObject* w = engine::GameObject::Create("Wall");
        w->SetLayer(core::LayerManager::LAYER_WALL);
        w->transform().SetPosition(at);
        w->AddComponent<engine::BoxCollider>()->SetSize(size);
        // Runs last, when the box already has its place and size, so a test can use the wall
        // without waiting for a frame.
        engine::Physics::SyncTransforms();
        return w;
    }

    template <class T>
    T* TriggerAt(const skills::SubSkillBase& s, size_t i) {
        // Null covers both an index past the end and a statement of another type, so callers
        // should assert before using the result.
        return i < s.List().size() ? dynamic_cast<T*>(s.List()[i].get()) : nullptr;
    }

    battle::GamePool* pool = nullptr;
    FakeHitServices services;
    std::map<const skills::SubSkillBase*, RecordingPerf*> perfs;
    int views = 0;
};

}  // namespace skilltest
