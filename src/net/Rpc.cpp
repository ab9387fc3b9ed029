/*
 * Keeps a receiver's handlers in a vector with one entry per method name and finds them by linear
 * search. Registration ends in AddHandler, while the signature lookup and the invocation both
 * start from FindHandler.
 */
#include "net/Rpc.h"

#include "engine/Log.h"

namespace net {

const char* RpcTargetName(RpcTarget target) {
    switch (target) {
        case RpcTarget::All: return "All";
        case RpcTarget::Others: return "Others";
        case RpcTarget::MasterClient: return "MasterClient";
        case RpcTarget::AllBuffered: return "AllBuffered";
        case RpcTarget::OthersBuffered: return "OthersBuffered";
        case RpcTarget::AllViaServer: return "AllViaServer";
        case RpcTarget::AllBufferedViaServer: return "AllBufferedViaServer";
    }
    return "?";
}

void RpcReceiver::AddHandler(Handler handler) {
    for (Handler& h : handlers) {
        if (h.method == handler.method) {
            engine::Debug::LogWarning("RPC \"" + handler.method + "\" registered twice on one component; the " +
                                      "later handler " + handler.signature + " replaces " + h.signature);
            // Overwriting in place keeps names unique, so FindHandler's first match is the only
            // one. The warning above reads the handler's strings before this move takes them.
            h = std::move(handler);
            return;
        }
    }
    handlers.push_back(std::move(handler));
}

const RpcReceiver::Handler* RpcReceiver::FindHandler(std::string_view method) const {
    for (const Handler& h : handlers)
        if (h.method == method) return &h;
    return nullptr;
}

std::string RpcReceiver::RpcSignature(std::string_view method) const {
    const Handler* h = FindHandler(method);
    return h ? h->signature : std::string();
}

bool RpcReceiver::InvokeRpc(std::string_view method, const RpcArgs& args, const RpcInfo& info) {
    const Handler* h = FindHandler(method);
    if (!h) return false;
    // Copies the shared pointer because a handler that registers another method can make the
    // vector reallocate, which leaves h dangling while the call still runs.
    auto invoke = h->invoke;
    return (*invoke)(args, info);
}

}  // namespace net
