#pragma once
// Trigger zones of the arena scenes that act on the heroes standing in them; per-hero
// bookkeeping is keyed by the hero's owner id.
//   ChronosphereSystem        teleport pad: 2 s on it moves the hero by the pad-to-target offset;
//                             the local hero sees the charge-up as a HUD slider bar
//   DownSpeedSystem           slowing ground (the lava modes' pickup kind 3)
//   SingleGrassSystem         grass: the hero stands in a named area; feeds a passive condition
//   GrassSystem               inert grass
//   SingleConveyorSystem      pushes the heroes on it from its head towards its tail
//   SingleRecoverTowerSystem  heals a share of the missing health every interval

#include <map>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

#include "engine/Component.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace characters {
class PlayerCtrl;
}

namespace battle {

class DownSpeedSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "DownSpeedSystem";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    void SetInfo(int buffId, int areaId) {
        _buffId = buffId;
        _aredId = areaId;
    }
    int BuffId() const { return _buffId; }
    int AreaId() const { return _aredId; }

    bool addDeBuff = false;  // not read

protected:
    // Every physics step on it: a 0.1 s slow of 30 %, so it runs out just after leaving.
    void OnTriggerStay(engine::Collider& other) override;

private:
    int _buffId = -1;
    int _aredId = 0;
};

class ChronosphereSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "ChronosphereSystem";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;
    // Where a hero at `heroPos` lands: a random target point (its x and z at the pad's height),
    // or a random point with x and z in [-15, 15]; the hero keeps its offset from the pad.
    engine::Vec3 TargetFor(const engine::Vec3& heroPos) const;
    const std::map<std::string, float>& StayTimes() const { return stayTimeDic; }

    // The local hero's bar over the pad: the scene item key of a pad (1200 + its index).
    int SliderKey() const { return ItemIndex + 1200; }
    static constexpr int kChronosphereEffect = 48;      // hit effect type shown on arrival
    static constexpr float kArrivalEffectDelay = 0.3f;  // seconds after the move

    int ItemIndex = 1;
    std::vector<engine::Ref<engine::GameObject>> targetPosList;
    float triggerTime = 2.0f;  // seconds on the pad

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // A hero this client controls (every hero, offline); null for anything else.
    static characters::PlayerCtrl* ControlledHero(engine::Collider& other);
    void RecycleBar();
    engine::Routine IE_ArrivalEffect(engine::Ref<characters::PlayerCtrl> hero);
    std::map<std::string, float> stayTimeDic;  // owner id -> seconds on the pad
};

class SingleGrassSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SingleGrassSystem";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;
    std::string GrassAreaNumber;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class GrassSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "GrassSystem";
    std::string_view TypeName() const override { return kTypeName; }
    int GrassAreaNumber = 0;
};

class SingleConveyorSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SingleConveyorSystem";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;
    size_t Riding() const { return stayPlayerDict.size(); }

    engine::Ref<engine::GameObject> Head_Trans, Tail_Trans;
    float speedPower = 1.0f;
    engine::Vec3 dirV3{0.0f};
    bool initDown = false;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::map<std::string, engine::Ref<engine::Component>> stayPlayerDict;  // owner id -> hero
};

class SingleRecoverTowerSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "SingleRecoverTowerSystem";
    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    int treatNum = 2;        // percent of the missing health
    float treatRate = 1.0f;  // seconds between heals

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::map<std::string, float> stayTimeDict;
};

void RegisterZoneComponents();

}  // namespace battle
