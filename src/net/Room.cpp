/*
 * Sets up a room from its options, bounds later size changes and applies property updates.
 */
#include "net/Room.h"

#include "net/Player.h"

#include <algorithm>

namespace net {

Room::Room(std::string roomName, const RoomOptions& roomOptions, std::string lobbyName)
    : name(std::move(roomName)),
      lobby(std::move(lobbyName)),
      options(roomOptions),
      maxPlayers(roomOptions.maxPlayers),
      visible(roomOptions.isVisible),
      open(roomOptions.isOpen) {
    // Merged, not copied, so a null among the initial properties leaves no entry.
    properties.Merge(roomOptions.customRoomProperties);
}

// 300 becomes 255, and -5 becomes 0, which means no limit.
void Room::SetMaxPlayers(int value) { maxPlayers = std::clamp(value, 0, 255); }

void Room::SetCustomProperty(std::string_view key, PropertyValue value) {
    // Goes through Merge so that a null value removes the key; Set alone would store the null.
    PropertyTable update;
    update.Set(key, std::move(value));
    properties.Merge(update);
}

const Player* Room::GetPlayer(int actorNumber) const {
    for (const Player* p : players)
        if (p->ActorNumber() == actorNumber) return p;
    return nullptr;
}

}  // namespace net
