#pragma once
// The quit prompt, a stand-alone component outside the window framework: its two close
// buttons destroy the prompt's own object; its confirm button stores the time of leaving
// ("OutGameTime") and quits the app.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

namespace lobby {

class HintInstanceMono : public engine::Component {
public:
    static constexpr const char* kTypeName = "HintInstanceMono";
    static void Register();
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Text> contentText;  // not touched by the logic
    engine::Ref<engine::GameObject> closeButton1;
    engine::Ref<engine::GameObject> closeButton2;
    engine::Ref<engine::GameObject> confirmButton;

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void OnEnable() override;
};

}  // namespace lobby
