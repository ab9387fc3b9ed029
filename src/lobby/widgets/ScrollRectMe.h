#pragma once
// Scroll views of the hero and wings carousels: the end of a drag only announces itself
// (UIRefreshHeroSelect, UIRefreshWingsSelect), and the window snaps the carousel; the scroll
// view's own end-of-drag step does not run.

#include <string_view>

#include "engine/ui/ScrollRect.h"

namespace lobby {

class ScrollRectMe : public engine::ScrollRect {
public:
    static constexpr const char* kTypeName = "ScrollRectMe";
    std::string_view TypeName() const override { return kTypeName; }
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

class ScrollRectWings : public engine::ScrollRect {
public:
    static constexpr const char* kTypeName = "ScrollRectWings";
    std::string_view TypeName() const override { return kTypeName; }
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace lobby
