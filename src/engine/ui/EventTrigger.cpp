#include "engine/ui/EventTrigger.h"

namespace engine {

uint32_t EventTrigger::AddEntry(EventTriggerType type, std::function<void(BaseEventData&)> callback) {
    entries.push_back(Entry{type, {}});
    return entries.back().callback.AddListener(std::move(callback));
}

void EventTrigger::Run(EventTriggerType type, BaseEventData& data) {
    // An entry's callback may add entries; walk by index over the ones present now.
    size_t n = entries.size();
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
        if (entries[i].eventID != type) continue;
        UiEvent<BaseEventData&> callback = entries[i].callback;  // survives a ClearEntries inside
        callback.Invoke(data);
    }
}

}  // namespace engine
