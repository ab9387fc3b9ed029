#pragma once
// UI refresh broadcasts: at most one handler per BroadCastType, the first registration
// wins (later ones are ignored until the type is unregistered), and a send is a direct,
// synchronous call of that handler with an array of boxed values whose order sender and
// handler agree on (UIRefreshEnergy: three ints). A handler's error passes to the sender.
// Registrations live for the whole run, across scene loads.

#include <any>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/events/BroadCastType.h"

namespace core {

using BroadCastArgs = std::vector<std::any>;

struct BroadCastItem {
    using DelegateMethod = std::function<void(const BroadCastArgs& _obj)>;

    BroadCastType type = BroadCastType::UIRefreshButton;
    DelegateMethod delegateMethod;
};

class MgrBroadCast {
public:
    static void ReginBroadCast(BroadCastType _type, BroadCastItem::DelegateMethod _delegateMethod);
    static void UnReginBroadCast(BroadCastType _type);
    static void SendBroadCast(BroadCastType _type, const BroadCastArgs& _obj = {});

    static bool IsRegistered(BroadCastType _type);

private:
    // Held by shared pointer so a handler that unregisters its own type while it runs
    // finishes on a live item.
    static std::unordered_map<BroadCastType, std::shared_ptr<const BroadCastItem>>& broadCastItemList();
};

}  // namespace core
