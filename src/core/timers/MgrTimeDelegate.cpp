/*
 * Keeps tagged callbacks with absolute due times and runs those that have fallen due at each step
 * of its own clock. One-shot items leave the list after their call, and repeating ones are filed
 * again from the current time.
 */
#include "core/timers/MgrTimeDelegate.h"

namespace core {

void MgrTimeDelegate::OnReginTimeDelegate(TimeDelegateType _type,
                                          TimeDelegateItem::DelegateMethod _delegateMethod, double _delayTime,
                                          bool _isRepeat) {
    TimeDelegateItem item;
    item.delayTime = _delayTime;
    item.nextTime = curTime + _delayTime;
    item.isRepeat = _isRepeat;
    item.delegateType = static_cast<int>(_type);
    item.delegateMethod = std::move(_delegateMethod);
    list.push_back(std::move(item));
}

int MgrTimeDelegate::OnReginCommonTimeDelegate(TimeDelegateItem::DelegateMethod _delegateMethod,
                                               double _delayTime, bool _isRepeat, int _timeType) {
    // The tag used becomes the base for the next one: two calls with 0 give 27 and 28, and a call
    // with 40 makes the next automatic tag 41.
    const int tag = _timeType == 0 ? commonTimeType + 1 : _timeType;
    commonTimeType = tag;
    TimeDelegateItem item;
    item.delayTime = _delayTime;
    item.nextTime = curTime + _delayTime;
    item.isRepeat = _isRepeat;
    item.delegateType = tag;
    item.delegateMethod = std::move(_delegateMethod);
    list.push_back(std::move(item));
    return tag;
}

void MgrTimeDelegate::OnUnReginTimeDelegate(int _type) {
    // Going backwards, an erase shifts only items already tested.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].delegateType == _type) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void MgrTimeDelegate::OnInvokeRepeating() {
    // The widened step is slightly above 0.1, so a delay of 1.0 filed at time 0 is due on the
    // tenth step.
    curTime += static_cast<double>(0.1f);
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;  // a callback shortened the list
        if (list[i].nextTime > curTime) continue;
        TimeDelegateItem::DelegateMethod call = list[i].delegateMethod;  // the item may go during the call
        // Read before the call, since the callback may unregister its own item.
        const bool repeat = list[i].isRepeat;
        if (call) call();
        if (i >= list.size()) continue;
        if (repeat)
            list[i].nextTime = curTime + list[i].delayTime;
        else
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void MgrTimeDelegate::InitLogout() {
    curTime = 0.0;
    list.clear();
    commonTimeType = kFirstCommonTag;
}

}  // namespace core
