#pragma once
// Remote procedure calls by method name. A component that receives calls derives from
// RpcReceiver (NetworkBehaviour does) and registers each handler under its method name,
// usually in its constructor or Awake:
//
//   RegisterRpc("RPC_AddScoreToPlayer", &LaunchManager::RPC_AddScoreToPlayer);
//   void RPC_AddScoreToPlayer(std::vector<int> scores, bool isRobot, std::string targetID);
//
// A handler may take a last `const RpcInfo&` to learn the sender and the view. A call is
// sent through a NetworkView (NetworkView::SendRpc) and reaches the handlers of that name on
// the components of the view's object, so the same name on two views is two different calls.
// Arguments are checked against the handler's parameters: a call with the wrong count or
// types is logged and dropped, never run with made-up values.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/RpcValue.h"

namespace net {

class Player;
class NetworkView;

// Who a call goes to. Offline the local client is the only one and the master:
// All, AllBuffered and MasterClient run it here at once; Others and OthersBuffered reach
// nobody. Buffered calls are also kept for the room (a client joining later would get them).
enum class RpcTarget { All, Others, MasterClient, AllBuffered, OthersBuffered, AllViaServer, AllBufferedViaServer };

const char* RpcTargetName(RpcTarget target);

struct RpcInfo {
    const Player* sender = nullptr;  // who sent it; the local player offline
    NetworkView* view = nullptr;     // the view it came through; valid during the call
    int viewId = 0;
    double sentTime = 0.0;           // engine real time (seconds) when it was sent
};

class RpcReceiver {
public:
    virtual ~RpcReceiver() = default;

    // Registers a member function as the handler of `method` (replacing an earlier one of
    // the same name, with a warning: method names cannot be overloaded).
    template <class C, class... A>
    void RegisterRpc(std::string method, void (C::*handler)(A...));
    template <class C, class... A>
    void RegisterRpc(std::string method, void (C::*handler)(A...) const);
    // Registers any callable with explicit parameter types: RegisterRpcFunction<int>("RPC_X", fn).
    template <class... A>
    void RegisterRpcFunction(std::string method, std::type_identity_t<std::function<void(A...)>> handler);

    bool HasRpc(std::string_view method) const { return FindHandler(method) != nullptr; }
    // "(int[], bool, string)": the wire arguments the handler of `method` takes ("" if none).
    std::string RpcSignature(std::string_view method) const;
    // Decodes the arguments and runs the handler. False (and nothing run) when there is no
    // handler or the arguments do not fit it. Exceptions of the handler pass through.
    bool InvokeRpc(std::string_view method, const RpcArgs& args, const RpcInfo& info);

private:
    struct Handler {
        std::string method;
        std::string signature;
        // Shared so that a handler that re-registers while it runs stays alive.
        std::shared_ptr<const std::function<bool(const RpcArgs&, const RpcInfo&)>> invoke;
    };
    void AddHandler(Handler handler);
    const Handler* FindHandler(std::string_view method) const;

    std::vector<Handler> handlers;  // a component has a few dozen at most
};

namespace detail {

template <class T>
inline constexpr bool kIsRpcInfo = std::is_same_v<std::remove_cvref_t<T>, RpcInfo>;

template <class... A>
constexpr bool LastIsInfo() {
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return kIsRpcInfo<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
}

template <class P, class T>
decltype(auto) PassAs(std::optional<T>& value) {
    if constexpr (std::is_lvalue_reference_v<P>)
        return (*value);
    else
        return std::move(*value);
}

template <class... A, size_t... I>
bool CallDecoded(const std::function<void(A...)>& fn, const RpcArgs& args, const RpcInfo& info,
                 std::index_sequence<I...>) {
    using Params = std::tuple<A...>;
    if (args.size() != sizeof...(I)) return false;
    std::tuple<std::optional<std::remove_cvref_t<std::tuple_element_t<I, Params>>>...> decoded{
        RpcDecoder<std::remove_cvref_t<std::tuple_element_t<I, Params>>>::Decode(args[I])...};
    if (!(std::get<I>(decoded).has_value() && ...)) return false;
    if constexpr (LastIsInfo<A...>())
        fn(PassAs<std::tuple_element_t<I, Params>>(std::get<I>(decoded))..., info);
    else
        fn(PassAs<std::tuple_element_t<I, Params>>(std::get<I>(decoded))...);
    return true;
}

template <class... A, size_t... I>
std::string Signature(std::index_sequence<I...>) {
    using Params = std::tuple<A...>;
    std::string out = "(";
    size_t n = 0;
    ((out += (n++ ? ", " : ""), out += RpcTypeName<std::remove_cvref_t<std::tuple_element_t<I, Params>>>()), ...);
    (void)n;
    return out + ")";
}

}  // namespace detail

template <class... A>
void RpcReceiver::RegisterRpcFunction(std::string method, std::type_identity_t<std::function<void(A...)>> fn) {
    constexpr bool takesInfo = detail::LastIsInfo<A...>();
    constexpr size_t wire = sizeof...(A) - (takesInfo ? 1 : 0);
    static_assert((0 + ... + (detail::kIsRpcInfo<A> ? 1 : 0)) == (takesInfo ? 1 : 0),
                  "RpcInfo may only be the last parameter of a remote procedure call");
    using Params = std::tuple<A...>;
    [&]<size_t... I>(std::index_sequence<I...>) {
        static_assert((RpcDecoder<std::remove_cvref_t<std::tuple_element_t<I, Params>>>::kSupported && ...),
                      "a parameter type cannot travel in a remote procedure call");
    }(std::make_index_sequence<wire>{});
    Handler h;
    h.method = std::move(method);
    h.signature = detail::Signature<A...>(std::make_index_sequence<wire>{});
    h.invoke = std::make_shared<const std::function<bool(const RpcArgs&, const RpcInfo&)>>(
        [fn = std::move(fn)](const RpcArgs& args, const RpcInfo& info) {
            return detail::CallDecoded<A...>(fn, args, info, std::make_index_sequence<wire>{});
        });
    AddHandler(std::move(h));
}

template <class C, class... A>
void RpcReceiver::RegisterRpc(std::string method, void (C::*handler)(A...)) {
    static_assert(std::is_base_of_v<RpcReceiver, C>, "the handler must be a member of this receiver");
    C* self = static_cast<C*>(this);
    RegisterRpcFunction<A...>(std::move(method),
                              std::function<void(A...)>([self, handler](A... a) { (self->*handler)(std::forward<A>(a)...); }));
}

template <class C, class... A>
void RpcReceiver::RegisterRpc(std::string method, void (C::*handler)(A...) const) {
    static_assert(std::is_base_of_v<RpcReceiver, C>, "the handler must be a member of this receiver");
    const C* self = static_cast<const C*>(this);
    RegisterRpcFunction<A...>(std::move(method),
                              std::function<void(A...)>([self, handler](A... a) { (self->*handler)(std::forward<A>(a)...); }));
}

}  // namespace net
