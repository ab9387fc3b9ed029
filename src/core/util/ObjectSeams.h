#pragma once
// Components of the layers above the core that the common functions drive without linking
// them: the HUD's sorting-order component and the lobby's pointer-event listener implement
// these, and the common functions find them on an object by these interfaces.

#include <functional>

namespace engine {
class GameObject;
}

namespace core {

// A component that owns a drawing order and applies it on request (the HUD's CustomDepth).
class SortingOrderTarget {
public:
    virtual ~SortingOrderTarget() = default;
    virtual void SetSortingOrderAndApply(int order) = 0;
};

// A component with replaceable pointer handlers (the lobby's EventTriggerListener). The
// common functions add one by this registered component type when an object has none.
class PointerHandlerTarget {
public:
    static constexpr const char* kComponentType = "EventTriggerListener";
    using Handler = std::function<void(engine::GameObject*)>;
    virtual ~PointerHandlerTarget() = default;
    virtual void SetClickHandler(Handler handler) = 0;
    virtual void SetDownHandler(Handler handler) = 0;
};

}  // namespace core
