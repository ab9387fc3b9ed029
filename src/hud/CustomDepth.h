#pragma once
// The drawing order of an interface panel or a scene object. This is the part of the HUD
// built so far: the order and panel flag and their application on request and at start;
// what applying does to canvases and renderers comes with the HUD's rendering.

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
    // The order last applied, and how many times it was applied.
    int appliedOrder() const { return applied; }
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
    int applied = 0;
    int refreshes = 0;
};

}  // namespace hud
