#pragma once
// The aim indicator of one skill of the local hero. It is a small tree under the hero (a root
// "PointerSkill_1", a turning frame "RotateRoot" and a shape made from an indicator template)
// that the skill input drives while the button is held: shown, it follows the stick, turns
// the hero's model toward the aim, counts the hero's press time (the charge) and its shape
// marks the aim point of target-placed skills. The root is inactive from creation on, so the
// shapes are never drawn; the visible aim display belongs to the skill input.
//
// Contents
//   PointerBase      creation of the tree, Show/Hide, stick and frame calls, growth by press time
//   Pointer_Fly      ball skills: lines, circles and the fan of a multiple shot
//   Pointer_Area     area skills: circle, triangle, square, sector, rectangle
//   Pointer_Special  special skills, by the special rune's pointer type
//   Pointer_Appoint  target-locked skills: a flat circle around the hero
//
// An indicator whose creation could not make its shape (no hero, a missing template, a kind or
// shape it has no shape for) is inert: every call leaves the hero and the objects alone.

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "skills/runes/RuneSkillData.h"

namespace characters {
class PlayerCtrl;
}

namespace engine {
class GameObject;
}

namespace hud {
class MeshFan;
class RectMesh;
}  // namespace hud

namespace skills {

class PointerBase {
public:
    // The kind of indicator a special rune asks for.
    enum class PointerType : int {
        Arrow = 1,
        TargetCircle = 2,
        SelfCircle = 3,
        Sector = 4,
        Direct = 5,
        FixedSquare = 6,
        MutiArrow_Angle_15 = 7,
        MutiArrow_Angle_8 = 8,
        MutiArrow_Angle_45 = 9,
        FixedArrow = 10,
    };
    static bool IsPointerType(int value) { return value >= 1 && value <= 10; }
    // Its name as above ("Direct"); "" for other values.
    static const char* PointerTypeName(int value);

    enum class PointerState : int { Start = 0, Moving = 1, End = 2 };

    // The indicator templates, by resource path.
    static constexpr const char* kDynamicRect = "Kq_Skill/Pointer/DynamicRect";
    static constexpr const char* kDynamicSector = "Kq_Skill/Pointer/DynamicSector";
    static constexpr const char* kTriangle = "Kq_Skill/Pointer/Triangle";
    static constexpr const char* kSquare = "Kq_Skill/Pointer/Square";
    static constexpr const char* kCircle = "Kq_Skill/Pointer/circle";

    // Press-time rules of the charge (seconds): the pre-charge threshold, how long before it the
    // charging pose starts, and the cap.
    static constexpr float kReload = 0.35f;
    static constexpr float kPoseLead = 0.2f;
    static constexpr float kMaxPress = 5.35f;

    PointerBase() = default;
    PointerBase(const PointerBase&) = delete;
    PointerBase& operator=(const PointerBase&) = delete;
    virtual ~PointerBase();

    // Builds the tree under `ctrl` (null: an inert indicator that only remembers the skill id).
    virtual void CreatePointer(characters::PlayerCtrl* ctrl, const RuneSkillData& runeSkillData);
    virtual void Hide();
    virtual void Show();
    virtual void SetCancel(bool /*isCancel*/) {}
    virtual void MoveLogic(engine::Vec2 direction);
    virtual void AutoAim(engine::Transform* /*target*/) {}
    // Tints the shape by the charge; the kinds also grow it (nothing in the game calls it).
    virtual void UpdateLogic();
    virtual void UpdateSectorMesh(float pressTime, bool changeAngle);
    virtual void UpdateRectMesh(float pressTime);

    // The stick moved (its vector, up to length 1); ignored unless shown.
    void OnMove(engine::Vec2 direct);
    // A frame of the held button; ignored unless shown.
    void OnUpdate();
    void InitShow();
    void BuildLine();
    void ShowLine();
    void ShowCircle();
    void AutoAimDirect(engine::Transform* targetT);
    void AutoAimTargetPos(engine::Transform* targetT);
    void ActiveSprite(bool active);

    // The shape; its world position is the aim point. Null when there is none.
    engine::GameObject* SmallPointer() const { return _smallPointer.Get(); }
    engine::GameObject* RotateRoot() const { return _rotateRoot.Get(); }
    engine::GameObject* PointerRoot() const { return _pointerRoot.Get(); }
    engine::GameObject* Circle() const { return _circle.Get(); }
    PointerState State() const { return _pointerState; }
    bool IsShown() const { return _show; }
    // Whether creation made everything the indicator needs, and its hero is still there.
    bool IsUsable() const;
    // The hero's press time and pre-charge (seconds; 0 without a hero).
    float PressTime() const;
    float InitPressTime() const;
    const RuneSkillData& SkillData() const { return _skillDt; }

    std::string SkillId;  // the skill it was created for

protected:
    // Kind-specific creation: makes the shape (or leaves it null) and says whether the root
    // turns with the camera.
    virtual void CreateShape() {}
    virtual bool TurnsWithCamera() const { return true; }
    // The shape object of a template placed under the frame; null (logged) when missing.
    engine::GameObject* Place(const char* path, engine::Transform* parent);
    characters::PlayerCtrl* Hero() const;
    engine::Transform* Model() const;  // the hero's animated body, else the hero
    hud::MeshFan* Fan() const;
    hud::RectMesh* Rect() const;
    void SetShapeScale(float s);
    void SetRootScaleForHero();
    // The sector of the shape set to a full circle of radius r, 100 segments, scale 1.
    void FullCircle(float r, bool build);
    bool Has(RuneSkillData::SkillLvlUp type) const { return _skillDt.HasLevelUp(type); }
    // The component types the indicator templates name, registered once.
    static void RegisterIndicatorComponents();
    // The main camera's turn about the vertical (none without a camera).
    static engine::Quat CameraYaw();
    static engine::Vec3 Flat(engine::Vec3 v);

    bool _isAuto = false;
    bool _show = false;
    RuneSkillData _skillDt;
    engine::Ref<engine::GameObject> _smallPointer;
    engine::Ref<engine::GameObject> _pointerRoot;
    engine::Ref<engine::GameObject> _rotateRoot;
    engine::Ref<engine::GameObject> _circle;
    engine::Ref<characters::PlayerCtrl> _ctrl;
    PointerState _pointerState = PointerState::End;
    bool _made = false;                               // creation finished with its shape
    engine::Quat _stickTurn{1.0f, 0.0f, 0.0f, 0.0f};  // the hero's facing from the last stick move
};

class Pointer_Fly : public PointerBase {
public:
    void Show() override;
    void SetCancel(bool /*isCancel*/) override {}
    void MoveLogic(engine::Vec2 direction) override;
    void AutoAim(engine::Transform* target) override;
    void UpdateLogic() override;
    void UpdateSectorMesh(float pressTime, bool changeAngle) override;

    float DefaultAngleDegree() const { return _defaulAngleDegree; }

protected:
    void CreateShape() override;
    bool TurnsWithCamera() const override { return false; }
    int FlyPath() const;  // the flight path of the ball rune (FlyType)
    void BuildAround();
    void BuildMultiple();

    const data::FlyRuneData* _flyAction = nullptr;  // within _skillDt's shared record
    float _defaulAngleDegree = 0.0f;                // degrees, the fan built at creation
};

class Pointer_Area : public PointerBase {
public:
    void Show() override;
    void MoveLogic(engine::Vec2 direction) override;
    void AutoAim(engine::Transform* target) override;
    void UpdateLogic() override;

protected:
    void CreateShape() override;
    int Shape() const;
    bool IsTargetArea() const;

    const data::AreaRune* _areaAction = nullptr;  // within _skillDt's shared records
    const data::AreaPerformanceRune* _areaPerf = nullptr;
};

class Pointer_Special : public PointerBase {
public:
    void Hide() override { PointerBase::Hide(); }
    void Show() override;
    void SetCancel(bool /*isCancel*/) override {}
    void MoveLogic(engine::Vec2 direction) override;
    void AutoAim(engine::Transform* target) override;
    void UpdateLogic() override;
    void UpdateSectorMesh(float pressTime, bool changeAngle) override;
    void UpdateRectMesh(float pressTime) override;
    void UpdateMutipleLine(float pressTime);

    float DefaultAngleDegree() const { return _defaulAngleDegree; }
    // The lines of a 45-degree multiple shot, in shot order.
    const std::vector<engine::Ref<engine::GameObject>>& Lines() const { return _lines; }

protected:
    void CreateShape() override;
    PointerType Type() const;
    void BuildGroup();
    void ShowDynamicSector(float angle);
    bool SizeByScale() const;  // Sector and SelfCircle grow by scale, not width

    const data::SpecialRuneData* _areaAction = nullptr;  // within _skillDt's shared record
    float _defaulAngleDegree = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> _lines;
};

class Pointer_Appoint : public PointerBase {
public:
    void SetCancel(bool /*isCancel*/) override {}
    void MoveLogic(engine::Vec2 /*direction*/) override {}
    void AutoAim(engine::Transform* /*target*/) override {}

protected:
    void CreateShape() override;
    void BuildOneTarget();

    const data::AppointAction* _action = nullptr;  // within _skillDt's shared record
};

}  // namespace skills
