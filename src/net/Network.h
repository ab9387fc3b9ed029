#pragma once
// The networking layer as the game sees it, offline only: nothing listens on a socket and
// nothing is sent anywhere. With offline mode on, the local player (actor 1) is connected
// and is the master client; a created room exists on this device alone.
//
//   Network::SetOfflineMode(true);
//   Network::CreateRoom("1767225600", options);   // created, then joined, inside the call
//   GameObject* hero = Network::Instantiate("Hero_Knight", pos, rot);  // owned by actor 1
//   NetworkView::Get(*hero)->SendRpc("RPC_RefreshLevel", RpcTarget::All, 3);
//   Network::LeaveRoom();                          // left-room callbacks inside the call
//
// Leaving a room does not destroy the network objects: their owners clear them (the game
// destroys its characters itself after leaving). Buffered calls are dropped with the room.
// Main thread only; every call works on the live engine's state (NetworkState).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Transform.h"
#include "net/NetworkCallbacks.h"
#include "net/Player.h"
#include "net/Room.h"
#include "net/RpcValue.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace net {

class NetworkView;

class Network {
public:
    // Offline mode: connected at once, without a server. Switching it off leaves the room.
    static void SetOfflineMode(bool on);
    static bool OfflineMode();
    static bool IsConnected();          // offline mode counts as connected
    static bool IsConnectedAndReady();
    static bool InLobby() { return false; }  // there is no lobby offline
    static bool InRoom();
    static Room* CurrentRoom();         // null outside a room; valid until the room is left

    static Player& LocalPlayer();
    static bool IsMasterClient();       // true whenever offline mode is on
    static const Player* MasterClient();
    static const std::string& NickName();
    static void SetNickName(std::string_view name);
    static int GetPing() { return 0; }  // milliseconds; nothing travels offline
    static double ServerTime();         // seconds; offline the engine's real time

    // Creates the room and joins it: every receiver gets the created-room callback, then
    // every receiver the joined-room callback, all before this returns true. Outside
    // offline mode, while already in a room or with bad options it fails: an error line,
    // no callback, false. An empty name becomes "offline room".
    static bool CreateRoom(std::string_view name, const RoomOptions& options, std::string_view lobby = {});
    // Leaves the room: the left-room callback runs on every receiver before this returns.
    // False (with a warning) when not in a room.
    static bool LeaveRoom();
    // Rejoining needs a server: always false offline (logged).
    static bool RejoinRoom(std::string_view name);
    // Offline the local player is the only candidate: true for it, false (logged) otherwise.
    static bool SetMasterClient(const Player& player);

    // Callback receivers that are not NetworkCallbackBehaviour components.
    static void AddCallbackTarget(NetworkCallbacks* target);
    static void RemoveCallbackTarget(NetworkCallbacks* target);

    // Builds the template at `path` (SceneBuilder) with its views owned by the local player,
    // ids allocated and `data` as their instantiation data. Null (logged) outside a room or
    // when there is no such template.
    static engine::GameObject* Instantiate(std::string_view path, const engine::Vec3& position,
                                           const engine::Quat& rotation, uint8_t group = 0, RpcArgs data = {});
    // The same for an object of the room: no owner, controlled by the master client.
    static engine::GameObject* InstantiateRoomObject(std::string_view path, const engine::Vec3& position,
                                                     const engine::Quat& rotation, uint8_t group = 0,
                                                     RpcArgs data = {});
    // Destroys a network object (at the end of the frame, like any destroy) and drops its
    // buffered calls. Refused (logged) for an object without a view, or one this client
    // neither owns nor, as master, controls.
    static bool Destroy(engine::GameObject* object);
    // Loads a scene by name (at the start of the next frame).
    static void LoadLevel(std::string_view sceneName);
    static void LoadLevel(int buildIndex);

    static NetworkView* GetView(int viewId);
    // Buffered calls kept for the current room (all views, or one).
    static size_t BufferedRpcCount();
    static size_t BufferedRpcCount(int viewId);
};

}  // namespace net
