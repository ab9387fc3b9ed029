#pragma once
// An event table: message numbers mapped to combined callbacks. Listeners add callbacks
// under a key; a broadcast of the key calls every callback stored under it at once, in
// the order they were added, on the sender's stack.
//
// Each key's entry is an immutable list of callbacks of one signature (the signature of
// the first callback stored in it; an empty entry has none and accepts any). Editing makes
// a new list, so a listener that adds or releases callbacks during a broadcast changes
// later broadcasts only, never the one running.
//
// Signature mismatches raise InvalidCastError from add, addFun, release, releaseFun,
// broadcast(key) and broadcastFun. The broadcasts with one to three arguments instead
// catch every error (a mismatch or a listener's exception) and write "{0}:[{1}]" (the
// error text, the key) to the engine's error log; the listeners after the failing one are
// not called for that broadcast.
//
// Broadcast arguments are matched against the listeners' payload types after decay, with
// a string literal taken as std::string: broadcast(key, "all", 2.0f) reaches a
// Callback<std::string, float>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/events/Callback.h"
#include "core/util/Errors.h"

namespace core {

namespace detail {

template <class T>
struct PayloadOfImpl {
    using type = std::decay_t<T>;
};
template <>
struct PayloadOfImpl<const char*> {
    using type = std::string;
};
template <>
struct PayloadOfImpl<char*> {
    using type = std::string;
};
template <>
struct PayloadOfImpl<std::string_view> {
    using type = std::string;
};
template <class T>
using PayloadOf = typename PayloadOfImpl<std::decay_t<T>>::type;

// The readable name of a signature, for error texts.
std::string SignatureName(const std::type_info& type);

// Writes the "{0}:[{1}]" line of a failed broadcast to the engine's error log.
void LogBroadcastError(std::string_view errorText, unsigned long long key);

}  // namespace detail

template <class K>
class EventNotifyBase {
public:
    // Keys are taken as K or as any enumeration (FightMsg, ModeMsg), narrowed to K.
    struct Key {
        K value;
        constexpr Key(K v) : value(v) {}
        template <class E>
        requires std::is_enum_v<E>
        constexpr Key(E e) : value(static_cast<K>(e)) {}
    };

    EventNotifyBase() = default;

    void AllocDelegate(Key key) { table.try_emplace(key.value); }

    void ReleaseDelegate(Key key) {
        auto it = table.find(key.value);
        if (it == table.end()) return;
        it->second = Entry{};
        table.erase(it);
    }

    template <class... A>
    void add(Key key, const Callback<A...>& cb) {
        Append(key, cb);
    }
    // add<bool>(key, lambda): the payload types named, the callable converted.
    template <class... A, class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback<A...>> &&
             std::is_constructible_v<Callback<A...>, F>) void add(Key key, F&& f) {
        Append(key, Callback<A...>(std::forward<F>(f)));
    }

    template <class T, class... A>
    void addFun(Key key, const Function<T, A...>& fn) {
        static_assert(sizeof...(A) <= 1, "the returning callbacks take at most one argument");
        Append(key, fn);
    }

    template <class... A>
    void release(Key key, const Callback<A...>& cb) {
        Remove(key, cb);
    }
    template <class T, class... A>
    void releaseFun(Key key, const Function<T, A...>& fn) {
        Remove(key, fn);
    }
    void release(Key key) { ReleaseDelegate(key); }

    // No argument: errors pass to the sender.
    void broadcast(Key key) {
        auto list = Lookup<Callback<>>(key);
        if (!list) return;
        for (const auto& cb : *list) cb();
    }

    // One to three arguments: errors are logged with the key and the broadcast returns.
    template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 3) void broadcast(Key key, const A&... args) {
        try {
            using Target = Callback<detail::PayloadOf<A>...>;
            auto list = Lookup<Target>(key);
            if (!list) return;
            for (const auto& cb : *list) CallWith(cb, args...);
        } catch (const std::exception& e) {
            detail::LogBroadcastError(e.what(), static_cast<unsigned long long>(key.value));
        } catch (...) {
            detail::LogBroadcastError("unknown error", static_cast<unsigned long long>(key.value));
        }
    }

    // The result of the last callback, or the empty value of T when the key has none.
    template <class T>
    T broadcastFun(Key key) {
        auto list = Lookup<Function<T>>(key);
        if (!list) return T{};
        T result{};
        for (const auto& fn : *list) result = fn();
        return result;
    }
    template <class T, class U>
    T broadcastFun(Key key, const U& arg) {
        using Target = Function<T, detail::PayloadOf<U>>;
        auto list = Lookup<Target>(key);
        if (!list) return T{};
        T result{};
        for (const auto& fn : *list) result = CallWith(fn, arg);
        return result;
    }

    void CleanUp() { table.clear(); }

    // Whether the key is in the table (an entry may be present and empty).
    bool HasKey(Key key) const { return table.find(key.value) != table.end(); }
    // Callbacks stored under the key (0 for a missing or empty entry).
    int CallbackCount(Key key) const {
        auto it = table.find(key.value);
        return it == table.end() ? 0 : it->second.size;
    }

private:
    struct Entry {
        const std::type_info* signature = nullptr;  // null: empty entry, accepts any
        std::shared_ptr<const void> list;           // const std::vector<D> for that signature
        int size = 0;
    };

    template <class D>
    using List = std::vector<D>;

    template <class D>
    static void CheckSignature(const Entry& entry, Key key) {
        if (entry.signature && *entry.signature != typeid(D))
            throw InvalidCastError("key " + std::to_string(static_cast<unsigned long long>(key.value)) +
                                   " holds " + detail::SignatureName(*entry.signature) + ", not " +
                                   detail::SignatureName(typeid(D)));
    }

    template <class D>
    void Append(Key key, const D& cb) {
        AllocDelegate(key);
        Entry& entry = table.find(key.value)->second;
        CheckSignature<D>(entry, key);
        if (!cb) return;
        auto next = std::make_shared<List<D>>();
        if (entry.list) {
            const auto& current = *static_cast<const List<D>*>(entry.list.get());
            next->reserve(current.size() + 1);
            *next = current;
        }
        next->push_back(cb);
        entry.signature = &typeid(D);
        entry.size = static_cast<int>(next->size());
        entry.list = std::move(next);
    }

    template <class D>
    void Remove(Key key, const D& cb) {
        auto it = table.find(key.value);
        if (it == table.end()) return;
        Entry& entry = it->second;
        CheckSignature<D>(entry, key);
        if (!entry.list || !cb) return;
        const auto& current = *static_cast<const List<D>*>(entry.list.get());
        for (size_t i = current.size(); i-- > 0;) {
            if (!(current[i] == cb)) continue;
            if (current.size() == 1) {
                entry = Entry{};
                return;
            }
            auto next = std::make_shared<List<D>>(current);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            entry.size = static_cast<int>(next->size());
            entry.list = std::move(next);
            return;
        }
    }

    // The entry's list for a call (kept alive for the call), or null when it is empty.
    template <class D>
    std::shared_ptr<const List<D>> Lookup(Key key) {
        Entry& entry = table.try_emplace(key.value).first->second;
        if (!entry.list) return nullptr;
        CheckSignature<D>(entry, key);
        return std::static_pointer_cast<const List<D>>(entry.list);
    }

    // Calls with the sender's arguments converted to the payload types (a literal to string).
    template <class D, class... A>
    static auto CallWith(const D& cb, const A&... args) {
        if constexpr ((std::is_same_v<detail::PayloadOf<A>, std::decay_t<A>> && ...))
            return cb(args...);
        else
            return cb(detail::PayloadOf<A>(args)...);
    }

    std::unordered_map<K, Entry> table;
};

}  // namespace core
