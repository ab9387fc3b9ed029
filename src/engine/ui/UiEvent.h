#pragma once
// A list of listeners called in the order they were added (a button's click, a toggle's
// value change). Listeners may add or remove listeners, or clear the list, while it is being
// invoked: the invocation runs over the listeners present when it began and skips any that
// were removed meanwhile. A throwing listener is logged and the others still run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Guard.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a token for RemoveListener.
    uint32_t AddListener(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{++lastToken, std::move(listener), true});
        entries.push_back(entry);
        return entry->token;
    }
    void RemoveListener(uint32_t token) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if ((*it)->token == token) {
                (*it)->live = false;
                entries.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& e : entries) e->live = false;
        entries.clear();
    }
    // Replaces every listener with this one.
    uint32_t SetListener(Listener listener) {
        RemoveAllListeners();
        return AddListener(std::move(listener));
    }
    int GetListenerCount() const { return static_cast<int>(entries.size()); }

    void Invoke(Args... args) const {
        if (entries.empty()) return;
        std::vector<std::shared_ptr<Entry>> snapshot = entries;
        for (const auto& e : snapshot) {
            if (!e->live) continue;
            CallGuarded(std::string("UI listener"), "Invoke", [&] { e->call(args...); });
        }
    }

private:
    struct Entry {
        uint32_t token;
        Listener call;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    uint32_t lastToken = 0;
};

}  // namespace engine
