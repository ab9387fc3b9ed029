/*
 * Holds the bodies of the small widgets and the single place that registers the lobby's widget
 * components. RegisterWidgets has to run before anything looks these types up by name.
 */
#include "lobby/widgets/MinorWidgets.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "lobby/widgets/BtnScaleMono.h"
#include "lobby/widgets/ScrollRectMe.h"
#include "lobby/widgets/SliderControl.h"
#include "lobby/widgets/TextTranslation.h"
#include "lobby/widgets/UI_Penetrate.h"
#include "lobby/widgets/UpAniMono.h"

namespace lobby {

void Panel_Close::moveCompleted() {
    if (PanelClose) {
        // The callback is moved out and the member cleared before the call, so a nested
        // moveCompleted can't run it twice and a callback assigned meanwhile is kept. A moved-from
        // std::function has no guaranteed state, hence the explicit null.
        auto close = std::move(PanelClose);
        PanelClose = nullptr;
        close();
    }
    gameObject().SetActive(false);
}

void LogUI::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

namespace {

// Registers T under its own kTypeName, which T must therefore declare.
template <class T>
void RegisterWidget() {
    engine::ComponentRegistry::Register<T>(T::kTypeName);
}

}  // namespace

void RegisterWidgets() {
    RegisterWidget<BtnScaleMono>();
    RegisterWidget<SliderControl>();
    RegisterWidget<UI_Penetrate>();
    RegisterWidget<ScrollRectMe>();
    RegisterWidget<ScrollRectWings>();
    RegisterWidget<TextTranslation>();
    RegisterWidget<UpAniMono>();
    RegisterWidget<IgnoreUiRaycastWhenInactive>();
    RegisterWidget<Panel_Close>();
    RegisterWidget<MusicButtonMono>();
    RegisterWidget<LogUI>();
}

}  // namespace lobby
