/*
 * Fills renderer components from serialized fields and manages their materials. materialList and
 * ownCopy run in parallel: a true flag marks a slot that already holds this renderer's own copy.
 * Setting shared materials clears the flags, and asking for material() or materials() turns shared
 * slots into copies, so edits made through those leave the shared material alone. The sprite and
 * trail readers run the base reader before their own fields.
 */
#include "engine/render/Renderer.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/render/FieldHelpers.h"
#include "engine/render/Material.h"
#include "engine/render/RenderState.h"

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materialList.empty() ? nullptr : materialList.front();
}

// Replaces slot 0 only; further slots keep their material and flag.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
    if (materialList.empty()) {
        materialList.push_back(std::move(value));
        ownCopy.push_back(false);
    } else {
        materialList.front() = std::move(value);
        ownCopy.front() = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> values) {
    materialList = std::move(values);
    ownCopy.assign(materialList.size(), false);
}

// The first call copies, and later calls return that same copy until a shared material is set
// again; sharedMaterial() then returns the copy too. An empty list first gets a default, which
// comes back named "Default-Material (Instance)".
std::shared_ptr<Material> Renderer::material() {
    if (materialList.empty()) SetSharedMaterial(std::make_shared<Material>("Default-Material"));
    if (!ownCopy.front()) {
        const auto& shared = materialList.front();
        // A null slot gets a fresh default material, so the caller receives an object either way.
        auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
        copy->name += " (Instance)";
        materialList.front() = copy;
        ownCopy.front() = true;
    }
    return materialList.front();
}

// Unlike in material(), an empty list stays empty. The returned vector is a copy: editing a
// material in it affects this renderer, replacing an entry does not.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materialList.size(); ++i)
        if (!ownCopy[i]) {
            auto copy = materialList[i] ? std::make_shared<Material>(*materialList[i]) : std::make_shared<Material>();
            copy->name += " (Instance)";
            materialList[i] = copy;
            ownCopy[i] = true;
        }
    return materialList;
}

void Renderer::ApplyFields(const FieldReader& f) {
    RenderState* state = RenderState::Current();
    if (state && f.Has("material")) {
        std::string name = f.String("material");
        if (!name.empty()) SetSharedMaterial(state->SharedMaterial(name));
    }
    // Read after "material", so the list wins when both are present.
    if (state && f.Has("materials")) {
        std::vector<std::shared_ptr<Material>> list;
        for (const std::string& name : f.Strings("materials")) list.push_back(state->SharedMaterial(name));
        SetSharedMaterials(std::move(list));
    }
    sortingOrder = f.Int("sortingOrder", sortingOrder);
    sortingLayerName = f.String("sortingLayerName", sortingLayerName);
    castShadows = f.Bool("castShadows", castShadows);
    receiveShadows = f.Bool("receiveShadows", receiveShadows);
    fields::ReadEnabled(f, *this);
}

void SpriteRenderer::ApplyFields(const FieldReader& f) {
    Renderer::ApplyFields(f);
    if (f.Has("sprite")) {
        std::string path = f.String("sprite");
        // An empty path removes the sprite without a warning; a failed load also leaves none, but
        // is logged.
        sprite = path.empty() ? nullptr : Resources::LoadSprite(path);
        if (!path.empty() && !sprite) Debug::LogWarning(f.Context() + ": no sprite \"" + path + "\"");
    }
    color = fields::ReadColor(f, "color", color);
    flipX = f.Bool("flipX", flipX);
    flipY = f.Bool("flipY", flipY);
    static const std::pair<std::string_view, DrawMode> modes[] = {
        {"Simple", DrawMode::Simple}, {"Sliced", DrawMode::Sliced}, {"Tiled", DrawMode::Tiled}};
    fields::ReadEnum(f, "drawMode", modes, drawMode);
    size = f.Vector2("size", size);
}

// Counts each call, even when the trail already has no points.
void TrailRenderer::Clear() {
    points = 0;
    ++clears;
}

void TrailRenderer::ApplyFields(const FieldReader& f) {
    Renderer::ApplyFields(f);
    time = f.Float("time", time);
    emitting = f.Bool("emitting", emitting);
    startWidth = f.Float("startWidth", startWidth);
    endWidth = f.Float("endWidth", endWidth);
}

// Does not go through Renderer::ApplyFields, so material, sorting and shadow fields are not read
// here, and the enabled flag needs its own call at the end.
void TextMesh::ApplyFields(const FieldReader& f) {
    text = f.String("text", text);
    fontSize = f.Int("fontSize", fontSize);
    static const std::pair<std::string_view, Style> styles[] = {
        {"Normal", Style::Normal}, {"Bold", Style::Bold}, {"Italic", Style::Italic}, {"BoldAndItalic", Style::BoldAndItalic}};
    fields::ReadEnum(f, "fontStyle", styles, fontStyle);
    color = fields::ReadColor(f, "color", color);
    characterSize = f.Float("characterSize", characterSize);
    richText = f.Bool("richText", richText);
    fields::ReadEnabled(f, *this);
}

}  // namespace engine
