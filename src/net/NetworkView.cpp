/*
 * Gives a game object its identity in the room and carries calls and state through it. A view
 * claims its owner and id at construction or takes an id from its fields, and NetworkState keeps
 * the registry of ids. Sending hands the call to NetworkState for routing; ExecuteRpc runs it on
 * the handlers of the view's own object. SerializeView passes one stream through the observed
 * components in turn. An ownerActor of 0 means the room, whose views the master client controls.
 */
#include "net/NetworkView.h"

#include "engine/GameObject.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "net/Network.h"
#include "net/NetworkState.h"
#include "net/NetworkStream.h"

#include <exception>

namespace net {

NetworkView::NetworkView() {
    // Inside Network::Instantiate the view takes its owner and id before any Awake runs.
    NetworkState::Get().ClaimInstantiation(*this);
}

NetworkView::~NetworkView() {
    // Get() makes the state on first use, so it is asked for only while an engine is current.
    if (engine::Engine::Current()) NetworkState::Get().UnregisterView(*this);
}

void NetworkView::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("group")) group = static_cast<uint8_t>(fields.Int("group", 0));
    // An instantiated view got its id in the constructor, which runs before fields are applied, so
    // the template's id must not replace it.
    if (instantiated || !fields.Has("viewID")) return;
    SetViewID(fields.Int("viewID", 0));
}

NetworkView* NetworkView::Get(const engine::GameObject& object) { return object.GetComponent<NetworkView>(); }

bool NetworkView::SetViewID(int newId) {
    NetworkState& state = NetworkState::Get();
    if (newId == 0) {
        state.UnregisterView(*this);
        viewId = 0;
        return true;
    }
    return state.RegisterView(*this, newId);
}

const Player* NetworkView::Owner() const {
    if (ownerActor == 0) return nullptr;
    return NetworkState::Get().FindPlayer(ownerActor);
}

const Player* NetworkView::Controller() const { return ownerActor == 0 ? Network::MasterClient() : Owner(); }

bool NetworkView::IsMine() const {
    if (ownerActor == 0) return Network::IsMasterClient();
    const Player& local = Network::LocalPlayer();
    // The local actor number is -1 while not connected, so without the first test an owner of -1
    // would count as a match.
    return local.ActorNumber() > 0 && ownerActor == local.ActorNumber();
}

bool NetworkView::TransferOwnership(const Player& player) { return TransferOwnership(player.ActorNumber()); }

bool NetworkView::TransferOwnership(int actorNumber) {
    // 0 gives the view to the room and needs no player lookup; creatorActor is left alone, so
    // IsSceneView does not change.
    if (actorNumber != 0 && !NetworkState::Get().FindPlayer(actorNumber)) {
        engine::Debug::LogWarning("NetworkView " + std::to_string(viewId) + " of '" + gameObject().name() +
                                  "': player " + std::to_string(actorNumber) +
                                  " is not in the room; the owner stays " + std::to_string(ownerActor));
        return false;
    }
    ownerActor = actorNumber;
    return true;
}

void NetworkView::SendRpcArgs(std::string_view method, RpcTarget target, RpcArgs args) {
    NetworkState::Get().Route(*this, method, std::move(args), target);
}

void NetworkView::SendRpcArgsTo(std::string_view method, const Player& target, RpcArgs args) {
    NetworkState::Get().RouteTo(*this, method, std::move(args), target);
}

void NetworkView::ExecuteRpc(std::string_view method, const RpcArgs& args, const RpcInfo& info) {
    engine::GameObject& go = gameObject();
    // Handlers may add or destroy components while they run: collect first, check each
    // target is still there before calling it.
    struct Target {
        engine::Ref<engine::Component> ref;
        // Points into the same component as ref, so it may be used only after ref.Get() has
        // returned non-null.
        RpcReceiver* receiver;
    };
    std::vector<Target> targets;
    for (const auto& c : go.components())
        if (auto* r = dynamic_cast<RpcReceiver*>(c.get()); r && r->HasRpc(method)) targets.push_back({c.get(), r});

    auto where = [&] {
        return "RPC \"" + std::string(method) + "\" on view " + std::to_string(viewId) + " of '" + go.name() + "'";
    };
    if (targets.empty()) {
        engine::Debug::LogError(where() + ": no component has this method; the call " + DescribeTypes(args) +
                                " is dropped");
        return;
    }
    for (const Target& t : targets) {
        engine::Component* c = t.ref.Get();
        if (!c) continue;
        bool ran = false;
        try {
            // false means the arguments were not accepted. A throwing handler is caught below and
            // skips that report, and the remaining targets still run.
            ran = t.receiver->InvokeRpc(method, args, info);
        } catch (const std::exception& e) {
            engine::Debug::LogException(where() + ": " + e.what());
            continue;
        } catch (...) {
            engine::Debug::LogException(where() + ": unknown exception");
            continue;
        }
        if (!ran) {
            std::string_view type = c->TypeName();
            engine::Debug::LogError(where() + (type.empty() ? std::string() : " (" + std::string(type) + ")") +
                                    ": wrong arguments, expected " + t.receiver->RpcSignature(method) + ", got " +
                                    DescribeTypes(args) + "; the call is dropped");
        }
    }
}

void NetworkView::AddObserved(engine::Component& component) {
    if (!dynamic_cast<NetworkObservable*>(&component)) {
        engine::Debug::LogWarning("NetworkView " + std::to_string(viewId) + ": '" + component.gameObject().name() +
                                  "' cannot be observed (it does not serialise); ignored");
        return;
    }
    observed.emplace_back(&component);
}

std::vector<NetworkObservable*> NetworkView::ObservedComponents() const {
    std::vector<NetworkObservable*> out;
    // The choice rests on the list's size, not on live entries: if both of two explicit components
    // are gone, the result is empty and does not fall back to the object's components.
    if (!observed.empty()) {
        for (const auto& ref : observed)
            if (engine::Component* c = ref.Get()) out.push_back(dynamic_cast<NetworkObservable*>(c));
        return out;
    }
    for (const auto& c : gameObject().components())
        if (auto* o = dynamic_cast<NetworkObservable*>(c.get())) out.push_back(o);
    return out;
}

void NetworkView::SerializeView(NetworkStream& stream) {
    RpcInfo info;
    // A room view has no owner, so the master client stands in as sender.
    info.sender = Owner() ? Owner() : Network::MasterClient();
    info.view = this;
    info.viewId = viewId;
    info.sentTime = Network::ServerTime();
    // Values carry no component name, so the reading side must visit matching components in the
    // same order: if the first writes two values, the second starts reading at position 2.
    for (NetworkObservable* o : ObservedComponents())
        engine::CallGuarded(gameObject().name(), "OnNetworkSerializeView", [&] { o->OnNetworkSerializeView(stream, info); });
}

}  // namespace net
