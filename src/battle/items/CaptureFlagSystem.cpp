/*
 * Runs the capture towers and their screen markers. A tower makes its marker in Start, counts the
 * seconds the local client's hero stays in the zone and reports each full one to the launcher by
 * RPC; it does not change the marker's score itself. The marker waits for the local hero, maps
 * teams to bars and lights, loads the room's stored state and then sets InitDown, which lets the
 * tower start placing it. From then on SetPoint and SetTeamCapture redraw the bars, and also
 * switch the lights that belong to the tower.
 */
#include "battle/items/CaptureFlagSystem.h"

#include <cmath>

#include "battle/MyGameManager.h"
#include "battle/ScenePath.h"
#include "battle/arena/LavaArena.h"
#include "characters/PlayerCtrl.h"
#include "core/util/CommonFunction.h"
#include "core/util/DebugGame.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "match/LaunchManager.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"

namespace battle {

namespace {

constexpr int kCaptureLightEffect = 45;  // hit effect type of a tower taken

// Null when the object is gone or has no Image, so callers can skip a missing part of the marker.
engine::Image* ImageOf(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* obj = go.Get();
    return obj ? obj->GetComponent<engine::Image>() : nullptr;
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* obj = go.Get()) obj->SetActive(on);
}

// Falls back to white when there is no launcher, no entry for the team or a colour string that
// fails to parse, so drawing goes on in each case.
engine::Color TeamColor(int team) {
    const match::LaunchManager* launch = match::LaunchManager::instance();
    if (!launch) return engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    auto it = launch->teamColor_Dic.find(team);
    if (it == launch->teamColor_Dic.end()) return engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    try {
        return core::CommonFunction::HexToColor(it->second);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("CaptureFlagSystem: team ") + std::to_string(team) +
                                " colour: " + e.what() + "; white is used");
        return engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
}

}  // namespace

// ---- the tower

void CaptureFlagSystem::ApplyFields(const engine::FieldReader& fields) {
    flagNum = fields.Int("flagNum", flagNum);
    TowerPointPrefab = fields.String("TowerPointPrefab", TowerPointPrefab);
    for (auto [key, ref] :
         {std::pair{"TowerLight_White", &TowerLight_White}, std::pair{"TowerLight_Green", &TowerLight_Green},
          std::pair{"TowerLight_Red", &TowerLight_Red}, std::pair{"TowerLight_Purple", &TowerLight_Purple},
          std::pair{"InCapturedLight", &InCapturedLight}})
        *ref = FieldObject(*this, fields, key);
}

// Makes the marker under the manager's bottom layer, or without a parent when there is no manager
// or layer. The tower is registered with the manager even if the marker could not be made.
void CaptureFlagSystem::Start() {
    MyGameManager* mgr = MyGameManager::Instance();
    engine::GameObject* layer = mgr ? mgr->Ins_Layer_Bottom_1.Get() : nullptr;
    engine::GameObject* marker =
        TowerPointPrefab.empty()
            ? nullptr
            : engine::Resources::Instantiate(TowerPointPrefab, layer ? &layer->transform() : nullptr);
    if (marker) {
        marker->transform().SetLocalScale(engine::Vec3(1.0f));
        // Parked far below until Update gives it a real screen position.
        marker->transform().SetLocalPosition(engine::Vec3(0.0f, -2000.0f, 0.0f));
        TowerPointCtrl* ctrl = marker->GetComponent<TowerPointCtrl>();
        if (!ctrl) ctrl = marker->AddComponent<TowerPointCtrl>();
        myTower = ctrl;
        // The marker needs its tower before IE_Start picks the lights and reads the flag number.
        ctrl->Init(this);
    } else {
        core::DebugGame::LogError("CaptureFlagSystem " + std::to_string(flagNum) + ": no marker template \"" +
                                  TowerPointPrefab + "\"");
    }
    if (mgr) mgr->AddFlag(this);
}

void CaptureFlagSystem::Update() {
    TowerPointCtrl* tower = myTower.Get();
    // Until IE_Start has finished, the marker is neither moved nor switched off here.
    if (!tower || !tower->InitDown) return;
    engine::Vec2 screen(0.0f);
    const bool onScreen = core::CommonFunction::IsWorldPointInScreen(transform().position(), screen, 0.0f);
    engine::GameObject& marker = tower->gameObject();
    if (onScreen) {
        if (!marker.activeSelf()) marker.SetActive(true);
        marker.transform().SetPosition(engine::Vec3(screen.x, screen.y, 0.0f));
    } else if (marker.activeSelf()) {
        marker.SetActive(false);
    }
}

void CaptureFlagSystem::OnTriggerEnter(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    const net::NetworkView* view = hero ? net::NetworkView::Get(hero->gameObject()) : nullptr;
    // Only the client that owns the hero counts its time, so a hero's second is reported once and
    // not by every client. Entering again restarts at 0, and a part second from the last visit is
    // lost.
    if (view && view->IsMine()) stayTimeDic[hero->OwnerID()] = 0.0f;
}

void CaptureFlagSystem::OnTriggerStay(engine::Collider& other) {
    characters::PlayerCtrl* hero = HeroOf(other);
    const net::NetworkView* view = hero ? net::NetworkView::Get(hero->gameObject()) : nullptr;
    if (!view || !view->IsMine()) return;
    auto it = stayTimeDic.find(hero->OwnerID());
    // Time counts only after an entry has been recorded for this owner.
    if (it == stayTimeDic.end()) return;
    const float before = it->second;
    it->second += engine::Time::fixedDeltaTime();
    // One call per full second in the zone, counted from entering.
    if (std::floor(it->second) <= std::floor(before)) return;
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (net::NetworkView* launcher = launch ? launch->networkView() : nullptr)
        launcher->SendRpc(match::LaunchManager::Method_FlagTimeAdd, net::RpcTarget::All, hero->SideID(),
                          flagNum, 1);
}

// ---- the marker

void TowerPointCtrl::ApplyFields(const engine::FieldReader& fields) {
    // A path missing from the scene data keeps the value already in nodePaths.
    for (const char* key : {"Team_1_PointImage", "Team_2_PointImage", "Team_3_PointImage",
                            "CenterTower_Image", "nobodyRoot_Trans", "hasbodyRoot_Trans"})
        nodePaths[key] = fields.String(key, nodePaths[key]);
}

// Uses the paths stored by ApplyFields, so those must be set first. An empty or unknown path
// leaves its reference null, which Show and ImageOf tolerate.
void TowerPointCtrl::Awake() {
    // Template nodes are named by their path below the marker.
    auto node = [this](const char* key) -> engine::GameObject* {
        const std::string& path = nodePaths[key];
        engine::Transform* t = path.empty() ? nullptr : transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    Team_1_PointImage = node("Team_1_PointImage");
    Team_2_PointImage = node("Team_2_PointImage");
    Team_3_PointImage = node("Team_3_PointImage");
    CenterTower_Image = node("CenterTower_Image");
    nobodyRoot_Trans = node("nobodyRoot_Trans");
    hasbodyRoot_Trans = node("hasbodyRoot_Trans");
}

void TowerPointCtrl::Start() {
    StartCoroutine(IE_Start());
}

// Waits for the local hero because its side decides which bar and light each team gets, then draws
// the state the room already holds, as needed when joining a running match.
engine::Routine TowerPointCtrl::IE_Start() {
    while (!characters::PlayerCtrl::LocalPlayerInstance()) co_await engine::NextFrame();
    CaptureFlagSystem* tower = myFlagSystem.Get();
    const int side = characters::PlayerCtrl::LocalPlayerInstance()->SideID();
    // The local team always has the first bar and the green light.
    if (tower && side >= 1 && side <= 3) {
        // Rows are the local side, columns the team. For side 2, team 2 gets the first bar and the
        // green light, team 1 the second bar and red, and team 3 keeps the third bar and purple.
        const engine::Ref<engine::GameObject>* bars[3][3] = {
            {&Team_1_PointImage, &Team_2_PointImage, &Team_3_PointImage},
            {&Team_2_PointImage, &Team_1_PointImage, &Team_3_PointImage},
            {&Team_3_PointImage, &Team_2_PointImage, &Team_1_PointImage}};
        const engine::Ref<engine::GameObject>* lights[3][3] = {
            {&tower->TowerLight_Green, &tower->TowerLight_Red, &tower->TowerLight_Purple},
            {&tower->TowerLight_Red, &tower->TowerLight_Green, &tower->TowerLight_Purple},
            {&tower->TowerLight_Purple, &tower->TowerLight_Red, &tower->TowerLight_Green}};
        for (int team = 1; team <= 3; ++team) {
            TowerDic[team] = *bars[side - 1][team - 1];
            towerLightPrefab_Dic[team] = *lights[side - 1][team - 1];
        }
    }
    // With the nobody root hidden, the SetPoint calls below skip their recolouring and leave the
    // colours that SetTeamCapture gave a held tower.
    Show(nobodyRoot_Trans, false);
    Show(hasbodyRoot_Trans, false);
    const int flag = tower ? tower->flagNum : 0;
    net::Room* room = net::Network::CurrentRoom();
    if (room) {
        // The owner is applied before the seconds. InCapture is then already true, so a stored 10
        // does not set off the capture and its effect again. An owner of -1 means nobody.
        const net::IntIntMap owners = match::RoomDataExtensions::GetCaptureFlagBelongTo_Dic(*room);
        if (auto it = owners.find(flag); it != owners.end() && it->second != -1)
            SetTeamCapture(it->second);
        else if (tower)
            ShowOnlyLight(tower->TowerLight_White.Get());
        bool anySeconds = false;
        for (int team = 1; team <= 3; ++team) {
            const net::IntIntMap seconds = match::RoomDataExtensions::GetCaptureFlagTime_Dic(*room, team);
            auto it = seconds.find(flag);
            anySeconds = anySeconds || it != seconds.end();
            // A team without an entry passes 0, which SetPoint ignores while returnToNobody is
            // false.
            SetPoint(team, it != seconds.end() ? it->second : 0, false);
        }
        // No team has an entry for this flag, so the marker is put into its nobody state; the team
        // number plays no part in that.
        if (!anySeconds) SetPoint(1, 0, true);
    }
    InitDown = true;
}

// Lights the given one and turns the others off. Null turns off all four.
void TowerPointCtrl::ShowOnlyLight(engine::GameObject* light) {
    CaptureFlagSystem* tower = myFlagSystem.Get();
    if (!tower) return;
    for (const auto* ref : {&tower->TowerLight_White, &tower->TowerLight_Green, &tower->TowerLight_Red,
                            &tower->TowerLight_Purple})
        if (engine::GameObject* go = ref->Get()) go->SetActive(go == light);
}

float TowerPointCtrl::BarFill(int teamID) const {
    auto it = TowerDic.find(teamID);
    const engine::Image* image = it == TowerDic.end() ? nullptr : ImageOf(it->second);
    return image ? image->fillAmount() : 0.0f;
}

// Stops the key's running tween first, as two tweens on one bar would both write its fill.
void TowerPointCtrl::TweenBar(int key, float to) {
    if (auto it = allTowerTweener.find(key); it != allTowerTweener.end() && it->second.IsActive())
        it->second.Kill();
    if (engine::Image* image = ImageOf(TowerDic[key]))
        allTowerTweener[key] = engine::Tweens::FillAmount(*image, to, kFillTime).SetLink(this);
}

// Draws a team's new seconds. Below 1 nothing changes unless returnToNobody is set, which clears
// the hold. Otherwise the fill moves to GetFillAmount: 5 seconds give 0.5 + 0.16 = 0.66.
void TowerPointCtrl::SetPoint(int teamID, int point, bool returnToNobody) {
    CaptureFlagSystem* tower = myFlagSystem.Get();
    if (point < 1) {
        if (!returnToNobody) return;
        InCapture = false;
        for (int key = 1; key <= 3; ++key) {
            // A tween left running would overwrite the 0.5 set next.
            if (auto it = allTowerTweener.find(key); it != allTowerTweener.end() && it->second.IsActive())
                it->second.Kill();
            if (engine::Image* image = ImageOf(TowerDic[key])) image->SetFillAmount(0.5f);
        }
        if (tower) ShowOnlyLight(tower->TowerLight_White.Get());
        Show(nobodyRoot_Trans, true);
        Show(hasbodyRoot_Trans, false);
        if (tower) Show(tower->InCapturedLight, false);
        return;
    }
    // First point after the nobody state: the bars go back to their own team colours and the
    // centre to white, replacing the last holder's colour.
    if (nobodyRoot_Trans && nobodyRoot_Trans->activeSelf()) {
        Show(nobodyRoot_Trans, false);
        for (int team = 1; team <= 3; ++team)
            if (engine::Image* image = ImageOf(TowerDic[team])) image->SetColor(TeamColor(team));
        if (engine::Image* centre = ImageOf(CenterTower_Image)) centre->SetColor(engine::Color{1, 1, 1, 1});
    }
    Show(hasbodyRoot_Trans, true);
    if (TowerDic.count(teamID)) {
        const float fill = GetFillAmount(point);
        // While the tower is held, all three bars show the one remaining hold and move together,
        // whichever team is passed.
        if (InCapture)
            for (int key = 1; key <= 3; ++key) TweenBar(key, fill);
        else
            TweenBar(teamID, fill);
    }
    // InCapture keeps this to once per hold, since SetTeamCapture sets it. That call also ends the
    // tween just started and puts the bars at full straight away.
    if (point == 10 && !InCapture) {
        SetTeamCapture(teamID);
        if (characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance(); local && tower)
            local->CreateOneHitEffect(tower->transform().position(), kCaptureLightEffect, local->OwnerID());
    }
}

// Marks the tower as held: all bars and the centre take the team's colour, and only that team's
// light stays on. The bar part works without a tower; the lights need one.
void TowerPointCtrl::SetTeamCapture(int teamID) {
    InCapture = true;
    for (auto& [key, tween] : allTowerTweener)
        if (tween.IsActive()) tween.Kill();
    const engine::Color colour = TeamColor(teamID);
    for (int key = 1; key <= 3; ++key)
        if (engine::Image* image = ImageOf(TowerDic[key])) {
            // The same value GetFillAmount gives for 10 seconds.
            image->SetFillAmount(0.82f);
            image->SetColor(colour);
        }
    if (engine::Image* centre = ImageOf(CenterTower_Image)) centre->SetColor(colour);
    CaptureFlagSystem* tower = myFlagSystem.Get();
    if (!tower) return;
    if (engine::GameObject* held = tower->InCapturedLight.Get(); held && !held->activeSelf()) {
        // The delayed show runs as a coroutine on the marker, so a marker that is inactive, for
        // example off screen, shows the light at once.
        if (gameObject().activeInHierarchy())
            StartCoroutine(IE_ShowHeldLight());
        else
            held->SetActive(true);
    }
    auto it = towerLightPrefab_Dic.find(teamID);
    ShowOnlyLight(it == towerLightPrefab_Dic.end() ? nullptr : it->second.Get());
}

engine::Routine TowerPointCtrl::IE_ShowHeldLight() {
    co_await engine::WaitForSeconds(kHeldLightDelay);
    // The tower is looked up after the wait, as it may have gone in the meantime.
    if (CaptureFlagSystem* tower = myFlagSystem.Get()) Show(tower->InCapturedLight, true);
}

// Update can switch the marker off during the held light's delay. The light is then shown here at
// once and does not depend on the coroutine finishing.
void TowerPointCtrl::OnDisable() {
    CaptureFlagSystem* tower = myFlagSystem.Get();
    if (InCapture && tower)
        if (engine::GameObject* held = tower->InCapturedLight.Get(); held && !held->activeSelf())
            held->SetActive(true);
}

void RegisterCaptureFlagComponents() {
    engine::ComponentRegistry::Register<CaptureFlagSystem>(CaptureFlagSystem::kTypeName);
    engine::ComponentRegistry::Register<TowerPointCtrl>(TowerPointCtrl::kTypeName);
}

}  // namespace battle
