/*
 * Each override sends its broadcast without arguments and does not call ScrollRect::OnEndDrag;
 * adding that call would bring back the base view's own step.
 */
#include "lobby/widgets/ScrollRectMe.h"

#include "core/events/MgrBroadCast.h"

namespace lobby {

void ScrollRectMe::OnEndDrag(engine::PointerEventData&) {
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshHeroSelect);
}

void ScrollRectWings::OnEndDrag(engine::PointerEventData&) {
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshWingsSelect);
}

}  // namespace lobby
