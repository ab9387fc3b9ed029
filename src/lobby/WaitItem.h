#pragma once
// One animated row of the match waiting list: a joining player's name that shows and goes.
// For now the row only shows the name (and the "joined" caption) and removes itself after
// the 0.3 s its rise would take; the rise and the fade come with the gift thrower's rows.

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

namespace lobby {

class WaitItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "WaitItem";
    static constexpr int kWaitText = 100903;
    static constexpr float kLifeSeconds = 0.3f;
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    engine::Ref<engine::Text> WaitTxt;
    engine::Ref<engine::Text> NickName;

    // Shows the name as plain text and lets the row go.
    void Init(const std::string& nickName);

protected:
    void Awake() override;

private:
    void BindLabels();
};

}  // namespace lobby
