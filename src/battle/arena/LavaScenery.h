#pragma once
// The arena's scenery pieces: the cap that throws heroes off a rising tile, and the mesh
// combiner that merges the scenery's meshes by material when its object starts.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace battle {

class LavaGround;

// On a tile. While the tile rises (state Up), a hero touching the cap is thrown off it:
// an explosion push of kForce from the cap, radius kRadius, lifted by kUpwardsModifier.
class LavaCap : public engine::Component {
public:
    static constexpr const char* kTypeName = "LavaCap";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    static constexpr float kForce = 300.0f;
    static constexpr float kRadius = 5.0f;
    static constexpr float kUpwardsModifier = 5.0f;

    // The push an explosion at `centre` gives a body at `at`: along the line from the centre
    // (moved down by the modifier), fading to zero at the radius.
    static engine::Vec3 ExplosionForce(const engine::Vec3& centre, const engine::Vec3& at);

    // The tile: the one the scene names, else the one on the cap's object or its parents.
    LavaGround* Ground() const;
    engine::Ref<engine::GameObject> groundObject;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    void Push(const engine::Collision& collision);
};

// Replaces the meshes of its children by one combined mesh per material name, under a
// child "Combine" (renderers cast no shadows and receive them).
class CombineMesh : public engine::Component {
public:
    static constexpr const char* kTypeName = "CombineMesh";
    std::string_view TypeName() const override { return kTypeName; }

protected:
    void Start() override;
};

void RegisterSceneryComponents();

}  // namespace battle
