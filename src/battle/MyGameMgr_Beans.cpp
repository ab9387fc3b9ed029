// The battle manager's bean map (who drops what, under which id, where) and its skill
// services.

#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "characters/PlayerCtrl.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/DebugGame.h"
#include "core/util/LayerManager.h"
#include "core/util/RandomTool.h"
#include "engine/physics/Physics.h"
#include "match/LaunchManager.h"
#include "match/RoomDataManager.h"
#include "net/NetworkView.h"
#include "skills/events/SkillParameterData.h"

namespace battle {

namespace {

// The 0.4 sphere starts at y 30.6 and travels 30 down, so its underside ends at 0.2: a wall lower
// than that does not block the spot. Colliders outside the two wall layers are ignored.
bool FreeSpot(float x, float z) {
    engine::RaycastHit hit;
    const int walls = (1 << core::LayerManager::LAYER_WALL) | (1 << core::LayerManager::LAYER_AIRWALL);
    return !engine::Physics::SphereCast({x, 30.6f, z}, 0.4f, {0.0f, -1.0f, 0.0f}, hit, 30.0f, walls);
}

// Joins owner, match second and counter: owner p1 at second 95 with counter 7 gives "p1_95_7" and
// leaves the counter at 8. The counter keeps drops of the same second apart.
std::string DropId(int& counter) {
    const characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    const match::LaunchManager* launch = match::LaunchManager::instance();
    return (local ? local->OwnerID() : std::string()) + "_" +
           std::to_string(launch ? launch->gameTimeInt : 0) + "_" + std::to_string(counter++);
}

}  // namespace

engine::Vec2 MyGameManager::GetOnePisitionSafe() {
    for (int i = 0; i < 20; ++i) {
        const float x = core::RandomTool::Range(-30.0f, 30.0f);
        const float z = core::RandomTool::Range(-30.0f, 30.0f);
        if (FreeSpot(x, z)) return {x, z};
    }
    return {0.0f, 0.0f};
}

engine::Vec2 MyGameManager::GetOnePisitionSafeAroundDeathPos(const engine::Vec3& deathPos) {
    // The offset is drawn per axis, so the area is a square: a death at x 10 with r 2.5 gives x
    // from 7.5 to 12.5.
    const float r = BattleProfile::GuideLevel() < 2 ? 1.0f : 2.5f;
    for (int i = 0; i < 20; ++i) {
        const float x = deathPos.x + core::RandomTool::Range(-r, r);
        const float z = deathPos.z + core::RandomTool::Range(-r, r);
        if (FreeSpot(x, z)) return {x, z};
    }
    return {0.0f, 0.0f};
}

void MyGameManager::CreateBeans(int count, int beanType, const engine::Vec3& deathPos, bool isDeath) {
    const int roomType = BattleProfile::RoomType();
    if (roomType >= 8 && roomType <= 11) return;
    // Two levels are read: the profile's, and this manager's own guideLevel, whose value 2 lets
    // beans through even at profile level 0 or 1.
    if (BattleProfile::GuideLevel() <= 1 && guideLevel != 2) return;
    std::vector<std::string> ids;
    std::vector<engine::Vec2> positions;
    for (int i = 0; i < count; ++i) {
        if (isDeath) {
            ids.push_back(DropId(deathBeanCreateCount));
            positions.push_back(GetOnePisitionSafeAroundDeathPos(deathPos));
        } else {
            // Map ids continue from the last known one: with beanCreateID 40 and count 3 they are
            // 41, 42 and 43. The counter is not moved here; 40 travels as lastLength and
            // MyManagerAddBeans moves it on arrival.
            ids.push_back(std::to_string(beanCreateID + i + 1));
            positions.push_back(GetOnePisitionSafe());
        }
    }
    const characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (net::NetworkView* view = networkView())
        view->SendRpc(Method_MyManagerAddBeans, net::RpcTarget::All, ids, positions,
                      local ? local->OwnerID() : std::string(), static_cast<int32_t>(beanCreateID),
                      static_cast<int32_t>(beanType), isDeath, deathPos);
}

void MyGameManager::MyManagerAddBeans(std::vector<std::string> ids, std::vector<engine::Vec2> positions,
                                      std::string /*id*/, int32_t lastLength, int32_t /*beanType*/,
                                      bool isDeath, engine::Vec3 /*deathPos*/) {
    if (ids.size() != positions.size()) {
        core::DebugGame::Log(kBeanLengthsDiffer);
        return;
    }
    if (!isDeath) {
        // A batch that starts below the local counter is dropped whole: with the counter at 43,
        // lastLength 40 adds nothing, while 43 or more is taken. Death drops skip this check
        // because their ids do not come from this counter.
        if (lastLength < beanCreateID) {
            core::DebugGame::LogWarning(kStaleBeans);
            return;
        }
        beanCreateID = lastLength + static_cast<int>(ids.size());
    }
    // emplace keeps the first position of an id already in the map, so a repeated bean does not
    // move.
    for (size_t i = 0; i < ids.size(); ++i) AllBeansPosDic.emplace(ids[i], positions[i]);
}

void MyGameManager::AddLotBeanOnEnterRoom(const std::vector<std::string>& ids,
                                          const std::vector<engine::Vec2>& positions, int bCreateID) {
    if (ids.size() != positions.size()) return;
    // Later map batches are numbered and checked from this value. Beans already in the map stay,
    // as the list is merged into it.
    beanCreateID = bCreateID;
    for (size_t i = 0; i < ids.size(); ++i) AllBeansPosDic.emplace(ids[i], positions[i]);
}

void MyGameManager::AddBossBuff(const std::string& playerid) {
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    match::RoomCharacter* hero = rooms ? rooms->GetPlayerCtrl(playerid) : nullptr;
    net::NetworkView* view = hero ? net::NetworkView::Get(hero->gameObject()) : nullptr;
    if (!view) return;
    skills::SkillParameterData data;
    data.skillID = 6003;
    data.stayTime = 15.0f;
    data.step = 2;
    view->SendRpc(characters::PlayerCtrl::Method_RPC_SkillAction, net::RpcTarget::All,
                  core::JsonUtilityPlus::ToStringForJS(data.ToJson()));
}

void MyGameManager::CustomSkill9001(const skills::SkillParameterData& spdata, characters::PlayerCtrl* pc) {
    if (pc) StartCoroutine(delayShotMore(spdata, engine::Ref<characters::PlayerCtrl>(pc)));
}

// The data is copied and the hero held by handle because the routine runs on after the caller has
// returned. The hero is looked up again before each shot, so the burst stops if it disappears
// during a wait.
engine::Routine MyGameManager::delayShotMore(skills::SkillParameterData spdata,
                                             engine::Ref<characters::PlayerCtrl> pc) {
    const engine::Vec3 born = spdata.bornV3;
    for (int i = 0; i < 5; ++i) {
        characters::PlayerCtrl* hero = pc.Get();
        net::NetworkView* view = hero ? net::NetworkView::Get(hero->gameObject()) : nullptr;
        if (!view) co_return;
        spdata.instanceID = hero->GetBulletID();
        // Each offset starts from the saved first spot, so the scatter does not add up: with born
        // x 4, all five shots lie between 3.5 and 4.5.
        spdata.bornV3 = born + engine::Vec3(core::RandomTool::Range(-0.5f, 0.5f), 0.0f,
                                            core::RandomTool::Range(-0.5f, 0.5f));
        view->SendRpc(characters::PlayerCtrl::Method_RPC_SkillAction, net::RpcTarget::All,
                      core::JsonUtilityPlus::ToStringForJS(spdata.ToJson()));
        co_await engine::WaitForSeconds(0.1f);
    }
}

}  // namespace battle
