#pragma once
// Things a canvas draws: the base Graphic (colour, ray-cast target) and Image (a sprite,
// optionally filled by a fraction). A graphic is hit by a pointer when it is active and
// enabled, is a ray-cast target, its canvas has an enabled ray-caster, the point lies in its
// rectangle and no filter on it or above it (canvas groups, masks) refuses the point.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/render/Color.h"

namespace engine {

class Camera;
class Canvas;
class EventSystem;
class RectTransform;
struct Sprite;

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    const Color& color() const { return colorValue; }
    virtual void SetColor(const Color& value) { colorValue = value; }
    bool raycastTarget = true;

    RectTransform* rectTransform() const;  // null when the object has a plain transform
    Canvas* canvas() const;                // the nearest enabled canvas
    // Whether a pointer at `screenPoint` would hit this graphic (ignoring what lies above it).
    bool Raycast(const Vec2& screenPoint, const Camera* eventCamera) const;
    // Colour alpha times the alpha of the canvas groups above.
    float EffectiveAlpha() const;

    void ApplyFields(const FieldReader& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    Color colorValue = Color::White();
    EventSystem* registeredWith = nullptr;  // outlives every object of its engine
    int registryIndex = -1;                 // slot in the event system's graphic list
    mutable RectTransform* rectCache = nullptr;  // an object keeps its transform for life
    mutable bool rectLooked = false;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    const std::shared_ptr<const Sprite>& sprite() const { return spriteValue; }
    void SetSprite(std::shared_ptr<const Sprite> value) { spriteValue = std::move(value); }
    // The sprite's name, or "" without one.
    std::string spriteName() const;

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float fillAmount() const { return fillValue; }
    void SetFillAmount(float value);  // clamped to 0..1
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Image"; }

private:
    std::shared_ptr<const Sprite> spriteValue;
    float fillValue = 1.0f;  // 0..1
};

}  // namespace engine
