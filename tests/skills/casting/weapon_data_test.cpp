// The shipped data the weapons rely on: every hero model's weapon (and weapon 1) fires one
// of the weapon skills, and every effect those skills name is a template that can hit.

#include <set>

#include <gtest/gtest.h>

#include "data/DataSeams.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiRegistry.h"
#include "hud/FxDuration.h"
#include "skills/casting/SkillCollider.h"
#include "skills/casting/SkillComponents.h"
#include "skills/casting/WeaponSkillList.h"
#include "support/EngineFixture.h"

namespace {

class WeaponDataTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The first test reads the model and weapon lists, so the tables have to be loaded before
        // a test body runs.
        data::LoadAllReferenceTables(nullptr);
    }
    static std::set<std::string> WeaponSkillIds() {
        std::set<std::string> ids;
        for (const auto& d : skills::WeaponSkillList::Table()) ids.insert(d.id);
        return ids;
    }
};

TEST_F(WeaponDataTest, EveryModelsWeaponAndWeaponOneFireAWeaponSkill) {
    const std::set<std::string> skills = WeaponSkillIds();
    // A set drops repeats, so this counts 39 distinct ids and not just 39 entries.
    ASSERT_EQ(skills.size(), 39u);
    // Weapon 1 is put in by hand so that it is checked even if no model carries it. The size check
    // after the loop then needs a model with some other weapon, so an empty model list fails
    // instead of passing with nothing tested.
    std::set<int> weapons{1};
    for (const data::ModelData& m : data::RefModelList::Instance().refList) weapons.insert(m.WeaponId);
    ASSERT_GT(weapons.size(), 1u);
    for (int id : weapons) {
        const data::WeaponData* row = data::RefWeaponList::Instance().GetDataByID(id);
        ASSERT_NE(row, nullptr) << "weapon " << id;
        EXPECT_TRUE(skills.count(row->SkillId)) << "weapon " << id << " fires " << row->SkillId;
    }
}

TEST_F(WeaponDataTest, EveryEffectOfTheWeaponSkillsIsATemplateThatCanHit) {
    engine::RegisterPhysicsComponents();
    engine::RegisterUiComponents();
    hud::FxDuration::Register();
    skills::RegisterSkillComponents();
    // Many skills leave the cast effect as an empty string, which is skipped. Skills that share a
    // hit effect add its name once, so each template is built a single time.
    std::set<std::string> names;
    for (const auto& d : skills::WeaponSkillList::Table())
        for (const char* n : {d.cast, d.projectile, d.hit})
            if (*n) names.insert(n);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::GameObject* fx = engine::Resources::Instantiate("Kq_Skill/NewEffect/" + name);
        ASSERT_NE(fx, nullptr);
        const auto* trigger = fx->GetComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        const auto* body = fx->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        const auto* collider = fx->GetComponent<skills::SkillCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_NE(collider->Root.Get(), nullptr);
    }
    // A template can come back non-null and still have logged a problem while it was built, so the
    // error count over the whole run must stay at zero.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
