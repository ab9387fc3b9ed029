#pragma once
// Base of the lobby's window views: a core::BaseMono that binds its control slots to named
// objects below its own object, once, when it wakes or when its window binds it (a view
// whose object starts hidden has not woken yet). A missing control is reported with the
// view's and the control's name and leaves its slot empty; every use of a slot tolerates that.

#include <string>
#include <vector>

#include "core/util/BaseClasses.h"
#include "engine/ui/UiLayout.h"

namespace lobby {

class LobbyView : public core::BaseMono {
public:
    void EnsureBound();
    bool IsBound() const { return bound; }
    const std::vector<std::string>& MissingControls() const { return missingControls; }

protected:
    void Awake() override { EnsureBound(); }
    virtual void BindControls(engine::ViewBinder& binder) = 0;

private:
    bool bound = false;
    std::vector<std::string> missingControls;
};

// Registers a view class under its type name (its static kTypeName).
template <class T>
void RegisterView() {
    engine::ComponentRegistry::Register<T>(T::kTypeName);
}

}  // namespace lobby
