/*
 * Combines the canvas groups that apply to an object by walking from it up through its parents.
 * GroupAlpha and GroupsAllowInteraction share that walk and compute afresh on every call, so
 * changes to a group or to the hierarchy need no notification.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"

#include <algorithm>

namespace engine {

void CanvasGroup::SetAlpha(float value) { alphaValue = std::clamp(value, 0.0f, 1.0f); }

bool CanvasGroup::IsRaycastLocationValid(const Vec2& /*screenPoint*/, const Camera* /*eventCamera*/) const {
    return blocksRaycasts;
}

namespace {
// Calls f(group) for each enabled group that applies to `object`, nearest first.
template <class F>
void ForEachApplyingGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
            // walk either.
            if (!g || !g->enabled() || g->IsDestroyRequested()) continue;
            f(*g);
            if (g->ignoreParentGroups) stop = true;
        }
        // Checked after the whole object, so other groups beside the stopping one still count.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float a = 1.0f;
    // Two nested groups at 0.5 give 0.25; if the inner one ignores its parents, 0.5.
    ForEachApplyingGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
    bool ok = true;
    ForEachApplyingGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

void CanvasGroup::ApplyFields(const FieldReader& f) {
    SetAlpha(f.Float("alpha", alphaValue));
    interactable = f.Bool("interactable", interactable);
    blocksRaycasts = f.Bool("blocksRaycasts", blocksRaycasts);
    ignoreParentGroups = f.Bool("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
