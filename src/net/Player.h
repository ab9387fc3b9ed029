#pragma once
// A player of the room. Offline there is exactly one, the local player: actor number 1 while
// offline mode is on, the master client of every room it is in. The networking layer owns
// the player objects; hold them by reference only within a call.

#include <string>
#include <string_view>

#include "net/PropertyTable.h"

namespace net {

class Player {
public:
    Player(int actor, bool local) : actorNumber(actor), isLocal(local) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int ActorNumber() const { return actorNumber; }
    bool IsLocal() const { return isLocal; }
    bool IsMasterClient() const;

    const std::string& NickName() const { return nickName; }
    void SetNickName(std::string_view value) { nickName = value; }
    const std::string& UserId() const { return userId; }
    void SetUserId(std::string_view value) { userId = value; }

    // Per-player properties ("hp", "buffList"), merged key by key like the room's.
    const PropertyTable& CustomProperties() const { return properties; }
    void SetCustomProperties(const PropertyTable& update) { properties.Merge(update); }

private:
    friend class NetworkState;
    friend class Network;

    int actorNumber;  // 1 for the local player offline, -1 while not connected
    bool isLocal;
    std::string nickName;
    std::string userId;
    PropertyTable properties;
};

}  // namespace net
