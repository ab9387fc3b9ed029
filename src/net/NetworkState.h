#pragma once
// The per-engine state behind the Network facade: offline switch, local player, room,
// callback receivers, the view registry, buffered calls and call routing. Game code uses
// Network (Network.h); this header is for the networking layer's own classes and tests.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "net/NetworkCallbacks.h"
#include "net/Player.h"
#include "net/Room.h"
#include "net/Rpc.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace net {

class NetworkView;

class NetworkState final : public engine::EngineSystem {
public:
    static constexpr int kPriority = -50;
    // View ids per owner: actor n owns n*1000+1 .. n*1000+999; the room owns 1 .. 999.
    static constexpr int kMaxViewIds = 1000;
    static constexpr int kLocalActor = 1;

    static NetworkState& Get();  // the live engine's state, made on first use

    NetworkState();
    ~NetworkState() override;

    bool offline = false;
    Player local{-1, true};
    std::unique_ptr<Room> room;

    // Callback receivers. `component` (may be null) is the receiver seen as a component:
    // it is only called while active and enabled.
    void AddCallbackTarget(NetworkCallbacks* target, engine::Component* component);
    void RemoveCallbackTarget(NetworkCallbacks* target);
    bool HasCallbackTarget(const NetworkCallbacks* target) const;
    // Calls `call(receiver)` on every receiver registered now (one that is removed on the
    // way is skipped); an exception in one is logged and the others still run.
    template <class F>
    void Dispatch(const char* what, F&& call);

    // Views.
    bool RegisterView(NetworkView& view, int id);
    void UnregisterView(const NetworkView& view);
    NetworkView* GetView(int id) const;
    // A free id in the owner's range (0: the room's); 0 (logged) when the range is full.
    int AllocateViewId(int ownerActor);
    size_t ViewCount() const;

    // Network instantiation: views constructed while a template is built take their owner,
    // id and data from the innermost entry.
    struct Instantiation {
        int owner = 0;
        int creator = 0;
        uint8_t group = 0;
        RpcArgs data;
        std::string path;
    };
    void BeginInstantiation(Instantiation entry) { instantiating.push_back(std::move(entry)); }
    void EndInstantiation() { instantiating.pop_back(); }
    void ClaimInstantiation(NetworkView& view);

    // Calls.
    void Route(NetworkView& view, std::string_view method, RpcArgs args, RpcTarget target);
    void RouteTo(NetworkView& view, std::string_view method, RpcArgs args, const Player& target);
    struct BufferedCall {
        int viewId;
        std::string method;
        RpcArgs args;
        int senderActor;
    };
    const std::vector<BufferedCall>& BufferedCalls() const { return buffered; }
    void RemoveBufferedCalls(int viewId);
    void ClearBufferedCalls() { buffered.clear(); }

    const Player* FindPlayer(int actorNumber) const;

    void OnObjectDestroyed(engine::GameObject& object) override;

private:
    void Deliver(NetworkView& view, std::string_view method, const RpcArgs& args);

    struct CallbackEntry {
        NetworkCallbacks* target;
        engine::Component* component;
    };
    std::vector<CallbackEntry> callbackTargets;
    std::unordered_map<int, engine::Ref<NetworkView>> views;
    std::vector<Instantiation> instantiating;
    std::vector<BufferedCall> buffered;
    int nextRoomViewSub = 1;    // next candidate in 1..999 for room objects
    int nextPlayerViewSub = 1;  // same for the local player's objects
};

}  // namespace net

#include "engine/Component.h"
#include "engine/Guard.h"

namespace net {

template <class F>
void NetworkState::Dispatch(const char* what, F&& call) {
    std::vector<CallbackEntry> snapshot = callbackTargets;
    for (const CallbackEntry& e : snapshot) {
        if (!HasCallbackTarget(e.target)) continue;
        if (e.component && !e.component->isActiveAndEnabled()) continue;
        std::string where = e.component ? e.component->gameObject().name() : std::string("network callback receiver");
        engine::CallGuarded(where, what, [&] { call(*e.target); });
    }
}

}  // namespace net
