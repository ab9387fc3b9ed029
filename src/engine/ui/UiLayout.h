#pragma once
// Window layouts and the views that bind to them.
//
// A layout is a JSON object description (the scene builder's format, usually with
// "transform": {"type": "RectTransform", ...}) in assets/ui/<name>.json. UiLayout builds
// it, and every object of it keeps its own description, so list rows and other parts can be
// copied with Instantiate.
//
// A view binds its control slots to named objects of its layout with a ViewBinder, as a
// scene wires a view's references: by name (the first object of that name, depth first,
// active or not) or by "/"-separated path from the view's object. A missing control, or a
// control without the component a slot needs, is reported with the view's and the
// control's name and leaves the slot empty.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Serialization.h"

namespace engine {

class UiLayout {
public:
    // The parsed layout, cached; null (logged) when it is missing, unsafe or not JSON.
    static std::shared_ptr<const Json> Load(std::string_view name);
    // A new object tree from the layout under `parent`; null (logged) when there is none.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
    static void ClearCache();
    // Gives each descendant of `root` the part of `root`'s description it was built from.
    static void KeepChildDescriptions(GameObject& root);
};

class ViewBinder {
public:
    ViewBinder(GameObject& root, std::string viewName);

    // The control without reporting anything when it is missing.
    GameObject* Find(std::string_view control) const;
    // The control; a missing one is reported.
    GameObject* Object(std::string_view control);
    template <class T>
    T* Control(std::string_view control);
    template <class T>
    bool Bind(std::string_view control, T*& slot) {
        slot = Control<T>(control);
        return slot != nullptr;
    }
    template <class T>
    bool Bind(std::string_view control, Ref<T>& slot) {
        T* found = Control<T>(control);
        slot = found;
        return found != nullptr;
    }

    const std::string& viewName() const { return view; }
    bool complete() const { return missingControls.empty(); }
    // The controls that could not be bound, in the order they were asked for.
    const std::vector<std::string>& missing() const { return missingControls; }

private:
    void BuildIndex() const;
    void ReportMissing(std::string_view control, std::string_view why);
    static std::string Demangle(const char* name);

    GameObject& root;
    std::string view;
    mutable std::map<std::string, GameObject*, std::less<>> byName;
    mutable bool indexed = false;
    std::vector<std::string> missingControls;
};

template <class T>
T* ViewBinder::Control(std::string_view control) {
    GameObject* go = Object(control);
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else {
        T* c = go->GetComponent<T>();
        if (!c) ReportMissing(control, "has no " + Demangle(typeid(T).name()));
        return c;
    }
}

// A view component that binds its controls when its object is built or activated the
// first time; Rebind binds again (after the layout changed).
class LayoutView : public Component {
public:
    void Rebind();
    bool IsBound() const { return bound; }
    // The controls the last binding missed.
    const std::vector<std::string>& MissingControls() const { return missingControls; }

protected:
    void Awake() override { Rebind(); }
    // Name used in reports: the registered type name, else the object's name.
    virtual std::string ViewName() const;
    virtual void BindControls(ViewBinder& binder) = 0;

private:
    bool bound = false;
    std::vector<std::string> missingControls;
};

}  // namespace engine
