/*
 * Ties networked components to their object's view and the callback list.
 */
#include "net/NetworkBehaviour.h"

#include "engine/GameObject.h"
#include "net/NetworkState.h"
#include "net/NetworkView.h"

namespace net {

NetworkView* NetworkBehaviour::networkView() const { return gameObject().GetComponent<NetworkView>(); }

NetworkCallbackBehaviour::NetworkCallbackBehaviour() { NetworkState::Get().AddCallbackTarget(this, this); }

NetworkCallbackBehaviour::~NetworkCallbackBehaviour() {
    // Without a live engine there is no state to remove the entry from, and Get() needs one.
    if (engine::Engine::Current()) NetworkState::Get().RemoveCallbackTarget(this);
}

}  // namespace net
