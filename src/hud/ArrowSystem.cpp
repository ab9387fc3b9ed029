/*
 * Shows one of several arrow parts and moves the whole object so that the part's head lands on a
 * given point. BindControls fills the parts from the layout, SetPartActive chooses the current one
 * through nowIndex, and the rotating and placing methods act on that part. Rotation has to come
 * before SetPosition, because turning the image can move the head and the offset is measured from
 * where the head is at that moment. PlaceInLayer does both in that order.
 */
#include "hud/ArrowSystem.h"

#include <string>

#include "characters/PlayerCtrl.h"
#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace hud {

namespace {

engine::GameObject* ObjectOf(const engine::Ref<engine::Image>& image) {
    engine::Image* i = image.Get();
    return i ? &i->gameObject() : nullptr;
}

}  // namespace

void ArrowSystem::Awake() {
    // Without children each lookup would be reported as missing, so binding is then left to a
    // later EnsureBound.
    if (!IsBound() && transform().childCount() > 0) Rebind();
}

void ArrowSystem::EnsureBound() {
    if (!IsBound()) Rebind();
}

void ArrowSystem::BindControls(engine::ViewBinder& binder) {
    for (int i = 0; i < kPartCount; ++i) {
        // The parts use the same control names, so a path such as "Part_1/nameText" is needed; a
        // bare name would find the first match in the tree.
        const std::string part = "Part_" + std::to_string(i) + "/";
        ArrowPart& p = arrowPart_List[static_cast<size_t>(i)];
        binder.Bind(part + "rotateImage", p.rotateImage);
        binder.Bind(part + "rotateImage/arrowHeadObj", p.arrowHeadObj);
        binder.Bind(part + "nameText", p.nameText);
        if (engine::Text* name = p.nameText.Get()) name->SetSupportRichText(false);
        binder.Bind(part + "Head_Root_Obj", p.Head_Root_Obj);
        binder.Bind(part + "Head_Root_Obj/HeadIcon_Image", p.HeadIcon_Image);
        binder.Bind(part + "Circle_Image", p.Circle_Image);
    }
}

void ArrowSystem::SetEnable() {
    gameObject().SetActive(true);
}

void ArrowSystem::SetDisable() {
    gameObject().SetActive(false);
}

bool ArrowSystem::IsEnabled() const {
    return gameObject().activeSelf();
}

void ArrowSystem::SetPartActive(int index) {
    // An index out of range is stored as well: it hides these objects in all parts, and later
    // calls see that no part is current.
    nowIndex = index;
    for (int i = 0; i < kPartCount; ++i) {
        if (i == index) continue;
        const ArrowPart& p = arrowPart_List[static_cast<size_t>(i)];
        core::CommonFunction::SetObjActive(ObjectOf(p.rotateImage), false);
        core::CommonFunction::SetObjActive(ObjectOf(p.Circle_Image), false);
        core::CommonFunction::SetObjActive(p.Head_Root_Obj.Get(), false);
    }
    if (index < 0 || index >= kPartCount) return;
    const ArrowPart& p = arrowPart_List[static_cast<size_t>(index)];
    core::CommonFunction::SetObjActive(ObjectOf(p.rotateImage), true);
    core::CommonFunction::SetObjActive(ObjectOf(p.Circle_Image), true);
    core::CommonFunction::SetObjActive(p.Head_Root_Obj.Get(), true);
}

void ArrowSystem::SetRotateAngle(const engine::Vec3& angle) {
    if (nowIndex < 0 || nowIndex >= kPartCount) return;
    if (engine::GameObject* pointer = ObjectOf(arrowPart_List[static_cast<size_t>(nowIndex)].rotateImage))
        pointer->transform().SetEulerAngles(angle);
}

void ArrowSystem::SetPosition(const engine::Vec2& pos) {
    engine::GameObject* head = nowIndex >= 0 && nowIndex < kPartCount
                                   ? arrowPart_List[static_cast<size_t>(nowIndex)].arrowHeadObj.Get()
                                   : nullptr;
    const engine::Vec3 own = transform().position();
    // The offset leads from the head to the object's origin. With the origin at (100, 50) and the
    // head at (120, 50) it is (-20, 0), so a target of (300, 200) puts the origin at (280, 200)
    // and the head on the target.
    const engine::Vec3 offset = head ? own - head->transform().position() : engine::Vec3(0.0f);
    transform().SetPosition(engine::Vec3(pos.x + offset.x, pos.y + offset.y, 0.0f));
}

// Rotates and places using local transforms and the layer's matrices from the caller, without
// reading world positions. The layer must be the arrow's parent space and the two matrices
// inverses of each other. On false nothing has been changed.
bool ArrowSystem::PlaceInLayer(const engine::Vec3& angle, const engine::Vec2& pos,
                               const engine::Mat4& layerToWorld, const engine::Mat4& worldToLayer,
                               const engine::Quat& layerRotation) {
    if (nowIndex < 0 || nowIndex >= kPartCount) return false;
    const ArrowPart& p = arrowPart_List[static_cast<size_t>(nowIndex)];
    engine::GameObject* pointer = ObjectOf(p.rotateImage);
    engine::GameObject* head = p.arrowHeadObj.Get();
    if (!pointer || !head) return false;
    engine::Transform& arrow = transform();
    engine::Transform& rot = pointer->transform();
    engine::Transform& tip = head->transform();
    const engine::Transform* part = rot.parent();
    // The head's position is carried up one level at a time below, which holds only for the exact
    // chain arrow, part, image, head.
    if (!part || part->parent() != &arrow || tip.parent() != &rot) return false;
    // A point of a child's space in its parent's space.
    const auto up = [](const engine::Transform& t, const engine::Vec3& v) {
        return t.localPosition() + t.localRotation() * (t.localScale() * v);
    };
    const engine::Quat partWorld = layerRotation * arrow.localRotation() * part->localRotation();
    // Removes the parents' rotation from the wanted world rotation: with parents turned 30 degrees
    // about z and 90 asked for, the local turn is 60.
    rot.SetLocalRotation(glm::normalize(glm::inverse(partWorld) * engine::QuatFromEuler(angle)));
    // Reads the rotation just set, so the two steps cannot be swapped.
    const engine::Vec3 tipInLayer = up(arrow, up(*part, up(rot, tip.localPosition())));
    const engine::Vec3 offset = engine::Vec3(layerToWorld * engine::Vec4(arrow.localPosition(), 1.0f)) -
                                engine::Vec3(layerToWorld * engine::Vec4(tipInLayer, 1.0f));
    const engine::Vec3 target(pos.x + offset.x, pos.y + offset.y, 0.0f);
    arrow.SetLocalPosition(engine::Vec3(worldToLayer * engine::Vec4(target, 1.0f)));
    return true;
}

// Falls back to the object's own position without a head, as SetPosition does, so the two agree on
// which point is meant.
engine::Vec2 ArrowSystem::HeadPosition() const {
    engine::GameObject* head = nowIndex >= 0 && nowIndex < kPartCount
                                   ? arrowPart_List[static_cast<size_t>(nowIndex)].arrowHeadObj.Get()
                                   : nullptr;
    const engine::Vec3 p = head ? head->transform().position() : transform().position();
    return engine::Vec2(p.x, p.y);
}

// Gives only the z angle; 0 can also mean that there is no current part or image.
float ArrowSystem::RotateAngle() const {
    if (nowIndex < 0 || nowIndex >= kPartCount) return 0.0f;
    engine::GameObject* pointer = ObjectOf(arrowPart_List[static_cast<size_t>(nowIndex)].rotateImage);
    return pointer ? pointer->transform().eulerAngles().z : 0.0f;
}

}  // namespace hud
