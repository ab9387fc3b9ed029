/*
 * Keeps the handlers in one static map, created on first use, that registering, removing and
 * sending all share.
 */
#include "core/events/MgrBroadCast.h"

namespace core {

std::unordered_map<BroadCastType, std::shared_ptr<const BroadCastItem>>& MgrBroadCast::broadCastItemList() {
    static std::unordered_map<BroadCastType, std::shared_ptr<const BroadCastItem>> items;
    return items;
}

void MgrBroadCast::ReginBroadCast(BroadCastType _type, BroadCastItem::DelegateMethod _delegateMethod) {
    auto& items = broadCastItemList();
    // Keeps the first handler.
    if (items.contains(_type)) return;
    auto item = std::make_shared<BroadCastItem>();
    item->type = _type;
    item->delegateMethod = std::move(_delegateMethod);
    items.emplace(_type, std::move(item));
}

void MgrBroadCast::UnReginBroadCast(BroadCastType _type) {
    broadCastItemList().erase(_type);
}

void MgrBroadCast::SendBroadCast(BroadCastType _type, const BroadCastArgs& _obj) {
    auto& items = broadCastItemList();
    auto it = items.find(_type);
    if (it == items.end()) return;
    // Copied before the call because the handler may erase this entry or add others, which would
    // invalidate the iterator.
    std::shared_ptr<const BroadCastItem> item = it->second;
    // An item with an empty function still occupies its type; calling it would throw, so the send
    // does nothing.
    if (item->delegateMethod) item->delegateMethod(_obj);
}

bool MgrBroadCast::IsRegistered(BroadCastType _type) {
    return broadCastItemList().contains(_type);
}

}  // namespace core
