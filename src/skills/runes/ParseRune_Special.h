/*
 * Compiles special skills into sub-skills whose script statements are written one after another
 * into a single buffer, _text. A weapon sub-skill passes through three stages: Top or Follow
 * creates it and empties the buffer, line helpers such as Start, Fly, Collider and Hit append
 * statements, and Finish hands the text to Init and attaches a finishing class. Because the buffer
 * is shared, one sub-skill has to be finished before the next is begun. Top also enters its
 * sub-skill in the caller's list, while one made by Follow must be linked to the sub-skill that
 * sets it off, which the weapon builders do with SetNextSkill.
 */
#pragma once
// The Special compiler: the definition's special id picks one builder, which writes fixed
// lines into which a few values of the definition and its effect record are put.
//
//   1                 the charge attack (id _ownerId + SkillId + "0")
//   1001 .. 5005      the rune specials (jump, sprint, control, shield, land mine) and 310004
//   2006 .. 2011      the specials of the skill configs
//   8001 .. 8100215   the weapon skills (ParseRune_SpecialWeapon.cpp)
//
// Steps 2 and 3 of a multi-step special are built by running the builder again (2009's step
// 2 has its own builder). Top-level sub-skills of the rune and config specials are SkillId +
// "0", their follow-ups SkillId + "_1". An id without a builder gives an empty step.
//
// Contents: frame and dispatch, then the rune and config builders (here), then the weapon
// builders and the shot builders they share (ParseRune_SpecialWeapon.cpp).

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "skills/runes/ParseRuneBase.h"
#include "skills/runes/RuneSkillData.h"

namespace skills {

// The weapon builders keep no state of their own between calls; they read the definition passed in
// and two inherited members, _text and _ownerId. _ownerId becomes part of most sub-skill ids, so
// it has to hold the caster's id before a builder runs. Since _text is a member, one instance can
// build just one skill at a time. Builders that cover a family of ids take the level k and, where
// the skill has two looks, the flag up.
class ParseRune_Special : public ParseRuneBase {
public:
    std::shared_ptr<SkillMain> GetSkillMain(const std::string& ownerId,
                                            const RuneSkillData& runeSkillData) override;
    // Writes nothing.
    void ParseStartFx(std::string& strBuilder, const RuneSkillData& dt) override;
    // Not supported here: reported through the fault helper, nothing written.
    void ParseCollider(std::string& stringBuilder, const RuneSkillData& dt) override;
    std::string GetSubSkillString(const RuneSkillData& runeSkillData, int index, int shotCount) override;
    void ParseAction(std::string& stringBuilder, const RuneSkillData& dt) override;

    // The dispatch on SpecialId: appends one step's top-level sub-skills.
    void GetSubSkillString(const RuneSkillData& runeSkillData, SubSkillList& skillList);
    SubSkillList SetSecondSkill(const RuneSkillData& runeSkillData);
    SubSkillList SetThirdSkill(const RuneSkillData& runeSkillData);
    void GetSubSkillString_Second(const RuneSkillData& runeSkillData, SubSkillList& skillList);
    void GetSubSkillString_Third(const RuneSkillData& runeSkillData, SubSkillList& skillList);

    // Rune and config specials.
    void Special_1(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_1001(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_1002(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_1003_1(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_1004(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_1005(const RuneSkillData& dt, SubSkillList& skillList);
    // 2001 to 2005 share one body; the id picks the hit statement.
    void Special_2001(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2002(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2003(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2004(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2005(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2006(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2007(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2008(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2009_1(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2009_2(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2010(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_2011(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_3001(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_3002(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_3003(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_3004(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_3005(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_310004(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_4001(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_4002(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_4003(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_4004(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_4005(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_5001(const RuneSkillData& dt, SubSkillList& skillList);

    // Weapon skills.
    void Special_8001(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8002(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8003(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_810003(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8023(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_810023(const RuneSkillData& dt, SubSkillList& skillList);
    // 80041 to 80045 fire 3, 4, 5, 6 and 7 shots, the last digit plus 2. They all go through
    // Volley8004, so a change there reaches the five levels.
    void Special_80041(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80042(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80043(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80044(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80045(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8005(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8006(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80071(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80072(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80073(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80074(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_80075(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8008(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_810008(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8010(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8011(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8012(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8013(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_810013(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8014(const RuneSkillData& dt, SubSkillList& skillList);
    // 80151 .. 80155, 80161 .. 80165, 8100161 .. 8100165 and the sprays: the level k (1 to 5)
    // is the id's last digit.
    void Special_8015x(const RuneSkillData& dt, SubSkillList& skillList, int k);
    // k sets the number of splits, 2 * k + 2, and up picks the splits' effect. The parent shot is
    // built the same way for both values of up.
    void Special_8016x(const RuneSkillData& dt, SubSkillList& skillList, int k, bool up);
    void Special_8017(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8018(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8019(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_810019(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8020(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_8021x(const RuneSkillData& dt, SubSkillList& skillList, int k, bool up);
    void Special_8022(const RuneSkillData& dt, SubSkillList& skillList);
    void Special_810022(const RuneSkillData& dt, SubSkillList& skillList);

    // Shot builders shared by the weapon skills.
    void Special_8004_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY, float delayTime,
                        int shotCount);
    void Special_8005_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY, float delayTime,
                        int shotCount);
    // offset serves twice, as the place of the start effect and as the tail of the sub-skill id.
    // shotCount counts from 1, and its parity decides whether the shot has a sound.
    void Special_8007_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY, float delayTime,
                        const std::string& offset, int shotCount);
    // index counts from 0, unlike the shotCount of the other shot builders. It ends the sub-skill
    // id, and index 0 alone brings the sound.
    void Special_8008_1(const RuneSkillData& dt, SubSkillList& skillList, int index, float delayTime,
                        const std::string& offset);
    void Special_810008_1(const RuneSkillData& dt, SubSkillList& skillList, int index, float delayTime,
                          const std::string& offset);
    void Special_8010_1(const RuneSkillData& dt, SubSkillList& skillList, float angleY, int shotCount);
    void Special_8012_1(const RuneSkillData& dt, SubSkillList& skillList, float delayTime, int shotCount);
    // Returns the rocket without adding it to a list. The caller must keep the pointer and link it
    // to the marker, or the rocket is gone when the last pointer goes.
    std::shared_ptr<SubSkillBase> Special_8013_sub(const RuneSkillData& dt, float angle, float delayTime,
                                                   int shotCount, const std::string& offset);
    std::shared_ptr<SubSkillBase> Special_810013_sub(const RuneSkillData& dt, float angle, float delayTime,
                                                     int shotCount, const std::string& offset);
    // The parent is already finished and in skillList when it is returned; the caller still has to
    // give it its splits with SetNextSkill.
    std::shared_ptr<SubSkillBase> Special_8015_Parent(const RuneSkillData& dt, SubSkillList& skillList);
    std::shared_ptr<SubSkillBase> Special_8016_Parent(const RuneSkillData& dt, SubSkillList& skillList);
    // Appends to nextSkillList, which becomes the parent's follow-ups, and not to the list of the
    // cast. The caller sets playSound for the first split alone.
    void Special_8015_Sub(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY, bool playSound);
    void Special_8016_Sub(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY, bool playSound);
    void Special_810016_Sub(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY,
                            bool playSound);
    void Special_8020_1(const RuneSkillData& dt, SubSkillList& skillList, int shotCount);
    void Special_8021_1(const RuneSkillData& dt, SubSkillList& skillList, int shotCount, float eulerY);
    void Special_810021_1(const RuneSkillData& dt, SubSkillList& skillList, int shotCount, float eulerY);
    // isLeft is an int because it is written into the flight statement as 1 or 0.
    void Speical_8022_Skill(const RuneSkillData& dt, SubSkillList& skillList, float width, int isLeft,
                            int index);
    void Speical_810022_Skill(const RuneSkillData& dt, SubSkillList& skillList, float width, int isLeft,
                              int index);

private:
    // A top-level sub-skill: target (0, yaw, 0), side of the effect record, relative false;
    // appended to the list; the text buffer cleared for its lines.
    template <class Sub, class... Args>
    std::shared_ptr<Sub> Top(const RuneSkillData& dt, SubSkillList& skillList, float yaw, Args&&... args);
    // A follow-up: no target, not in any list; the text buffer cleared.
    template <class Sub, class... Args>
    std::shared_ptr<Sub> Follow(const RuneSkillData& dt, Args&&... args);
    // Init with the text written so far, then the finishing class.
    template <class Perf>
    void Finish(SubSkillBase& sub, const RuneSkillData& dt, std::string subSkillId);

    // Recurring lines (the text buffer is the one being written).
    void Sound(const RuneSkillData& dt);
    void Animation(const RuneSkillData& dt, int shotCount);
    void StartTail(const RuneSkillData& dt, std::string_view tail);
    void StartTail(const RuneSkillData& dt, std::string_view tailHead, float value, std::string_view tailEnd);
    void HitLine(const RuneSkillData& dt, std::string_view head, std::string_view count);
    void JumpCollider();
    void SprintSpecial(const RuneSkillData& dt, SubSkillList& skillList, std::string_view head,
                       bool lightning);
    void ControlHead(const RuneSkillData& dt);
    void ShieldStart(const RuneSkillData& dt);
    void Control3004(const RuneSkillData& dt, SubSkillList& skillList, std::string_view fx,
                     std::string_view explo);
    void JumpFollow1004(const RuneSkillData& dt, std::shared_ptr<SubSkillBase>& top);

    // Weapon line forms.
    void Start(const RuneSkillData& dt, std::string_view effect, std::string_view offset, float scale);
    void Start(const RuneSkillData& dt);
    void StartNow(const RuneSkillData& dt);
    void Fly(const RuneSkillData& dt, int flyType);
    void Hit(const RuneSkillData& dt, int count);
    // kind must lie within 0 to 9: it indexes a table of ten lines directly, and 0 writes nothing.
    void Collider(int kind);
    void ShotAndBlast(const RuneSkillData& dt, SubSkillList& skillList, int hitCount, std::string_view blast);
    void Blasts8008(const RuneSkillData& dt, SubSkillList& skillList, std::string_view effect, int index,
                    float delayTime, const std::string& offset);
    std::shared_ptr<SubSkillBase> Rocket(const RuneSkillData& dt, float angle, float delayTime, int shotCount,
                                         const std::string& offset, std::string_view rocket,
                                         std::string_view explosion);
    void Marker(const RuneSkillData& dt, SubSkillList& skillList, bool up);
    void FlameTrail(const RuneSkillData& dt, SubSkillList& skillList, std::string_view trail);
    // hits goes into the count field of the hit statement: 1 for 8022, 999 for 810022.
    void Pellet(const RuneSkillData& dt, SubSkillList& skillList, float width, int isLeft, int index,
                int hits);
    void SplitShot(const RuneSkillData& dt, SubSkillList& nextSkillList, float eulerY, bool playSound,
                   std::string_view effect);
    void SprayShot(const RuneSkillData& dt, SubSkillList& skillList, int shotCount, float eulerY,
                   std::string_view effect);
    // pairs includes the straight first pair, so n pairs make 2 * n shots.
    void Volley8007(const RuneSkillData& dt, SubSkillList& skillList, int pairs);
    // shots may be at most 7, the length of the yaw table; 3 takes a branch of its own.
    void Volley8004(const RuneSkillData& dt, SubSkillList& skillList, int shots);

    // The seconds between volley shots; 0 (reported) when the action is no SpecialRuneData.
    float MutipleInterval(const RuneSkillData& dt);
};

// args go on to Sub's constructor; the weapon builders pass none. As the buffer is emptied here,
// text of an earlier sub-skill that has not been through Finish is lost. The returned pointer and
// the one in the list share the object, so a caller can still set a start delay or follow-ups on
// it after Finish.
template <class Sub, class... Args>
std::shared_ptr<Sub> ParseRune_Special::Top(const RuneSkillData& dt, SubSkillList& skillList, float yaw,
                                            Args&&... args) {
    auto sub = std::make_shared<Sub>(std::forward<Args>(args)...);
    // The yaw reaches the sub-skill through its start target and not through the script text, so
    // shots of different directions can be written with the same lines.
    SetStartTarget(*sub, yaw, FxOf(dt).SkillTarget, false);
    // The list holds the sub-skill before its text exists, so a builder that left before Finish
    // would leave an unfinished entry behind.
    skillList.push_back(sub);
    _text.clear();
    return sub;
}

// Leaves the aim to the caller: ShotAndBlast copies the shot's target, while the rockets, splits
// and trail segment call SetStartTarget themselves. The returned pointer is the sole owner until
// the caller links the object or puts it in a follow-up list. The definition parameter is unnamed
// because nothing is read from it; it gives calls the same form as those of Top.
template <class Sub, class... Args>
std::shared_ptr<Sub> ParseRune_Special::Follow(const RuneSkillData&, Args&&... args) {
    auto sub = std::make_shared<Sub>(std::forward<Args>(args)...);
    _text.clear();
    return sub;
}

// Perf must be constructible from the sub-skill. subSkillId is taken by value so that a caller who
// assembled an id can move it in. The buffer is not cleared here, but a statement appended after
// this call comes too late for the sub-skill, and the next Top or Follow drops it.
template <class Perf>
void ParseRune_Special::Finish(SubSkillBase& sub, const RuneSkillData& dt, std::string subSkillId) {
    Reserve(dt, 1);
    sub.Init(dt.SkillId(), std::move(subSkillId), _text);
    // The finishing class is given the sub-skill it works for and is then handed over to it. It is
    // made after Init, so the id and text have been passed in by then.
    sub.SetSkillPerf(std::make_unique<Perf>(sub));
}

}  // namespace skills
