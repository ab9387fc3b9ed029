/*
 * Keeps the tables behind the networking layer: callback receivers, views by id, pending
 * instantiations and buffered calls. A view gets its id either from the innermost pending
 * instantiation or by registering a fixed one. Calls enter through Route or RouteTo, which drop
 * what cannot be delivered, and end in Deliver, which runs them on the view at once. Destroying an
 * object removes its views and their buffered calls, which frees the ids for reuse.
 */
#include "net/NetworkState.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "net/Network.h"
#include "net/NetworkView.h"

#include <algorithm>

namespace net {

NetworkState& NetworkState::Get() { return engine::Engine::Get().Service<NetworkState>(); }

NetworkState::NetworkState() = default;

NetworkState::~NetworkState() = default;

void NetworkState::AddCallbackTarget(NetworkCallbacks* target, engine::Component* component) {
    // Adding a receiver twice has no effect, so each event reaches it once and one removal is
    // enough.
    if (!target || HasCallbackTarget(target)) return;
    callbackTargets.push_back({target, component});
}

void NetworkState::RemoveCallbackTarget(NetworkCallbacks* target) {
    std::erase_if(callbackTargets, [target](const CallbackEntry& e) { return e.target == target; });
}

bool NetworkState::HasCallbackTarget(const NetworkCallbacks* target) const {
    return std::any_of(callbackTargets.begin(), callbackTargets.end(),
                       [target](const CallbackEntry& e) { return e.target == target; });
}

// On failure the view keeps the id and table entry it had. Registering a view again under its
// present id succeeds.
bool NetworkState::RegisterView(NetworkView& view, int id) {
    if (id <= 0) {
        engine::Debug::LogError("NetworkView: view id " + std::to_string(id) + " is not valid (ids start at 1)");
        return false;
    }
    // GetView gives null for a destroyed view, so its id can be taken over even while the dead
    // entry is still in the table.
    if (NetworkView* other = GetView(id); other && other != &view) {
        engine::Debug::LogError("NetworkView: view id " + std::to_string(id) + " is already used by '" +
                                other->gameObject().name() + "'; '" + view.gameObject().name() +
                                "' keeps its id " + std::to_string(view.viewId));
        return false;
    }
    // Removes the entry under the old id first; otherwise the view could be reached under two ids.
    UnregisterView(view);
    views[id] = engine::Ref<NetworkView>(&view);
    view.viewId = id;
    return true;
}

void NetworkState::UnregisterView(const NetworkView& view) {
    if (view.viewId == 0) return;
    auto it = views.find(view.viewId);
    // Erases the entry only if it is this view's or a dead one, because another live view may have
    // taken the id since.
    if (it != views.end() && (it->second.Get() == &view || it->second.IsGone())) views.erase(it);
}

NetworkView* NetworkState::GetView(int id) const {
    auto it = views.find(id);
    return it == views.end() ? nullptr : it->second.Get();
}

size_t NetworkState::ViewCount() const {
    // Entries of destroyed views can linger until their id is reused, so views.size() could be too
    // high.
    return static_cast<size_t>(std::count_if(views.begin(), views.end(), [](const auto& e) { return !e.second.IsGone(); }));
}

// Each owner has its own range: the room uses 1 to kMaxViewIds - 1, actor 1 uses kMaxViewIds + 1
// to 2 * kMaxViewIds - 1. Returns 0, which is no valid id, when a full round finds none free.
int NetworkState::AllocateViewId(int ownerActor) {
    const int base = ownerActor > 0 ? ownerActor * kMaxViewIds : 0;
    int& next = ownerActor > 0 ? nextPlayerViewSub : nextRoomViewSub;
    // Ids of destroyed objects come free again; fixed ids (the launcher's 999) are skipped.
    for (int tries = 0; tries < kMaxViewIds - 1; ++tries) {
        const int id = base + next;
        // Counts up to kMaxViewIds - 1 and then returns to 1, skipping offset 0, which for the
        // room would give the invalid id 0. The position is kept between calls, so a freed id is
        // reused only when the count comes round to it.
        next = next % (kMaxViewIds - 1) + 1;
        if (!GetView(id)) return id;
    }
    engine::Debug::LogError("Network: no free view id left for " +
                            (ownerActor > 0 ? "player " + std::to_string(ownerActor) : std::string("the room")) +
                            " (" + std::to_string(kMaxViewIds - 1) + " views are alive)");
    return 0;
}

// Does nothing for a view created outside an instantiation. The last entry is used because
// instantiations can nest, and it is copied, not moved from, because several views of one template
// may claim it.
void NetworkState::ClaimInstantiation(NetworkView& view) {
    if (instantiating.empty()) return;
    const Instantiation& i = instantiating.back();
    view.instantiated = true;
    view.ownerActor = i.owner;
    view.creatorActor = i.creator;
    view.group = i.group;
    view.instantiationData = i.data;
    // If no id is free the view keeps its owner and data but gets no id, and Route then drops its
    // calls.
    if (int id = AllocateViewId(i.owner)) {
        views[id] = engine::Ref<NetworkView>(&view);
        view.viewId = id;
    }
}

const Player* NetworkState::FindPlayer(int actorNumber) const {
    if (room) return room->GetPlayer(actorNumber);
    if (offline && actorNumber == local.ActorNumber()) return &local;
    return nullptr;
}

void NetworkState::Route(NetworkView& view, std::string_view method, RpcArgs args, RpcTarget target) {
    if (view.viewId == 0) {
        engine::Debug::LogError("RPC \"" + std::string(method) + "\" on '" + view.gameObject().name() +
                                "': the view has no id; the call is dropped");
        return;
    }
    if (!offline) {
        engine::Debug::LogError("RPC \"" + std::string(method) + "\": not connected (offline mode is off); dropped");
        return;
    }
    const bool isBuffered = target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered ||
                          target == RpcTarget::AllBufferedViaServer;
    if (!room) {
        engine::Debug::LogWarning("RPC \"" + std::string(method) + "\" sent outside a room: it runs here only");
    } else if (isBuffered) {
        // Stored before delivery, so calls sent by the handler itself are buffered after this one.
        // OthersBuffered calls are kept too, although they run nowhere here.
        buffered.push_back({view.viewId, std::string(method), args, local.ActorNumber()});
    }
    switch (target) {
        case RpcTarget::All:
        case RpcTarget::AllBuffered:
        case RpcTarget::AllViaServer:
        case RpcTarget::AllBufferedViaServer: Deliver(view, method, args); break;
        case RpcTarget::MasterClient:
            // Offline the local client is always the master.
            Deliver(view, method, args);
            break;
        case RpcTarget::Others:
        case RpcTarget::OthersBuffered: break;  // nobody else is here
    }
}

// Calls to a single player are never buffered, and only the local player can receive them.
void NetworkState::RouteTo(NetworkView& view, std::string_view method, RpcArgs args, const Player& target) {
    if (target.ActorNumber() != local.ActorNumber() || !target.IsLocal()) {
        engine::Debug::LogWarning("RPC \"" + std::string(method) + "\" to player " +
                                  std::to_string(target.ActorNumber()) + ", who is not in this room; dropped");
        return;
    }
    if (view.viewId == 0) {
        engine::Debug::LogError("RPC \"" + std::string(method) + "\" on '" + view.gameObject().name() +
                                "': the view has no id; the call is dropped");
        return;
    }
    Deliver(view, method, args);
}

// The handler runs inside the sender's call, before SendRpc returns. The info lives on this stack
// frame, so a handler must not keep a pointer to it.
void NetworkState::Deliver(NetworkView& view, std::string_view method, const RpcArgs& args) {
    RpcInfo info;
    info.sender = &local;
    info.view = &view;
    info.viewId = view.viewId;
    info.sentTime = Network::ServerTime();
    view.ExecuteRpc(method, args, info);
}

void NetworkState::RemoveBufferedCalls(int viewId) {
    std::erase_if(buffered, [viewId](const BufferedCall& c) { return c.viewId == viewId; });
}

void NetworkState::OnObjectDestroyed(engine::GameObject& object) {
    // Its components are already marked destroyed, so GetComponents would skip them.
    for (const auto& c : object.components()) {
        if (auto* v = dynamic_cast<NetworkView*>(c.get())) {
            // A view with id 0 needs no special case: Route never buffers calls for it, and
            // UnregisterView ignores it.
            RemoveBufferedCalls(v->viewId);
            UnregisterView(*v);
        }
    }
}

}  // namespace net
