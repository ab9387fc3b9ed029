#pragma once
// The room the local player is in, and the options it is created with. Offline the room
// exists only on this device: it is made by Network::CreateRoom, holds the local player as
// its only member and master, and is gone after Network::LeaveRoom. Everything the room
// holds (size, flags, custom properties) is readable at once after it is set.

#include <string>
#include <string_view>
#include <vector>

#include "net/PropertyTable.h"

namespace net {

class Player;

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    int maxPlayers = 0;             // 0..255; 0 means no limit
    int playerTtl = 0;              // ms an inactive player keeps its seat (-1: for ever)
    int emptyRoomTtl = 0;           // ms an empty room stays alive
    bool cleanupCacheOnLeave = true;  // drop a leaving player's buffered calls and objects
    bool publishUserId = false;
    PropertyTable customRoomProperties;             // the initial properties
    std::vector<std::string> customRoomPropertiesForLobby;  // keys shown in the room list
    std::vector<std::string> expectedUsers;
};

class Room {
public:
    Room(std::string name, const RoomOptions& options, std::string lobby);
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    const std::string& Name() const { return name; }
    const std::string& Lobby() const { return lobby; }
    int MaxPlayers() const { return maxPlayers; }
    void SetMaxPlayers(int value);
    int PlayerCount() const { return static_cast<int>(players.size()); }
    bool IsVisible() const { return visible; }
    void SetIsVisible(bool value) { visible = value; }
    bool IsOpen() const { return open; }
    void SetIsOpen(bool value) { open = value; }
    int PlayerTtl() const { return options.playerTtl; }
    int EmptyRoomTtl() const { return options.emptyRoomTtl; }
    const RoomOptions& Options() const { return options; }
    const std::vector<std::string>& PropertiesListedInLobby() const { return options.customRoomPropertiesForLobby; }

    const PropertyTable& CustomProperties() const { return properties; }
    // Merges the update key by key; the new values are readable when this returns.
    void SetCustomProperties(const PropertyTable& update) { properties.Merge(update); }
    void SetCustomProperty(std::string_view key, PropertyValue value);

    int MasterClientId() const { return masterActor; }
    const Player* GetPlayer(int actorNumber) const;
    const std::vector<Player*>& Players() const { return players; }

private:
    friend class NetworkState;
    friend class Network;

    std::string name;
    std::string lobby;
    RoomOptions options;  // as created; the live flags and size are below
    int maxPlayers;
    bool visible;
    bool open;
    PropertyTable properties;
    std::vector<Player*> players;  // owned by the networking layer's state
    int masterActor = 0;
};

}  // namespace net
