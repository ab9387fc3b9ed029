/*
 * Turns a fixed table of values into registered weapon skills. Init calls one small builder per
 * skill; each builder looks its row up by text id and hands it to Build, which assembles the rune
 * parts, registers the resulting record with ParseSkillTxt and appends a matching row to
 * RefRuneSkillDataList. The table is constant, so the state that changes is in those two
 * singletons. Registration comes before the append, so a refused id leaves the reference list as
 * it was. Build copies some values to both sides, and those pairs have to stay equal.
 */
#include "skills/casting/WeaponSkillList.h"

#include <memory>

#include "core/util/Check.h"
#include "data/tables/RuneTables.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"

namespace skills {

namespace {

// Compares characters, not pointers, because the string_view on the left makes == look at the
// text. The scan stops at the first match, so a second row with the same id could not be reached
// from here. The result is a reference into the static table, not a copy, and stays valid after
// the call.
const WeaponSkillList::Def& Row(const char* id) {
    for (const WeaponSkillList::Def& d : WeaponSkillList::Table())
        if (std::string_view(d.id) == id) return d;
    // Every builder names a row of the table; a miss is a programming error.
    static const WeaponSkillList::Def none{};
    // The fallback is static so that the reference outlives the call. Its id is null, and Build
    // tests for that, so an unknown id ends with no registration and no reference row.
    return none;
}

}  // namespace

// Columns: id, special id, element, special kind, pointer (type, small, circle), shots,
// interval, damage argument, cooldown, thrust, start size, charge growth; cast, projectile and
// hit effects, position, cast and hit sounds, icon. 30000014's pointer is its constructor's
// (Arrow 9, 8); its builder changes it.
const std::vector<WeaponSkillList::Def>& WeaponSkillList::Table() {
    // Built on the first call and constant from then on, so references into it do not move. Values
    // are matched to Def by position alone. In 30000002 the two 6.0f are the small and circle
    // sizes, the following 0 and 0.0f are shots and interval, 4.0f is the damage argument, 0.5f
    // the cooldown, 6 the thrust and 1.4f the start size. A field inserted in the middle of Def
    // therefore needs a value at the same place in every row.
    static const std::vector<Def> table = {
        {"30000002",
         8002,
         0,
         0,
         1,
         6.0f,
         6.0f,
         0,
         0.0f,
         4.0f,
         0.5f,
         6,
         1.4f,
         {1, 3, 2},
         "",
         "SpinPortalGold",
         "ExplosionNovaSmallFire",
         "0|0|0.7",
         "2",
         "1004",
         "Icon_Weapon_009"},
        {"30000003",
         8003,
         0,
         0,
         1,
         6.0f,
         6.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         0.9f,
         {1, 3, 2},
         "",
         "Fireball_new01",
         "NukeExplosionFire",
         "0|0|0.7",
         "1",
         "1001",
         "Icon_Weapon_013"},
        {"30000004",
         8004,
         6,
         6,
         7,
         7.0f,
         7.0f,
         3,
         0.1f,
         2.0f,
         0.5f,
         6,
         0.6f,
         {1, 2, 4},
         "",
         "PluvoMissileSoftGreen",
         "ExplosionNovaSmallGreen",
         "0|0|0.7",
         "9",
         "1006",
         "Icon_Weapon_019"},
        {"30000005",
         8005,
         2,
         0,
         9,
         5.0f,
         5.0f,
         8,
         0.0f,
         4.0f,
         0.5f,
         8,
         0.6f,
         {1, 3, 2},
         "Rune_2001_Cast",
         "Rune_2001_Projectile",
         "Rune_2001_Hit",
         "0|0|0.7",
         "30000005",
         "hitSound_2",
         "Icon_Weapon_018"},
        {"30000006",
         8006,
         5,
         0,
         1,
         6.0f,
         13.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         0.8f,
         {1, 3, 2},
         "",
         "ShadowMissile",
         "ShadowExplosion",
         "0|0|0.7",
         "10",
         "1007",
         "Icon_Weapon_020"},
        {"30000007",
         8007,
         2,
         6,
         8,
         6.0f,
         6.0f,
         3,
         0.1f,
         4.0f,
         0.5f,
         6,
         0.9f,
         {1, 3, 2, 4},
         "",
         "FrostMissileBlue",
         "FrostExplosionBlue",
         "0|0|0.7",
         "4",
         "1002",
         "Icon_Weapon_021"},
        {"30000008",
         8008,
         0,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.3f,
         4.0f,
         0.0f,
         4,
         1.6f,
         {1, 2},
         "",
         "FireballMissilePink2",
         "ExplosionFireballPink",
         "0|1|0",
         "6",
         "1005",
         "Icon_Weapon_024"},
        {"30000010",
         8010,
         0,
         0,
         9,
         6.0f,
         4.0f,
         3,
         0.0f,
         6.0f,
         0.5f,
         8,
         0.3f,
         {1},
         "Rune_1001_Cast",
         "Rune_2020_Projectile",
         "Rune_1001_Hit",
         "0|0|0.7",
         "30000010",
         "hitSound_1",
         "Icon_Weapon_015"},
        {"30000011",
         8011,
         0,
         0,
         5,
         6.0f,
         6.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         1.4f,
         {1, 3, 2},
         "Rune_5001_Cast",
         "Rune_2021_Projectile",
         "Rune_1001_Hit",
         "0|0|0.7",
         "19",
         "1005",
         "Icon_Weapon_017"},
        {"30000012",
         8012,
         2,
         0,
         1,
         5.0f,
         10.0f,
         0,
         0.0f,
         4.0f,
         0.5f,
         7,
         0.9f,
         {1, 3, 2},
         "",
         "RocketMissileBlue",
         "ExplosionRoundBlue",
         "0|0|0.7",
         "4",
         "1002",
         "Icon_Weapon_011"},
        {"30000013",
         8013,
         1,
         0,
         1,
         7.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.5f,
         7,
         0.9f,
         {1},
         "",
         "StormMissile",
         "ExplosionNovaSmallGreen",
         "0|0|0.7",
         "23",
         "1007",
         "Icon_Weapon_011"},
        {"30000014",
         8014,
         0,
         0,
         1,
         9.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         5.0f,
         7,
         0.9f,
         {1},
         "",
         "Rune_7001_Projectile_1",
         "Rune_2001_Hit",
         "0|0|0.7",
         "Sprint_1",
         "hitSound_1",
         "Icon_Weapon_011"},
        {"30000015",
         8015,
         2,
         0,
         1,
         6.0f,
         2.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 4},
         "",
         "LightningMissilePink",
         "ExplosionRoundBlue",
         "0|0|0.7",
         "3",
         "1005",
         "Icon_Weapon_011"},
        {"30000016",
         8016,
         2,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 4},
         "",
         "PowerOrbFrostElemental",
         "FrostExplosionBlue",
         "0|0|0.7",
         "4",
         "1002",
         "Icon_Weapon_011"},
        {"30000017",
         8017,
         1,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1, 2},
         "",
         "Whirlwind",
         "FireBall_new01_explision",
         "0|0|-0.4",
         "14",
         "1008",
         "Icon_Weapon_011"},
        {"30000018",
         8018,
         1,
         0,
         1,
         10.0f,
         10.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1},
         "",
         "PluvoMissileFire",
         "PluvoExplosionPink",
         "0|0|0.7",
         "1",
         "1001",
         "Icon_Weapon_011"},
        {"30000019",
         8019,
         2,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1},
         "",
         "Fireball_new02",
         "FireBall_new01_explision",
         "0|0|0.7",
         "17",
         "1001",
         "Icon_Weapon_011"},
        {"30000020",
         8020,
         1,
         0,
         1,
         8.0f,
         10.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1},
         "",
         "RocketMissilerRed",
         "FireBall_new01_explision2",
         "0|0|0.7",
         "18",
         "1009",
         "Icon_Weapon_011"},
        {"30000021",
         8021,
         1,
         0,
         1,
         9.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 3, 2, 4},
         "",
         "NovaMissileSmallFire_1",
         "ExplosionNovaSmallGreen_up",
         "0|0|0.7",
         "20",
         "1007",
         "Icon_Weapon_011"},
        {"30000022",
         8022,
         1,
         0,
         1,
         6.0f,
         12.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 3, 2},
         "",
         "Pellet_001",
         "ExplosionNovaSmallGreen_up",
         "0|0|0",
         "20",
         "1007",
         "Icon_Weapon_011"},
        {"30000023",
         8023,
         0,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         0.9f,
         {1, 3, 2},
         "",
         "Waterpolo_1",
         "Rune_1001_Hit",
         "0|0|0.7",
         "1",
         "1001",
         "Icon_Weapon_013"},
        {"31000002",
         8002,
         0,
         0,
         1,
         6.0f,
         6.0f,
         0,
         0.0f,
         4.0f,
         0.5f,
         6,
         1.4f,
         {1, 3, 2},
         "",
         "SpinPortalGold_up",
         "ExplosionNovaSmallFire_up",
         "0|0|0.7",
         "2",
         "1004",
         "Icon_Weapon_009"},
        {"31000003",
         810003,
         0,
         0,
         1,
         6.0f,
         6.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         0.9f,
         {1, 3, 2},
         "",
         "Fireball_new01_up",
         "NukeExplosionFire_up",
         "0|0|0.7",
         "1",
         "1001",
         "Icon_Weapon_013"},
        {"31000004",
         8004,
         7,
         6,
         7,
         7.0f,
         7.0f,
         3,
         0.1f,
         2.0f,
         0.5f,
         6,
         0.6f,
         {1, 2, 4},
         "",
         "PluvoMissileSoftGreen_up",
         "ExplosionNovaSmallGreen_up",
         "0|0|0.7",
         "9",
         "1006",
         "Icon_Weapon_019"},
        {"31000006",
         8006,
         5,
         0,
         1,
         6.0f,
         13.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         0.8f,
         {1, 3, 2},
         "",
         "ShadowMissile_up",
         "ExplosionRoundBlue",
         "0|0|0.7",
         "10",
         "1007",
         "Icon_Weapon_020"},
        {"31000007",
         8007,
         2,
         6,
         8,
         6.0f,
         6.0f,
         3,
         0.1f,
         4.0f,
         0.5f,
         6,
         0.9f,
         {1, 3, 2, 4},
         "",
         "FrostMissileBlue_up",
         "FrostExplosionBlue_up",
         "0|0|0.7",
         "4",
         "1002",
         "Icon_Weapon_021"},
        {"31000008",
         810008,
         0,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.3f,
         4.0f,
         0.0f,
         4,
         1.6f,
         {1, 2},
         "",
         "FireballMissilePink2_up",
         "ExplosionFireballPink_up",
         "0|1|0",
         "6",
         "1005",
         "Icon_Weapon_024"},
        {"31000011",
         8011,
         0,
         0,
         5,
         6.0f,
         6.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         1.4f,
         {1, 3, 2},
         "Rune_5001_Cast",
         "Rune_2021_Projectile_up",
         "Rune_4001_hit2",
         "0|0|0.7",
         "19",
         "1005",
         "Icon_Weapon_017"},
        {"31000012",
         8012,
         1,
         0,
         1,
         5.0f,
         10.0f,
         0,
         0.0f,
         4.0f,
         0.5f,
         7,
         0.9f,
         {1, 3, 2},
         "",
         "RocketMissileBlue_up",
         "ExplosionRoundBlue_up",
         "0|0|0.7",
         "4",
         "1002",
         "Icon_Weapon_011"},
        {"31000013",
         810013,
         1,
         0,
         1,
         7.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.5f,
         7,
         0.9f,
         {1},
         "",
         "StormMissile_up",
         "ExplosionNovaSmallGreen_up",
         "0|0|0.7",
         "23",
         "1007",
         "Icon_Weapon_011"},
        {"31000015",
         8015,
         5,
         0,
         1,
         6.0f,
         2.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 4},
         "",
         "LightningMissilePink_up",
         "ExplosionNovaSmallPink",
         "0|0|0.7",
         "3",
         "1005",
         "Icon_Weapon_011"},
        {"31000016",
         810016,
         2,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 4},
         "",
         "PowerOrbFrostElemental_up",
         "FrostExplosionBlue_up",
         "0|0|0.7",
         "4",
         "1002",
         "Icon_Weapon_011"},
        {"31000017",
         8017,
         1,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1, 2},
         "",
         "Whirlwind_up",
         "FireBall_new01_explision_up",
         "0|0|-0.4",
         "14",
         "1008",
         "Icon_Weapon_011"},
        {"31000018",
         8018,
         2,
         0,
         1,
         10.0f,
         10.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1},
         "",
         "PluvoMissileFire_up",
         "PluvoExplosionPink_up",
         "0|0|0.7",
         "1",
         "1001",
         "Icon_Weapon_011"},
        {"31000019",
         810019,
         1,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1},
         "",
         "Fireball_new02_up",
         "FireBall_new01_explision2",
         "0|0|0.7",
         "17",
         "1001",
         "Icon_Weapon_011"},
        {"31000020",
         8020,
         5,
         0,
         1,
         8.0f,
         10.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         10,
         0.9f,
         {1},
         "",
         "RocketMissilerRed_up",
         "FireBall_new01_explision_up",
         "0|0|0.7",
         "18",
         "1009",
         "Icon_Weapon_011"},
        {"31000021",
         810021,
         5,
         0,
         1,
         9.0f,
         8.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 3, 2, 4},
         "",
         "NovaMissileSmallFire_1_up",
         "Rune_5001_Hit_up",
         "0|0|0.7",
         "20",
         "1007",
         "Icon_Weapon_011"},
        {"31000022",
         810022,
         1,
         0,
         1,
         10.0f,
         12.0f,
         0,
         0.0f,
         4.0f,
         0.0f,
         7,
         0.9f,
         {1, 3, 2},
         "",
         "Pellet_001_up",
         "Rune_5001_Hit_up",
         "0|0|0",
         "20",
         "1007",
         "Icon_Weapon_011"},
        {"31000023",
         810023,
         0,
         0,
         1,
         6.0f,
         8.0f,
         0,
         0.0f,
         8.0f,
         0.5f,
         8,
         0.9f,
         {1, 3, 2},
         "",
         "Waterpolo_1_up",
         "ExplosionNovaSmallGreen_up",
         "0|0|0.7",
         "1",
         "1001",
         "Icon_Weapon_013"},
    };
    return table;
}

// Build appends, so the order of these calls is the order of the rows in the reference list.
// Nothing here loops over Table(): a new skill needs its table row, its own builder and a call in
// this list, and a row without a call stays unregistered. If Init runs again and the registry
// refuses the ids, each skill reports a fault and no second row is added.
void WeaponSkillList::Init() {
    SKill_30000002();
    SKill_30000003();
    SKill_30000004();
    SKill_30000005();
    SKill_30000006();
    SKill_30000007();
    SKill_30000008();
    SKill_30000010();
    SKill_30000011();
    SKill_30000012();
    SKill_30000013();
    SKill_30000014();
    SKill_30000015();
    SKill_30000016();
    SKill_30000017();
    SKill_30000018();
    SKill_30000019();
    SKill_30000020();
    SKill_30000021();
    SKill_30000022();
    SKill_30000023();
    // The twins start here. 30000005, 30000010 and 30000014 have none, which is why 31000005,
    // 31000010 and 31000014 are skipped.
    SKill_31000002();
    SKill_31000003();
    SKill_31000004();
    SKill_31000006();
    SKill_31000007();
    SKill_31000008();
    SKill_31000011();
    SKill_31000012();
    SKill_31000013();
    SKill_31000015();
    SKill_31000016();
    SKill_31000017();
    SKill_31000018();
    SKill_31000019();
    SKill_31000020();
    SKill_31000021();
    SKill_31000022();
    SKill_31000023();
}

// Works in three stages: the rune parts are created from the row, the record that ties them
// together is registered, then the reference row is filled and the record gets its last values.
// The parts are shared pointers made afresh on each call, so two skills do not share an element,
// special or effect object even when their values are equal.
void WeaponSkillList::Build(const Def& def) {
    // Catches the empty row that a failed lookup returns. Without this test the std::string made
    // from id below would be constructed from a null pointer.
    if (!def.id) return;
    auto element = std::make_shared<data::ElementRuneData>(0, def.elementType);
    auto buffRune = std::make_shared<data::BuffRuneData>();
    // Kind, pointer type and both sizes come from the row, while 4.0f is the same for all weapon
    // skills. For 30000006 the call receives kind 0, pointer 1 and the sizes 6 and 13, in that
    // order; the two sizes are both floats, so swapping them would compile unnoticed.
    auto special = std::make_shared<data::SpecialRuneData>(0, def.specialKind, 4.0f, def.pointerType,
                                                           def.smallSize, def.circleSize);
    const std::string id = def.id;
    // The one skill with settings beyond its table row. The test is on the text id, so renaming
    // the row without this line would quietly drop them.
    if (id == "30000014") {
        // Replaces the pointer given to the constructor just above: type 1 with sizes 9 and 8
        // becomes type 5 with 8 and 8. Editing the pointer columns of this row therefore has no
        // effect on the final pointer unless this call changes too.
        special->SetPointer(5, 8.0f, 8.0f);
        // Eight texts, every one split by bars into three parts. The seventh has three empty
        // parts, so its two bars are needed to keep the same shape as the others.
        special->SetStartBuff("0|0|0", "11|5|19", "0.8|0.8|0.1", "0.01|-1|-1", "0|0|0", "12|0|0", "||",
                              "1|1|1");
    }
    // Zero means that the row says nothing, and the value from the constructor of SpecialRuneData
    // stays. Shots and interval are tested apart because some rows set just one: 30000005 sets 8
    // shots and keeps the default interval, while 30000008 sets 0.3 seconds and keeps the default
    // count. 30000004 sets both, 3 and 0.1. It follows that a row cannot ask for an explicit zero
    // of either.
    if (def.shots != 0) special->Mutiple = def.shots;
    if (def.shotInterval != 0.0f) special->MutipleInterval = def.shotInterval;
    // The cast, projectile and hit names and the position differ by row; the remaining arguments
    // are the same for every weapon skill. The two sounds are not among the arguments, so they are
    // assigned right after.
    auto fx = std::make_shared<data::RuneFxData>(def.cast, def.projectile, def.hit, 0.0f, 0.0f, "skill2",
                                                 def.position, 0, 1.0f);
    fx->FxSound = def.fxSound;
    fx->HitSound = def.hitSound;
    auto property = std::make_shared<data::PropertyRuneData>();
    // The special id travels separately from the text id because skills can share one: 30000002
    // and 31000002 both pass 8002, while 31000003 passes 810003 where 30000003 passes 8003. The
    // text id keeps such a pair apart in the registry. The nullptr fills the place after the
    // special part, which weapon skills leave without an object.
    auto record = std::make_shared<RuneSkillData>(id, element, buffRune, data::RuneSkillType::Special,
                                                  data::FunctionType::Damage, DamageType::Fixed, def.damage,
                                                  def.cd, special, nullptr, fx, property, def.specialId);
    // Has to come before the reference row is made, so that a refused id leaves neither a
    // duplicate row nor a changed list. The record is not finished at this point: thrust, pointer
    // width and growth steps are set below, so a reader should not take the definition as complete
    // until Build returns.
    if (!ParseSkillTxt::Instance().AddDefinition(id, record)) {
        core::ReportFault("WeaponSkillList", "skill " + id + " is registered already; kept the first");
        return;
    }
    auto row = std::make_shared<data::RefRuneSkillData>();
    // The reference row is keyed by number while the registry is keyed by text, so an id has to be
    // all digits and fit an int; std::stoi throws on text that does not start with a number. The
    // largest here, 31000023, is far below the 32-bit limit of 2147483647.
    row->Id = std::stoi(id);
    row->Icon = def.icon;
    row->BuffIcon = "";
    // Read back from the record rather than from the row of the table, so both places show the
    // same cooldown even if the record's constructor adjusts its argument.
    row->BaseCd = record->CD;
    row->Thrust = def.thrust;
    // The same thrust is kept twice, as an integer in the reference row and as a float in the
    // record: 6 becomes 6.0 for 30000002. Change both together, or the two sources disagree.
    record->InitThrust = static_cast<float>(def.thrust);
    row->StartSize = def.startSize;
    // The start size also serves as the pointer width, so 1.4 for 30000002 is written to both. A
    // larger start size in the table therefore widens the pointer as well.
    record->PointerWidth = def.startSize;
    std::vector<RuneSkillData::SkillLvlUp> lvls;
    // The order is kept, so {1, 3, 2} and {1, 2, 3} are different growth paths, and the length of
    // the list varies from one entry to four. The cast does not check the range: a number outside
    // SkillLvlUp would pass through without an error.
    for (int l : def.lvls) lvls.push_back(static_cast<RuneSkillData::SkillLvlUp>(l));
    record->SetSkillLvls(std::move(lvls));
    // Appended last, when every field set here has its value, so the list does not hold a
    // half-filled row. Moving the pointer hands over this function's share, and row is null
    // afterwards.
    data::RefRuneSkillDataList::Instance().refList.push_back(std::move(row));
}

// Where a builder stands in the source has no effect; the calls in Init decide the order, and
// there this skill comes between 30000013 and 30000015. Its cooldown of 5 seconds is the longest
// in the table, the others having 0.5 or 0.
void WeaponSkillList::SKill_30000014() {
    Build(Row("30000014"));
}

void WeaponSkillList::SKill_30000002() {
    Build(Row("30000002"));
}
void WeaponSkillList::SKill_30000003() {
    Build(Row("30000003"));
}
// One of the four skills of special kind 6, with 30000007 and the twins of both. All four set 3
// shots at 0.1 seconds.
void WeaponSkillList::SKill_30000004() {
    Build(Row("30000004"));
}
// Has 8 shots but special kind 0, so a shot count in the table does not imply kind 6. 30000010 is
// the same with 3 shots.
void WeaponSkillList::SKill_30000005() {
    Build(Row("30000005"));
}
void WeaponSkillList::SKill_30000006() {
    Build(Row("30000006"));
}
void WeaponSkillList::SKill_30000007() {
    Build(Row("30000007"));
}
void WeaponSkillList::SKill_30000008() {
    Build(Row("30000008"));
}
void WeaponSkillList::SKill_30000010() {
    Build(Row("30000010"));
}
// Takes pointer type 5 straight from the table, as its twin does; 30000014 reaches the same type
// through the extra call in Build.
void WeaponSkillList::SKill_30000011() {
    Build(Row("30000011"));
}
void WeaponSkillList::SKill_30000012() {
    Build(Row("30000012"));
}
void WeaponSkillList::SKill_30000013() {
    Build(Row("30000013"));
}
void WeaponSkillList::SKill_30000015() {
    Build(Row("30000015"));
}
void WeaponSkillList::SKill_30000016() {
    Build(Row("30000016"));
}
// The last part of its position is -0.4, where most rows have 0.7; the twin has the same value.
void WeaponSkillList::SKill_30000017() {
    Build(Row("30000017"));
}
void WeaponSkillList::SKill_30000018() {
    Build(Row("30000018"));
}
void WeaponSkillList::SKill_30000019() {
    Build(Row("30000019"));
}
void WeaponSkillList::SKill_30000020() {
    Build(Row("30000020"));
}
void WeaponSkillList::SKill_30000021() {
    Build(Row("30000021"));
}
void WeaponSkillList::SKill_30000022() {
    Build(Row("30000022"));
}
void WeaponSkillList::SKill_30000023() {
    Build(Row("30000023"));
}
// A twin repeats its base row's damage argument, cooldown, thrust, start size, growth steps,
// sounds and icon, so a balance change to one of these has to be made in both rows. What can
// differ is the effects, the element, the special id and, for one twin, the small size.
void WeaponSkillList::SKill_31000002() {
    Build(Row("31000002"));
}
void WeaponSkillList::SKill_31000003() {
    Build(Row("31000003"));
}
// Changes the element from 6 to 7 and keeps special id 8004. Element and special id vary
// independently: 31000003 keeps its element and has a new special id.
void WeaponSkillList::SKill_31000004() {
    Build(Row("31000004"));
}
void WeaponSkillList::SKill_31000006() {
    Build(Row("31000006"));
}
void WeaponSkillList::SKill_31000007() {
    Build(Row("31000007"));
}
void WeaponSkillList::SKill_31000008() {
    Build(Row("31000008"));
}
void WeaponSkillList::SKill_31000011() {
    Build(Row("31000011"));
}
void WeaponSkillList::SKill_31000012() {
    Build(Row("31000012"));
}
void WeaponSkillList::SKill_31000013() {
    Build(Row("31000013"));
}
// Element 5 in place of the base skill's 2; special id 8015 is shared.
void WeaponSkillList::SKill_31000015() {
    Build(Row("31000015"));
}
void WeaponSkillList::SKill_31000016() {
    Build(Row("31000016"));
}
void WeaponSkillList::SKill_31000017() {
    Build(Row("31000017"));
}
void WeaponSkillList::SKill_31000018() {
    Build(Row("31000018"));
}
void WeaponSkillList::SKill_31000019() {
    Build(Row("31000019"));
}
void WeaponSkillList::SKill_31000020() {
    Build(Row("31000020"));
}
// Differs from its base in both respects, with element 5 instead of 1 and special id 810021
// instead of 8021.
void WeaponSkillList::SKill_31000021() {
    Build(Row("31000021"));
}
// The one twin whose aim sizes differ from its base: the small size is 10 instead of 6, and the
// circle size stays 12.
void WeaponSkillList::SKill_31000022() {
    Build(Row("31000022"));
}
void WeaponSkillList::SKill_31000023() {
    Build(Row("31000023"));
}

}  // namespace skills
