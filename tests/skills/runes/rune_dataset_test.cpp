// The shipped rune data set: every pair the skill test panel can compose builds, the rows
// reference what exists, the set uses every form the compilers know, and every effect and
// sound a row names is there.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "data/tables/RuneTables.h"
#include "data/tables/SkillTables.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneBuilder.h"
#include "engine/physics/PhysicsRegistry.h"
#include "skills/runes/RuneFixture.h"
#include "skills/script/ParseSkillTxt.h"
#include "support/EngineFixture.h"

namespace {

using namespace data;
using skills::ParseSkillTxt;
using skills::RuneSkillData;

// Empties the rune tables and loads them afresh around each test, since they are process-wide
// singletons that other suites also fill with rows of their own.
class RuneDataSetTest : public testsupport::EngineTest {
protected:
    // The base fixture comes first and the physics components are registered before a test body
    // runs, because EffectsAndSoundsExist instantiates templates that carry colliders and rigid
    // bodies.
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterPhysicsComponents();
        runetest::EmptyRuneTables();
        // The manager can survive from an earlier test in the same process, so it is created only
        // when Instance() gives null.
        MgrRefData& mgr = MgrRefData::Instance() ? *MgrRefData::Instance() : MgrRefData::CreateInstance();
        mgr.Init();
        mgr.StartLoad2(nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the tables
        // without asking again whether they loaded. The first fault is printed only when there is
        // one, as faults[0] on an empty list would be undefined.
        for (const TableLoadResult& r : mgr.LastLoad())
            ASSERT_EQ(r.status, LoadStatus::Loaded)
                << r.asset << (r.faults.empty() ? "" : ": " + r.faults[0]);
    }
    // gtest also runs this after a failed SetUp. The base fixture is torn down last, mirroring
    // SetUp.
    void TearDown() override {
        MgrRefData::Instance()->InitLogout();
        runetest::EmptyRuneTables();
        EngineTest::TearDown();
    }

    // Buff and property default to 0, which the builder accepts as no rune chosen.
    static std::string Id(int action, int element, int buff = 0, int property = 0) {
        return runetest::RuneSkillId(action, element, buff, property);
    }
};

template <class Table>
void ExpectUniqueIds(const char* name) {
    // insert() reports false in its second member for an id already present, so each repeat is
    // listed rather than just the first. An empty table passes.
    std::set<int> ids;
    for (const auto& row : Table::Instance().refList)
        EXPECT_TRUE(ids.insert(row->Id).second) << name << " " << row->Id;
}

TEST_F(RuneDataSetTest, IdsAreUniqueAndRowsReferenceWhatExists) {
    ExpectUniqueIds<RefRuneSkillDataList>("RuneSkillData");
    ExpectUniqueIds<RefRuneFxDataList>("RuneFxData");
    ExpectUniqueIds<RefElementRuneList>("ElementRune");
    ExpectUniqueIds<RefFlyRuneDataList>("FlyRune");
    ExpectUniqueIds<RefFlyPerformanceRuneList>("FlyPerformanceRune");
    ExpectUniqueIds<RefAreaRuneList>("AreaRune");
    ExpectUniqueIds<RefAreaPerformanceRuneList>("AreaPerformance");
    ExpectUniqueIds<RefSpecialRuneDataList>("SpecialRuneData");
    ExpectUniqueIds<RefBuffRuneDataList>("BuffRuneData");
    ExpectUniqueIds<RefPropertyRuneList>("PropertyRune");
    // The catalogue is keyed by itemId instead of Id, so ExpectUniqueIds can't serve it.
    std::set<int> runeIds;
    for (const auto& r : RefRuneList::Instance().refList)
        EXPECT_TRUE(runeIds.insert(r->itemId).second) << r->itemId;

    // Elements 4001-4005 are Fire to Dark.
    for (int e = 1; e <= 5; ++e) {
        const auto element = RefElementRuneList::Instance().GetDataByID(4000 + e);
        // Fatal, because the next line dereferences the row.
        ASSERT_TRUE(element) << 4000 + e;
        EXPECT_EQ(element->Type, e);
    }
    // The catalogue's runes are rows of their category's table.
    const RefRuneList& runes = RefRuneList::Instance();
    EXPECT_EQ(runes.ElementDataList.size(), 5u);
    for (const auto& r : runes.ElementDataList)
        EXPECT_TRUE(RefElementRuneList::Instance().GetDataByID(r->itemId));
    // Buff and property entries point to their table through baseRune, while the element entries
    // above use their own itemId.
    for (const auto& r : runes.BuffRuneList)
        EXPECT_TRUE(RefBuffRuneDataList::Instance().GetDataByID(r->baseRune));
    for (const auto& r : runes.PropertyList)
        EXPECT_TRUE(RefPropertyRuneList::Instance().GetDataByID(r->baseRune));
    // The two loops above pass on empty lists, and so would the buff and property loop in
    // EveryComposedPairBuilds.
    EXPECT_FALSE(runes.BuffRuneList.empty());
    EXPECT_FALSE(runes.PropertyList.empty());
    for (const auto& r : runes.ActionList) {
        const int a = r->itemId;
        // Integer division by 1000 gives the category and with it the one table that may hold the
        // id: 3103 / 1000 is 3. An id from another range matches no branch and fails.
        const bool found = (a / 1000 == 1 && RefFlyRuneDataList::Instance().GetDataByID(a)) ||
                           (a / 1000 == 2 && RefAreaRuneList::Instance().GetDataByID(a)) ||
                           (a / 1000 == 3 && RefSpecialRuneDataList::Instance().GetDataByID(a));
        EXPECT_TRUE(found) << a;
    }
    for (const auto& s : RefSpecialRuneDataList::Instance().refList)
        EXPECT_NE(s->Type, static_cast<int>(SpecialRuneType::MutipleShot)) << s->Id;

    // Special pairs: special id = type x 1000 + element type; 3103 with Light is 310004.
    for (const auto& row : RefRuneSkillDataList::Instance().refList) {
        // Adds the row id to failures raised below in this pass, so the single checks need no
        // message.
        SCOPED_TRACE("RuneSkillData row " + std::to_string(row->Id));
        const auto element = RefElementRuneList::Instance().GetDataByID(row->ElementId);
        ASSERT_TRUE(element);
        EXPECT_FALSE(row->Name.empty());
        EXPECT_TRUE(row->FunctionType == 1 || row->FunctionType == 2);
        EXPECT_TRUE(row->DamageType >= 0 && row->DamageType <= 9);
        EXPECT_GT(row->BaseCd, 0.0f);
        // The action's category decides which table PerformanceId points into. Ball and area rows
        // must leave SpecialId at 0.
        switch (row->ActionId / 1000) {
            case 1:
                EXPECT_TRUE(RefFlyPerformanceRuneList::Instance().GetDataByID(row->PerformanceId));
                EXPECT_EQ(row->SpecialId, 0);
                break;
            case 2:
                EXPECT_TRUE(RefAreaPerformanceRuneList::Instance().GetDataByID(row->PerformanceId));
                EXPECT_EQ(row->SpecialId, 0);
                break;
            case 3: {
                const auto special = RefSpecialRuneDataList::Instance().GetDataByID(row->ActionId);
                ASSERT_TRUE(special);
                // The exception keeps 3103 with Light apart from 3003 with Light: for an action of
                // type 3 the plain rule would give 3 x 1000 + 4 = 3004 for both.
                const int expected = row->ActionId == 3103 && element->Type == 4
                                         ? 310004
                                         : special->Type * 1000 + element->Type;
                EXPECT_EQ(row->SpecialId, expected);
                break;
            }
            default:
                ADD_FAILURE() << "action " << row->ActionId;
        }
    }
}

// Every action and element the skill test panel can join builds, with any buff and
// property rune of the catalogue.
TEST_F(RuneDataSetTest, EveryComposedPairBuilds) {
    const RefRuneList& runes = RefRuneList::Instance();
    // Fifteen actions with five elements make the 75 pairs counted below; a catalogue of another
    // size has to change both numbers.
    ASSERT_EQ(runes.ActionList.size(), 15u);
    int built = 0;
    for (const auto& action : runes.ActionList)
        for (const auto& element : runes.ElementDataList) {
            const std::string id = Id(action->itemId, element->itemId);
            const auto dt = ParseSkillTxt::Instance().AddRuneSkillData(id);
            // The builder puts its reason in the log, so the last line is added to the message.
            // The empty check guards back().
            ASSERT_TRUE(dt) << id << ": " << (log->Lines().empty() ? "" : log->Lines().back().text);
            EXPECT_TRUE(dt->RuneFxData()) << id;
            // The knock-back entry has to close the hit list, because charging later writes the
            // thrust into that entry.
            EXPECT_EQ(dt->BuffList()->back().effectType, skills::SkillEffectType::WarlockShove) << id;
            // Special skills are built without a performance row, so just the other kinds must
            // have one.
            if (dt->SkillType() != RuneSkillType::Special) {
                EXPECT_TRUE(dt->PerformanceData()) << id;
            }
            ++built;
        }
    EXPECT_EQ(built, 75);
    // One pair is enough here: buff and property runes are checked for existence but take no part
    // in the definition.
    for (const auto& buff : runes.BuffRuneList)
        for (const auto& property : runes.PropertyList)
            EXPECT_TRUE(
                ParseSkillTxt::Instance().AddRuneSkillData(Id(1001, 4001, buff->itemId, property->itemId)));
    // The weapon test hook's id: Fire Sprint.
    const auto sprint = ParseSkillTxt::Instance().AddRuneSkillData("3002400100000000");
    ASSERT_TRUE(sprint);
    EXPECT_EQ(sprint->SpecialId(), 2001);
    // These are Sprint, Invincible and RemoveDeBuff, the start list configured for 3002 with 4001.
    EXPECT_EQ(sprint->StartBuffList()->size(), 3u);
    // Covers the whole test, so a build that succeeds but still logs an error fails here.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(RuneDataSetTest, TheSetUsesEveryFormTheCompilersKnow) {
    std::set<int> flyTypes, flyPerfs, shapes, places, areaPerfs;
    bool overrideRow = false;
    // Only forms reached through a skill row count; a table row that no skill uses adds nothing.
    // The lookups are dereferenced directly, which relies on the references the first test checks.
    for (const auto& row : RefRuneSkillDataList::Instance().refList) {
        if (row->ActionId / 1000 == 1) {
            flyTypes.insert(RefFlyRuneDataList::Instance().GetDataByID(row->ActionId)->Type);
            flyPerfs.insert(RefFlyPerformanceRuneList::Instance().GetDataByID(row->PerformanceId)->Type);
            // Both must hold in the same row: a hit count of its own and a check layer of its own.
            overrideRow |= row->HitCount != 0 && !row->CheckLayer.empty();
        } else if (row->ActionId / 1000 == 2) {
            const auto area = RefAreaRuneList::Instance().GetDataByID(row->ActionId);
            shapes.insert(area->Type);
            places.insert(area->AreaType);
            areaPerfs.insert(RefAreaPerformanceRuneList::Instance().GetDataByID(row->PerformanceId)->Type);
        }
    }
    // Comparing whole sets fails on a missing type and on an extra one. The shape and area
    // performance checks further down use count() and so tolerate other types.
    EXPECT_EQ(flyTypes, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(flyPerfs, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(overrideRow);
    EXPECT_TRUE(shapes.count(static_cast<int>(AreaActionType::Circle)));
    EXPECT_TRUE(shapes.count(static_cast<int>(AreaActionType::Sector)));
    EXPECT_EQ(places, (std::set<int>{1, 2}));
    for (AreaPerfType t :
         {AreaPerfType::MultiShot, AreaPerfType::Chain, AreaPerfType::Division, AreaPerfType::Continue})
        EXPECT_TRUE(areaPerfs.count(static_cast<int>(t))) << static_cast<int>(t);
    for (const auto& f : RefFlyRuneDataList::Instance().refList) EXPECT_LE(f->Count, 3) << f->Id;
}

// Every effect a row or the special configuration names has a template in the effect
// pool's folder that builds cleanly; projectiles and blasts carry a trigger collider and a
// kinematic body, and every sound a row names is in the sound table.
TEST_F(RuneDataSetTest, EffectsAndSoundsExist) {
    // Effects that come from the configuration in code rather than from an effect row. HitBack
    // belongs to the closing knock-back. The definitions loop below fails if a configured name is
    // in neither this list nor a row.
    std::set<std::string> names = {"HitBack", "Passive_Silence_1", "4001", "4002", "4003", "4005", "B_011"};
    std::set<std::string> carriers;
    for (const auto& fx : RefRuneFxDataList::Instance().refList) {
        for (const std::string* n : {&fx->Cast, &fx->Projectile, &fx->Hit, &fx->ChargeFx})
            if (!n->empty()) names.insert(*n);
        // An empty projectile name may land here, but it matches nothing because names holds no
        // empty entry.
        carriers.insert(fx->Projectile);
        // The table's numeric ids are compared as text, so a row has to name both sounds in plain
        // decimal; an empty name fails.
        for (const std::string* sound : {&fx->FxSound, &fx->HitSound}) {
            bool found = false;
            for (const RefMusic& m : RefMusicList::Instance().refList)
                found |= std::to_string(m.musicId) == *sound;
            EXPECT_TRUE(found) << "sound " << *sound << " of effect row " << fx->Id;
        }
    }
    // The configuration's buff effects, as the definitions carry them.
    for (const auto& action : RefRuneList::Instance().ActionList)
        for (const auto& element : RefRuneList::Instance().ElementDataList) {
            const auto dt = ParseSkillTxt::Instance().AddRuneSkillData(Id(action->itemId, element->itemId));
            ASSERT_TRUE(dt);
            for (const auto* list : {dt->StartBuffList().get(), dt->BuffList().get()})
                for (const skills::SkillEffect& e : *list)
                    if (!e.FxName.empty() && e.FxName != "0") {
                        // An empty name and "0" both stand for no effect, as on the Shove of 3002
                        // with 4003. Other names must be in the set so that the template loop
                        // checks them too.
                        EXPECT_TRUE(names.count(e.FxName)) << e.FxName;
                    }
        }
    for (const std::string& name : names) {
        const std::string path = "Kq_Skill/NewEffect/" + name;
        ASSERT_TRUE(engine::Resources::HasTemplate(path)) << path;
        // Cleared for each template, so the error count below speaks for this one alone.
        log->Clear();
        engine::GameObject* object = engine::Resources::Instantiate(path);
        ASSERT_NE(object, nullptr) << path;
        EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u)
            << path << ": " << (log->Lines().empty() ? "" : log->Lines().back().text);
        ASSERT_GE(object->transform().childCount(), 1) << path;
        // The flags are read from the template's own description, not from the built object, and
        // just from its top-level components.
        const auto description = engine::SceneBuilder::LoadTemplate(path);
        if (!carriers.count(name)) continue;
        bool trigger = false, kinematic = false;
        for (const auto& c : (*description)["components"]) {
            // The defaults let components without these keys pass through. Results add up over the
            // components, so the trigger and the body may sit on different ones.
            trigger |= c.value("isTrigger", false);
            kinematic |= c.value("type", "") == "Rigidbody" && c.value("isKinematic", false);
        }
        EXPECT_TRUE(trigger) << path;
        EXPECT_TRUE(kinematic) << path;
    }
}

TEST_F(RuneDataSetTest, MoveSkillsAndAiSkillsAreRuneSkillsOfTheSet) {
    std::set<std::string> ids;
    // Heroes may share a move skill; the set builds each id once.
    for (const ModelData& hero : RefModelList::Instance().refList) ids.insert(hero.MoveSkillId);
    for (const std::string& id : ids) {
        const auto dt = ParseSkillTxt::Instance().AddRuneSkillData(id);
        ASSERT_TRUE(dt) << id;
        // Fatal, since SpecialAction() is dereferenced next.
        ASSERT_EQ(dt->SkillType(), RuneSkillType::Special) << id;
        const int type = dt->SpecialAction()->Type;
        EXPECT_TRUE(type == static_cast<int>(SpecialRuneType::Jump) ||
                    type == static_cast<int>(SpecialRuneType::Sprint))
            << id;
    }
    for (const AIData& rule : AIDataList::Instance().refList)
        for (const std::string* text : {&rule.ActionParam1, &rule.Con1Param, &rule.Con2Param}) {
            // Parameters can be lists split by '|'. Without a separator find() gives npos and
            // substr keeps the whole text. A first item of sixteen characters is taken as a rune
            // skill id and must build; other lengths are passed over.
            const std::string first = text->substr(0, text->find('|'));
            if (first.size() == 16) {
                EXPECT_TRUE(ParseSkillTxt::Instance().AddRuneSkillData(first)) << rule.Id;
            }
        }
}

}  // namespace
