#pragma once
// Callbacks that can be compared, so a listener can be released by the same callback it
// registered with.
//
//   Callback<A...>      takes A..., returns nothing     (Callback<>, Callback<bool>, ...)
//   Function<T, A...>   takes A..., returns T           (Function<int>, Function<int, float>)
//
// Payload types are plain value types (std::string, int, SkillTarget ...); listeners are
// called with const references to them. Two callbacks are equal when they have the same
// receiver and the same operation:
//   - Bind(obj, &Class::Method) / Of(obj, &Class::Method): the receiver and the method;
//   - a free function: the function;
//   - any other callable (a lambda): the callback object it was made into and its copies.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace core {

template <class R, class... A>
class Delegate {
    static_assert(
        (std::is_same_v<A, std::decay_t<A>> && ...),
        "payload types are plain values: write Callback<std::string>, not Callback<const std::string&>");

public:
    using Invoker = std::function<R(const A&...)>;

    Delegate() = default;

    // A free function: equal to every callback made from the same function.
    Delegate(R (*fn)(A...)) : invoke(fn) {
        if (fn) SetOperation(typeid(fn), &fn, sizeof(fn));
    }

    // Any other callable (lambda, functor): a new identity, shared by the copies.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
             std::is_invocable_v<F&, const A&...>) Delegate(F&& f)
        : invoke(std::forward<F>(f)) {
        const uint64_t serial = NextSerial();
        SetOperation(typeid(std::decay_t<F>), &serial, sizeof(serial));
    }

    // A method of a receiver; equal to every callback of the same receiver and method.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    static Delegate Of(C* receiver, M method) {
        Delegate d;
        if (!receiver || !method) return d;
        d.invoke = [receiver, method](const A&... a) -> R { return std::invoke(method, receiver, a...); };
        d.receiver = static_cast<const void*>(receiver);
        static_assert(sizeof(M) <= kOperationBytes, "member pointer too large");
        d.SetOperation(typeid(M), &method, sizeof(M));
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(invoke); }
    R operator()(const A&... a) const { return invoke(a...); }

    bool operator==(const Delegate& other) const {
        if (!invoke || !other.invoke) return !invoke && !other.invoke;
        return receiver == other.receiver && operationType && other.operationType &&
               *operationType == *other.operationType && operation == other.operation;
    }

private:
    static constexpr size_t kOperationBytes = 32;

    static uint64_t NextSerial() {
        static std::atomic<uint64_t> serial{1};
        return serial.fetch_add(1, std::memory_order_relaxed);
    }

    void SetOperation(const std::type_info& type, const void* bytes, size_t size) {
        operationType = &type;
        operation.fill(0);
        std::memcpy(operation.data(), bytes, size);
    }

    Invoker invoke;
    const void* receiver = nullptr;                          // the bound object, or null
    const std::type_info* operationType = nullptr;           // kind of operation (method type, lambda type)
    std::array<unsigned char, kOperationBytes> operation{};  // which one: method pointer, function, serial
};

template <class... A>
using Callback = Delegate<void, A...>;

template <class T, class... A>
using Function = Delegate<T, A...>;

// Bind(this, &Class::Method): a callback whose payload types are the method's parameter
// types without references and const.
template <class C, class R, class K, class... P>
requires std::is_base_of_v<K, C> Delegate<R, std::decay_t<P>...> Bind(C* receiver, R (K::*method)(P...)) {
    return Delegate<R, std::decay_t<P>...>::Of(receiver, method);
}

template <class C, class R, class K, class... P>
requires std::is_base_of_v<K, C> Delegate<R, std::decay_t<P>...> Bind(const C* receiver,
                                                                      R (K::*method)(P...) const) {
    return Delegate<R, std::decay_t<P>...>::Of(receiver, method);
}

template <class C, class R, class K, class... P>
requires std::is_base_of_v<K, C> Delegate<R, std::decay_t<P>...> Bind(C* receiver,
                                                                      R (K::*method)(P...) const) {
    return Delegate<R, std::decay_t<P>...>::Of(receiver, method);
}

}  // namespace core
