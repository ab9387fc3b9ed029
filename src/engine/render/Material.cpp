/*
 * Stores a material's properties in three short lists, searched front to back by exact,
 * case-sensitive name. Setters look for the name before appending, so a name occurs at most once
 * per list. Getters never add an entry; an unset name yields a default. A texture's name, scale
 * and offset share one slot, created by whichever of their setters runs first.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
// Gives color() something to return by reference when "_Color" is unset; a local would be gone
// before the caller reads it.
const Color kWhite = Color::White();
}  // namespace

Material::Material(std::string n, std::string s) : name(std::move(n)), shader(std::move(s)) {}

// The reference may point into the colour list, so adding another colour can invalidate it; copy
// the value to keep it.
const Color& Material::color() const {
    for (const auto& [p, c] : colors)
        if (p == "_Color") return c;
    return kWhite;
}

Color Material::GetColor(std::string_view property) const {
    for (const auto& [p, c] : colors)
        if (p == property) return c;
    return property == "_Color" ? Color::White() : Color::Clear();
}

void Material::SetColor(std::string_view property, const Color& value) {
    for (auto& [p, c] : colors)
        if (p == property) {
            c = value;
            return;
        }
    colors.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [p, v] : floats)
        if (p == property) return v;
    return 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    for (auto& [p, v] : floats)
        if (p == property) {
            v = value;
            return;
        }
    floats.emplace_back(std::string(property), value);
}

Material::TextureSlot* Material::FindTexture(std::string_view property) {
    for (TextureSlot& t : textures)
        if (t.property == property) return &t;
    return nullptr;
}

const Material::TextureSlot* Material::FindTexture(std::string_view property) const {
    for (const TextureSlot& t : textures)
        if (t.property == property) return &t;
    return nullptr;
}

// Finds or creates the slot. A new one starts at scale (1, 1) and offset (0, 0), so setting only
// the offset leaves the scale neutral. Use the reference at once: the next slot appended may move
// the list.
Material::TextureSlot& Material::Texture(std::string_view property) {
    if (TextureSlot* t = FindTexture(property)) return *t;
    textures.push_back(TextureSlot{std::string(property), {}, Vec2(1.0f), Vec2(0.0f)});
    return textures.back();
}

std::string Material::GetTexture(std::string_view property) const {
    const TextureSlot* t = FindTexture(property);
    return t ? t->texture : std::string();
}

void Material::SetTexture(std::string_view property, std::string texture) { Texture(property).texture = std::move(texture); }

// The two main properties count as present even when never set. Others must have been set once,
// and setting only a texture's scale is enough.
bool Material::HasProperty(std::string_view property) const {
    if (property == "_Color" || property == "_MainTex") return true;
    for (const auto& c : colors)
        if (c.first == property) return true;
    for (const auto& f : floats)
        if (f.first == property) return true;
    return FindTexture(property) != nullptr;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* t = FindTexture(property);
    return t ? t->scale : Vec2(1.0f);
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* t = FindTexture(property);
    return t ? t->offset : Vec2(0.0f);
}

void Material::SetTextureScale(std::string_view property, const Vec2& value) { Texture(property).scale = value; }
void Material::SetTextureOffset(std::string_view property, const Vec2& value) { Texture(property).offset = value; }

}  // namespace engine
