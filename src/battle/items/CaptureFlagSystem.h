#pragma once
// Capture towers of the team maps. A team whose heroes stand in a tower's zone gathers
// capture seconds on it (one launcher call per full second in the zone); at ten the tower is
// that team's until other teams wear its hold back to zero. The capture state lives in the
// room properties and changes only in the launcher's RPC_FlagTimeAdd on the master; the
// tower's screen marker (TowerPointCtrl) follows it through the battle manager's
// "RefreshFlagShow". Only sides 1 to 3 (team rooms) map to bars, lights and colours.
//
// Contents: the tower in the scene; its marker.

#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace battle {

class TowerPointCtrl;

class CaptureFlagSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "CaptureFlagSystem";
    std::string_view TypeName() const override { return kTypeName; }

    int flagNum = 1;                           // unique in the scene
    std::map<std::string, float> stayTimeDic;  // owner id -> seconds in the zone since entering
    std::string TowerPointPrefab;              // template of the screen marker
    engine::Ref<TowerPointCtrl> myTower;       // the marker made at start
    engine::Ref<engine::GameObject> TowerLight_White, TowerLight_Green, TowerLight_Red, TowerLight_Purple;
    engine::Ref<engine::GameObject> InCapturedLight;  // shown while the tower is held

protected:
    void ApplyFields(const engine::FieldReader& fields) override;
    void Start() override;
    // Places the marker at the tower's screen point while it is on screen.
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
};

class TowerPointCtrl : public engine::Component {
public:
    static constexpr const char* kTypeName = "TowerPointCtrl";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kFillTime = 0.5f;        // seconds of a bar's fill tween
    static constexpr float kHeldLightDelay = 0.7f;  // seconds before the held light shows

    // The bar fill for capture seconds 0..10: 0.5 for none, 0.82 for a full hold.
    static float GetFillAmount(int point) { return static_cast<float>(point) / 10.0f * 0.32f + 0.5f; }
    void Init(CaptureFlagSystem* cfs) { myFlagSystem = cfs; }
    void SetPoint(int teamID, int point, bool returnToNobody);
    void SetTeamCapture(int teamID);
    float BarFill(int teamID) const;

    engine::Ref<engine::GameObject> Team_1_PointImage, Team_2_PointImage, Team_3_PointImage;
    engine::Ref<engine::GameObject> CenterTower_Image;
    engine::Ref<engine::GameObject> nobodyRoot_Trans, hasbodyRoot_Trans;
    std::map<int, engine::Ref<engine::GameObject>> TowerDic;              // team 1..3 -> its bar
    std::map<int, engine::Ref<engine::GameObject>> towerLightPrefab_Dic;  // team 1..3 -> its light
    engine::Ref<CaptureFlagSystem> myFlagSystem;
    bool InitDown = false;
    bool InCapture = false;

protected:
    void ApplyFields(const engine::FieldReader& fields) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine IE_Start();
    engine::Routine IE_ShowHeldLight();
    void ShowOnlyLight(engine::GameObject* light);
    void TweenBar(int key, float to);
    std::map<int, engine::Tween> allTowerTweener;  // running fill tween per key
    std::map<std::string, std::string> nodePaths;  // field -> path below the marker
};

void RegisterCaptureFlagComponents();

}  // namespace battle
