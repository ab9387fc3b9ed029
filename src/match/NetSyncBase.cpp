/*
 * Small helpers around the launcher, the network players and the room's member list. Calls to the
 * server go out through the character's network view, and character objects are collected on the
 * launcher until its clearing coroutine runs. Player properties are changed by sending an update
 * that holds just the changed key.
 */
#include "match/NetSyncBase.h"

#include "match/LaunchManager.h"
#include "net/NetworkView.h"
#include "net/Player.h"

#include <algorithm>

namespace match {

void NetSyncBase::SendRpcToServer(std::string_view netState, net::RpcTarget target, net::RpcArgs data) {
    RoomCharacter* ctrl = _ctrl.Get();
    if (!ctrl) return;
    // The view is looked up at each call, so no pointer to it is kept beyond the character's life.
    net::NetworkView* view = net::NetworkView::Get(ctrl->gameObject());
    if (!view) return;
    view->SendRpcArgs(netState, target, std::move(data));
}

void LaunchExtensions_Player::AddPlayerObj(LaunchManager& launch, engine::GameObject* go) {
    if (!go) return;
    engine::Ref<engine::GameObject> ref(go);
    auto& list = launch.allPlayerObjs;
    // Registering the same object twice keeps one entry.
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void LaunchExtensions_Player::ClearPlayerObjs(LaunchManager& launch) {
    // Stopping first makes a repeated call restart the clearing instead of running two coroutines
    // over the same list.
    launch.StopCoroutine(LaunchManager::Method_ClearObjs);
    launch.StartCoroutine(LaunchManager::Method_ClearObjs, launch.IE_ClearObjs());
}

void KorrPropertiesExtension::SetHp(net::Player& player, int hp) {
    net::PropertyTable update;
    update.Set("hp", hp);
    player.SetCustomProperties(update);
}

std::optional<std::vector<int32_t>> KorrPropertiesExtension::GetBuffList(const net::Player& player) {
    const auto* list = player.CustomProperties().TryGet<std::vector<int32_t>>("buffList");
    // An empty stored list counts as no list, so callers have one case to test.
    if (!list || list->empty()) return std::nullopt;
    return *list;
}

void KorrPropertiesExtension::SetBuffList(net::Player& player, bool isAdd, int buffType) {
    std::vector<int32_t> list = GetBuffList(player).value_or(std::vector<int32_t>{});
    auto it = std::find(list.begin(), list.end(), buffType);
    // From [3, 7], adding 7 changes nothing and removing 3 leaves [7]. The update is sent even
    // when the list did not change.
    if (isAdd && it == list.end()) list.push_back(buffType);
    if (!isAdd && it != list.end()) list.erase(it);
    net::PropertyTable update;
    update.Set("buffList", list);
    player.SetCustomProperties(update);
}

GameRoomItemClass::GameRoomItemClass(const core::JsonValue& _value) {
    _userId = _value.Get("UserId").GetInt();
    _roleName = _value.Get("UserName").GetString();
    _isRobot = _value.Get("IsRobot").GetInt();
    _teamId = _value.Get("TeamId").GetInt();
    if (_isRobot == 1) return;  // robots carry no hero, skin or skills
    _heroId = _value.Get("HeroId").GetInt();
    core::JsonValue skin = _value.Get("HeroSkinId");
    // Without a skin the hero id serves as skin id, so _heroId must be read before this line.
    _heroSkinId = skin.IsNull() ? _heroId : skin.GetInt();
    _skillId1 = _value.Get("Skill1Id").GetInt();
    _skillId2 = _value.Get("Skill2Id").GetInt();
    _skillId3 = _value.Get("Skill3Id").GetInt();
}

}  // namespace match
