#pragma once
// One chat bubble of the battle HUD: the speaker's head, name and text, faded out through
// its canvas group `showTime` seconds after it appears. Names and texts come from other
// players' messages, so the labels show them as plain text.

#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiLayout.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace hud {

class ChatInGameItemMono : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "ChatInGameItemMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Tween tweener;  // the running fade
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> headImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> chatContentText;
    float showTime = 3.0f;  // seconds the bubble stays before it fades (editor-set)

    // Name and text as plain text; the head's sprite by name (none when it does not resolve).
    void Fill(const std::string& name, const std::string& icon, const std::string& text);

protected:
    void BindControls(engine::ViewBinder& binder) override;
    void ApplyFields(const engine::FieldReader& fields) override;
};

}  // namespace hud
