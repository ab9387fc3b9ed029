#pragma once
// An interface control's sound: plays ClickClip when the control is clicked and EnableClip
// when it is shown, flat at volume 1 through the audio manager (so the sound-effect switch
// applies). An unset clip, or no audio manager yet, plays nothing.

#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/ui/EventHandlers.h"

namespace core {

class PlaySound : public engine::Component, public engine::PointerClickHandler {
public:
    static constexpr const char* kTypeName = "PlaySound";

    std::shared_ptr<const engine::AudioClip> EnableClip;
    std::shared_ptr<const engine::AudioClip> ClickClip;

    void OnPointerClick(engine::PointerEventData& eventData) override;

    // "EnableClip" and "ClickClip": clip resource paths.
    void ApplyFields(const engine::FieldReader& fields) override;
    std::string_view TypeName() const override { return kTypeName; }

protected:
    void OnEnable() override;

private:
    static void Play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace core
