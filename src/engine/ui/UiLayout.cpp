/*
 * Loads UI layouts from JSON, builds objects from them and finds the controls a view needs by
 * name. Load parses a layout once and shares the document; Instantiate builds from it and then
 * links the built children to their parts of that document. A view's Rebind runs a fresh
 * ViewBinder over its object, and controls that cannot be found are logged and collected instead
 * of stopping the binding.
 */
#include "engine/ui/UiLayout.h"

#include "engine/Assets.h"
#include "engine/SceneBuilder.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace {

constexpr std::string_view kFolder = "ui/";

// The transparent comparator std::less<> lets Load search by string_view without building a string
// first.
std::map<std::string, std::shared_ptr<const Json>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Json>, std::less<>> cache;
    return cache;
}

void Attach(GameObject& object, const std::shared_ptr<const Json>& whole, const Json& description) {
    auto kids = description.find("children");
    if (kids == description.end() || !kids->is_array()) return;
    const std::vector<Transform*>& built = object.transform().children();
    // Index of the next built child not yet matched; it advances only on a match. If A, B and C
    // are described but B failed to build, B is compared with C's object and skipped, and then C
    // matches it.
    size_t b = 0;
    for (const Json& childDesc : *kids) {
        if (b >= built.size()) return;
        GameObject& child = built[b]->gameObject();
        if (!childDesc.is_object()) continue;
        bool placedTemplate = childDesc.contains("template");
        // An unnamed template placement has no name to expect, so it accepts whichever child is
        // next.
        std::string expected = childDesc.value("name", std::string(placedTemplate ? "" : "GameObject"));
        // A child that failed to build leaves no object: move on when the names disagree.
        if (!expected.empty() && child.name() != expected) continue;
        ++b;
        if (placedTemplate) continue;  // keeps the template as its source
        // The pointer leads to this child's part but shares ownership of the whole document, so
        // the part stays valid as long as the object holds it. A description already present is
        // kept.
        if (!child.SourceDescription()) child.SetSourceDescription(std::shared_ptr<const void>(whole, &childDesc));
        Attach(child, whole, childDesc);
    }
}

}  // namespace

std::shared_ptr<const Json> UiLayout::Load(std::string_view name) {
    auto& cache = Cache();
    // Only layouts that passed every check below are stored. A failed load is therefore tried and
    // logged again on the next call.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path = std::string(kFolder) + std::string(name);
    if (name.empty() || !Assets::IsSafeRelativePath(path)) {
        Debug::LogError("Refused UI layout name \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto text = Assets::ReadText(path, ".json");
    if (!text) {
        Debug::LogError("No UI layout \"" + std::string(name) + "\" (" + path + ".json)");
        return nullptr;
    }
    std::string why;
    std::optional<Json> doc = ParseJsonText(*text, &why);
    if (!doc) {
        Debug::LogError("UI layout \"" + std::string(name) + "\" is not valid JSON: " + why);
        return nullptr;
    }
    if (!doc->is_object()) {
        Debug::LogError("UI layout \"" + std::string(name) + "\" must be one object description");
        return nullptr;
    }
    auto parsed = std::make_shared<const Json>(std::move(*doc));
    cache.emplace(std::string(name), parsed);
    return parsed;
}

GameObject* UiLayout::Instantiate(std::string_view name, Transform* parent) {
    auto layout = Load(name);
    if (!layout) return nullptr;
    GameObject* root = SceneBuilder::BuildOne(*layout, parent, "layout '" + std::string(name) + "'");
    if (root) KeepChildDescriptions(*root);
    return root;
}

// Objects that hold a description keep their document alive through shared ownership; later loads
// read the file again.
void UiLayout::ClearCache() { Cache().clear(); }

void UiLayout::KeepChildDescriptions(GameObject& root) {
    auto whole = std::static_pointer_cast<const Json>(root.SourceDescription());
    // Without a description on the root there is nothing to match the children against, so they
    // are left as they are.
    if (!whole || !whole->is_object()) return;
    Attach(root, whole, *whole);
}

ViewBinder::ViewBinder(GameObject& r, std::string viewName) : root(r), view(std::move(viewName)) {}

void ViewBinder::BuildIndex() const {
    indexed = true;
    // Depth first in child order, so the first of several equal names is the one a reader
    // of the layout file meets first.
    std::vector<Transform*> stack(root.transform().children().rbegin(), root.transform().children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        byName.try_emplace(t->gameObject().name(), &t->gameObject());
        // Children are pushed in reverse so that the first is popped first. With A holding X,
        // followed by B, the order is A, X, B. try_emplace then ignores later objects with a name
        // already taken.
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
}

GameObject* ViewBinder::Find(std::string_view control) const {
    if (control.empty()) return nullptr;
    // A path is resolved against the hierarchy on each call, while a plain name uses the index
    // built at the first such lookup. Either way, an object already marked for destruction counts
    // as not found.
    if (control.find('/') != std::string_view::npos) {
        Transform* t = root.transform().Find(control);
        return t && !t->gameObject().IsDestroyRequested() ? &t->gameObject() : nullptr;
    }
    if (!indexed) BuildIndex();
    auto it = byName.find(control);
    if (it == byName.end() || it->second->IsDestroyRequested()) return nullptr;
    return it->second;
}

GameObject* ViewBinder::Object(std::string_view control) {
    GameObject* go = Find(control);
    // The caller still gets null, so binding can go on and report all missing controls in one
    // pass.
    if (!go) ReportMissing(control, "is missing");
    return go;
}

void ViewBinder::ReportMissing(std::string_view control, std::string_view why) {
    missingControls.emplace_back(control);
    Debug::LogError("View '" + view + "': control '" + std::string(control) + "' " + std::string(why) + " in '" +
                    root.name() + "'");
}

std::string ViewBinder::Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, which
    // accepts null as well. If it fails, the raw name is used. A leading "engine::", 8 characters,
    // is cut, so "engine::Slider" becomes "Slider".
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}

std::string LayoutView::ViewName() const {
    std::string_view t = TypeName();
    return t.empty() ? gameObject().name() : std::string(t);
}

void LayoutView::Rebind() {
    ViewBinder binder(gameObject(), ViewName());
    BindControls(binder);
    // Replaces the list from an earlier binding, so it describes the latest attempt alone.
    missingControls = binder.missing();
    bound = true;
}

}  // namespace engine
