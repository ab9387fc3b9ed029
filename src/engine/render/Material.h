#pragma once
// A material's state as the game sets it: named colour, float and texture properties, with
// a scale and offset per texture. "_Color" is the main colour (white unless set) and
// "_MainTex" the main texture. Copying a material makes an independent one, as a renderer's
// own material is a copy of the shared one.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Transform.h"
#include "engine/render/Color.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Material", std::string shader = "Standard");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;
    int renderQueue = 2000;

    const Color& color() const;  // "_Color"
    void SetColor(const Color& value) { SetColor("_Color", value); }
    Color GetColor(std::string_view property) const;  // unset: white for "_Color", else clear
    void SetColor(std::string_view property, const Color& value);
    float GetFloat(std::string_view property) const;  // unset: 0
    void SetFloat(std::string_view property, float value);
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    // Textures by name (headless, a texture is its name); "" when unset.
    std::string GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::string texture);
    bool HasProperty(std::string_view property) const;

    Vec2 GetTextureScale(std::string_view property) const;   // unset: (1, 1)
    Vec2 GetTextureOffset(std::string_view property) const;  // unset: (0, 0)
    void SetTextureScale(std::string_view property, const Vec2& value);
    void SetTextureOffset(std::string_view property, const Vec2& value);
    Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureScale(const Vec2& value) { SetTextureScale("_MainTex", value); }
    void SetMainTextureOffset(const Vec2& value) { SetTextureOffset("_MainTex", value); }

private:
    struct TextureSlot {
        std::string property;
        std::string texture;
        Vec2 scale{1.0f};
        Vec2 offset{0.0f};
    };
    TextureSlot* FindTexture(std::string_view property);
    const TextureSlot* FindTexture(std::string_view property) const;
    TextureSlot& Texture(std::string_view property);

    // Few properties per material: plain lists beat maps here.
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<TextureSlot> textures;
};

}  // namespace engine
