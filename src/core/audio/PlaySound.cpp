/*
 * Passes a control's show and click events to the audio manager as flat sounds. The clips are
 * loaded when the fields are applied, so playing needs no loading, and the manager is looked up at
 * each play because it may not exist yet.
 */
#include "core/audio/PlaySound.h"

#include "core/audio/MgrMusic.h"
#include "core/util/DebugGame.h"

#include <string>

namespace core {

namespace {

std::shared_ptr<const engine::AudioClip> ClipField(const engine::FieldReader& fields, std::string_view key,
                                                   std::shared_ptr<const engine::AudioClip> current) {
    // An absent key keeps the current clip, while an empty path clears it. A path that finds no
    // clip logs a warning and also leaves the field null.
    if (!fields.Has(key)) return current;
    const std::string path = fields.String(key);
    if (path.empty()) return nullptr;
    auto clip = engine::Resources::LoadClip(path);
    if (!clip) DebugGame::LogWarning(fields.Context() + ": no clip \"" + path + "\"");
    return clip;
}

}  // namespace

void PlaySound::Play(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip) return;
    if (MgrMusic* manager = MgrMusic::Instance())
        manager->PlaySound(engine::Vec3(0.0f), clip, 1.0f, MgrMusic::SoundType::Sound2D);
}

void PlaySound::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    Play(ClickClip);
}

void PlaySound::OnEnable() {
    Play(EnableClip);
}

void PlaySound::ApplyFields(const engine::FieldReader& fields) {
    EnableClip = ClipField(fields, "EnableClip", EnableClip);
    ClickClip = ClipField(fields, "ClickClip", ClickClip);
}

}  // namespace core
