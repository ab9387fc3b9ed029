/*
 * Runs rooms and network objects offline, as static calls over one shared NetworkState that holds
 * the offline flag, the local player, the room and the buffered calls. Offline mode has to be on
 * before CreateRoom, and a room has to exist before Instantiate; a call made too early logs an
 * error and returns false or null. Instantiation puts an entry on a stack while the scene builder
 * works, and new views take their owner, id and data from it. Room callbacks run inside CreateRoom
 * and LeaveRoom, so a receiver may call back into this class before they return.
 */
#include "net/Network.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "net/NetworkState.h"
#include "net/NetworkView.h"

namespace net {

namespace {

// Fetched anew on each call because the state is a service of the live engine; a kept reference
// could outlive it.
NetworkState& S() { return NetworkState::Get(); }

constexpr const char* kDefaultRoomName = "offline room";

}  // namespace

// Compares addresses, not actor numbers.
bool Player::IsMasterClient() const { return Network::MasterClient() == this; }

void Network::SetOfflineMode(bool on) {
    NetworkState& s = S();
    if (s.offline == on) return;
    // Leaves while the flag and the actor number are still set, so left-room receivers see the
    // local player as actor 1 and offline mode as on.
    if (!on && s.room) LeaveRoom();
    s.offline = on;
    s.local.actorNumber = on ? NetworkState::kLocalActor : -1;
}

bool Network::OfflineMode() { return S().offline; }
bool Network::IsConnected() { return S().offline; }
bool Network::IsConnectedAndReady() { return S().offline; }
bool Network::InRoom() { return S().room != nullptr; }
Room* Network::CurrentRoom() { return S().room.get(); }
Player& Network::LocalPlayer() { return S().local; }
// Needs no room: with offline mode on this is true even before CreateRoom.
bool Network::IsMasterClient() { return S().offline; }

// Inside a room the room's masterActor decides; outside one it is the local player when offline
// mode is on, else null.
const Player* Network::MasterClient() {
    NetworkState& s = S();
    if (s.room) return s.room->GetPlayer(s.room->masterActor);
    return s.offline ? &s.local : nullptr;
}

const std::string& Network::NickName() { return S().local.NickName(); }
void Network::SetNickName(std::string_view name) { S().local.SetNickName(name); }

double Network::ServerTime() { return engine::Engine::Get().time().realtime; }

// All checks come before the first change, so a failed call leaves the state as it was.
bool Network::CreateRoom(std::string_view name, const RoomOptions& options, std::string_view lobby) {
    NetworkState& s = S();
    const std::string shown = name.empty() ? std::string(kDefaultRoomName) : std::string(name);
    if (!s.offline) {
        engine::Debug::LogError("CreateRoom \"" + shown +
                                "\" failed: not connected (this build plays offline: switch offline mode on first)");
        return false;
    }
    if (s.room) {
        engine::Debug::LogError("CreateRoom \"" + shown + "\" failed: already in room \"" + s.room->Name() + "\"");
        return false;
    }
    // Both ends are allowed: 0 and 255 pass, -1 and 256 fail.
    if (options.maxPlayers < 0 || options.maxPlayers > 255) {
        engine::Debug::LogError("CreateRoom \"" + shown + "\" failed: max players " +
                                std::to_string(options.maxPlayers) + " is outside 0..255");
        return false;
    }
    // The room is filled in completely before any callback, so a receiver can already instantiate
    // objects or send calls from OnCreatedRoom. The room keeps a pointer to the local player,
    // which belongs to the state and outlives the room.
    s.room = std::make_unique<Room>(shown, options, std::string(lobby));
    s.room->players.push_back(&s.local);
    s.room->masterActor = s.local.ActorNumber();
    s.ClearBufferedCalls();

    s.Dispatch("OnCreatedRoom", [](NetworkCallbacks& c) { c.OnCreatedRoom(); });
    // A receiver may have left the room in its created-room callback.
    if (s.room) s.Dispatch("OnJoinedRoom", [](NetworkCallbacks& c) { c.OnJoinedRoom(); });
    // True means the room was created, not that it still exists: a callback may have left it, so
    // check InRoom() before relying on it.
    return true;
}

bool Network::LeaveRoom() {
    NetworkState& s = S();
    if (!s.room) {
        engine::Debug::LogWarning("LeaveRoom: not in a room");
        return false;
    }
    // The room goes before the callbacks run, so receivers find InRoom() false and may create the
    // next room at once. Pointers obtained from CurrentRoom() are dead from here on.
    s.room.reset();
    s.ClearBufferedCalls();
    s.Dispatch("OnLeftRoom", [](NetworkCallbacks& c) { c.OnLeftRoom(); });
    return true;
}

bool Network::RejoinRoom(std::string_view name) {
    engine::Debug::LogWarning("RejoinRoom \"" + std::string(name) + "\": rejoining needs a server; not available offline");
    return false;
}

bool Network::SetMasterClient(const Player& player) {
    // Nothing is ever reassigned: the call succeeds only for the player who is master already.
    if (MasterClient() == &player) return true;
    engine::Debug::LogWarning("SetMasterClient: player " + std::to_string(player.ActorNumber()) +
                              " is not in the room; the master stays");
    return false;
}

void Network::AddCallbackTarget(NetworkCallbacks* target) { S().AddCallbackTarget(target, nullptr); }
void Network::RemoveCallbackTarget(NetworkCallbacks* target) { S().RemoveCallbackTarget(target); }

namespace {

engine::GameObject* InstantiateAs(std::string_view path, const engine::Vec3& position, const engine::Quat& rotation,
                                  uint8_t group, RpcArgs data, bool roomObject) {
    NetworkState& s = S();
    const char* what = roomObject ? "InstantiateRoomObject" : "Instantiate";
    if (!s.room) {
        engine::Debug::LogError(std::string(what) + " \"" + std::string(path) + "\" failed: not in a room");
        return nullptr;
    }
    if (roomObject && !Network::IsMasterClient()) {
        engine::Debug::LogError(std::string(what) + " \"" + std::string(path) + "\" failed: only the master client may");
        return nullptr;
    }
    NetworkState::Instantiation entry;
    // Owner 0 stands for the room itself and makes AllocateViewId draw from the room's id range
    // instead of the local player's.
    entry.owner = roomObject ? 0 : s.local.ActorNumber();
    entry.creator = roomObject ? 0 : s.local.ActorNumber();
    entry.group = group;
    entry.data = std::move(data);
    entry.path = std::string(path);
    // Views created by the builder read this entry through ClaimInstantiation, so it has to be in
    // place before the build starts.
    s.BeginInstantiation(std::move(entry));
    engine::GameObject* go = nullptr;
    try {
        go = engine::SceneBuilder::Instantiate(path, position, rotation);
    } catch (...) {
        // The entry has to come off on failure too; left behind, it would be claimed by the next
        // view created, even one that belongs to no instantiation.
        s.EndInstantiation();
        throw;
    }
    s.EndInstantiation();
    if (!go) {
        engine::Debug::LogError(std::string(what) + ": no object template at \"" + std::string(path) + "\"");
        return nullptr;
    }
    // Only logged: the object has been built and is still returned to the caller.
    if (go->GetComponentsInChildren<NetworkView>(true).empty())
        engine::Debug::LogError(std::string(what) + " \"" + std::string(path) +
                                "\": the template has no NetworkView, so nothing can reach it by network");
    return go;
}

}  // namespace

engine::GameObject* Network::Instantiate(std::string_view path, const engine::Vec3& position,
                                         const engine::Quat& rotation, uint8_t group, RpcArgs data) {
    return InstantiateAs(path, position, rotation, group, std::move(data), false);
}

engine::GameObject* Network::InstantiateRoomObject(std::string_view path, const engine::Vec3& position,
                                                   const engine::Quat& rotation, uint8_t group, RpcArgs data) {
    return InstantiateAs(path, position, rotation, group, std::move(data), true);
}

bool Network::Destroy(engine::GameObject* object) {
    if (!object) {
        engine::Debug::LogError("Network::Destroy: no object");
        return false;
    }
    auto views = object->GetComponentsInChildren<NetworkView>(true);
    if (views.empty()) {
        engine::Debug::LogError("Network::Destroy '" + object->name() + "': it has no NetworkView; not destroyed");
        return false;
    }
    // The master may destroy any network object; for others, owning a single view in the object or
    // below it is enough.
    bool allowed = IsMasterClient();
    for (NetworkView* v : views) allowed = allowed || v->IsMine();
    if (!allowed) {
        engine::Debug::LogError("Network::Destroy '" + object->name() + "': this client neither owns nor controls it");
        return false;
    }
    // The object lives on until the end of the frame, but its buffered calls go now, so
    // BufferedRpcCount is right immediately. Calls buffered after this point are dropped in
    // OnObjectDestroyed.
    for (NetworkView* v : views) S().RemoveBufferedCalls(v->ViewID());
    engine::Destroy(object);
    return true;
}

// The room is not touched here; changing the level does not leave it.
void Network::LoadLevel(std::string_view sceneName) { engine::Engine::Get().scenes().LoadScene(sceneName); }
void Network::LoadLevel(int buildIndex) { engine::Engine::Get().scenes().LoadScene(buildIndex); }

NetworkView* Network::GetView(int viewId) { return S().GetView(viewId); }

size_t Network::BufferedRpcCount() { return S().BufferedCalls().size(); }

size_t Network::BufferedRpcCount(int viewId) {
    size_t n = 0;
    for (const auto& c : S().BufferedCalls())
        if (c.viewId == viewId) ++n;
    return n;
}

}  // namespace net
