#pragma once
// The rune records and the eleven rune tables. A rune skill is put together from an action
// rune (what it does), an element rune, a buff rune and a property rune; these records
// describe them, and the skills built in code construct the same records directly.
//
// Contents
//   enumerations     ElementType, RuneSkillType, FunctionType, SpecialRuneType, AreaType,
//                    AreaActionType, AreaPerfType, FlyPerformanceType, AppointType,
//                    AppointPerfType, RuneType
//   action records   ActionRuneDataBase: FlyRuneData, AreaRune, SpecialRuneData, AppointAction
//   performance      PerformanceRuneDataBase: FlyPerformanceRuneData, AreaPerformanceRune,
//                    AppointPerformance
//   other records    ElementRuneData, BuffRuneData, PropertyRuneData, RuneFxData, RefRune,
//                    RefRuneSkillData, RuneBuff
//   tables           RefRuneList ... RefPropertyRuneList over RuneRowTable
//
// Rows are shared: a table hands out its own row object (the special rune table a fresh
// copy), so a definition keeps what it was built from even after the table is emptied.
// Every field a row omits keeps the record's default. A row that no compiler can use (a
// flight path outside 1 to 5, a split or chain tree above kMaxSubSkills) is reported by
// table, row and member and left out.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/RefBase.h"

namespace data {

enum class ElementType : int {
    None = 0,
    Fire = 1,
    Ice = 2,
    Lightning = 3,
    Light = 4,
    Dark = 5,
    Green = 6,
    Blue = 7
};
enum class RuneSkillType : int { Ball = 1, Area = 2, Special = 3, Appoint = 4 };
enum class FunctionType : int { Damage = 1, Function = 2 };
enum class SpecialRuneType : int {
    Jump = 1,
    Sprint = 2,
    Control = 3,
    Shield = 4,
    Landmine = 5,
    MutipleShot = 6
};
enum class AreaType : int { SelfArea = 1, TargetArea = 2 };
enum class AreaActionType : int { Circle = 1, Triangle = 2, Square = 3, Sector = 4, Rectangle = 5 };
enum class AreaPerfType : int { OneShot = 1, MultiShot = 2, Chain = 3, Division = 4, Continue = 5 };
enum class FlyPerformanceType : int { OneShot = 1, MultiShot = 2, Chain = 3, Division = 4, Dart = 5 };
enum class AppointType : int { OneTarget = 1 };
enum class AppointPerfType : int { OneShot = 1 };
enum class RuneType : int { ALL = -1, Element = 1, BuffRune = 2, Action = 3, Property = 4, Performance = 5 };

// The name of a skill type as the effect table writes it ("Ball", "Area", "Special",
// "Appoint"); "" for other values.
std::string_view RuneSkillTypeName(RuneSkillType type);

// The most sub-skills one row may make a compiler build (a split tree c + c^2 + ... + c^f,
// the hops of a chain).
constexpr int kMaxSubSkills = 64;

// ---- action records

class ActionRuneDataBase {
public:
    explicit ActionRuneDataBase(int id) : Id(id) {}
    virtual ~ActionRuneDataBase() = default;

    int Id = 0;  // thousands digit: 1 Ball, 2 Area, 3 Special
    // Additions carried by the rows; nothing reads them.
    float AddDamage = 0.0f, AddCritical = 0.0f, AddScale = 0.0f, AddDis = 0.0f, AddSpeed = 0.0f,
          AddCooldown = 0.0f;

protected:
    void ReadAdditions(RowReader& in);
};

// A flying ball.
class FlyRuneData : public ActionRuneDataBase {
public:
    FlyRuneData() : ActionRuneDataBase(0) {}
    FlyRuneData(int id, int type, float speed, float chainSpeed, float divisionSpeed, float distance,
                int count)
        : ActionRuneDataBase(id),
          Type(type),
          Speed(speed),
          Distance(distance),
          Count(count),
          ChainSpeed(chainSpeed),
          DivisionSpeed(divisionSpeed) {}

    int Type = 0;                // flight path (Line 1 .. CurveAngle 9)
    float Speed = 0.0f;          // projectile speed
    float Distance = 0.0f;       // flight distance
    int Count = 0;               // projectiles per shot, 25 degrees apart
    float ChainSpeed = 0.0f;     // speed of a chain's follow-up projectiles
    float DivisionSpeed = 0.0f;  // speed of a split's pieces

    void Read(RowReader& in);
    // Empty when a compiler can use the row, else why not.
    std::string Unusable() const;
};

// An area on the caster or the aimed point.
class AreaRune : public ActionRuneDataBase {
public:
    AreaRune() : ActionRuneDataBase(0) {}
    AreaRune(int id, int actionType, int areaType, float startTime, float smallSize, float bigSize)
        : ActionRuneDataBase(id),
          Type(actionType),
          AreaType(areaType),
          StartTime(startTime),
          SmallSize(smallSize),
          BigSize(bigSize) {}

    int Type = 0;            // AreaActionType: the shape
    int AreaType = 0;        // data::AreaType: SelfArea or TargetArea
    float StartTime = 0.0f;  // start time written into the area's script
    float SmallSize = 0.0f;  // times the effect scale: the skill's initial speed value
    float BigSize = 0.0f;    // times the effect scale: the skill's initial distance

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

// A special move (jump, sprint, control, shield, land mine, multiple shot).
class SpecialRuneData : public ActionRuneDataBase {
public:
    SpecialRuneData() : ActionRuneDataBase(0) {}
    SpecialRuneData(int id, int type, float duration, int pointerType, float pointer_SmallSize,
                    float pointer_CircleSize)
        : ActionRuneDataBase(id),
          Type(type),
          Duration(duration),
          PointerType(pointerType),
          Pointer_CircleSize(pointer_CircleSize),
          Pointer_SmallSize(pointer_SmallSize) {}

    int Type = 0;  // SpecialRuneType
    int MaxSkillStep() const { return maxSkillStep; }
    // Setting it while it holds 2 writes the value and "???????????" to the engine's error
    // log (a guard of the original against a changed step count); the value is kept anyway.
    void SetMaxSkillStep(int value);
    float StepTime = 3.0f;            // seconds the button stays open for the next step
    float Duration = 0.0f;            // duration of the move
    int Mutiple = 0;                  // shots of a MutipleShot special
    float MutipleInterval = 0.0f;     // seconds between those shots
    int PointerType = 0;              // PointerBase::PointerType of the aim indicator
    float Pointer_CircleSize = 0.0f;  // the skill's initial distance
    float Pointer_SmallSize = 0.0f;   // the skill's initial speed value
    bool CanStop = false;             // a continuous move that can be stopped early

    // Buff lists ('|' between items, one item per effect); empty: no list.
    std::string Start_BuffTarget, Start_BuffType, Start_BuffTime, Start_BuffInterval, Start_BuffDamageType,
        Start_BuffValue, Start_FxName, Start_Superposition, Start_FxDescription;
    std::string Hit_BuffTarget, Hit_BuffType, Hit_BuffTime, Hit_BuffInterval, Hit_BuffDamageType,
        Hit_BuffValue, Hit_FxName, Hit_Superposition, Hit_FxDescription;

    void SetStartBuff(std::string target, std::string type, std::string time, std::string interval,
                      std::string damageType, std::string value, std::string fxName,
                      std::string superposition);
    void SetHitBuff(std::string target, std::string type, std::string time, std::string interval,
                    std::string damageType, std::string value, std::string fxName, std::string superposition);
    void SetPointer(int pointerType, float pointer_SmallSize, float pointer_CircleSize);

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }

private:
    int maxSkillStep = 1;
};

// A target-locked skill (built in code only).
class AppointAction : public ActionRuneDataBase {
public:
    AppointAction(int id, int type) : ActionRuneDataBase(id), Type(type) {}

    int Type = 0;     // AppointType
    int BigSize = 0;  // range: the skill's initial distance
};

// ---- performance records: how the action is repeated or split

class PerformanceRuneDataBase {
public:
    virtual ~PerformanceRuneDataBase() = default;

    int Id = 0;
    float AddDamage = 0.0f, AddCritical = 0.0f, AddScale = 0.0f, AddDistance = 0.0f, AddSpeed = 0.0f,
          AddCooldown = 0.0f;  // carried, not read

protected:
    void ReadBase(RowReader& in);
};

class FlyPerformanceRuneData : public PerformanceRuneDataBase {
public:
    FlyPerformanceRuneData() = default;
    FlyPerformanceRuneData(std::string checkLayer, int type, int count, int frequency, int acrossCount)
        : CheckLayer(std::move(checkLayer)),
          Type(type),
          Count(count),
          Frequency(frequency),
          AcrossCount(acrossCount) {}

    std::string CheckLayer;  // layers the collider checks, "12|13"; the rune skill row's wins when set
    int Type = 0;            // FlyPerformanceType
    int Count = 0;           // shots of MultiShot, pieces of Division
    int Frequency = 0;       // hops of Chain, successive splits of Division
    int AcrossCount = 0;     // targets passed through; the rune skill row's HitCount wins when not 0

    void Read(RowReader& in);
    std::string Unusable() const;
};

class AreaPerformanceRune : public PerformanceRuneDataBase {
public:
    AreaPerformanceRune() = default;
    AreaPerformanceRune(int type, float duration, int count) : Type(type), Duration(duration), Count(count) {}

    int Type = 0;           // AreaPerfType
    float Duration = 0.0f;  // duration of a Continue area
    int Count = 0;          // repeats of MultiShot, hops of Chain

    void Read(RowReader& in);
    std::string Unusable() const;
};

class AppointPerformance : public PerformanceRuneDataBase {
public:
    int Type = 0;  // AppointPerfType
};

// ---- other records

class ElementRuneData {
public:
    ElementRuneData() = default;
    ElementRuneData(int id, int type) : Id(id), Type(type) {}

    int Id = 0;    // element rune id (0 for code-built skills)
    int Type = 0;  // ElementType

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

class BuffRuneData {
public:
    int Id = 0;
    // Damage list: carried, never turned into effects.
    std::string Damage_BuffProbability, Damage_BuffTarget, Damage_BuffType, Damage_BuffTime,
        Damage_BuffInterval, Damage_BuffDamageType, Damage_BuffValue, Damage_FxName, Damage_Superposition,
        Damage_FxDescription;
    // Function list: effects put on when a function skill starts.
    std::string Function_BuffProbability, Function_BuffTarget, Function_BuffType, Function_BuffTime,
        Function_BuffInterval, Function_BuffDamageType, Function_BuffValue, Function_FxName,
        Function_Superposition, Function_FxDescription;

    void SetDamageBuff(std::string probability, std::string target, std::string type, std::string time,
                       std::string interval, std::string damageType, std::string value, std::string fxName,
                       std::string superposition);
    void SetFunctionBuff(std::string probability, std::string target, std::string type, std::string time,
                         std::string interval, std::string damageType, std::string value, std::string fxName,
                         std::string superposition);

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

class PropertyRuneData {
public:
    int Id = 0;
    // Additions to a definition's base values.
    float AddDamage = 0.0f, AddScale = 0.0f, AddDistance = 0.0f, AddSpeed = 0.0f, AddCooldown = 0.0f,
          AddDuration = 0.0f, AddThrust = 0.0f;

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

// Effect names, delays, spawn offset, target side and sounds of a skill.
class RuneFxData {
public:
    RuneFxData() = default;
    RuneFxData(std::string cast, std::string projectile, std::string hit, float delay, float fxDelay,
               std::string animation, std::string position, int skillTarget, float fxScale)
        : Cast(std::move(cast)),
          Projectile(std::move(projectile)),
          Hit(std::move(hit)),
          FxDelay(fxDelay),
          Delay(delay),
          Animation(std::move(animation)),
          Position(std::move(position)),
          SkillTarget(skillTarget),
          FxScale(fxScale) {}

    int Id = 0;
    int Element = 0;            // element rune id the row belongs to
    std::string RuneSkillType;  // "Ball", "Area" or "Special" (compared exactly)
    int Action = 0;             // action rune id
    std::string AoeTag;         // carried
    std::string Cast;           // cast effect name
    std::string Projectile;     // projectile effect name
    std::string Hit;            // hit effect name
    std::string ChargeFx;       // carried
    float FxDelay = 0.0f;       // seconds before the effect starts
    float Delay = 0.0f;         // seconds after the caster turns to the aim before the cast goes on
    std::string Animation;      // animation of the cast
    std::string Position;       // spawn offset "x|y|z"
    int SkillTarget = 0;        // SkillTargetEnum: which characters the skill affects
    float FxScale = 0.0f;       // the skill's initial effect scale
    std::string FxSound;        // sound id at the cast
    std::string HitSound;       // sound id on hit

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

// The catalogue of runes (the skill test panel composes ids from it).
class RefRune {
public:
    int itemId = 0;
    std::string displayName;
    std::string description;
    std::string runeIcon;
    int runeValue = 0;
    int runeType = 0;  // RuneType
    int baseRune = 0;  // the rune's record in its category's table
    int quality = 0;

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

// One rune skill: the pairing of an action rune and an element rune.
class RefRuneSkillData {
public:
    int Id = 0;  // for a skill built in code, the numeric skill id
    std::string Name;
    std::string Desc;
    int FunctionType = 0;      // data::FunctionType
    int DamageType = 0;        // skills::DamageType
    float DamageValue = 0.0f;  // carried
    float BaseCd = 0.0f;       // base cooldown, seconds
    int ActionId = 0;
    int ElementId = 0;
    int PerformanceId = 0;  // Ball: a FlyPerformanceRune row; Area: an AreaPerformance row
    int SpecialId = 0;      // selects the special compiler
    std::string Icon;
    std::string IconElement;  // carried
    int DisenchantPrice = 0;  // carried
    int Thrust = 0;           // base knock-back of a weapon skill
    int Anger = 0;            // carried
    float CastShakeDelay = 0.0f, CastShakeTime = 0.0f, CastShakePower = 0.0f;
    float FireShakeDelay = 0.0f, FireShakeTime = 0.0f, FireShakePower = 0.0f;
    float HitShakeDelay = 0.0f, HitShakeTime = 0.0f, HitShakePower = 0.0f;
    std::string Tag;         // carried
    std::string BuffIcon;    // icon of the skill's buff
    int HitCount = 0;        // hits of a ball before it ends; 0: the performance's AcrossCount
    std::string CheckLayer;  // layers a ball checks; empty: the performance's
    std::string LevelUp;     // RuneSkillData::SkillLvlUp numbers joined by '|'
    float StartSize = 0.0f;  // initial width of the aim indicator

    void Read(RowReader& in);
    std::string Unusable() const { return {}; }
};

// Carried without any use.
struct RuneBuff {
    int buffId = 0, probability = 0, type = 0;
    float time = 0.0f, interval = 0.0f, value = 0.0f;
    std::string fxName;
};

// ---- tables

// A rune table: rows in file order, shared with whoever looks them up.
template <class T, class Row>
class RuneRowTable : public BaseRefDataSingleton<T> {
public:
    std::vector<std::shared_ptr<Row>> refList;

    int Count() const override { return static_cast<int>(refList.size()); }
    void InitLogout() override { refList.clear(); }
    void AddRows(const nlohmann::json& rows, TableLoadLog& log) override;

protected:
    virtual void OnRowAdded(const std::shared_ptr<Row>&) {}

    template <class Pred>
    std::shared_ptr<Row> FindFirst(Pred pred) const {
        for (const std::shared_ptr<Row>& row : refList)
            if (pred(*row)) return row;
        return nullptr;
    }
};

class RefRuneList : public RuneRowTable<RefRuneList, RefRune> {
public:
    std::vector<std::shared_ptr<RefRune>> ElementDataList, BuffRuneList, ActionList, PropertyList;

    std::string_view AssetPath() const override { return "Rune_List"; }
    // Empties refList only; the category lists keep their rows.
    void InitLogout() override { refList.clear(); }
    std::shared_ptr<RefRune> GetDataByID(int id) const;

protected:
    void OnRowAdded(const std::shared_ptr<RefRune>& row) override;
};

// What a rune skill id's definition says of its runes (for the row lookup by skill id).
struct RuneSkillIds {
    int elementId = 0;
    int actionId = 0;
    std::optional<int> buffRuneId;  // set when the definition has buff rune data
};

class RefRuneSkillDataList : public RuneRowTable<RefRuneSkillDataList, RefRuneSkillData> {
public:
    std::string_view AssetPath() const override { return "RuneSkillData"; }
    std::shared_ptr<RefRuneSkillData> GetDataByID(int id) const;
    std::shared_ptr<RefRuneSkillData> GetDataByRuneSkillId(int actionId, int elementId) const;
    // Ids below 9 characters are row ids (code-built skills); longer ids go through the
    // skill's definition (fetched or built by the skill registry) and its (action, element)
    // pair; when the definition has buff rune data, the row's BuffIcon becomes "Skill_" +
    // buff rune id % 5000. Null for an id that names no row or builds nothing.
    std::shared_ptr<RefRuneSkillData> GetDataByRuneSkillId(std::string_view id);

    // How a long id becomes its rune ids: installed by the skill registry; without one, the
    // id's first two four-digit fields are taken as action and element.
    using DefinitionSource = std::function<std::optional<RuneSkillIds>(std::string_view skillId)>;
    static void SetDefinitionSource(DefinitionSource source);
};

class RefRuneFxDataList : public RuneRowTable<RefRuneFxDataList, RuneFxData> {
public:
    std::string_view AssetPath() const override { return "RuneFxData"; }
    std::shared_ptr<RuneFxData> GetDataByID(int id) const;
    // The first row of that element, skill type name (exact case) and action.
    std::shared_ptr<RuneFxData> GetDataByRune(int element, std::string_view skillType, int action) const;
};

class RefElementRuneList : public RuneRowTable<RefElementRuneList, ElementRuneData> {
public:
    std::string_view AssetPath() const override { return "ElementRune"; }
    std::shared_ptr<ElementRuneData> GetDataByID(int id) const;
};

class RefFlyRuneDataList : public RuneRowTable<RefFlyRuneDataList, FlyRuneData> {
public:
    std::string_view AssetPath() const override { return "FlyRune"; }
    std::shared_ptr<FlyRuneData> GetDataByID(int id) const;
};

class RefFlyPerformanceRuneList : public RuneRowTable<RefFlyPerformanceRuneList, FlyPerformanceRuneData> {
public:
    std::string_view AssetPath() const override { return "FlyPerformanceRune"; }
    std::shared_ptr<FlyPerformanceRuneData> GetDataByID(int id) const;
};

class RefAreaRuneList : public RuneRowTable<RefAreaRuneList, AreaRune> {
public:
    std::string_view AssetPath() const override { return "AreaRune"; }
    std::shared_ptr<AreaRune> GetDataByID(int id) const;
};

class RefAreaPerformanceRuneList : public RuneRowTable<RefAreaPerformanceRuneList, AreaPerformanceRune> {
public:
    std::string_view AssetPath() const override { return "AreaPerformance"; }
    std::shared_ptr<AreaPerformanceRune> GetDataByID(int id) const;
};

class RefSpecialRuneDataList : public RuneRowTable<RefSpecialRuneDataList, SpecialRuneData> {
public:
    std::string_view AssetPath() const override { return "SpecialRuneData"; }
    // A fresh copy of the first row with the id (CopyFrom); null when there is none.
    std::shared_ptr<SpecialRuneData> GetDataByID(int id) const;
    // A new record from the row's id, type, duration and indicator fields; everything else
    // has the constructor's values (one step, step time 3, no buff lists, CanStop false).
    static std::shared_ptr<SpecialRuneData> CopyFrom(const SpecialRuneData& dt);
};

class RefBuffRuneDataList : public RuneRowTable<RefBuffRuneDataList, BuffRuneData> {
public:
    std::string_view AssetPath() const override { return "BuffRuneData"; }
    std::shared_ptr<BuffRuneData> GetDataByID(int id) const;
};

class RefPropertyRuneList : public RuneRowTable<RefPropertyRuneList, PropertyRuneData> {
public:
    std::string_view AssetPath() const override { return "PropertyRune"; }
    std::shared_ptr<PropertyRuneData> GetDataByID(int id) const;
};

}  // namespace data
