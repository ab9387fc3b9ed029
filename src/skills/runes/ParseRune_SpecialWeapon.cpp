// The weapon skill builders of the Special compiler (special ids 8001 to 8100215) and the
// shot builders they share. Most ids carry the caster's owner id; a sub-skill runs the parse
// of its own text, so ids shared between casters or within a cast are harmless.

#include "core/util/RandomTool.h"
#include "engine/Log.h"
#include "skills/runes/ParseRune_Special.h"
#include "skills/runes/RuneScriptText.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/SkillPerf.h"

namespace skills {

using runetext::Put;

// ---- line forms

void ParseRune_Special::Start(const RuneSkillData& dt, std::string_view effect, std::string_view offset,
                              float scale) {
    // Writes eleven fields told apart by position, so the unused ones keep their commas. With
    // FxDelay 0.2, effect Orb, offset 0|0|1 and scale 1.5 the line reads PlayStartFx(100, 0.2, , ,
    // , Orb, 0|0|1, 0, 0, 0, 1.5);
    Put(_text, "PlayStartFx(100, ", FxOf(dt).FxDelay, ", , , , ", effect, ", ", offset, ", 0, 0, 0, ", scale,
        ");\n");
}

void ParseRune_Special::Start(const RuneSkillData& dt) {
    Start(dt, FxOf(dt).Projectile, FxOf(dt).Position, dt.FxScale);
}

// Writes 0 where Start writes FxDelay, so the record's delay plays no part for the blades and
// pellets that use it.
void ParseRune_Special::StartNow(const RuneSkillData& dt) {
    Put(_text, "PlayStartFx(100, 0, , , , ", FxOf(dt).Projectile, ", ", FxOf(dt).Position, ", 0, 0, 0, ",
        dt.FxScale, ");\n");
}

// The builders pass 1, 7 or 8. Type 9 is written by Pellet itself, because it fills the three
// trailing fields that stay empty here.
void ParseRune_Special::Fly(const RuneSkillData& dt, int flyType) {
    Put(_text, "PlayFly(103, , , , , ", flyType, ",", dt.Speed, ",", dt.Distance, ", , , );\n");
}

// Damage and hit effect come straight from the definition and its effect record. Builders that
// need a scaled damage, another effect or none, such as the trail segment, the rockets and the
// blasts, write the statement out themselves.
void ParseRune_Special::Hit(const RuneSkillData& dt, int count) {
    Put(_text, "HitTarget(103, , , , ,", dt.DamageType, ",", dt.Damage, ", ", count, ", ", FxOf(dt).Hit, ", ",
        dt.Thrust, ");\n");
}

// Kinds 1 and 4 differ in the last field alone, and so do 2 and 3. Builders pass the row number as
// a literal, so a new line belongs at the end of the table; one inserted earlier would shift the
// kinds behind it.
void ParseRune_Special::Collider(int kind) {
    // The empty first row makes the kinds start at 1. The views point at string literals, which
    // live as long as the program.
    static constexpr std::string_view kLines[] = {
        "",
        "CheckCollider(103, , , , , 1, 10|12|13, 0, 999, 0, 0);\n",
        "CheckCollider(103, , , , , 1, 12|13, 0, 999, 0, 0);\n",
        "CheckCollider(103, , , , , 1, 12|13, 0, 999, 0, 1);\n",
        "CheckCollider(103, , , , , 1, 10|12|13, 0, 999, 0, 1);\n",
        "CheckCollider(103, , , , , 2, 12|13, 0, 0.5, 0, 0);\n",
        "CheckCollider(103, , , , , 1, 12|13, 0, 0.3, 0, 0);\n",
        "CheckCollider(103, , , , , 1, 12|13, 0, 1, 0, 0);\n",
        "CheckCollider(103, , , , , 1, 12, 0, 999, 0, 0);\n",
        "CheckCollider(103, , , , , 2, 10|12|13|16, 0, 0.3, 0.1, 0);\n",
    };
    _text.append(kLines[kind]);
}

// The volley builders call this once, ahead of their shots, so a missing record is reported once
// per volley and not once per shot.
float ParseRune_Special::MutipleInterval(const RuneSkillData& dt) {
    const data::SpecialRuneData* action = dt.SpecialAction();
    if (!action) {
        engine::Debug::LogError("ParseRune_Special: skill " + dt.SkillId() +
                                " has no special action record; its volley shots leave together");
        // Delays are multiples of the interval, so they all become 0 and the volley is still built
        // in full.
        return 0.0f;
    }
    return action->MutipleInterval;
}

// ---- single shots and blades

void ParseRune_Special::Special_8001(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    StartNow(dt);
    Collider(3);
    Hit(dt, 999);
    Finish<SkillPerfBase>(*sub, dt, _ownerId + dt.SkillId() + "0");
}

void ParseRune_Special::Special_8002(const RuneSkillData& dt, SubSkillList& skillList) {
    // The two blades leave together on mirrored curves: their GoBackCurveDart lines differ in -20
    // against 20 and in the closing 0 or 1. Sound is written for the first alone, so a throw has
    // one sound. The first has to be finished before the second begins, since Top empties the
    // buffer.
    auto first = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    StartNow(dt);
    Put(_text, "GoBackCurveDart(103, 0, , , , 7, -20, ", dt.Distance, ", 0);\n");
    Collider(6);
    Hit(dt, 999);
    Finish<SkillPerfBase>(*first, dt, _ownerId + dt.SkillId() + "0");
    auto second = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    StartNow(dt);
    Put(_text, "GoBackCurveDart(103, 0, , , , 7, 20, ", dt.Distance, ", 1);\n");
    Collider(6);
    Hit(dt, 999);
    Finish<SkillPerfBase>(*second, dt, _ownerId + dt.SkillId() + "1");
}

void ParseRune_Special::ShotAndBlast(const RuneSkillData& dt, SubSkillList& skillList, int hitCount,
                                     std::string_view blast) {
    // The shot goes into the cast's list, while the blast is its follow-up and so does not start
    // with the cast. hitCount applies to the shot; the blast has 999 in its own hit line.
    auto shot = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(2);
    Hit(dt, hitCount);
    Finish<SkillPerfSpecial_NextSkill>(*shot, dt, dt.SkillId() + "1");
    auto boom = Follow<SubSkillBase>(dt);
    // The shot's finishing class replaces this aim when it starts the blast.
    boom->SetSkillTarget(shot->GetSkillTarget());
    // The delay is a fixed 0, so the blast does not wait for FxDelay. The ninth field, which Start
    // leaves at 0, is 2 here; it is the field in which 8014 writes Duration.
    Put(_text, "PlayStartFx(100, 0, , , , ", blast, ", ", FxOf(dt).Position, ", 0, 2, 0, ", dt.FxScale,
        ");\n");
    Collider(4);
    // The effect field stays empty on purpose of form: calling Hit would put the record's hit
    // effect there.
    Put(_text, "HitTarget(103, , , , ,", dt.DamageType, ",", dt.Damage, ", 999, , ", dt.Thrust, ");\n");
    Finish<SkillPerfBase>(*boom, dt, _ownerId + dt.SkillId() + "2");
    // From here on the shot shares ownership of the blast; without the link the blast would be
    // destroyed when this function returns.
    shot->SetNextSkill({boom});
}

void ParseRune_Special::Special_8003(const RuneSkillData& dt, SubSkillList& skillList) {
    ShotAndBlast(dt, skillList, 1, "NukeExplosionFire");
}
void ParseRune_Special::Special_810003(const RuneSkillData& dt, SubSkillList& skillList) {
    ShotAndBlast(dt, skillList, 1, "NukeExplosionFire_up");
}
void ParseRune_Special::Special_8023(const RuneSkillData& dt, SubSkillList& skillList) {
    ShotAndBlast(dt, skillList, 999, "Waterpolo");
}
void ParseRune_Special::Special_810023(const RuneSkillData& dt, SubSkillList& skillList) {
    ShotAndBlast(dt, skillList, 999, "Waterpolo_up");
}

// ---- volleys

void ParseRune_Special::Special_8004_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY,
                                       float delayTime, int shotCount) {
    // Ids are numbered by shot: with skill id 500, the third shot's id is the owner id followed by
    // 500_3.
    auto sub = Top<SubSkillBase>(dt, skillList, angleY);
    Animation(dt, shotCount);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    std::string id = _ownerId + dt.SkillId() + "_";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfFlyBase>(*sub, dt, std::move(id));
    // The delay travels as a start parameter, outside the script text. The blasts of 8008 and the
    // rockets write theirs into the statements instead.
    sub->SetStartParam(delayTime);
}

void ParseRune_Special::Volley8004(const RuneSkillData& dt, SubSkillList& skillList, int shots) {
    // Straight and angled shots alternate, so four shots go 0, -15, 0, 15 and seven end on 0. The
    // loop reads one entry per shot; a volley above seven needs more entries.
    static constexpr float kYaw[] = {0.0f, -15.0f, 0.0f, 15.0f, 0.0f, -15.0f, 0.0f};
    const float interval = MutipleInterval(dt);
    // Taken from the table, three shots would go 0, -15, 0 and leave out the +15 side, so this
    // count lists its yaws itself.
    if (shots == 3) {
        // The first level fans out: 0, -15, +15.
        Special_8004_1(dt, skillList, 0.0f, 0.0f, 1);
        Special_8004_1(dt, skillList, -15.0f, interval, 2);
        Special_8004_1(dt, skillList, 15.0f, 2.0f * interval, 3);
        return;
    }
    // With an interval of 0.2, five shots leave at 0, 0.2, 0.4, 0.6 and 0.8 seconds with yaws 0,
    // -15, 0, 15 and 0. Shot numbers start at 1, hence i + 1.
    for (int i = 0; i < shots; ++i)
        Special_8004_1(dt, skillList, kYaw[i], static_cast<float>(i) * interval, i + 1);
}

void ParseRune_Special::Special_80041(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8004(dt, skillList, 3);
}
void ParseRune_Special::Special_80042(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8004(dt, skillList, 4);
}
void ParseRune_Special::Special_80043(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8004(dt, skillList, 5);
}
void ParseRune_Special::Special_80044(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8004(dt, skillList, 6);
}
void ParseRune_Special::Special_80045(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8004(dt, skillList, 7);
}

void ParseRune_Special::Special_8005_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY,
                                       float delayTime, int shotCount) {
    auto sub = Top<SubSkillBase>(dt, skillList, angleY);
    Animation(dt, shotCount);
    Sound(dt);
    // The fields are those of Start; only the statement's name differs, which is why Start is not
    // called.
    Put(_text, "PlayStartFx_CustomDir(100, ", FxOf(dt).FxDelay, ", , , , ", FxOf(dt).Projectile, ", ",
        FxOf(dt).Position, ", 0, 0, 0, ", dt.FxScale, ");\n");
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    std::string id = _ownerId + dt.SkillId() + "_";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfFlyBase>(*sub, dt, std::move(id));
    sub->SetStartParam(delayTime);
}

void ParseRune_Special::Special_8005(const RuneSkillData& dt, SubSkillList& skillList) {
    // Eight shots 45 degrees apart close a full circle: 0, 45, 90 and on to 315. They leave at
    // once, so no interval is read and no special action record is needed.
    for (int i = 0; i < 8; ++i) Special_8005_1(dt, skillList, static_cast<float>(i * 45), 0.0f, i + 1);
}

void ParseRune_Special::Special_8006(const RuneSkillData& dt, SubSkillList& skillList) {
    // 8011 builds the same shot but for its collider line: kind 1 here lists 10, 12 and 13, while
    // kind 2 there leaves out 10.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 999);
    Finish<SkillPerfFlyBase>(*sub, dt, _ownerId + dt.SkillId() + "0");
}

void ParseRune_Special::Special_8011(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(2);
    Hit(dt, 999);
    Finish<SkillPerfFlyBase>(*sub, dt, _ownerId + dt.SkillId() + "0");
}

void ParseRune_Special::Special_8007_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY,
                                       float delayTime, const std::string& offset, int shotCount) {
    auto sub = Top<SubSkillBase>(dt, skillList, angleY);
    Animation(dt, shotCount);
    // The even shot is the second of its pair, so a pair sounds once.
    if (shotCount % 2 == 0) Sound(dt);
    Start(dt, FxOf(dt).Projectile, offset, dt.FxScale);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    // The offset stands where other volleys put a number, so the left shots of all pairs share one
    // id and the right shots another. With skill id 500 the left ones end in 500-0.5|0|0.
    Finish<SkillPerfFlyBase>(*sub, dt, _ownerId + dt.SkillId() + offset);
    sub->SetStartParam(delayTime);
}

void ParseRune_Special::Volley8007(const RuneSkillData& dt, SubSkillList& skillList, int pairs) {
    // Special_8007_1 takes the offset as a std::string reference; being static, the two strings
    // are built once and not for each volley.
    static const std::string kLeft = "-0.5|0|0", kRight = "0.5|0|0";
    const float interval = MutipleInterval(dt);
    Special_8007_1(dt, skillList, 0.0f, 0.0f, kLeft, 1);
    Special_8007_1(dt, skillList, 0.0f, 0.0f, kRight, 2);
    // Each further pair opens by 8 degrees more and waits two intervals more. With three pairs and
    // an interval of 0.1, shots 3 and 4 leave at 0.2 with yaws -8 and 8, and shots 5 and 6 at 0.4
    // with -16 and 16. Both shots of a pair share one delay.
    for (int p = 1; p < pairs; ++p) {
        const float yaw = static_cast<float>(8 * p);
        const float delay = static_cast<float>(2 * p) * interval;
        Special_8007_1(dt, skillList, -yaw, delay, kLeft, 2 * p + 1);
        Special_8007_1(dt, skillList, yaw, delay, kRight, 2 * p + 2);
    }
}

void ParseRune_Special::Special_80071(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8007(dt, skillList, 2);
}
void ParseRune_Special::Special_80072(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8007(dt, skillList, 2);
}
void ParseRune_Special::Special_80073(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8007(dt, skillList, 3);
}
void ParseRune_Special::Special_80074(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8007(dt, skillList, 3);
}
void ParseRune_Special::Special_80075(const RuneSkillData& dt, SubSkillList& skillList) {
    Volley8007(dt, skillList, 4);
}

// ---- blasts

void ParseRune_Special::Blasts8008(const RuneSkillData& dt, SubSkillList& skillList, std::string_view effect,
                                   int index, float delayTime, const std::string& offset) {
    // The blast is placed by its offset and has no flight statement. Its delay goes into the tenth
    // field of PlayStartFx, which Start leaves at 0, and SetStartParam is not called.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    // Animation is given shot numbers from 1, while index starts at 0.
    Animation(dt, index + 1);
    if (index == 0) Sound(dt);
    Put(_text, "PlayStartFx(100, ", FxOf(dt).FxDelay, ", , , , ", effect, ", ", offset, ", 0, 0, ", delayTime,
        ", ", dt.FxScale, ");\n");
    Collider(3);
    Hit(dt, 999);
    std::string id = _ownerId + dt.SkillId();
    runetext::AppendInt(id, index);
    Finish<SkillPerfBase>(*sub, dt, std::move(id));
}

void ParseRune_Special::Special_8008_1(const RuneSkillData& dt, SubSkillList& skillList, int index,
                                       float delayTime, const std::string& offset) {
    Blasts8008(dt, skillList, "ExplosionFireballPink", index, delayTime, offset);
}

void ParseRune_Special::Special_810008_1(const RuneSkillData& dt, SubSkillList& skillList, int index,
                                         float delayTime, const std::string& offset) {
    Blasts8008(dt, skillList, "ExplosionFireballPink_up", index, delayTime, offset);
}

void ParseRune_Special::Special_8008(const RuneSkillData& dt, SubSkillList& skillList) {
    // Three blasts in a row, each 2 further in the offset's third value and one interval later.
    // With an interval of 0.2 they get the delays 0, 0.2 and 0.4.
    const float interval = MutipleInterval(dt);
    Special_8008_1(dt, skillList, 0, 0.0f, "0|0|2");
    Special_8008_1(dt, skillList, 1, interval, "0|0|4");
    Special_8008_1(dt, skillList, 2, 2.0f * interval, "0|0|6");
}

void ParseRune_Special::Special_810008(const RuneSkillData& dt, SubSkillList& skillList) {
    // Places and delays repeat those of 8008 and only the effect differs, so a new spacing has to
    // be entered in both to keep them alike.
    const float interval = MutipleInterval(dt);
    Special_810008_1(dt, skillList, 0, 0.0f, "0|0|2");
    Special_810008_1(dt, skillList, 1, interval, "0|0|4");
    Special_810008_1(dt, skillList, 2, 2.0f * interval, "0|0|6");
}

void ParseRune_Special::Special_8010_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY,
                                       int shotCount) {
    auto sub = Top<SubSkillBase>(dt, skillList, angleY);
    Animation(dt, shotCount);
    Sound(dt);
    // The exact comparison holds because Special_8010 passes the literal 0; a computed yaw could
    // miss it. The side blades shrink: with FxScale 2 they get 1.4 and the middle one keeps 2.
    Start(dt, FxOf(dt).Projectile, FxOf(dt).Position, dt.FxScale * (angleY == 0.0f ? 1.0f : 0.7f));
    Collider(3);
    Hit(dt, 999);
    std::string id = _ownerId + dt.SkillId() + "_";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfBase>(*sub, dt, std::move(id));
}

void ParseRune_Special::Special_8010(const RuneSkillData& dt, SubSkillList& skillList) {
    Special_8010_1(dt, skillList, -45.0f, 1);
    Special_8010_1(dt, skillList, 0.0f, 2);
    Special_8010_1(dt, skillList, 45.0f, 3);
}

void ParseRune_Special::Special_8012_1(const RuneSkillData& dt, SubSkillList& skillList, float delayTime,
                                       int shotCount) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, shotCount);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    std::string id = _ownerId + dt.SkillId() + "_";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfFlyBase>(*sub, dt, std::move(id));
    sub->SetStartParam(delayTime);
}

void ParseRune_Special::Special_8012(const RuneSkillData& dt, SubSkillList& skillList) {
    // The shots follow one another in the same direction. Their spacing of 0.3 seconds is fixed
    // here, so the action record's interval has no say in it.
    Special_8012_1(dt, skillList, 0.0f, 1);
    Special_8012_1(dt, skillList, 0.3f, 2);
    Special_8012_1(dt, skillList, 0.6f, 3);
}

// ---- marker and homing rockets

std::shared_ptr<SubSkillBase> ParseRune_Special::Rocket(const RuneSkillData& dt, float angle, float delayTime,
                                                        int shotCount, const std::string& offset,
                                                        std::string_view rocket, std::string_view explosion) {
    auto sub = Follow<SubSkillBase>(dt);
    SetStartTarget(*sub, angle, FxOf(dt).SkillTarget, false);
    // The same delay is written into the sound and into the start effect, so the two stay
    // together; a change to one has to be made to the other.
    Put(_text, "PlaySound(100, ", delayTime, ", , , ,", FxOf(dt).FxSound, ", 1, 2);\n");
    Put(_text, "PlayStartFx(100, ", FxOf(dt).FxDelay, ", , , , ", rocket, ", ", offset, ", 0, 0, ", delayTime,
        ", ", dt.FxScale * 1.5f, ");\n");
    // The rocket gets twice the definition's speed, so a Speed of 10 is written as 20; its
    // distance is unchanged.
    Put(_text, "PlayCurveFollow(103, , , , , ", 6, ",", dt.Speed * 2.0f, ",", dt.Distance, ", , , );\n");
    Collider(8);
    // Written out because the explosion takes the place of the record's hit effect.
    Put(_text, "HitTarget(103, , , , ,", dt.DamageType, ",", dt.Damage, ", 1, ", explosion, ", ", dt.Thrust,
        ");\n");
    // The marker's id ends in _0 and the rockets' ids in _01 to _04, so the five stay apart within
    // a cast.
    std::string id = _ownerId + dt.SkillId() + "_0";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfFlyBase>(*sub, dt, std::move(id));
    return sub;
}

std::shared_ptr<SubSkillBase> ParseRune_Special::Special_8013_sub(const RuneSkillData& dt, float angle,
                                                                  float delayTime, int shotCount,
                                                                  const std::string& offset) {
    return Rocket(dt, angle, delayTime, shotCount, offset, "RocketMissilePink", "FireBall_new01_explision");
}

std::shared_ptr<SubSkillBase> ParseRune_Special::Special_810013_sub(const RuneSkillData& dt, float angle,
                                                                    float delayTime, int shotCount,
                                                                    const std::string& offset) {
    return Rocket(dt, angle, delayTime, shotCount, offset, "RocketMissilePink_up",
                  "FireBall_new01_explision_up");
}

void ParseRune_Special::Marker(const RuneSkillData& dt, SubSkillList& skillList, bool up) {
    // The marker carries no hit statement: after its collider check comes a SetUITab line, and the
    // hits are left to the four rockets linked to it as follow-ups.
    auto marker = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(1);
    _text.append("SetUITab(103, , , , , Rune_7001_004_0);\n");
    Finish<SkillPerfFlyCurveFollow>(*marker, dt, _ownerId + dt.SkillId() + "_0");
    // offset is a plain pointer so that the table can be constexpr; a std::string is made from it
    // for each rocket.
    struct RocketPlace {
        float angle, delay;
        int shot;
        const char* offset;
    };
    // Sorted by side and not by time: the delays 0, 0.3, 0.6 and 0.9 belong to shots 1, 3, 2 and
    // 4, so the launches alternate between the sides, the inner two first.
    static constexpr RocketPlace kRockets[] = {{-2.0f, 0.0f, 1, "-0.25|0|0"},
                                               {-3.0f, 0.6f, 2, "-0.5|0|0"},
                                               {2.0f, 0.3f, 3, "0.25|0|0"},
                                               {3.0f, 0.9f, 4, "0.5|0|0"}};
    // The marker must be finished by this point, because each rocket empties the shared buffer.
    SubSkillList rockets;
    for (const RocketPlace& r : kRockets)
        rockets.push_back(up ? Special_810013_sub(dt, r.angle, r.delay, r.shot, r.offset)
                             : Special_8013_sub(dt, r.angle, r.delay, r.shot, r.offset));
    marker->SetNextSkill(std::move(rockets));
}

void ParseRune_Special::Special_8013(const RuneSkillData& dt, SubSkillList& skillList) {
    Marker(dt, skillList, false);
}
void ParseRune_Special::Special_810013(const RuneSkillData& dt, SubSkillList& skillList) {
    Marker(dt, skillList, true);
}

// ---- fire sprint

void ParseRune_Special::Special_8014(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    // Twelve arguments: the statement reads eleven, so the effect keeps scale 1.
    Put(_text, "PlayStartFx(100, ", FxOf(dt).FxDelay, ", , , , ", FxOf(dt).Projectile, ", ",
        FxOf(dt).Position, ", 1, ", dt.Duration, ", 0, 1, ", dt.FxScale, ");\n");
    Collider(9);
    // Same fields as Hit with a count of 999, but under another statement name, so Hit cannot be
    // used.
    Put(_text, "HitTarget_FireSprint(103, , , , ,", dt.DamageType, ",", dt.Damage, ", 999, ", FxOf(dt).Hit,
        ", ", dt.Thrust, ");\n");
    Finish<SkillPerfSpecial_Sprint>(*sub, dt, dt.SkillId() + "0");
}

// ---- splitting shots

std::shared_ptr<SubSkillBase> ParseRune_Special::Special_8015_Parent(const RuneSkillData& dt,
                                                                     SubSkillList& skillList) {
    auto parent = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    // The finishing class is the one difference from Special_8016_Parent. The splits are not known
    // here; the caller links them afterwards.
    Finish<SkillPerfSpecialInverseDivision>(*parent, dt, _ownerId + dt.SkillId() + "_0");
    return parent;
}

std::shared_ptr<SubSkillBase> ParseRune_Special::Special_8016_Parent(const RuneSkillData& dt,
                                                                     SubSkillList& skillList) {
    auto parent = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    Finish<SkillPerfSpecialDivision>(*parent, dt, _ownerId + dt.SkillId() + "_0");
    return parent;
}

void ParseRune_Special::Special_8015_Sub(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY,
                                         bool playSound) {
    auto split = Follow<SubSkillBase>(dt);
    SetStartTarget(*split, eulerY, FxOf(dt).SkillTarget, false);
    nextSkillList.push_back(split);
    if (playSound) Sound(dt);
    Start(dt, FxOf(dt).Projectile, FxOf(dt).Position, dt.FxScale * 0.5f);
    // A split flies four times the definition's distance, so 5 becomes 20. Fly would write
    // Distance unchanged.
    Put(_text, "PlayFly(103, , , , , ", 1, ",", dt.Speed, ",", dt.Distance * 4.0f, ", , , );\n");
    Collider(1);
    Hit(dt, 1);
    Finish<SkillPerfFlyBase>(*split, dt, _ownerId + dt.SkillId() + "_1");
}

void ParseRune_Special::SplitShot(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY,
                                  bool playSound, std::string_view effect) {
    // Unlike the splits of 8015, these keep the definition's distance, hit with a count of 999 and
    // show a named effect in place of the record's projectile. The splits of one parent share the
    // id ending in _1.
    auto split = Follow<SubSkillBase>(dt);
    SetStartTarget(*split, eulerY, FxOf(dt).SkillTarget, false);
    nextSkillList.push_back(split);
    if (playSound) Sound(dt);
    Start(dt, effect, FxOf(dt).Position, dt.FxScale * 0.7f);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 999);
    Finish<SkillPerfFlyBase>(*split, dt, _ownerId + dt.SkillId() + "_1");
}

void ParseRune_Special::Special_8016_Sub(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY,
                                         bool playSound) {
    SplitShot(dt, nextSkillList, eulerY, playSound, "NovaMissileSmallBlue");
}

void ParseRune_Special::Special_810016_Sub(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY,
                                           bool playSound) {
    SplitShot(dt, nextSkillList, eulerY, playSound, "NovaMissileSmallBlue_up");
}

void ParseRune_Special::Special_8015x(const RuneSkillData& dt, SubSkillList& skillList, int k) {
    std::shared_ptr<SubSkillBase> parent = Special_8015_Parent(dt, skillList);
    // Level 1 gives three splits, level 5 seven.
    const int n = k + 2;
    SubSkillList splits;
    // Neighbours are 30 degrees apart and the fan is centred on 0: three splits get -30, 0 and 30,
    // four get -45, -15, 15 and 45. The first split alone brings the sound.
    for (int i = 0; i < n; ++i)
        Special_8015_Sub(dt, splits, static_cast<float>(30 * i - 15 * (n - 1)), i == 0);
    parent->SetNextSkill(std::move(splits));
}

void ParseRune_Special::Special_8016x(const RuneSkillData& dt, SubSkillList& skillList, int k, bool up) {
    std::shared_ptr<SubSkillBase> parent = Special_8016_Parent(dt, skillList);
    const int n = 2 * k + 2;
    SubSkillList splits;
    for (int i = 0; i < n; ++i) {
        // The full circle is cut into n equal steps and turned by half a step, so no split keeps
        // the parent's yaw of 0. At level 1, n is 4 and the yaws are 45, 135, 225 and 315. The
        // division is done in float because at level 3 the half step is 180 / 8 = 22.5, which
        // integers would cut to 22.
        const float yaw =
            static_cast<float>(i) * 360.0f / static_cast<float>(n) + 180.0f / static_cast<float>(n);
        if (up)
            Special_810016_Sub(dt, splits, yaw, i == 0);
        else
            Special_8016_Sub(dt, splits, yaw, i == 0);
    }
    parent->SetNextSkill(std::move(splits));
}

// ---- lingering shots, flame trail, reflecting shots

void ParseRune_Special::Special_8017(const RuneSkillData& dt, SubSkillList& skillList) {
    // 8018 writes the same lines except for the flight type, 1 here and 7 there, and has another
    // finishing class.
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 1);
    Collider(5);
    Hit(dt, 999);
    Finish<SkillPerfSpecial_NextSkill>(*sub, dt, _ownerId + dt.SkillId() + "1");
}

void ParseRune_Special::Special_8018(const RuneSkillData& dt, SubSkillList& skillList) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Fly(dt, 7);
    Collider(5);
    Hit(dt, 999);
    Finish<SkillPerfFlyBase>(*sub, dt, _ownerId + dt.SkillId() + "1");
}

void ParseRune_Special::FlameTrail(const RuneSkillData& dt, SubSkillList& skillList, std::string_view trail) {
    // The flight moves by BuffFly, which takes speed and distance but no flight type. The trail
    // segment is built after it as a follow-up and enters the skill through SetNextSkill alone.
    auto flight = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    Sound(dt);
    Start(dt);
    Put(_text, "BuffFly(103, , , , , ", dt.Speed, ",", dt.Distance, ");\n");
    Collider(5);
    Hit(dt, 999);
    Finish<SkillPerfFly_NoSub>(*flight, dt, _ownerId + dt.SkillId() + "0");
    auto segment = Follow<SubSkillBase>(dt);
    SetStartTarget(*segment, 0.0f, FxOf(dt).SkillTarget, false);
    // The segment is placed at 0|0|0 and not at the record's Position, and like the blasts it has
    // 2 in the ninth field.
    Put(_text, "PlayStartFx(100, ", FxOf(dt).FxDelay, ", , , , ", trail, ", 0|0|0, 0, 2, 0, ", dt.FxScale,
        ");\n");
    Collider(5);
    // A segment is given a fifth of the damage, so 50 becomes 10; hit effect and thrust are those
    // of the flight.
    Put(_text, "HitTarget(103, , , , ,", dt.DamageType, ",", dt.Damage * 0.2f, ", 999, ", FxOf(dt).Hit, ", ",
        dt.Thrust, ");\n");
    Finish<SkillPerfSpecial_NextSkill>(*segment, dt, _ownerId + dt.SkillId() + "2");
    flight->SetNextSkill({segment});
}

void ParseRune_Special::Special_8019(const RuneSkillData& dt, SubSkillList& skillList) {
    FlameTrail(dt, skillList, "Fireball_new02_2");
}
void ParseRune_Special::Special_810019(const RuneSkillData& dt, SubSkillList& skillList) {
    FlameTrail(dt, skillList, "Fireball_new02_2_up");
}

void ParseRune_Special::Special_8020_1(const RuneSkillData& dt, SubSkillList& skillList, int shotCount) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, shotCount);
    if (shotCount == 1) Sound(dt);
    Start(dt);
    Fly(dt, 8);
    Collider(1);
    Hit(dt, 999);
    std::string id = _ownerId + dt.SkillId() + "_";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfFlyBase>(*sub, dt, std::move(id));
}

void ParseRune_Special::Special_8020(const RuneSkillData& dt, SubSkillList& skillList) {
    // The three shots have the same yaw and no delay, so they leave together; flight type 8 and
    // the shot number are all that their builder adds to a plain shot.
    for (int shot = 1; shot <= 3; ++shot) Special_8020_1(dt, skillList, shot);
}

// ---- sprays

void ParseRune_Special::SprayShot(const RuneSkillData& dt, SubSkillList& skillList, int shotCount,
                                  float eulerY, std::string_view effect) {
    auto sub = Top<SubSkillBase>(dt, skillList, eulerY);
    Animation(dt, shotCount);
    Sound(dt);
    Start(dt, effect, FxOf(dt).Position, dt.FxScale);
    Fly(dt, 1);
    Collider(1);
    Hit(dt, 1);
    std::string id = _ownerId + dt.SkillId() + "_";
    runetext::AppendInt(id, shotCount);
    Finish<SkillPerfFlyBase>(*sub, dt, std::move(id));
    // shotCount starts at 1, so the first shot does not wait and the fourth waits 0.45 seconds.
    // The step is fixed here and not read from the action record.
    sub->SetStartParam(static_cast<float>(shotCount - 1) * 0.15f);
}

void ParseRune_Special::Special_8021_1(const RuneSkillData& dt, SubSkillList& skillList, int shotCount,
                                       float eulerY) {
    SprayShot(dt, skillList, shotCount, eulerY, "NovaMissileSmallFire");
}

void ParseRune_Special::Special_810021_1(const RuneSkillData& dt, SubSkillList& skillList, int shotCount,
                                         float eulerY) {
    SprayShot(dt, skillList, shotCount, eulerY, "NovaMissileSmallFire_up");
}

void ParseRune_Special::Special_8021x(const RuneSkillData& dt, SubSkillList& skillList, int k, bool up) {
    // Level 1 fires three shots and level 5 seven, the last of them after 0.9 seconds.
    for (int shot = 1; shot <= k + 2; ++shot) {
        // Each shot draws its own yaw while the skill is being built. The angle then stays with
        // that sub-skill, and a new spread needs a new build.
        const float yaw = core::RandomTool::Range(-5.0f, 5.0f);
        if (up)
            Special_810021_1(dt, skillList, shot, yaw);
        else
            Special_8021_1(dt, skillList, shot, yaw);
    }
}

// ---- curving pellets

void ParseRune_Special::Pellet(const RuneSkillData& dt, SubSkillList& skillList, float width, int isLeft,
                               int index, int hits) {
    auto sub = Top<SubSkillBase>(dt, skillList, 0.0f);
    Animation(dt, 1);
    if (index == 0) Sound(dt);
    StartNow(dt);
    // Flight type 9 fills the three fields that Fly leaves empty: a fixed 220, the width and the
    // side. For width 1.5 with isLeft 1 the line ends in ,220,1.5,1);
    Put(_text, "PlayFly(103, , , , , ", 9, ",", dt.Speed, ",", dt.Distance, ",", "220,", width, ",", isLeft,
        ");\n");
    Collider(7);
    Hit(dt, hits);
    std::string id = _ownerId + dt.SkillId();
    runetext::AppendInt(id, index);
    Finish<SkillPerfBase>(*sub, dt, std::move(id));
}

void ParseRune_Special::Speical_8022_Skill(const RuneSkillData& dt, SubSkillList& skillList, float width,
                                           int isLeft, int index) {
    Pellet(dt, skillList, width, isLeft, index, 1);
}

void ParseRune_Special::Speical_810022_Skill(const RuneSkillData& dt, SubSkillList& skillList, float width,
                                             int isLeft, int index) {
    Pellet(dt, skillList, width, isLeft, index, 999);
}

void ParseRune_Special::Special_8022(const RuneSkillData& dt, SubSkillList& skillList) {
    // Two mirrored pairs, one with width 0.5 and one with 1.5. The indexes run from 0 to 3 so that
    // the ids differ and the sound comes once.
    Speical_8022_Skill(dt, skillList, 0.5f, 1, 0);
    Speical_8022_Skill(dt, skillList, 0.5f, 0, 1);
    Speical_8022_Skill(dt, skillList, 1.5f, 1, 2);
    Speical_8022_Skill(dt, skillList, 1.5f, 0, 3);
}

void ParseRune_Special::Special_810022(const RuneSkillData& dt, SubSkillList& skillList) {
    // The curves and indexes are those of 8022; the effect comes from the record in both, and the
    // hit count is what changes.
    Speical_810022_Skill(dt, skillList, 0.5f, 1, 0);
    Speical_810022_Skill(dt, skillList, 0.5f, 0, 1);
    Speical_810022_Skill(dt, skillList, 1.5f, 1, 2);
    Speical_810022_Skill(dt, skillList, 1.5f, 0, 3);
}

}  // namespace skills
