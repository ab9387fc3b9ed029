#pragma once
// Small scene components of the lobby's views:
//   IgnoreUiRaycastWhenInactive  takes touches only while its object is active in the scene
//   Panel_Close                  end of a panel's closing move: runs PanelClose once, hides
//   MusicButtonMono              the click-sound hook of scene buttons; it plays nothing
//   LogUI                        the log overlay's object survives scene loads
//   LanguageTxt                  eight labels of skill texts (nothing fills or reads it)

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"

namespace lobby {

class IgnoreUiRaycastWhenInactive : public engine::Component, public engine::CanvasRaycastFilter {
public:
    static constexpr const char* kTypeName = "IgnoreUiRaycastWhenInactive";
    std::string_view TypeName() const override { return kTypeName; }
    bool IsRaycastLocationValid(const engine::Vec2&, const engine::Camera*) const override {
        return gameObject().activeInHierarchy();
    }
};

class Panel_Close : public engine::Component {
public:
    static constexpr const char* kTypeName = "Panel_Close";
    std::string_view TypeName() const override { return kTypeName; }
    std::function<void()> PanelClose;  // nothing sets it
    void moveCompleted();
};

class MusicButtonMono : public engine::Component {
public:
    static constexpr const char* kTypeName = "MusicButtonMono";
    std::string_view TypeName() const override { return kTypeName; }
    void OnPlayClickMusic() {}
};

class LogUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "LogUI";
    std::string_view TypeName() const override { return kTypeName; }
    engine::Ref<engine::GameObject> CloseButton;
    engine::Ref<engine::GameObject> ClearButton;
    engine::Ref<engine::GameObject> logParent_T;
    engine::Ref<engine::GameObject> logText;

protected:
    void Awake() override;
};

struct LanguageTxt {
    std::string Damage, Speed, Distance, CD, Scale, Duration, ResovleLimit, BuyRuneFail;
};

// Registers the lobby's widget components by name.
void RegisterWidgets();

}  // namespace lobby
