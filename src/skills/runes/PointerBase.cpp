/*
 * Draws the ground shape that shows a skill's reach and heading during a press, and lets the stick
 * or a target steer it. CreatePointer comes first: it hangs a root under the hero and a turning
 * frame under that root, then has the subclass build its shape and record success in _made. Show
 * prepares the shape for a new press, OnMove turns the model and the frame, OnUpdate advances the
 * hero's PressTime, and UpdateLogic recolours and regrows the shape from the hero's press time.
 * IsUsable guards these calls, so an indicator whose shape was not made, or whose hero is gone,
 * stays idle.
 */
#include "skills/runes/PointerBase.h"

// Contents
//   helpers          camera yaw, flattening, the stick's yaw
//   PointerBase      creation, Show/Hide, stick and frame calls, growth, aiming by itself
//   Pointer_Fly      ball shapes
//   Pointer_Area     area shapes
//   Pointer_Special  special shapes by pointer type
//   Pointer_Appoint  the flat circle

#include <cmath>

#include "characters/PlayerCtrl.h"
#include "core/util/Check.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "hud/MeshFan.h"
#include "hud/RectMesh.h"
#include "skills/script/FlyAction.h"

#include <glm/gtc/quaternion.hpp>

namespace skills {

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using SkillLvlUp = RuneSkillData::SkillLvlUp;

// A full circle at this count has one edge every 3.6 degrees.
constexpr int kCircleSegments = 100;
constexpr float kFrameTurn = 0.3f;    // share of the way the frame turns toward the stick per move
constexpr float kFrameFollow = 0.9f;  // share of the way a target-placed aim point follows
constexpr float kAimHeight = 0.07f;   // height of an aim point placed on a target
constexpr float kCircleSpriteScale = 0.392f;

// The turn about the vertical that makes +z face (x, 0, z): the yaw that takes the stick's up
// direction onto (x, z), 0..180 degrees and negative when x < 0. Built from half angles, with no
// trigonometry, as it runs on every stick move; no turn for a zero vector.
Quat YawOf(float x, float z) {
    const float len = std::sqrt(x * x + z * z);
    // Written as a negated test so that a NaN length also ends here, since every comparison with
    // NaN is false.
    if (!(len > 1e-12f)) return engine::kQuatIdentity;
    // Rounding can push z / len slightly past 1, and the square roots below would then turn a
    // negative argument into NaN.
    const float c = glm::clamp(z / len, -1.0f, 1.0f);
    const float halfCos = std::sqrt(0.5f * (1.0f + c));
    const float halfSin = std::sqrt(0.5f * (1.0f - c));
    // The components are w, x, y, z, so only the vertical axis is used. Stick right (1, 0) has c =
    // 0 and both halves 0.707, which is 90 degrees; straight back (0, -1) has c = -1, halves 0 and
    // 1, which is 180 degrees.
    return Quat(halfCos, 0.0f, x < 0.0f ? -halfSin : halfSin, 0.0f);
}

// An exact test, used before LookRotation, which has no heading to take from a zero vector.
bool IsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

// ---- PointerBase

const char* PointerBase::PointerTypeName(int value) {
    // The value itself is the index, so the order here has to follow the numbers of PointerType,
    // and IsPointerType may accept nothing outside 0..10.
    static const char* const names[] = {
        "",          "Arrow",       "TargetCircle",       "SelfCircle",        "Sector",
        "Direct",    "FixedSquare", "MutiArrow_Angle_15", "MutiArrow_Angle_8", "MutiArrow_Angle_45",
        "FixedArrow"};
    return IsPointerType(value) ? names[value] : "";
}

PointerBase::~PointerBase() = default;

characters::PlayerCtrl* PointerBase::Hero() const {
    return _ctrl.Get();
}

// No turn without a main camera. A camera looking straight down has no heading either, and YawOf
// returns no turn for it.
Quat PointerBase::CameraYaw() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return engine::kQuatIdentity;
    // The camera's yaw is the heading of its forward direction (its pitch stays within 90 degrees).
    const Vec3 f = cam->transform().forward();
    return YawOf(f.x, f.z);
}

Vec3 PointerBase::Flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}

// Builds the whole indicator once for a hero and a skill. Whether it worked is told by _made:
// every later call tests it through IsUsable, so a failed creation leaves an object that can still
// be called.
void PointerBase::CreatePointer(characters::PlayerCtrl* ctrl, const RuneSkillData& runeSkillData) {
    SkillId = runeSkillData.SkillId();
    _skillDt = runeSkillData;
    _ctrl = ctrl;
    // Cleared first because CreateShape only has to set it on success; a kind that matches no case
    // in its switch simply leaves it false.
    _made = false;
    if (!ctrl) {
        core::ReportFault("PointerBase.CreatePointer", "skill " + SkillId + ": no local hero, no indicator");
        return;
    }
    // Runs ahead of CreateShape, which looks for MeshFan and RectMesh on the objects it
    // instantiates.
    RegisterIndicatorComponents();
    engine::GameObject* root = engine::GameObject::Create("PointerSkill_1", &ctrl->transform());
    root->transform().SetLocalPosition(Vec3(0.0f, -1.0f, 0.0f));
    root->transform().SetLocalRotation(engine::kQuatIdentity);
    // Two nested objects keep the jobs apart: the root carries the offset, the camera turn and the
    // scale that cancels the hero's, while the frame carries the aim. Steering can then overwrite
    // the frame without losing the rest.
    engine::GameObject* frame = engine::GameObject::Create("RotateRoot", &root->transform());
    frame->transform().SetLocalPosition(Vec3(0.0f));
    frame->transform().SetLocalRotation(engine::kQuatIdentity);
    _pointerRoot = root;
    _rotateRoot = frame;
    // Both references must be set by now, because the builders parent their shapes to _rotateRoot
    // or _pointerRoot without testing them.
    CreateShape();
    root->SetActive(false);
    // The camera's yaw is taken once, here. With it on the root, a stick yaw written as the
    // frame's local rotation adds to it instead of having to include it.
    if (TurnsWithCamera()) root->transform().SetLocalRotation(CameraYaw());
    if (!_made) {
        // A partly made shape is dropped: the indicator keeps nothing it could move or read.
        if (engine::GameObject* partial = _smallPointer.Get()) engine::Destroy(partial);
        _smallPointer = nullptr;
        core::ReportFault("PointerBase.CreatePointer",
                          "skill " + SkillId + ": no shape for this kind, the indicator does nothing");
    }
}

// Instantiates a template and overwrites the position and rotation it came with, so the shape sits
// exactly on its parent. A missing template is reported and gives null; callers store that null,
// and Fan or Rect then return null as well, which is how the builders notice the failure.
engine::GameObject* PointerBase::Place(const char* path, engine::Transform* parent) {
    engine::GameObject* go = engine::Resources::Instantiate(path, parent);
    if (!go) {
        core::ReportFault("PointerBase.CreatePointer", "skill " + SkillId + ": no template " + path);
        return nullptr;
    }
    go->transform().SetLocalPosition(Vec3(0.0f));
    go->transform().SetLocalRotation(engine::kQuatIdentity);
    return go;
}

// The gate for code that uses Hero() and _rotateRoot without a null test. The shape may be in
// either of two places: Pointer_Appoint fills _circle and the other kinds fill _smallPointer. The
// frame is not tested by itself, being a child of the root.
bool PointerBase::IsUsable() const {
    return _made && _ctrl.Get() && _pointerRoot.Get() && (_smallPointer.Get() || _circle.Get());
}

float PointerBase::PressTime() const {
    characters::PlayerCtrl* hero = Hero();
    return hero ? hero->PressTime : 0.0f;
}

// Zero means the press starts without a lead, and ShowLine and ShowCircle take it as the sign to
// draw the base size. It is also the answer when there is no hero.
float PointerBase::InitPressTime() const {
    characters::PlayerCtrl* hero = Hero();
    return hero ? hero->InitPressTime : 0.0f;
}

// Null when the hero or its body is missing; callers then leave out turning the model and still
// steer the frame where they can.
engine::Transform* PointerBase::Model() const {
    characters::PlayerCtrl* hero = Hero();
    engine::GameObject* body = hero ? hero->characterAni.Get() : nullptr;
    return body ? &body->transform() : nullptr;
}

// Looks the component up on the current shape at each call. Null means there is no shape or that
// it is of another kind, such as a rectangle or the line group.
hud::MeshFan* PointerBase::Fan() const {
    engine::GameObject* shape = _smallPointer.Get();
    return shape ? shape->GetComponent<hud::MeshFan>() : nullptr;
}

hud::RectMesh* PointerBase::Rect() const {
    engine::GameObject* shape = _smallPointer.Get();
    return shape ? shape->GetComponent<hud::RectMesh>() : nullptr;
}

void PointerBase::SetShapeScale(float s) {
    if (engine::GameObject* shape = _smallPointer.Get()) shape->transform().SetLocalScale(Vec3(s));
}

// Cancels the hero's scale so that lengths in the skill data stay world lengths: a hero at scale 2
// gives the root 0.5, and the product is 1. Only x is read, so the hero is taken to be scaled
// evenly. A zero or negative scale leaves the root as it is, which also avoids dividing by zero.
void PointerBase::SetRootScaleForHero() {
    characters::PlayerCtrl* hero = Hero();
    engine::GameObject* root = _pointerRoot.Get();
    if (!hero || !root) return;
    const float s = hero->transform().lossyScale().x;
    if (s > 0.0f) root->transform().SetLocalScale(Vec3(1.0f / s));
}

// With build false only the fields change, and the visible mesh stays as it was until a later
// Build.
void PointerBase::FullCircle(float r, bool build) {
    hud::MeshFan* fan = Fan();
    if (!fan) return;
    fan->radius = r;
    fan->angleDegree = 360.0f;
    fan->segments = kCircleSegments;
    SetShapeScale(1.0f);
    if (build) fan->Build();
}

// Marks the press as begun; it draws nothing itself. Subclasses call it first and go on only if
// _show is set. UsingSkill stays raised on the hero until Hide lowers it.
void PointerBase::Show() {
    if (!IsUsable()) return;
    _show = true;
    Hero()->UsingSkill = true;
    _pointerState = PointerState::Start;
}

void PointerBase::Hide() {
    if (!IsUsable()) return;
    _isAuto = false;
    _show = false;
    characters::PlayerCtrl* hero = Hero();
    hero->UsingSkill = false;
    _pointerRoot->SetActive(false);
    _pointerState = PointerState::End;
    // Takes back the skill value 6 that OnUpdate may have set, so the attack pose ends with the
    // indicator and the next press can trigger it again.
    if (engine::GameObject* body = hero->characterAni.Get())
        if (auto* animator = body->GetComponent<engine::Animator>())
            animator->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 0);
}

// Stick input before Show or after Hide is dropped, so it cannot turn the hero's model.
void PointerBase::OnMove(Vec2 direct) {
    if (!_show || !IsUsable()) return;
    _pointerState = PointerState::Moving;
    MoveLogic(direct);
}

void PointerBase::MoveLogic(Vec2 direction) {
    // Both turns are about the vertical, so they add up: stick right (90 degrees) with the camera
    // at 90 degrees faces the model to 180. It is stored even for a centred stick, where it equals
    // the camera's yaw alone, so users of _stickTurn must test the stick themselves.
    _stickTurn = YawOf(direction.x, direction.y) * CameraYaw();
    engine::Transform* model = Model();
    // A centred stick has no direction, so the model keeps the facing it has.
    if (!model || (direction.x == 0.0f && direction.y == 0.0f)) return;
    model->SetRotation(_stickTurn);
}

void PointerBase::OnUpdate() {
    if (!_show || !IsUsable()) return;
    characters::PlayerCtrl* hero = Hero();
    hero->PressTime += engine::Time::deltaTime();
    // True from kPoseLead before the reload time is over, counted from InitPressTime, so that the
    // pose starts ahead of the end of the reload.
    if (hero->PressTime - hero->InitPressTime - kReload > -kPoseLead) {
        engine::GameObject* body = hero->characterAni.Get();
        auto* animator = body ? body->GetComponent<engine::Animator>() : nullptr;
        // The value 6 doubles as a memory that the pose has begun: the trigger is fired once and
        // not again on each following frame.
        if (animator && animator->GetInteger(characters::CharacterBaseCtrl::Integer_skill) != 6) {
            animator->SetTrigger(characters::CharacterBaseCtrl::Trigger_attack);
            animator->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 6);
        }
    }
    if (hero->PressTime > kMaxPress) hero->PressTime = kMaxPress;
}

// Starts the frame in the direction the model already faces, before any stick input. The forward
// is flattened so a leaning model does not tilt the shape, and a model facing straight up or down
// leaves the frame's turn alone. It also resets the shape's scale, including one set just before
// it in Show.
void PointerBase::InitShow() {
    engine::GameObject* frame = _rotateRoot.Get();
    engine::Transform* model = Model();
    if (frame && model) {
        const Vec3 forward = Flat(model->forward());
        if (!IsZero(forward)) frame->transform().SetRotation(engine::LookRotation(forward));
    }
    SetShapeScale(1.0f);
}

// Shared by the straight kinds of Pointer_Fly and Pointer_Special. A template without a RectMesh
// counts as a failure, and CreatePointer then destroys the object kept in _smallPointer.
void PointerBase::BuildLine() {
    engine::GameObject* shape = Place(kDynamicRect, &_rotateRoot->transform());
    _smallPointer = shape;
    hud::RectMesh* rect = Rect();
    _made = rect != nullptr;
    if (!rect) return;
    rect->Length = _skillDt.Distance;
    rect->Width = _skillDt.PointerWidth;
    SetShapeScale(1.0f);
    rect->Build();
}

void PointerBase::ShowLine() {
    const float init = InitPressTime();
    if (init != 0.0f) {
        UpdateRectMesh(init);
        return;
    }
    // The last press may have left the rectangle grown, so base length, width and scale are all
    // written again before the rebuild.
    hud::RectMesh* rect = Rect();
    if (!rect) return;
    rect->Length = _skillDt.Distance;
    rect->Width = _skillDt.PointerWidth;
    SetShapeScale(1.0f);
    rect->Build();
}

// The circle counterpart of ShowLine: a press with a lead starts at its grown size, otherwise the
// full circle is restored at Distance.
void PointerBase::ShowCircle() {
    const float init = InitPressTime();
    if (init != 0.0f)
        UpdateSectorMesh(init, true);
    else
        FullCircle(_skillDt.Distance, true);
}

// Grows the rectangle by the level-ups the skill has. Length and width are worked out from the
// skill data and not from their present values, so calling this every frame does not compound
// them. At pressTime 2 with Distance 5 the length is 1.4 * 5 = 7.
void PointerBase::UpdateRectMesh(float pressTime) {
    hud::RectMesh* rect = Rect();
    if (!rect) return;
    const bool size = Has(SkillLvlUp::Size), size2 = Has(SkillLvlUp::Size2),
               distance = Has(SkillLvlUp::Distance);
    if (distance) rect->Length = (1.0f + 0.2f * pressTime) * _skillDt.Distance;
    if (size || size2) {
        const data::AreaRune* area = _skillDt.AreaAction();
        // Skills that are not area skills grow in width, by 1.6 at pressTime 2. An area around the
        // hero keeps its width and scales as a whole, and other areas keep both.
        if (_skillDt.SkillType() != data::RuneSkillType::Area) {
            rect->Width = (1.0f + 0.3f * pressTime) * _skillDt.PointerWidth;
        } else if (area && area->AreaType == static_cast<int>(data::AreaType::SelfArea)) {
            rect->Width = _skillDt.PointerWidth;
            // Size wins when both size level-ups are present: at pressTime 2 it gives 1.2, while
            // Size2 alone gives 1.4.
            SetShapeScale(size ? 1.0f + 0.1f * pressTime : 1.0f + 0.2f * pressTime);
        }
    }
    if (distance || size || size2) rect->Build();
}

void PointerBase::UpdateSectorMesh(float pressTime, bool changeAngle) {
    hud::MeshFan* fan = Fan();
    if (!fan) return;
    const bool distance = Has(SkillLvlUp::Distance);
    const bool angle = changeAngle && Has(SkillLvlUp::ActionCount);
    if (distance) fan->radius = (1.0f + 0.2f * pressTime) * _skillDt.Distance;
    if (angle) fan->angleDegree += 25.0f * pressTime;
    if (distance || angle) fan->Build();
}

void PointerBase::UpdateLogic() {
    if (!IsUsable()) return;
    engine::GameObject* shape = _smallPointer.Get();
    // Pointer_Appoint ends here, as its circle is not in _smallPointer and so is never tinted.
    if (!shape) return;
    const float t = Hero()->TrullyPressTime() / characters::PlayerCtrl::MaxPressTime;
    // Blends from pale grey to yellow over the press. The ends are in 0..255 and are divided down
    // afterwards: halfway, red is 231 and becomes about 0.906.
    engine::Color c =
        engine::Color::Lerp(engine::Color(207.0f, 206.0f, 220.0f), engine::Color(255.0f, 227.0f, 0.0f), t);
    c = engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 0.59f);
    // Searches the children too, because the line group has no mesh of its own and its lines hang
    // below it.
    for (hud::DrawMeshBase* mesh : shape->GetComponentsInChildren<hud::DrawMeshBase>(true)) mesh->SetColor(c);
}

// Turns the frame and the model toward the target in one step. Height is dropped so a target above
// or below does not tilt the shape, and a target directly over or under the hero changes nothing.
void PointerBase::AutoAimDirect(engine::Transform* targetT) {
    characters::PlayerCtrl* hero = Hero();
    if (!targetT || !hero || !IsUsable()) return;
    const Vec3 dir = Flat(targetT->position() - hero->transform().position());
    if (IsZero(dir)) return;
    const Quat q = engine::LookRotation(dir);
    _rotateRoot->transform().SetRotation(q);
    if (engine::Transform* model = Model()) model->SetRotation(q);
}

void PointerBase::AutoAimTargetPos(engine::Transform* targetT) {
    characters::PlayerCtrl* hero = Hero();
    if (!targetT || !hero || !IsUsable()) return;
    const Vec3 from = hero->transform().position();
    Vec3 offset = Flat(targetT->position() - from);
    const float len = glm::length(offset);
    // Pulls a target beyond reach back along the same line: with Distance 5 and a target 8 away
    // the offset is multiplied by 0.625. A nearer target keeps its true offset.
    if (len > _skillDt.Distance && len > 0.0f) offset *= _skillDt.Distance / len;
    Vec3 aim = from + offset;
    // A world height that replaces the hero's own, so the shape lies at the same level wherever
    // the hero stands.
    aim.y = kAimHeight;
    const Vec3 dir = Flat(aim - from);
    if (engine::Transform* model = Model(); model && !IsZero(dir))
        model->SetRotation(engine::LookRotation(dir));
    // Only the position moves; the frame keeps its turn. This happens even when the target is at
    // the hero's spot and the model has nothing to face.
    _rotateRoot->transform().SetPosition(aim);
}

// ---- Pointer_Fly

int Pointer_Fly::FlyPath() const {
    return _flyAction ? _flyAction->Type : 0;
}

void Pointer_Fly::CreateShape() {
    _flyAction = _skillDt.FlyAction();
    switch (static_cast<FlyType>(FlyPath())) {
        case FlyType::Line:
        case FlyType::Curve:
            BuildLine();
            break;
        case FlyType::Follow:
        case FlyType::Around:
            BuildAround();
            break;
        case FlyType::Multiple:
            BuildMultiple();
            break;
        default:
            break;
    }
}

void Pointer_Fly::BuildAround() {
    _smallPointer = Place(kDynamicSector, &_rotateRoot->transform());
    hud::MeshFan* fan = Fan();
    _made = fan != nullptr;
    if (!fan) return;
    // A fixed radius, not taken from the skill. UpdateLogic grows the Around circle from the same
    // 2.0, so the two have to be changed together.
    fan->radius = 2.0f;
    fan->angleDegree = 360.0f;
    fan->segments = kCircleSegments;
    fan->Build();
}

void Pointer_Fly::BuildMultiple() {
    _smallPointer = Place(kDynamicSector, &_rotateRoot->transform());
    hud::MeshFan* fan = Fan();
    _made = fan != nullptr;
    if (!fan) return;
    fan->radius = _skillDt.Distance;
    // Each ball adds 25 degrees, so three balls open the fan to 75. The value is kept apart
    // because growth overwrites angleDegree, and Show and UpdateSectorMesh need the ungrown angle.
    _defaulAngleDegree = static_cast<float>(_flyAction->Count) * 25.0f;
    fan->angleDegree = _defaulAngleDegree;
    SetShapeScale(1.0f);
    fan->Build();
}

void Pointer_Fly::Show() {
    PointerBase::Show();
    if (!_show) return;
    switch (static_cast<FlyType>(FlyPath())) {
        case FlyType::Line:
        case FlyType::Curve:
            ShowLine();
            InitShow();
            break;
        case FlyType::Multiple:
            if (hud::MeshFan* fan = Fan()) {
                // Back to the base fan first, since the last press may have widened it; any lead
                // is then applied on top.
                fan->radius = _skillDt.Distance;
                fan->angleDegree = _defaulAngleDegree;
                SetShapeScale(1.0f);
                fan->Build();
            }
            if (InitPressTime() > 0.0f) UpdateSectorMesh(InitPressTime(), true);
            break;
        case FlyType::Around:
            ShowCircle();
            break;
        // Follow comes here, so its circle stays the one BuildAround made.
        default:
            break;
    }
}

// The base call must come first, as it computes _stickTurn. That turn already includes the camera,
// so it is written as a world rotation, and the frame follows the stick at once with no easing.
void Pointer_Fly::MoveLogic(Vec2 direction) {
    PointerBase::MoveLogic(direction);
    // Without this test a centred stick would swing the frame to the camera's yaw.
    if (direction.x == 0.0f && direction.y == 0.0f) return;
    _rotateRoot->transform().SetRotation(_stickTurn);
}

void Pointer_Fly::UpdateSectorMesh(float pressTime, bool changeAngle) {
    hud::MeshFan* fan = Fan();
    if (!fan) return;
    const bool distance = Has(SkillLvlUp::Distance);
    const bool angle = changeAngle && Has(SkillLvlUp::ActionCount);
    if (distance) fan->radius = (1.0f + 0.2f * pressTime) * _skillDt.Distance;
    // Starts from the stored angle, so repeated calls do not add up: three balls at pressTime 2
    // give 75 + 50 = 125 degrees. Past 4 the fan keeps the last angle it was given.
    if (angle && pressTime <= 4.0f) fan->angleDegree = _defaulAngleDegree + 25.0f * pressTime;
    if (distance || angle) fan->Build();
}

void Pointer_Fly::UpdateLogic() {
    PointerBase::UpdateLogic();
    if (!IsUsable()) return;
    // Repeated on every update while shown, so the shape keeps its world size if the hero's scale
    // changes during the press.
    if (_show) SetRootScaleForHero();
    const float t = Hero()->TrullyPressTime();
    switch (static_cast<FlyType>(FlyPath())) {
        case FlyType::Multiple:
            UpdateSectorMesh(t, true);
            break;
        case FlyType::Around:
            if (hud::MeshFan* fan = Fan(); fan && Has(SkillLvlUp::Distance)) {
                // At t = 2 the radius is 1.4 * 2 = 2.8. Without the Distance level-up the circle
                // is left alone.
                fan->radius = (1.0f + 0.2f * t) * 2.0f;
                fan->Build();
            }
            break;
        case FlyType::Line:
        case FlyType::Curve:
            UpdateRectMesh(t);
            break;
        default:
            break;
    }
}

void Pointer_Fly::AutoAim(engine::Transform* target) {
    switch (static_cast<FlyType>(FlyPath())) {
        case FlyType::Line:
        case FlyType::Curve:
        case FlyType::Multiple:
            AutoAimDirect(target);
            break;
        // Circles around the hero have no heading to aim.
        default:
            break;
    }
}

// ---- Pointer_Area

int Pointer_Area::Shape() const {
    return _areaAction ? _areaAction->Type : 0;
}

// Tells whether the shape travels with the stick. This depends on AreaType, not on the shape, so a
// circle and a square can both be moved.
bool Pointer_Area::IsTargetArea() const {
    return _areaAction && _areaAction->AreaType == static_cast<int>(data::AreaType::TargetArea);
}

void Pointer_Area::CreateShape() {
    using data::AreaActionType;
    _areaAction = _skillDt.AreaAction();
    _areaPerf = _skillDt.AreaPerformance();
    engine::Transform* frame = &_rotateRoot->transform();
    switch (static_cast<AreaActionType>(Shape())) {
        case AreaActionType::Circle:
            _smallPointer = Place(kDynamicSector, frame);
            _made = Fan() != nullptr;
            FullCircle(_skillDt.Distance, true);
            break;
        case AreaActionType::Triangle:
        case AreaActionType::Square:
            _smallPointer =
                Place(Shape() == static_cast<int>(AreaActionType::Triangle) ? kTriangle : kSquare, frame);
            // These templates are used as they come, with no mesh component to look for, so having
            // the object is enough.
            _made = _smallPointer.Get() != nullptr;
            // Speed serves as the size here: the templates are scaled by half of it, so Speed 4
            // gives scale 2.
            SetShapeScale(_skillDt.Speed * 0.5f);
            break;
        case AreaActionType::Sector:
            _smallPointer = Place(kDynamicSector, frame);
            // Without a MeshFan, _made keeps the false set by CreatePointer, and the creation is
            // reported there.
            if (hud::MeshFan* fan = Fan()) {
                _made = true;
                fan->radius = _skillDt.Speed;
                fan->angleDegree = 90.0f;
                SetShapeScale(1.0f);
                fan->Build();
            }
            break;
        case AreaActionType::Rectangle:
            _smallPointer = Place(kDynamicRect, frame);
            if (hud::RectMesh* rect = Rect()) {
                _made = true;
                rect->Length = _skillDt.Speed;
                rect->Width = 0.6f;
                SetShapeScale(1.0f);
            }
            break;
        default:
            break;
    }
}

void Pointer_Area::Show() {
    using data::AreaActionType;
    PointerBase::Show();
    if (!_show) return;
    switch (static_cast<AreaActionType>(Shape())) {
        case AreaActionType::Triangle:
        case AreaActionType::Square:
            if (engine::Transform* model = Model()) {
                const Vec3 forward = Flat(model->forward());
                if (!IsZero(forward))
                    _rotateRoot->transform().SetLocalRotation(engine::LookRotation(forward));
            }
            // The last press may have moved the frame away, through the stick or AutoAimTargetPos,
            // so it is brought back to the hero.
            _rotateRoot->transform().SetLocalPosition(Vec3(0.0f));
            break;
        case AreaActionType::Sector:
        case AreaActionType::Rectangle:
            InitShow();
            break;
        default:
            break;
    }
}

void Pointer_Area::MoveLogic(Vec2 direction) {
    PointerBase::MoveLogic(direction);
    engine::Transform& frame = _rotateRoot->transform();
    // A circle looks the same at any turn, so only the other shapes are rotated.
    if (Shape() != static_cast<int>(data::AreaActionType::Circle)) {
        const Quat to = YawOf(direction.x, direction.y);
        // Covers 0.3 of the remaining angle per move: toward 90 degrees from 0 the frame goes to
        // 27, then 45.9. The stick yaw is used without the camera because this is a local rotation
        // under the root.
        frame.SetLocalRotation(glm::slerp(frame.localRotation(), to, kFrameTurn));
    }
    if (IsTargetArea()) {
        // A full push reaches exactly Distance. Nothing limits the result here, so it stays within
        // reach only while the stick vector is no longer than 1.
        const Vec3 to(direction.x * _skillDt.Distance, 0.0f, direction.y * _skillDt.Distance);
        // With the stick at (0.5, 0) and Distance 6 the goal is x = 3; a frame starting at 0 gets
        // to 2.7 on the first move and 2.97 on the second.
        frame.SetLocalPosition(glm::mix(frame.localPosition(), to, kFrameFollow));
    }
}

void Pointer_Area::UpdateLogic() {
    using data::AreaActionType;
    PointerBase::UpdateLogic();
    if (!IsUsable()) return;
    if (_show) SetRootScaleForHero();
    const float t = Hero()->TrullyPressTime();
    switch (static_cast<AreaActionType>(Shape())) {
        case AreaActionType::Circle:
        case AreaActionType::Sector:
            PointerBase::UpdateSectorMesh(t, true);
            break;
        case AreaActionType::Rectangle:
            UpdateRectMesh(t);
            break;
        default:
            break;
    }
}

void Pointer_Area::AutoAim(engine::Transform* target) {
    using data::AreaActionType;
    // Shapes that start at the hero are turned toward the target, while triangles and squares are
    // placed on it. A circle is left where it is.
    switch (static_cast<AreaActionType>(Shape())) {
        case AreaActionType::Sector:
        case AreaActionType::Rectangle:
            AutoAimDirect(target);
            break;
        case AreaActionType::Triangle:
        case AreaActionType::Square:
            AutoAimTargetPos(target);
            break;
        default:
            break;
    }
}

// ---- Pointer_Special

PointerBase::PointerType Pointer_Special::Type() const {
    return static_cast<PointerType>(_areaAction ? _areaAction->PointerType : 0);
}

// These types grow for a size level-up by scaling the whole shape instead of widening it.
bool Pointer_Special::SizeByScale() const {
    return Type() == PointerType::Sector || Type() == PointerType::SelfCircle;
}

void Pointer_Special::CreateShape() {
    _areaAction = _skillDt.SpecialAction();
    engine::Transform* frame = &_rotateRoot->transform();
    // Sets the fan's fields without a Build, leaving the drawing to Show and the updates.
    auto sector = [&](float r, float angle) {
        _smallPointer = Place(kDynamicSector, frame);
        hud::MeshFan* fan = Fan();
        _made = fan != nullptr;
        if (!fan) return;
        fan->radius = r;
        fan->angleDegree = angle;
        SetShapeScale(1.0f);
    };
    switch (Type()) {
        case PointerType::Arrow:
        case PointerType::Direct:
        case PointerType::FixedArrow:
            BuildLine();
            break;
        case PointerType::TargetCircle:
        case PointerType::SelfCircle:
            _smallPointer = Place(kDynamicSector, frame);
            _made = Fan() != nullptr;
            FullCircle(_skillDt.Distance, false);
            break;
        case PointerType::Sector:
            sector(_skillDt.Speed, 45.0f);
            break;
        case PointerType::MutiArrow_Angle_15:
        case PointerType::MutiArrow_Angle_8:
            // The angle in the type's name is for one side, so the fan opens to twice that: 30 or
            // 16 degrees. ShowDynamicSector doubles its argument in the same way, and the two must
            // agree.
            _defaulAngleDegree = Type() == PointerType::MutiArrow_Angle_15 ? 2.0f * 15.0f : 2.0f * 8.0f;
            sector(_skillDt.Distance, _defaulAngleDegree);
            break;
        case PointerType::MutiArrow_Angle_45:
            BuildGroup();
            break;
        default:  // FixedSquare has no shape; other values are no pointer type
            break;
    }
}

// Builds a fan of separate rectangles under one parent, so that they can be turned and scaled
// together. It counts as made only if every line could be created.
void Pointer_Special::BuildGroup() {
    engine::GameObject* group = engine::GameObject::Create("Group", &_rotateRoot->transform());
    group->transform().SetLocalPosition(Vec3(0.0f));
    group->transform().SetLocalRotation(engine::kQuatIdentity);
    // Stored before the lines exist so that, if one fails, CreatePointer finds the group and
    // destroys it with the lines already placed.
    _smallPointer = group;
    _lines.clear();
    const int m = _areaAction->Mutiple;
    bool complete = true;
    for (int i = 0; i < m; ++i) {
        engine::GameObject* line = Place(kDynamicRect, &group->transform());
        hud::RectMesh* rect = line ? line->GetComponent<hud::RectMesh>() : nullptr;
        if (!rect) {
            complete = false;
            break;
        }
        // Lines stand 45 degrees apart, and the integer division puts the middle one straight
        // ahead: three lines give -45, 0 and 45. An even count has one more on the negative side:
        // four give -90, -45, 0 and 45.
        line->transform().SetLocalRotation(
            engine::QuatFromEuler(Vec3(0.0f, static_cast<float>(i - m / 2) * 45.0f, 0.0f)));
        rect->Length = _skillDt.Distance;
        rect->Width = _skillDt.PointerWidth;
        rect->Build();
        _lines.emplace_back(line);
    }
    group->transform().SetLocalScale(Vec3(1.0f));
    _made = complete;
}

// The argument is half the opening, so 15 draws 30 degrees. With a lead the opening is left as it
// is and only the growth from level-ups is applied.
void Pointer_Special::ShowDynamicSector(float angle) {
    const float init = InitPressTime();
    if (init != 0.0f) {
        UpdateSectorMesh(init, false);
    } else if (hud::MeshFan* fan = Fan()) {
        fan->radius = _skillDt.Distance;
        fan->angleDegree = 2.0f * angle;
        SetShapeScale(1.0f);
        fan->Build();
    }
    InitShow();
}

void Pointer_Special::Show() {
    PointerBase::Show();
    if (!_show) return;
    switch (Type()) {
        case PointerType::Arrow:
        case PointerType::Direct:
        case PointerType::FixedArrow:
            ShowLine();
            InitShow();
            break;
        case PointerType::TargetCircle:
            // Here Speed is the size of the circle, while Distance is how far MoveLogic may carry
            // it from the hero.
            FullCircle(_skillDt.Speed, true);
            break;
        case PointerType::SelfCircle:
            ShowCircle();
            break;
        case PointerType::Sector:
            ShowDynamicSector(45.0f);
            break;
        case PointerType::MutiArrow_Angle_15:
            ShowDynamicSector(15.0f);
            break;
        case PointerType::MutiArrow_Angle_8:
            ShowDynamicSector(8.0f);
            break;
        case PointerType::MutiArrow_Angle_45:
            if (InitPressTime() != 0.0f) {
                UpdateMutipleLine(InitPressTime());
            } else {
                for (const engine::Ref<engine::GameObject>& line : _lines)
                    if (auto* rect = line ? line->GetComponent<hud::RectMesh>() : nullptr) {
                        rect->Length = _skillDt.Distance;
                        rect->Width = _skillDt.PointerWidth;
                        rect->Build();
                    }
                // UpdateMutipleLine puts size growth on the group and not on the lines, so
                // restoring the lines alone would leave the last press's scale in place.
                _smallPointer->transform().SetLocalScale(Vec3(1.0f));
            }
            break;
        default:
            break;
    }
}

void Pointer_Special::MoveLogic(Vec2 direction) {
    PointerBase::MoveLogic(direction);
    engine::Transform& frame = _rotateRoot->transform();
    switch (Type()) {
        case PointerType::TargetCircle:
        case PointerType::Arrow:
        case PointerType::MutiArrow_Angle_15:
        case PointerType::MutiArrow_Angle_8:
        case PointerType::Direct:
        case PointerType::Sector:
        case PointerType::MutiArrow_Angle_45: {
            const Quat to = YawOf(direction.x, direction.y);
            frame.SetLocalRotation(glm::slerp(frame.localRotation(), to, kFrameTurn));
            break;
        }
        // FixedArrow keeps the heading InitShow gave it, although the base call still turns the
        // model. SelfCircle has no visible heading.
        default:
            break;
    }
    // Only this type also leaves the hero; the others turn around the hero's position.
    if (Type() == PointerType::TargetCircle) {
        const Vec3 to(direction.x * _skillDt.Distance, 0.0f, direction.y * _skillDt.Distance);
        frame.SetLocalPosition(glm::mix(frame.localPosition(), to, kFrameFollow));
    }
}

void Pointer_Special::UpdateRectMesh(float pressTime) {
    hud::RectMesh* rect = Rect();
    if (!rect) return;
    const bool size = Has(SkillLvlUp::Size), size2 = Has(SkillLvlUp::Size2),
               distance = Has(SkillLvlUp::Distance);
    if (distance) rect->Length = (1.0f + 0.2f * pressTime) * _skillDt.Distance;
    if (size || size2) {
        if (SizeByScale()) {
            rect->Width = _skillDt.PointerWidth;
            SetShapeScale(size ? 1.0f + 0.1f * pressTime : 1.0f + 0.2f * pressTime);
        } else {
            rect->Width = (1.0f + 0.3f * pressTime) * _skillDt.PointerWidth;
        }
    }
    if (distance || size || size2) rect->Build();
}

void Pointer_Special::UpdateSectorMesh(float pressTime, bool changeAngle) {
    hud::MeshFan* fan = Fan();
    if (!fan) return;
    const bool size = Has(SkillLvlUp::Size), size2 = Has(SkillLvlUp::Size2),
               distance = Has(SkillLvlUp::Distance);
    const bool angle = changeAngle && Has(SkillLvlUp::PerfCount);
    if (distance) fan->radius = (1.0f + 0.2f * pressTime) * _skillDt.Distance;
    // Scale and radius multiply when both kinds of level-up are present: at pressTime 2, Size
    // gives 1.2 and Distance 1.4, so the shape reaches 1.68 times Distance.
    if ((size || size2) && SizeByScale())
        SetShapeScale(size ? 1.0f + 0.1f * pressTime : 1.0f + 0.2f * pressTime);
    // Counted from the stored angle, so it does not build up over frames: 16 degrees becomes 32 at
    // pressTime 2 and 48 at 4, after which it stops widening.
    if (angle && pressTime <= 4.0f) fan->angleDegree = _defaulAngleDegree + 8.0f * pressTime;
    if (distance || angle) fan->Build();
}

// Applies the length growth to each line and the size growth to their shared parent. Lines whose
// object or mesh is gone are skipped.
void Pointer_Special::UpdateMutipleLine(float pressTime) {
    const bool size = Has(SkillLvlUp::Size), size2 = Has(SkillLvlUp::Size2),
               distance = Has(SkillLvlUp::Distance);
    const bool byScale = SizeByScale() || Type() == PointerType::MutiArrow_Angle_45;
    engine::GameObject* group = _smallPointer.Get();
    for (const engine::Ref<engine::GameObject>& line : _lines) {
        hud::RectMesh* rect = line ? line->GetComponent<hud::RectMesh>() : nullptr;
        if (!rect) continue;
        if (distance) rect->Length = (1.0f + 0.2f * pressTime) * _skillDt.Distance;
        if ((size || size2) && byScale) {
            // The width stays at its base because the group's scale already thickens the lines;
            // growing both would count the level-up twice.
            rect->Width = _skillDt.PointerWidth;
            // The same absolute value is written for each line, so the scale does not depend on
            // how many lines there are.
            if (group)
                group->transform().SetLocalScale(
                    Vec3(size ? 1.0f + 0.1f * pressTime : 1.0f + 0.2f * pressTime));
        }
        if (distance || size || size2) rect->Build();
    }
}

void Pointer_Special::UpdateLogic() {
    PointerBase::UpdateLogic();
    if (!IsUsable()) return;
    if (_show) SetRootScaleForHero();
    const float t = Hero()->TrullyPressTime();
    switch (Type()) {
        case PointerType::Arrow:
        case PointerType::Direct:
            UpdateRectMesh(t);
            break;
        case PointerType::TargetCircle:
        case PointerType::SelfCircle:
        case PointerType::Sector:
        case PointerType::MutiArrow_Angle_15:
            // The angle is not allowed to change for these types: they grow by radius or scale
            // only.
            UpdateSectorMesh(t, false);
            break;
        case PointerType::MutiArrow_Angle_8:
            // Only this type widens its fan with the press, through the PerfCount level-up.
            UpdateSectorMesh(t, true);
            break;
        case PointerType::MutiArrow_Angle_45:
            UpdateMutipleLine(t);
            break;
        // FixedArrow is not regrown during the press; it keeps the size Show gave it.
        default:
            break;
    }
}

void Pointer_Special::AutoAim(engine::Transform* target) {
    switch (Type()) {
        case PointerType::Arrow:
        case PointerType::Sector:
        case PointerType::Direct:
        case PointerType::MutiArrow_Angle_15:
        case PointerType::MutiArrow_Angle_8:
        case PointerType::MutiArrow_Angle_45:
            AutoAimDirect(target);
            break;
        case PointerType::TargetCircle:
            AutoAimTargetPos(target);
            break;
        // SelfCircle stays around the hero, and FixedArrow keeps its heading whatever the target
        // is.
        default:
            break;
    }
}

// ---- Pointer_Appoint

void Pointer_Appoint::CreateShape() {
    _action = _skillDt.AppointActionData();
    if (_action && _action->Type == static_cast<int>(data::AppointType::OneTarget)) BuildOneTarget();
}

void Pointer_Appoint::BuildOneTarget() {
    // Parented to the root and not to the frame, so turning or moving the frame would not affect
    // it.
    engine::GameObject* circle = engine::Resources::Instantiate(kCircle, &_pointerRoot->transform());
    if (!circle) {
        core::ReportFault("PointerBase.CreatePointer", "skill " + SkillId + ": no template " + kCircle);
        return;
    }
    circle->SetActive(true);
    // The template's size is matched to the reach by a fixed factor: Distance 5 gives a scale of
    // 1.96.
    circle->transform().SetLocalScale(Vec3(_skillDt.Distance * kCircleSpriteScale));
    circle->transform().SetLocalPosition(Vec3(0.0f));
    // A quarter turn about x lays the upright template flat on the ground.
    circle->transform().SetLocalRotation(engine::QuatFromEuler(Vec3(90.0f, 0.0f, 0.0f)));
    // Kept in _circle, which IsUsable accepts in place of _smallPointer; the mesh helpers look
    // only at _smallPointer and so pass it by.
    _circle = circle;
    _made = true;
}

}  // namespace skills
