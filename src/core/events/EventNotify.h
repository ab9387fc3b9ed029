#pragma once
// A scene component that wraps one event table behind static operations. The registered
// instance is found among the loaded scene objects when none is registered yet; a new
// component destroys the registered one when it wakes (it does not register itself: the
// next lookup finds it). Nothing in the game sends through it; the match's tables belong
// to their owners (characters, game modes, sub-skills).

#include <cstdint>

#include "core/events/EventNotifyBase.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace core {

class EventNotify : public engine::Component {
public:
    using Table = EventNotifyBase<uint16_t>;
    using Key = Table::Key;

    // The registered instance, looked up among the loaded objects when none is registered.
    static EventNotify* Inst();

    template <class... A>
    static void Add(Key key, const Callback<A...>& cb) {
        if (EventNotify* i = Inst()) i->add(key, cb);
    }
    template <class T, class... A>
    static void AddFun(Key key, const Function<T, A...>& fn) {
        if (EventNotify* i = Inst()) i->addFun(key, fn);
    }
    template <class... A>
    static void Release(Key key, const Callback<A...>& cb) {
        if (EventNotify* i = Inst()) i->release(key, cb);
    }
    template <class T, class... A>
    static void ReleaseFun(Key key, const Function<T, A...>& fn) {
        if (EventNotify* i = Inst()) i->releaseFun(key, fn);
    }
    template <class... A>
    static void Broadcastmsg(Key key, const A&... args) {
        if (EventNotify* i = Inst()) i->broadcast(key, args...);
    }
    template <class T, class... U>
    static T BroadcastmsgFun(Key key, const U&... arg) {
        EventNotify* i = Inst();
        return i ? i->template broadcastFun<T>(key, arg...) : T{};
    }
    static void CleanUpAll() {
        if (EventNotify* i = Inst()) i->CleanUp();
    }

    template <class... A>
    void add(Key key, const Callback<A...>& cb) {
        notify.add(key, cb);
    }
    template <class T, class... A>
    void addFun(Key key, const Function<T, A...>& fn) {
        notify.addFun(key, fn);
    }
    template <class... A>
    void release(Key key, const Callback<A...>& cb) {
        notify.release(key, cb);
    }
    template <class T, class... A>
    void releaseFun(Key key, const Function<T, A...>& fn) {
        notify.releaseFun(key, fn);
    }
    template <class... A>
    void broadcast(Key key, const A&... args) {
        notify.broadcast(key, args...);
    }
    template <class T, class... U>
    T broadcastFun(Key key, const U&... arg) {
        return notify.template broadcastFun<T>(key, arg...);
    }
    void CleanUp() { notify.CleanUp(); }

    Table notify;  // this component's table, made with it

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Ref<EventNotify> mInst;  // the registered instance; gone once destroyed
};

}  // namespace core
