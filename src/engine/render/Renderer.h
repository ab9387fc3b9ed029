#pragma once
// Renderers as state: what would be drawn and how. The shared material is what every
// renderer naming it uses; material() gives this renderer a copy of its own on first use,
// so a change to it touches no other object.
//   MeshRenderer         draws its MeshFilter's mesh
//   SkinnedMeshRenderer  a character body; `enabled` is its visibility
//   SpriteRenderer       a sprite with a tint in the world
//   TrailRenderer        a fading trail; Clear() drops its points
//   TextMesh             3-D text (not a renderer of its own here, but drawn like one)

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;
struct Sprite;

class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> value);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materialList; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> values);
    // This renderer's own material (a copy of the shared one, made on first use).
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();

    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    bool castShadows = true;
    bool receiveShadows = true;

    void ApplyFields(const FieldReader& fields) override;

private:
    std::vector<std::shared_ptr<Material>> materialList;
    std::vector<bool> ownCopy;  // per slot: already this renderer's own material
};

class MeshRenderer : public Renderer {
public:
    std::string_view TypeName() const override { return "MeshRenderer"; }
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::string_view TypeName() const override { return "SkinnedMeshRenderer"; }
};

class SpriteRenderer : public Renderer {
public:
    enum class DrawMode { Simple, Sliced, Tiled };
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{1.0f, 1.0f};  // world units, for sliced and tiled drawing

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "SpriteRenderer"; }
};

class TrailRenderer : public Renderer {
public:
    float time = 5.0f;  // seconds a point lives
    bool emitting = true;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    int positionCount() const { return points; }
    int clearCount() const { return clears; }
    void Clear();
    // The front-end (or a test) reports the points it keeps.
    void SetPositionCount(int count) { points = count < 0 ? 0 : count; }

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "TrailRenderer"; }

private:
    int points = 0;
    int clears = 0;
};

class TextMesh : public Component {
public:
    enum class Style { Normal, Bold, Italic, BoldAndItalic };
    std::string text;
    int fontSize = 0;  // 0: the font's own size
    Style fontStyle = Style::Normal;
    Color color = Color::White();
    float characterSize = 1.0f;
    bool richText = true;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "TextMesh"; }
};

}  // namespace engine
