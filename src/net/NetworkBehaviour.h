#pragma once
// Bases for the game's networked components.
//   NetworkBehaviour          a component that receives remote procedure calls (Rpc.h) and
//                             reaches the view of its object (networkView()).
//   NetworkCallbackBehaviour  the same, and it gets the networking layer's callbacks
//                             (NetworkCallbacks.h) while it is active and enabled.

#include "engine/Component.h"
#include "net/NetworkCallbacks.h"
#include "net/Rpc.h"

namespace net {

class NetworkView;

class NetworkBehaviour : public engine::Component, public RpcReceiver {
public:
    // The first view on this component's object; null when it has none. Looked up on every
    // call, so a view added or destroyed later is seen.
    NetworkView* networkView() const;
};

class NetworkCallbackBehaviour : public NetworkBehaviour, public NetworkCallbacks {
public:
    // Registered for the component's whole life; calls reach it only while it is active and
    // enabled, so subclasses need not call a base OnEnable or OnDisable.
    NetworkCallbackBehaviour();
    ~NetworkCallbackBehaviour() override;
};

}  // namespace net
