/*
 * Pointer events, held axis buttons and focus changes all feed one small state machine, and
 * RunFrameSteps passes its result to the subscribers once a frame. _clickAxisFingerCount
 * arbitrates: a press steers the thumb only while the count is exactly 1, and held keys count as
 * one finger. Releases meet in ReleaseRoutine, which raises onTouchEnd or, after a forced reset,
 * swallows the event. Directions are computed from the thumb's clamped local position, so
 * TakeRadii must have run before input arrives.
 */
#include "hud/TOLV_JoyStick.h"
#include "battle/modes/GameModeManager.h"
#include "hud/PlayerButtonEventReg.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <glm/glm.hpp>

namespace hud {

namespace {

engine::Vec2 Lerp2(engine::Vec2 a, engine::Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// ---- set-up

void TOLV_JoyStick::ApplyFields(const engine::FieldReader& fields) {
    HideBgWhenNotActive = fields.Bool("HideBgWhenNotActive", HideBgWhenNotActive);
    UseVessaAxis = fields.Bool("UseVessaAxis", UseVessaAxis);
    isDrag = fields.Bool("isDrag", isDrag);
    CanDragThumb = fields.Bool("CanDragThumb", CanDragThumb);
    ResetPos = fields.Vector3("ResetPos", ResetPos);
    if (fields.Has("bgImage")) bgImage = fields.ComponentOf<engine::Image>("bgImage");
    if (fields.Has("thumbTransform")) thumbTransform = fields.Object("thumbTransform");
}

// Null when the image is unset or gone, or when its transform is no RectTransform; callers test
// for that before use.
engine::RectTransform* TOLV_JoyStick::bgRect() const {
    engine::Image* bg = bgImage.Get();
    return bg ? dynamic_cast<engine::RectTransform*>(&bg->gameObject().transform()) : nullptr;
}

engine::RectTransform* TOLV_JoyStick::thumbRect() const {
    engine::GameObject* thumb = thumbTransform.Get();
    return thumb ? dynamic_cast<engine::RectTransform*>(&thumb->transform()) : nullptr;
}

engine::Vec2 TOLV_JoyStick::ThumbOffset() const {
    engine::RectTransform* thumb = thumbRect();
    if (!thumb) return engine::Vec2(0.0f);
    return engine::Vec2(thumb->localPosition().x, thumb->localPosition().y);
}

void TOLV_JoyStick::SetThumbLocal(engine::Vec2 p) {
    if (engine::RectTransform* thumb = thumbRect()) thumb->SetLocalPosition(engine::Vec3(p.x, p.y, 0.0f));
}

// Without a background the width counts as 0 and so do all radii, which is why later divisions
// test for a positive radius. With w = 200 and a share of 0.228 the keyboard clamp is 45.6, the
// dead zone 30 and the skill clamp 60.
void TOLV_JoyStick::TakeRadii(float clampShare) {
    engine::RectTransform* bg = bgRect();
    const float w = bg ? bg->rect().width : 0.0f;
    radius = clampShare * w;
    _dragRadius = kDragRadiusShare * w;
    _skillRadius = kSkillRadiusShare * w;
}

void TOLV_JoyStick::ShowBg(bool on) {
    if (engine::Image* bg = bgImage.Get()) bg->SetEnabled(on);
}

void TOLV_JoyStick::Awake() {
    TakeRadii(kKeyboardRadiusShare);
    if (HideBgWhenNotActive) ShowBg(false);
    SetThumbLocal(engine::Vec2(0.0f));
}

// A missing manager or mode counts as not running. This holds back onTouchStart alone: the press
// is still counted and can go on to steer.
bool TOLV_JoyStick::ModeRunning() {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    return mode && mode->ModeState1() == battle::GameModeBase::ModeState::Start;
}

bool TOLV_JoyStick::ToLocal(const engine::RectTransform& rect, const engine::PointerEventData& e,
                            engine::Vec2& out) {
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, e.position,
                                                                            e.pressEventCamera(), out);
}

void TOLV_JoyStick::DecrementCount(int& count) {
    // A forced reset already zeroed the count; the release that follows must not take it
    // below zero, or the next press would count as a second finger and never steer.
    if (count > 0) --count;
}

// ---- pointer events

void TOLV_JoyStick::OnPointerDown(engine::PointerEventData& eventData) {
    _timePressStarted = engine::Time::time();
    _isPointerDown = true;
    _longPressTriggered = false;
    if (UseVessaAxis) {
        // An extra finger is counted even though it starts nothing: its release then lowers the
        // count back to 1 and the first finger steers again.
        if (_clickAxisFingerCount++ != 0) return;
    } else {
        if (isSlient) return;
        ++_clickAxisFingerCount;
    }
    if (HideBgWhenNotActive) ShowBg(true);
    if (_isVessaAxis)
        if (engine::RectTransform* bg = bgRect())
            if (auto* parent = dynamic_cast<engine::RectTransform*>(bg->parent())) {
                // The background's local position is measured in its parent, so the pointer is
                // mapped there and not into the background itself.
                engine::Vec2 p;
                if (ToLocal(*parent, eventData, p)) bg->SetLocalPosition(engine::Vec3(p.x, p.y, 0.0f));
            }
    if (!onTouchStart.empty() && ModeRunning()) onTouchStart(eventData.position);
}

void TOLV_JoyStick::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    ReleaseRoutine();
}

void TOLV_JoyStick::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
    inDrag = true;
    onMoveStart();
}

void TOLV_JoyStick::OnDrag(engine::PointerEventData& eventData) {
    if (!inDrag || !isDrag || _clickAxisFingerCount != 1) return;
    if (CanDragThumb)
        if (engine::RectTransform* bg = bgRect()) {
            engine::Vec2 p;
            if (ToLocal(*bg, eventData, p)) SetThumbLocal(p);
        }
    Drag(eventData.position);
    // Taken from the thumb, not the pointer, so with CanDragThumb off the direction still follows
    // wherever the thumb stands.
    engine::Vec2 offset = ThumbOffset();
    float len = glm::length(offset);
    float r;
    if (UseVessaAxis) {
        r = radius;
        if (len > radius) {
            offset *= radius / len;
            len = radius;
            SetThumbLocal(offset);
        }
    } else {
        r = _skillRadius;
        // Scaling by radius over length keeps the direction: with a clamp of 60, an offset of (90,
        // 0) becomes (60, 0) and dir (1, 0), while (30, 0) stays and gives (0.5, 0).
        if (len > _skillRadius) {
            _isPointerDown = false;  // a thumb at the rim is steering, not long-pressing
            offset *= _skillRadius / len;
            len = _skillRadius;
            SetThumbLocal(offset);
        }
    }
    const engine::Vec2 dir = r > 0.0f ? offset / r : engine::Vec2(0.0f);
    if (!_isInitDrag) {
        // The event that leaves the dead zone only arms the stick; the next one steers.
        if (len > _dragRadius) _isInitDrag = true;
        return;
    }
    // Once armed, the direction follows the thumb even back inside the dead zone; the
    // OnCancelSkill call and the _isFire reset below still need the larger offset.
    draggingDir = engine::Vec3(dir.x, dir.y, 0.0f);
    if (len > _dragRadius) {
        OnCancelSkill(false);
        _isFire = true;
    }
}

// ---- per frame

void TOLV_JoyStick::ReturnGlide() {
    // Halves the remaining distance each frame, so the pace follows the frame rate. A thumb 60
    // units out goes to 30, then 15, then 7.5, which is under kSnapDistance and becomes 0.
    if (!isReturnning) return;
    engine::RectTransform* thumb = thumbRect();
    engine::RectTransform* bg = bgRect();
    bool thumbHome = true;
    if (thumb) {
        engine::Vec2 p = Lerp2(ThumbOffset(), engine::Vec2(0.0f), 0.5f);
        if (glm::length(p) < kSnapDistance) p = engine::Vec2(0.0f);
        SetThumbLocal(p);
        thumbHome = p == engine::Vec2(0.0f);
    }
    // ReleaseRoutine puts the background at ResetPos itself; this part matters after a forced
    // reset, which leaves it where it stood. The glide ends once both thumb and background have
    // arrived.
    if (bg) {
        const engine::Vec2 rest(ResetPos.x, ResetPos.y);
        const engine::Vec3 at = bg->localPosition();
        engine::Vec2 p = Lerp2(engine::Vec2(at.x, at.y), rest, 0.5f);
        const bool snapped = glm::length(p - rest) < kSnapDistance;
        if (snapped) p = rest;
        bg->SetLocalPosition(engine::Vec3(p.x, p.y, ResetPos.z));
        if (snapped && thumbHome) isReturnning = false;
    } else if (thumbHome) {
        isReturnning = false;
    }
}

void TOLV_JoyStick::Update() {
    RunFrameSteps();
}

void TOLV_JoyStick::RunFrameSteps() {
    ReturnGlide();
    // The latch limits the callback to one per press. A release, or a thumb pushed past the skill
    // clamp, clears _isPointerDown and so cancels a pending long press.
    if (_isPointerDown && !_longPressTriggered &&
        engine::Time::time() - _timePressStarted > _pressThreshold) {
        _longPressTriggered = true;
        OnLongPress();
    }
    if (inDrag) onMove(engine::Vec2(draggingDir.x, draggingDir.y));
    OnUpdate();
    // Runs last, so a direction taken from the keys reaches onMove in the next frame.
    if (UseVessaAxis) KeyboardDrive();
}

void TOLV_JoyStick::KeyboardDrive() {
    const bool held = engine::Input::GetButton("Horizontal") || engine::Input::GetButton("Vertical");
    if (held) {
        // A hold adds one finger on its first frame, however many keys take part; adding one every
        // frame would push the count past 1 and stop the steering.
        if (!keyboardHeld) {
            _clickKeyboard = true;
            ++_clickAxisFingerCount;
        }
        keyboardHeld = true;
        if (vessaAxisV2 == engine::Vec2(0.0f)) {
            inDrag = true;
            onMoveStart();
        }
        vessaAxisV2 = engine::Vec2(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical"));
        if (_clickAxisFingerCount == 1) {
            engine::Vec2 p = vessaAxisV2 * radius;
            const float len = glm::length(p);
            // Both axes at 1 give a length of 1.41 times the radius; scaled back to the rim, the
            // direction is about (0.71, 0.71), no longer than a straight push.
            if (len > radius && len > 0.0f) p *= radius / len;
            SetThumbLocal(p);
            const engine::Vec2 d = radius > 0.0f ? p / radius : engine::Vec2(0.0f);
            draggingDir = engine::Vec3(d.x, d.y, 0.0f);
        }
        return;
    }
    keyboardHeld = false;
    if (vessaAxisV2 != engine::Vec2(0.0f)) {
        if (_clickKeyboard) {
            _clickKeyboard = false;
            DecrementCount(_clickAxisFingerCount);
        }
        ReleaseRoutine();
        // Zeroed so that the release does not repeat on each idle frame, and so that the next hold
        // finds zero and raises onMoveStart.
        vessaAxisV2 = engine::Vec2(0.0f);
    }
}

void TOLV_JoyStick::ReleaseRoutine() {
    _isPointerDown = false;
    // After ResetJoyStick a finger may still be down. Its release ends here without onTouchEnd,
    // and the flag covers that one release only.
    if (inReset) {
        inReset = false;
        DecrementCount(_clickAxisFingerCount);
        return;
    }
    DecrementCount(_clickAxisFingerCount);
    // In keyboard mode the stick stays active for the remaining fingers; otherwise the first
    // release ends the press and zeroes the count.
    if (UseVessaAxis && _clickAxisFingerCount > 0) return;
    if (HideBgWhenNotActive) ShowBg(false);
    inDrag = false;
    _clickAxisFingerCount = 0;
    isReturnning = true;
    if (engine::RectTransform* bg = bgRect()) bg->SetLocalPosition(ResetPos);
    onTouchEnd(_isFire);
    _isInitDrag = false;  // the subscribers read it during onTouchEnd
    _isFire = true;
}

void TOLV_JoyStick::OnApplicationFocus(bool /*focused*/) {
    // Losing and regaining focus both count as a release in keyboard mode; other sticks ignore
    // focus.
    if (UseVessaAxis) ReleaseRoutine();
}

// ---- silence and reset

void TOLV_JoyStick::SetSlient(bool b) {
    isSlient = b;
    if (b) {
        ResetJoyStick();
    } else {
        isReturnning = false;
        // Left set, this would make the first release after the silence vanish as the tail of the
        // old reset.
        inReset = false;
    }
    if (engine::GameObject* thumb = thumbTransform.Get())
        if (auto* image = thumb->GetComponent<engine::Image>()) image->raycastTarget = !b;
}

void TOLV_JoyStick::SetEnable(bool b) {
    // A silenced stick stays closed to the pointer until SetSlient(false), whatever is asked here.
    if (isSlient) return;
    if (engine::GameObject* thumb = thumbTransform.Get())
        if (auto* image = thumb->GetComponent<engine::Image>()) image->raycastTarget = b;
}

void TOLV_JoyStick::ResetJoyStick() {
    if (HideBgWhenNotActive) ShowBg(false);
    inReset = true;
    inDrag = false;
    _clickAxisFingerCount = 0;
    _isInitDrag = false;
    isReturnning = true;
    if (PlayerButtonEventReg* hudReg = PlayerButtonEventReg::Instance()) hudReg->HideAimMarkers();
}

void TOLV_JoyStick::ResetMoveStick() {
    ResetJoyStick();
    // With the flag cleared, a finger still down takes the full path through ReleaseRoutine: the
    // count stays at 0 and onTouchEnd is raised.
    inReset = false;
}

// Drops a press in progress without raising onTouchEnd, and zeroes the finger count so that no
// stale finger blocks the next press.
void TOLV_JoyStick::OnDisable() {
    if (PlayerButtonEventReg* hudReg = PlayerButtonEventReg::Instance()) hudReg->ShowSkillCancel(false);
    SetThumbLocal(engine::Vec2(0.0f));
    if (!_isVessaAxis)
        if (engine::GameObject* thumb = thumbTransform.Get()) thumb->SetActive(false);
    isReturnning = false;
    _isInitDrag = false;
    inDrag = false;
    inReset = false;
    isSlient = false;
    _clickAxisFingerCount = 0;
    keyboardHeld = false;
    _clickKeyboard = false;
    // The keyboard clamp stays what it was at creation: half the width would let the thumb
    // run past the rim of the background.
    TakeRadii(kKeyboardRadiusShare);
    if (HideBgWhenNotActive) ShowBg(false);
    if (engine::RectTransform* bg = bgRect()) bg->SetLocalPosition(ResetPos);
    draggingDir = engine::Vec3(0.0f);
}

}  // namespace hud
