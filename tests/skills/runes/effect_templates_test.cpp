// Every effect name a special or weapon builder writes of its own, and every name the area
// follow-ups write for the five elements, has a template in the effect folder; templates of
// effects that carry a sub-skill's collider have a trigger and a kinematic body.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneBuilder.h"
#include "engine/physics/PhysicsRegistry.h"
#include "core/util/ValueParseTool.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/SkillTriggerBase.h"
#include "skills/script/TriggerType.h"
#include "skills/runes/CompilerFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace runetest;

// Physics component types are registered on top of the base setup for each test, since the effect
// templates instantiated below list components such as Rigidbody.
class EffectTemplates : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterPhysicsComponents();
    }
};

TEST_F(EffectTemplates, EveryFixedNameTheBuildersWriteHasATemplate) {
    // The record's own names are ones that exist; what is left are the builders' fixed names.
    auto fx = MakeFx("Rune_Ball_Fire");
    fx->Hit = "Rune_Hit_Fire";
    std::set<std::string> names;
    // This list differs from the one in the statement test below: 310004, 8011, 8023 and the ids
    // from 810003 on are only here, while 2010 is only there.
    const int specials[] = {1,     1001, 1002,   1003,   1004,   1005,   2001,   2003,   2006,    2007,
                            2009,  3001, 3002,   3003,   3004,   3005,   310004, 4001,   4002,    5001,
                            8001,  8002, 8003,   8023,   80045,  8005,   8006,   80075,  8008,    8010,
                            8011,  8012, 8013,   8014,   80155,  80165,  8017,   8018,   8019,    8020,
                            80215, 8022, 810003, 810008, 810013, 810019, 810022, 810023, 8100165, 8100215};
    for (int special : specials) {
        // 2009 is built with 2 as its second argument, the rest with 1; the statement test keeps
        // the same exception.
        const skills::CastDescription d = skills::Describe(*skills::ParseRuneSkill::ParseRune(
            "p1", *MakeSpecial(special, 2009 == special ? 2 : 1, "T1", fx)));
        // All three steps feed one set, so a name used by several specials is loaded and checked
        // once.
        for (int s = 0; s < 3; ++s) skills::EffectNames(d.steps[s], names);
    }
    // Five elements times performances 3 and 4 give ten areas, and only the first step of each is
    // read for names.
    for (int element = 1; element <= 5; ++element)
        for (int perf : {3, 4}) {
            auto area = MakeArea(data::AreaRune(0, 1, 2, 0, 0, 2), data::AreaPerformanceRune(perf, 0, 1),
                                 element, fx);
            skills::EffectNames(skills::Describe(*skills::ParseRuneSkill::ParseRune("p1", *area)).steps[0],
                                names);
        }
    // The motion statements' trails and mark are theirs to provide.
    for (const char* motion : {"1001_1_Trail", "1001_2_Trail", "Rune_7001_004_0"}) names.erase(motion);
    // This floor keeps the test from passing without work: if the collector returned few or no
    // names, the loop below would have little or nothing to fail on.
    EXPECT_GE(names.size(), 40u);
    // The loop below walks the collected names, not this set, so an entry here is checked only
    // while some builder still writes that exact name.
    const std::set<std::string> carriers = {"3001",
                                            "3001_up",
                                            "3001_1_Explo",
                                            "3001_1_Explo_up",
                                            "3002_1",
                                            "NukeExplosionFire",
                                            "Waterpolo_up",
                                            "RocketMissilePink",
                                            "NovaMissileSmallFire_up",
                                            "Rune_3001_Projectile_1",
                                            "Rune_explosion_004",
                                            "Fireball_new02_2"};
    for (const std::string& name : names) {
        const std::string path = "Kq_Skill/NewEffect/" + name;
        ASSERT_TRUE(engine::Resources::HasTemplate(path)) << path;
        engine::GameObject* object = engine::Resources::Instantiate(path);
        ASSERT_NE(object, nullptr) << path;
        // A bare root object is not enough; the effect must have at least one child under it.
        EXPECT_GE(object->transform().childCount(), 1) << path;
        if (!carriers.count(name)) continue;
        // The raw description is read here instead of the instance. Only the components at its top
        // level are looked at, so a collider or body on a child does not count.
        const auto description = engine::SceneBuilder::LoadTemplate(path);
        ASSERT_TRUE(description) << path;
        bool trigger = false, kinematic = false;
        for (const auto& c : (*description)["components"]) {
            // The flags gather over the whole list, so the trigger and the kinematic body may be
            // separate components. A missing key counts as false or as an empty type.
            trigger |= c.value("isTrigger", false);
            kinematic |= c.value("type", "") == "Rigidbody" && c.value("isKinematic", false);
        }
        EXPECT_TRUE(trigger && kinematic) << path;
    }
}

// Every statement the compilers write names a statement class, and that class reads the
// line's arguments without a fault.
void ExpectReadable(skills::SubSkillBase& sub) {
    // A failed assertion leaves only this call: the sub-skill's followers are skipped, but the
    // caller goes on with its siblings.
    ASSERT_NE(sub.Txt(), nullptr) << sub.SubSkillId();
    const skills::SkillTxt& txt = *sub.Txt();
    for (size_t i = 0; i < txt.Names().size(); ++i) {
        SCOPED_TRACE(sub.SubSkillId() + " " + txt.Names()[i] + "(" + txt.Params()[i] + ")");
        // Names and parameters are parallel lists, so one index picks a statement's class name and
        // its argument line.
        const std::optional<skills::TriggerType> type = skills::TriggerTypeFromName(txt.Names()[i]);
        ASSERT_TRUE(type.has_value());
        EXPECT_TRUE(skills::SkillHelper::HasTrigger(*type));
        // Declared outside the macro so that it outlives it. If reading throws, it stays null,
        // both expectations report, and End is skipped.
        std::shared_ptr<skills::SkillTriggerBase> trigger;
        EXPECT_NO_THROW(trigger = skills::SkillHelper::GetTrigger(sub, txt.Names()[i],
                                                                  core::SplitKeepEmpty(txt.Params()[i], ','),
                                                                  static_cast<int>(i)));
        EXPECT_NE(trigger, nullptr);
        if (trigger) trigger->End();
    }
    // The walk goes depth first and remembers no visited nodes, so the follow-up links must not
    // form a cycle.
    for (const std::shared_ptr<skills::SubSkillBase>& next : sub.NextSubSkill()) ExpectReadable(*next);
}

TEST_F(EffectTemplates, EveryStatementTheCompilersWriteIsReadByItsClass) {
    std::vector<std::shared_ptr<skills::RuneSkillData>> defs;
    for (int special :
         {1,    1001, 1002, 1003, 1004,  1005,  2001, 2003, 2006, 2007,  2009,  2010, 3001,  3002,
          3003, 3004, 3005, 4001, 4002,  5001,  8001, 8002, 8003, 80045, 8005,  8006, 80075, 8008,
          8010, 8012, 8013, 8014, 80155, 80165, 8017, 8018, 8019, 8020,  80215, 8022})
        defs.push_back(MakeSpecial(special, special == 2009 ? 2 : 1));
    // Six flight types (6 is left out) times five performances give 30 balls; with 40 specials and
    // 5 areas that makes 75 definitions.
    for (int flyType : {1, 2, 3, 4, 5, 7})
        for (int perf : {1, 2, 3, 4, 5})
            defs.push_back(MakeBall(data::FlyRuneData(0, flyType, 10, 8, 6, 12, 2),
                                    data::FlyPerformanceRuneData("12|13", perf, 2, 2, 1)));
    for (int perf : {1, 2, 3, 4, 5})
        defs.push_back(
            MakeArea(data::AreaRune(0, 4, 1, 0.2f, 0, 2), data::AreaPerformanceRune(perf, 1.5f, 2)));
    for (const auto& dt : defs) {
        std::shared_ptr<skills::SkillMain> main = skills::ParseRuneSkill::ParseRune("p1", *dt);
        ASSERT_NE(main, nullptr);
        // The first step is a reference and thus exists, while the second and third are pointers
        // that may be null for shorter skills.
        for (const skills::SubSkillList* step :
             {&main->SkillFirsts(), main->SkillSeconds(), main->SkillThirds()})
            if (step)
                for (const auto& sub : *step) ExpectReadable(*sub);
    }
}

}  // namespace
