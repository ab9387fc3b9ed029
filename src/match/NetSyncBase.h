#pragma once
// Small classes beside the launcher:
//   NetSyncBase              the sending end of a character's remote procedure calls
//   NetSyncFirst/NetSyncThird empty scene components kept for the scenes that name them
//   LaunchExtensions_Player  registers character objects so that leaving the room destroys them
//   KorrPropertiesExtension  the per-player properties "hp" and "buffList"
//   GameRoomItemClass        a room member read from JSON

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/EventNotifyBase.h"
#include "core/json/JsonValue.h"
#include "engine/Component.h"
#include "match/RoomCharacter.h"
#include "net/Rpc.h"

namespace engine {
class GameObject;
}
namespace net {
class Player;
}

namespace match {

class LaunchManager;

class NetSyncBase {
public:
    NetSyncBase(core::EventNotifyBase<uint16_t>* notify, RoomCharacter* ctrl)
        : _notify(notify), _ctrl(ctrl) {}
    virtual ~NetSyncBase() = default;
    virtual void Init() {}
    virtual void Clear() {}

    // Sends `netState` through the character's network view; nothing without a view (or
    // once the character is gone).
    void SendRpcToServer(std::string_view netState, net::RpcTarget target, net::RpcArgs data);

protected:
    core::EventNotifyBase<uint16_t>* _notify;  // the character's table
    CharacterRef _ctrl;
};

class NetSyncFirst : public engine::Component {
public:
    static constexpr const char* kTypeName = "NetSyncFirst";
    std::string_view TypeName() const override { return kTypeName; }
};

class NetSyncThird : public engine::Component {
public:
    static constexpr const char* kTypeName = "NetSyncThird";
    std::string_view TypeName() const override { return kTypeName; }
};

class LaunchExtensions_Player {
public:
    static void AddPlayerObj(LaunchManager& launch, engine::GameObject* go);
    // Restarts the launcher's "IE_ClearObjs".
    static void ClearPlayerObjs(LaunchManager& launch);
};

class KorrPropertiesExtension {
public:
    static void SetHp(net::Player& player, int hp);
    static void SetBuffList(net::Player& player, bool isAdd, int buffType);
    static std::optional<std::vector<int32_t>> GetBuffList(const net::Player& player);
};

class GameRoomItemClass {
public:
    explicit GameRoomItemClass(const core::JsonValue& _value);

    int UserId() const { return _userId; }
    const std::string& RoleName() const { return _roleName; }
    int TeamId() const { return _teamId; }
    int IsRobot() const { return _isRobot; }
    int HeroId() const { return _heroId; }
    int HeroSkinId() const { return _heroSkinId; }
    int SkillId1() const { return _skillId1; }
    int SkillId2() const { return _skillId2; }
    int SkillId3() const { return _skillId3; }

private:
    int _userId = 0;
    std::string _roleName;
    int _teamId = 0;
    int _isRobot = 0;
    int _heroId = 0;
    int _heroSkinId = 0;
    int _skillId1 = 0, _skillId2 = 0, _skillId3 = 0;
};

}  // namespace match
