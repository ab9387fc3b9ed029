#pragma once
// The lava arena's scene components, driven by the lava modes.
//   LavaCubeSystem  moves one tile's world height: a red warning then the fall, or the rise
//   LavaGround      one tile: its state, stand point, effects and the pickup lying on it
//   WarLockScene    the arena as a whole: the tile list in plan order, bubbles, reflection hue
//   LavaSystem      the lava surface: a tick of lava damage on entry and every 0.25 s inside
//   LavaDeadLine    the plane below the arena, fatal to a living hero
// A tile's walkability follows its height through its NavRegion: a sunk tile leaves the
// navigation mesh's walkable set and rejoins it when it has risen.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/timers/TimerSystem.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

namespace characters {
class PlayerCtrl;
}

namespace battle {

enum class LavaState : int32_t { Normal = 0, Up = 1, Down = 2 };

class LavaGround;

class LavaCubeSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "LavaCubeSystem";
    std::string_view TypeName() const override { return kTypeName; }

    // Red ground for 2 s (3 s in the tutorial), then down to the sunk height over `seconds`.
    void FallWarnning(float seconds);
    // Up to the standing height over `seconds` (only while the tile's object is active).
    void GoToNormal(float seconds);
    void StartNormal(float seconds);
    void StartDrop(float seconds);
    void Guide() {}
    // Whether a height move is still running.
    bool Moving() const { return moveLeft > 0.0f; }

    bool Test = false;

protected:
    void Update() override;

private:
    void MoveTo(float height, float seconds);
    LavaGround* Ground() const;
    float moveFrom = 0.0f, moveTo = 0.0f;
    float moveTime = 0.0f, moveLeft = 0.0f;  // seconds
    core::TimerSystem::TimerPtr dropTimer;
};

class LavaGround : public engine::Component {
public:
    static constexpr const char* kTypeName = "LavaGround";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    // Kind 0..3 ("Buff_Hp", "Buff_attack", "Buff_Speed", "DeBuffGround"), from the effect pool.
    void CreateBuffObjNew(int kind);
    int GetCurrIndex() const { return _currIndex; }
    engine::GameObject* BuffObj() const { return objBuffFx.Get(); }
    LavaCubeSystem* Cube() const { return GetComponent<LavaCubeSystem>(); }
    // The stand point's x and z at the tile's standing walk height.
    engine::Vec3 StandPoint() const;

    int AreaId = 0;
    LavaState State = LavaState::Normal;
    engine::Ref<engine::GameObject> Vec, FxGround, RedGround, Fx, objTran, objBuffFx;

    static constexpr std::array<const char*, 4> _buffList{"Buff_Hp", "Buff_attack", "Buff_Speed",
                                                          "DeBuffGround"};
    static constexpr float kSinkLimit = -1.3f;  // a pickup below this world height is gone

protected:
    void Update() override;

private:
    void DropBuff();
    int _currIndex = 0;
    float _currY = 0.0f;
    core::TimerSystem::TimerPtr slowTimer;
};

class WarLockScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "WarLockScene";
    std::string_view TypeName() const override { return kTypeName; }
    // The arena of the current scene, its tile list filled.
    static WarLockScene* Instance() {
        WarLockScene* s = _instance.Get();
        if (s) s->EnsureTiles();
        return s;
    }
    // Without a scene-set list, the children of "Tiles" in order are the tiles.
    void EnsureTiles();
    void ApplyFields(const engine::FieldReader& fields) override;

    void ShowBubbleNear(const engine::Transform* target, int count);
    void AddBubble(int /*areaIndex*/) {}
    float Hue() const { return _colorH; }
    LavaGround* Tile(size_t index) const {
        return index < DropAreaList.size() ? DropAreaList[index].Get() : nullptr;
    }
    int StandingCount() const;

    engine::Ref<engine::GameObject>
        arena;  // the arena geometry (its "Tiles" in plan order); own object when unset
    std::vector<engine::Ref<LavaGround>> DropAreaList;  // 61 tiles in plan order
    engine::Ref<engine::GameObject> Lava;
    std::vector<engine::Ref<engine::GameObject>> Bubbles;
    std::vector<engine::Ref<engine::GameObject>> ShowList;
    engine::Ref<engine::GameObject> ReflectionRender;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<WarLockScene> _instance;
    float _colorH = 0.0f;  // hue 0..1
    int _add = 0;          // sweep direction, +1 or -1 (0 until the first bound)
};

class LavaSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "LavaSystem";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kTickSeconds = 0.25f;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class LavaDeadLine : public engine::Component {
public:
    static constexpr const char* kTypeName = "LavaDeadLine";
    std::string_view TypeName() const override { return kTypeName; }

protected:
    void OnTriggerEnter(engine::Collider& other) override { Hit(other); }
    void OnTriggerStay(engine::Collider& other) override { Hit(other); }
    void OnTriggerExit(engine::Collider& other) override { Hit(other); }

private:
    void Hit(engine::Collider& other);
};

// The hero controller of a collider tagged "Player", or null.
characters::PlayerCtrl* HeroOf(engine::Collider& other);

void RegisterArenaComponents();

}  // namespace battle
