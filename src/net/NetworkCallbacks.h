#pragma once
// The callbacks of the networking layer. A receiver overrides what it answers; the rest do
// nothing. Offline only three ever fire: created room and then joined room, both inside
// Network::CreateRoom, and left room inside Network::LeaveRoom. The others exist so that
// receivers can answer them the way an online build would, and never fire offline:
// connection, lobby, join failures, other players, master switches, property updates.
//
// Components get them by deriving from NetworkCallbackBehaviour (NetworkBehaviour.h); any
// other object registers with Network::AddCallbackTarget.

#include <cstdint>
#include <string>

namespace net {

class Player;
class PropertyTable;

enum class DisconnectCause { None, ClientDisconnect, ServerTimeout, ClientTimeout, ExceptionOnConnect, MaxCcuReached };

class NetworkCallbacks {
public:
    virtual ~NetworkCallbacks() = default;

    // Connection.
    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}

    // Lobby.
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}

    // Matchmaking.
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}

    // Inside a room.
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnRoomPropertiesUpdate(const PropertyTable& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*player*/, const PropertyTable& /*changed*/) {}
};

}  // namespace net
