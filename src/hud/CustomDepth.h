#pragma once
// The drawing order of an interface panel or a scene object: a panel gets a canvas of its
// own that sorts by `order` (with a pointer ray-caster beside it, so its controls still
// take touches); a scene object gives `order` to every renderer below it. The order is
// applied once at start and again on each OnRefresh.
// This is the part of the HUD built so far.

#include "core/util/ObjectSeams.h"
#include "engine/Component.h"
#include "engine/Serialization.h"

namespace hud {

class CustomDepth : public engine::Component, public core::SortingOrderTarget {
public:
    static constexpr const char* kTypeName = "CustomDepth";

    int order = 0;          // sorting order to apply
    bool isUIPanel = true;  // an interface panel (own canvas) rather than scene renderers

    // Applies `order`: for a panel to its own canvas, otherwise to every renderer below.
    void OnRefresh();
    // How many times the order was applied.
    int refreshCount() const { return refreshes; }

    void SetSortingOrderAndApply(int sort) override {
        order = sort;
        OnRefresh();
    }
    void ApplyFields(const engine::FieldReader& fields) override;
    std::string_view TypeName() const override { return kTypeName; }

    static void Register();

protected:
    void Start() override { OnRefresh(); }

private:
    int refreshes = 0;
};

}  // namespace hud
