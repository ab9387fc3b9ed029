#pragma once
// A network view: the identity of an object in the room. It has a view id (fixed, like the
// launcher's 999, or allocated by Network::Instantiate), an owner (a player, or the room
// for scene and room objects, which the master client controls), the data it was
// instantiated with, and the remote procedure calls sent through it. An object may carry
// several views; each routes its calls to the handlers on its own object.
//
// In scene and template descriptions: { "type": "NetworkView", "viewID": 999, "group": 0 }.
// A template's "viewID" is ignored when it is network-instantiated (a fresh id is given).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "net/Rpc.h"

namespace net {

class NetworkObservable;
class NetworkStream;
class Player;

class NetworkView final : public engine::Component {
public:
    static constexpr const char* kTypeName = "NetworkView";

    NetworkView();
    ~NetworkView() override;

    std::string_view TypeName() const override { return kTypeName; }
    void ApplyFields(const engine::FieldReader& fields) override;

    // The first view on an object (null when it has none).
    static NetworkView* Get(const engine::GameObject& object);

    int ViewID() const { return viewId; }
    // Gives the view a fixed id; false (logged) when the id is not positive or another live
    // view has it. 0 takes the view out of the room's registry.
    bool SetViewID(int newId);

    int OwnerActorNr() const { return ownerActor; }
    int CreatorActorNr() const { return creatorActor; }
    // The owning player; null for a scene or room object.
    const Player* Owner() const;
    // Who controls the view: the owner, or the master client for a scene or room object.
    const Player* Controller() const;
    // Whether this client controls the view (always, offline, for views of the room).
    bool IsMine() const;
    bool IsRoomView() const { return ownerActor == 0; }
    bool IsSceneView() const { return creatorActor == 0; }
    // Offline the only player is the local one: a transfer to anyone else is refused (logged).
    bool TransferOwnership(const Player& player);
    bool TransferOwnership(int actorNumber);

    uint8_t Group() const { return group; }
    void SetGroup(uint8_t value) { group = value; }
    // The data given to Network::Instantiate (empty for other views).
    const RpcArgs& InstantiationData() const { return instantiationData; }
    bool WasInstantiated() const { return instantiated; }

    // Sends a remote procedure call through this view (see Rpc.h for targets). Delivered
    // locally at once, before the call returns.
    template <class... A>
    void SendRpc(std::string_view method, RpcTarget target, A&&... args) {
        SendRpcArgs(method, target, RpcArgs{RpcValue(std::forward<A>(args))...});
    }
    template <class... A>
    void SendRpcTo(std::string_view method, const Player& target, A&&... args) {
        SendRpcArgsTo(method, target, RpcArgs{RpcValue(std::forward<A>(args))...});
    }
    void SendRpcArgs(std::string_view method, RpcTarget target, RpcArgs args);
    void SendRpcArgsTo(std::string_view method, const Player& target, RpcArgs args);

    // Runs a call on the handlers of this view's object, in component order. A method no
    // component has, or arguments that fit no handler, are logged and dropped.
    void ExecuteRpc(std::string_view method, const RpcArgs& args, const RpcInfo& info);

    // Serialisation: the observed components (explicit ones, else every observable component
    // of the object, in order) write or read their state, in that order.
    void AddObserved(engine::Component& component);
    void ClearObserved() { observed.clear(); }
    std::vector<NetworkObservable*> ObservedComponents() const;
    void SerializeView(NetworkStream& stream);

private:
    friend class NetworkState;

    int viewId = 0;        // 0: none yet
    int ownerActor = 0;    // 0: the room (scene and room objects)
    int creatorActor = 0;  // 0: made with the scene or as a room object
    uint8_t group = 0;     // interest group, kept for the game; offline it filters nothing
    bool instantiated = false;
    RpcArgs instantiationData;
    std::vector<engine::Ref<engine::Component>> observed;
};

}  // namespace net
