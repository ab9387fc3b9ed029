/*
 * Eases the camera's size and position toward their targets each frame and layers shakes on top.
 * Awake publishes the static instance that the static methods work through, and Start sets the
 * opening size and followed point. LateUpdate shrinks the view first and starts to follow only
 * once it is small enough. Shakes move a separate node, whose local offset LateUpdate adds to the
 * final position, so they do not disturb the eased point.
 */
#include "hud/FollowTarget.h"

#include "battle/BattleProfile.h"
#include "core/timers/TimerSystem.h"
#include "data/tables/RuneTables.h"
#include "data/tables/SkillInfoTables.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace hud {

FollowTarget* FollowTarget::instance = nullptr;

namespace {

// The clamp keeps a share above 1 from overshooting the goal.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

struct ShakeValues {
    float delay = 0.0f, time = 0.0f, power = 0.0f;
};

// Works for both row types because their Fire and Hit fields share names. The cast fields differ,
// so Cast gets zeros here and each AtkShake overload fills them in itself.
template <class Row>
ShakeValues HitOrFire(const Row& row, SkillShakeType type) {
    switch (type) {
        case SkillShakeType::Fire:
            return {row.FireShakeDelay, row.FireShakeTime, row.FireShakePower};
        case SkillShakeType::Hit:
            return {row.HitShakeDelay, row.HitShakeTime, row.HitShakePower};
        default:
            return {};
    }
}

}  // namespace

void FollowTarget::Awake() {
    instance = this;
    _cam = GetComponent<engine::Camera>();
}

engine::Camera* FollowTarget::cam() const {
    return _cam.Get();
}

void FollowTarget::OnDestroy() {
    // A newer camera may already have taken over the pointer, and it must not be cleared by the
    // old one's end.
    if (instance == this) instance = nullptr;
}

void FollowTarget::ApplyFields(const engine::FieldReader& fields) {
    respawnMask = fields.Int("respawnMask", respawnMask);
    IsWindowShow = fields.Bool("IsWindowShow", IsWindowShow);
    distance = fields.Float("distance", distance);
    OrthographicSize = fields.Float("OrthographicSize", OrthographicSize);
    height = fields.Float("height", height);
    FollowLerpSpeed = fields.Float("FollowLerpSpeed", FollowLerpSpeed);
    InitPos = fields.Vector3("InitPos", InitPos);
    if (fields.Has("shake_T")) shake_T = fields.Object("shake_T");
}

void FollowTarget::Start() {
    StartCoroutine(IE_Start());
}

engine::Routine FollowTarget::IE_Start() {
    if (!_cam) _cam = GetComponent<engine::Camera>();
    engine::Camera* c = _cam.Get();
    if (IsWindowShow && c) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        // `a` is 1 on a 1080 by 1920 screen. On 1080 by 2400 it is 1.25, so the height share drops
        // to about 0.619 and the window stays near 883 by 1486 pixels. Wider screens shrink the
        // width share instead, which keeps the same shape.
        const float a = 0.5625f * h / w;
        float width = 0.818f, heightShare = 0.774f;
        if (a <= 1.0f)
            width = 0.818f * a;
        else
            heightShare = 0.774f / a;
        c->rect = engine::Rect((1.0f - width) / 2.0f, (1.0f - heightShare) / 2.0f, width, heightShare);
    }
    if (c) c->orthographicSize = kStartSize;
    curCameraSize = kStartSize;
    lerpTargetPos = InitPos;
    if (battle::BattleProfile::IsOpenGuide()) {
        // With the guide open the camera keeps up fully for 3 seconds, then the slow speed
        // replaces any value from the scene data.
        FollowLerpSpeed = 1.0f;
        co_await engine::WaitForSeconds(3.0f);
        FollowLerpSpeed = kSlowFollow;
    }
}

void FollowTarget::LateUpdate() {
    engine::Camera* c = _cam.Get();
    // The step is per frame, not per second: from 15 toward 10 the first frame gives 14.75, and
    // the 10.5 needed for following comes after about 45 frames. An OrthographicSize above 10.5
    // would keep the camera from ever following.
    curCameraSize = Lerp(curCameraSize, OrthographicSize, kSizeEase);
    if (c) c->orthographicSize = curCameraSize;
    const float size = c ? c->orthographicSize : curCameraSize;
    engine::GameObject* followed = target.Get();
    if (!followed || size > kFollowFromSize) return;

    lerpTargetPos = Lerp(lerpTargetPos, followed->transform().position(), FollowLerpSpeed);
    engine::Transform& self = transform();
    const float back = std::fabs(distance);
    const float up = std::fabs(height);
    // The yaw stays; the pitch follows from the height and distance.
    const engine::Quat yaw = engine::QuatFromEuler(engine::Vec3(0.0f, self.eulerAngles().y, 0.0f));
    // This first placement only serves to find the pitch. With distance 10 and height 5, LookAt
    // tilts the camera down by about 26.6 degrees.
    self.SetPosition(lerpTargetPos - (yaw * engine::Vec3(0.0f, 0.0f, 1.0f)) * back +
                     engine::Vec3(0.0f, up, 0.0f));
    self.LookAt(lerpTargetPos);
    // Placed again at exactly `distance` along the new view line, so in that example it ends about
    // 8.9 back and 4.5 up.
    engine::Vec3 placed = lerpTargetPos - self.forward() * back;
    // Added after the aim is set, so a shake shifts the picture without turning the camera.
    if (engine::GameObject* shake = shake_T.Get()) placed += shake->transform().localPosition();
    self.SetPosition(placed);
}

void FollowTarget::SetTarget(engine::Transform* node) {
    if (!instance) {
        engine::GameObject* go = engine::GameObject::Create("FollowTarget");
        auto* c = go->AddComponent<engine::Camera>();
        c->orthographic = true;
        // Adding the component has to run Awake at once, since the next line already uses the
        // instance it sets.
        go->AddComponent<FollowTarget>();
        instance->shake_T = engine::GameObject::Create("Shake", &go->transform());
    }
    instance->target = node ? &node->gameObject() : nullptr;
    if (battle::BattleProfile::GuideLevel() > 1) return;
    instance->FollowLerpSpeed = 1.0f;
    if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
        engine::Ref<FollowTarget> self(instance);
        timers->AddTimer(&instance->gameObject(), 2000, [self] {
            if (FollowTarget* camera = self.Get()) camera->FollowLerpSpeed = kSlowFollow;
        });
    }
}

engine::Transform* FollowTarget::Target() {
    if (!instance) return nullptr;
    engine::GameObject* go = instance->target.Get();
    return go ? &go->transform() : nullptr;
}

void FollowTarget::HideMask(bool shouldHide) {
    engine::Camera* c = _cam.Get();
    if (!c) return;
    // Only the respawnMask bits change; the other layers keep their state either way.
    if (shouldHide)
        c->cullingMask &= ~respawnMask;
    else
        c->cullingMask |= respawnMask;
}

void FollowTarget::ShakeCamera_BeAtk() {
    ShakeCamera(0.1f, 0.5f);
}

void FollowTarget::ShakeCamera(float power, float time) {
    if (shakeTweener.IsActive()) shakeTweener.Kill();
    engine::GameObject* node = shake_T.Get();
    if (!node) return;
    // A killed shake can leave the node off centre. Resetting it keeps leftover offsets from
    // adding up over repeated shakes.
    node->transform().SetLocalPosition(engine::Vec3(0.0f));
    shakeTweener = engine::Tweens::ShakePosition(node->transform(), time, power, 30, 45.0f, false, true);
}

void FollowTarget::AtkShake(int skillId, SkillShakeType type) {
    const data::RefSkillInfo* row = data::RefSkillInfoList::Instance().GetRefSkillInfoBySkillId(skillId);
    if (!row) return;
    ShakeValues v = HitOrFire(*row, type);
    // Replaces the zeros HitOrFire returned for Cast.
    if (type == SkillShakeType::Cast) v = {row->StartShakeDelay, row->StartShakeTime, row->StartShakePower};
    ShakeLater(v.delay, v.power, v.time);
}

void FollowTarget::AtkShake(const std::string& skillId, SkillShakeType type) {
    std::shared_ptr<data::RefRuneSkillData> row =
        data::RefRuneSkillDataList::Instance().GetDataByRuneSkillId(skillId);
    if (!row) return;
    ShakeValues v = HitOrFire(*row, type);
    if (type == SkillShakeType::Cast) v = {row->CastShakeDelay, row->CastShakeTime, row->CastShakePower};
    ShakeLater(v.delay, v.power, v.time);
}

void FollowTarget::ShakeLater(float delaySeconds, float power, float time) {
    // Also stops the all-zero values of an unhandled moment. Written as a negated test, it rejects
    // NaN as well.
    if (!(time > 0.0f && power > 0.0f) || !instance) return;
    if (!(delaySeconds > 0.0f)) {
        instance->ShakeCamera(power, time);
        return;
    }
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    engine::Ref<FollowTarget> camera(instance);
    // A delay of 0.25 becomes 250 ms. The callback holds a reference and checks it again when it
    // fires, as the camera may be gone by then.
    timers->AddTimer(&instance->gameObject(), static_cast<int>(delaySeconds * 1000.0f),
                     [camera, power, time] {
                         if (FollowTarget* c = camera.Get()) c->ShakeCamera(power, time);
                     });
}

}  // namespace hud
