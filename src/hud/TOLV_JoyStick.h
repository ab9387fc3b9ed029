#pragma once
// The on-screen stick of the battle HUD. It turns the UI event system's pointer events on
// the stick (and, in keyboard mode, the axes "Horizontal" and "Vertical") into a few
// multicast callbacks; it knows nothing of heroes or skills except that a forced reset hides
// the local hero's aim markers.
//
// Geometry (canvas units, w = the background's width): the dead zone is 0.15 w, the thumb is
// clamped at 0.3 w (0.228 w in keyboard mode) and `draggingDir` is the thumb's offset from
// the background's centre over that clamp radius. The thumb is a child of the background;
// the thumb's image is the stick's pointer target (SetEnable, SetSlient).
//
// A press: idle -> held (onTouchStart while the match runs) -> dragging (inDrag, onMove every
// frame) -> steering (_isInitDrag, once the thumb left the dead zone) -> released
// (onTouchEnd, then _isInitDrag cleared) -> the thumb glides home.
//
// Contents: the multicast callback; the stick.

#include <memory>
#include <string_view>
#include <vector>

#include "core/events/Callback.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace hud {

// Subscribers run in the order they were added. A subscriber may add or remove subscribers
// (or clear the list) while it runs: the running call sees the removal, not the addition.
// Invoking allocates nothing.
template <class... A>
class StickEvent {
public:
    void Add(core::Callback<A...> callback) {
        if (callback) entries.push_back(std::make_shared<Entry>(Entry{std::move(callback), true}));
    }
    // Removes the first subscriber equal to `callback`; false when there is none.
    bool Remove(const core::Callback<A...>& callback) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if ((*it)->live && (*it)->call == callback) {
                (*it)->live = false;
                entries.erase(it);
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& e : entries) e->live = false;
        entries.clear();
    }
    StickEvent& operator+=(core::Callback<A...> callback) {
        Add(std::move(callback));
        return *this;
    }
    StickEvent& operator-=(const core::Callback<A...>& callback) {
        Remove(callback);
        return *this;
    }
    bool empty() const { return entries.empty(); }
    int Count() const { return static_cast<int>(entries.size()); }
    // The subscriber's place in the calling order; -1 when it is not subscribed.
    int IndexOf(const core::Callback<A...>& callback) const {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->call == callback) return static_cast<int>(i);
        return -1;
    }
    void operator()(const A&... args) const {
        const size_t n = entries.size();
        for (size_t i = 0; i < n && i < entries.size(); ++i) {
            std::shared_ptr<Entry> e = entries[i];  // keeps it alive if the call removes it
            if (e->live) e->call(args...);
        }
    }

private:
    struct Entry {
        core::Callback<A...> call;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries;
};

class TOLV_JoyStick : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::BeginDragHandler,
                      public engine::DragHandler {
public:
    static constexpr const char* kTypeName = "TOLV_JoyStick";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr float kDragRadiusShare = 0.15f;       // dead zone, share of the width
    static constexpr float kSkillRadiusShare = 0.3f;       // clamp, share of the width
    static constexpr float kKeyboardRadiusShare = 0.228f;  // keyboard clamp, share of the width
    static constexpr float kPressThreshold = 0.8f;         // seconds of a long press
    static constexpr float kSnapDistance = 9.0f;           // canvas units of the return glide's snap

    // Editor-set.
    bool HideBgWhenNotActive = true;
    bool UseVessaAxis = false;  // keyboard mode
    engine::Ref<engine::Image> bgImage;
    engine::Ref<engine::GameObject> thumbTransform;  // a child of the background
    bool isDrag = true;
    bool CanDragThumb = true;
    engine::Vec3 ResetPos{-157.0f, -266.0f, 0.0f};  // the background's rest, in its parent

    // State.
    bool isReturnning = false;
    bool inDrag = false;
    bool _isInitDrag = false;
    bool inReset = false;
    float radius = 0.0f;        // keyboard clamp radius
    float _dragRadius = 0.0f;   // dead zone
    float _skillRadius = 0.0f;  // clamp radius
    engine::Vec3 draggingDir{0.0f};
    bool _isFire = true;
    bool _isVessaAxis = false;  // floating stick: the background jumps under the finger
    bool isSlient = false;
    bool _isPointerDown = false;
    engine::Vec2 vessaAxisV2{0.0f};
    int _clickAxisFingerCount = 0;
    float _pressThreshold = kPressThreshold;
    bool _longPressTriggered = false;
    float _timePressStarted = 0.0f;  // game time, seconds
    bool _clickKeyboard = false;

    // Callbacks.
    StickEvent<engine::Vec2> onTouchStart;  // the pointer's screen position
    StickEvent<> onMoveStart;
    StickEvent<engine::Vec2> onMove;  // draggingDir
    StickEvent<> OnUpdate;
    StickEvent<> OnLongPress;
    StickEvent<bool> onTouchEnd;  // _isFire
    StickEvent<bool> OnCancelSkill;
    StickEvent<engine::Vec2> Drag;  // the pointer's screen position

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;

    // Unless silenced: whether the thumb's image takes pointer input.
    void SetEnable(bool b);
    void SetSlient(bool b);
    // Forced reset: the next release only gives the input back, silently.
    void ResetJoyStick();
    // Forced reset whose next release still ends normally.
    void ResetMoveStick();

    // The per-frame steps (the engine's update of the stick): the return glide, the long
    // press, onMove while dragging, OnUpdate, and the keyboard drive in keyboard mode.
    void RunFrameSteps();

    engine::RectTransform* bgRect() const;
    engine::RectTransform* thumbRect() const;
    // The thumb's offset from the background's centre, canvas units.
    engine::Vec2 ThumbOffset() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;
    void ApplyFields(const engine::FieldReader& fields) override;

private:
    void TakeRadii(float clampShare);
    void ShowBg(bool on);
    void ReleaseRoutine();
    void KeyboardDrive();
    void ReturnGlide();
    void SetThumbLocal(engine::Vec2 p);
    static bool ModeRunning();
    // The screen point in `rect`'s local space; false when it cannot be mapped.
    static bool ToLocal(const engine::RectTransform& rect, const engine::PointerEventData& e,
                        engine::Vec2& out);
    static void DecrementCount(int& count);

    bool keyboardHeld = false;  // the axis buttons were held last frame
};

}  // namespace hud
