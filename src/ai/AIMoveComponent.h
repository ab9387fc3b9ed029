#pragma once
// The AI's mover: it steers its character along a navigation path with the same operations a
// held joystick uses (SmartMove, JoyStickMoveStart/End), looks ahead for characters in the
// way every 0.5 s and sidesteps them. Destinations come from the movement actions.

#include <functional>
#include <vector>

#include "ai/AIComponent.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class CharacterController;
}  // namespace engine

namespace ai {

class IMove {
public:
    virtual ~IMove() = default;
    virtual void Move(engine::Vec3 NextPoint, float stopDis, std::function<void()> MoveFinish) = 0;
};

class MoveComponent : public IComponent, public IMove {
public:
    virtual void Init(characters::CharacterBaseCtrl* ctrl) { _ctrl = ctrl; }

protected:
    characters::CharacterBaseCtrl* _ctrl = nullptr;  // owns this component
};

class AIMoveComponent : public MoveComponent {
public:
    // How far (units) a robot may stand off the walkable area and still get a path: a robot
    // on a sunk tile stands about 2 units below the intact ones around it.
    static constexpr float kPathStartReach = 4.5f;
    static constexpr float kLookAheadSeconds = 0.5f;
    static constexpr float kLookAheadLength = 2.0f;

    void Init(characters::CharacterBaseCtrl* ctrl) override;
    // Stores the destination, computes the path (which may complete at once and then calls the
    // previous move's callback), then keeps stopDis and the callback.
    void Move(engine::Vec3 NextPoint, float stopDis, std::function<void()> MoveFinish) override;
    // Abandons the move without calling its callback.
    void Stop();
    void OnUpdate() override;
    void Clear() override {}

    bool HasNextPoint() const { return _hasNextPoint; }
    bool Running() const { return _run; }
    bool Avoiding() const { return _avoiding; }
    engine::Vec3 NextPoint() const { return _nextPoint; }
    engine::Vec3 MoveDir() const { return _moveDir; }
    const engine::NavMeshPath& Path() const { return _path; }

    // Benchmarks only: when set, called as each step this component asks of the character's
    // own mover begins (true) and ends (false), so that a benchmark can keep the mover's costs
    // (its time, its allocations) out of the AI's share.
    static inline void (*SteerProbe)(bool begin) = nullptr;

private:
    void GotoDestionation(engine::Vec3 pos);
    void CheckPlayer_Front();
    // A ray on the characters' layer that ignores the robot's own capsule.
    bool RayHitsOther(const engine::Vec3& origin, const engine::Vec3& dir);
    void CallFinish();
    // SmartMove on the character: the one place the mover steps the character.
    void Steer(const engine::Vec3& dir);
    float CapsuleRadius() const;
    // The character's JoyStickMoveStart, left out while the body already runs: on a hero its
    // one effect is the body animator's run speed, and setting it again changes nothing.
    void HoldStick();

    std::function<void()> _moveFinish;
    float _stopDis = 0.0f;
    engine::NavMeshPath _path;
    int _index = 0;
    float _raycastTime = 0.0f;  // seconds since the last look ahead
    bool _avoiding = false;
    engine::Vec3 _moveDir{0.0f};
    engine::Vec3 _nextPoint{0.0f};
    bool _hasNextPoint = false;
    bool _run = false;
    bool _guideRoom = false;  // the tutorial room (11): no look ahead; read once at Init
    engine::Ref<engine::CharacterController> _capsule;  // the character's, found once
    bool _hero = false;                                 // a PlayerCtrl: HoldStick may skip
    std::vector<engine::RaycastHit> _hits;              // reused by the look ahead
};

}  // namespace ai
