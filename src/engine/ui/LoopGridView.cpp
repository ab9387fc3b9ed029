/*
 * Keeps item objects only for the rows of a long list that the scroll view shows, and reuses them
 * as it scrolls. SetListItemCount sizes the content; UpdateShownItems works out the index range in
 * view, recycles what falls outside it and asks the callback for what is missing. The callback
 * gets its objects from NewListViewItem, and Place then positions and activates them. `shown` maps
 * an index to its object, while the pool of each template holds idle ones. LateUpdate repeats the
 * update when the content has moved; nothing is filled before InitGridView.
 */
#include "engine/ui/LoopGridView.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

GameObject* FindDescendant(Transform& root, std::string_view name) {
    // A name with a slash goes to Find as a path; a plain one is searched for depth first, leaving
    // out the root itself. Children are pushed in reverse so that the first is popped first: with
    // children A and B, and C under A, the order is A, C, B.
    if (name.find('/') != std::string_view::npos) {
        Transform* t = root.Find(name);
        return t ? &t->gameObject() : nullptr;
    }
    std::vector<Transform*> stack(root.children().rbegin(), root.children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == name) return &t->gameObject();
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

}  // namespace

ScrollRect* LoopGridView::Scroll() const { return GetComponent<ScrollRect>(); }

RectTransform* LoopGridView::Content() const {
    ScrollRect* s = Scroll();
    return s ? s->content.Get() : nullptr;
}

void LoopGridView::Awake() { FindTemplates(); }

void LoopGridView::FindTemplates() {
    if (templatesFound) return;
    // Set before the search, so whichever of Awake and InitGridView comes second neither searches
    // nor logs again.
    templatesFound = true;
    for (const std::string& name : templateNames) {
        GameObject* proto = FindDescendant(transform(), name);
        if (!proto) {
            Debug::LogError("LoopGridView '" + gameObject().name() + "': no item template '" + name + "'");
            continue;
        }
        proto->SetActive(false);
        templates[name].prototype = proto;
    }
}

void LoopGridView::SetItemTemplate(std::string name, TemplateFactory factory) {
    templates[std::move(name)].factory = std::move(factory);
}

int LoopGridView::RowCount() const {
    int cols = std::max(1, columnCount);
    // Rounds up: 10 items in 4 columns give 13 / 4 = 3 rows, and no items give 0.
    return (totalCount + cols - 1) / cols;
}

void LoopGridView::InitGridView(int itemTotalCount, ItemCallback onGetItemByRowColumn) {
    FindTemplates();
    callback = std::move(onGetItemByRowColumn);
    // Must be set before the count, since UpdateShownItems does nothing until it is.
    initialised = true;
    SetListItemCount(itemTotalCount, true);
}

void LoopGridView::SetListItemCount(int itemTotalCount, bool resetPosition) {
    totalCount = std::max(0, itemTotalCount);
    LayoutContent();
    if (resetPosition)
        if (RectTransform* c = Content()) {
            Vec2 p = c->anchoredPosition();
            c->SetAnchoredPosition(Vec2(p.x, 0.0f));
        }
    UpdateShownItems(false);
}

void LoopGridView::LayoutContent() {
    RectTransform* c = Content();
    if (!c) {
        Debug::LogError("LoopGridView '" + gameObject().name() + "' needs a ScrollRect with a content rectangle");
        return;
    }
    // The content hangs from the top of the view and is as tall as its rows.
    c->SetAnchorMin(Vec2(0.0f, 1.0f));
    c->SetAnchorMax(Vec2(1.0f, 1.0f));
    c->SetPivot(Vec2(0.5f, 1.0f));
    int rows = RowCount();
    // padding.y counts at both top and bottom, spacing only between rows: 3 rows of 100 with
    // padding 10 and spacing 5 need 20 + 300 + 10 = 330.
    float height = padding.y * 2.0f + static_cast<float>(rows) * itemSize.y +
                   static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    c->SetSizeDelta(Vec2(c->sizeDelta().x, height));
}

void LoopGridView::Place(LoopGridViewItem& item, int itemIndex) {
    int cols = std::max(1, columnCount);
    item.index = itemIndex;
    item.rowIndex = itemIndex / cols;
    item.columnIndex = itemIndex % cols;
    item.owner = this;
    item.claimed = false;
    if (auto* rt = dynamic_cast<RectTransform*>(&item.transform())) {
        rt->SetAnchorMin(Vec2(0.0f, 1.0f));
        rt->SetAnchorMax(Vec2(0.0f, 1.0f));
        rt->SetPivot(Vec2(0.0f, 1.0f));
        rt->SetSizeDelta(itemSize);
        // Rows go down, so y is negative: index 7 in 3 columns is row 2, column 1, and with items
        // of 100 by 100, spacing 5 and padding 10 on both axes it sits at (115, -220).
        rt->SetAnchoredPosition(Vec2(padding.x + static_cast<float>(item.columnIndex) * (itemSize.x + spacing.x),
                                     -(padding.y + static_cast<float>(item.rowIndex) * (itemSize.y + spacing.y))));
    }
    item.gameObject().SetActive(true);
}

void LoopGridView::Recycle(LoopGridViewItem& item) {
    item.gameObject().SetActive(false);
    item.index = item.rowIndex = item.columnIndex = -1;
    // The next use starts without the old data, so the callback has to attach it again.
    item.userData.reset();
    if (auto it = templates.find(item.templateKey); it != templates.end())
        it->second.pool.emplace_back(&item);
    else
        Destroy(&item.gameObject());
}

LoopGridViewItem* LoopGridView::NewListViewItem(std::string_view templateName) {
    auto it = templates.find(templateName);
    if (it == templates.end()) {
        Debug::LogError("LoopGridView '" + gameObject().name() + "': no item template '" + std::string(templateName) + "'");
        return nullptr;
    }
    Template& t = it->second;
    RectTransform* content = Content();
    Transform& parent = content ? static_cast<Transform&>(*content) : transform();
    LoopGridViewItem* item = nullptr;
    // Pool entries whose object is gone give null and are dropped on the way.
    while (!t.pool.empty() && !item) {
        item = t.pool.back().Get();
        t.pool.pop_back();
    }
    if (!item) {
        GameObject* copy = nullptr;
        if (t.factory)
            copy = t.factory(parent);
        else if (GameObject* proto = t.prototype.Get())
            copy = Instantiate(*proto, &parent);
        if (!copy) {
            Debug::LogError("LoopGridView '" + gameObject().name() + "': template '" + std::string(templateName) +
                            "' made no item");
            return nullptr;
        }
        if (copy->transform().parent() != &parent) copy->transform().SetParent(&parent, false);
        copy->SetName(std::string(templateName));
        item = copy->GetComponent<LoopGridViewItem>();
        if (!item) item = copy->AddComponent<LoopGridViewItem>();
        item->templateKey = std::string(templateName);
    }
    item->owner = this;
    // The callback has to return this item: Place is what activates it, and UpdateShownItems
    // accepts only a claimed one.
    item->claimed = true;
    return item;
}

void LoopGridView::UpdateShownItems(bool refreshAll) {
    RectTransform* content = Content();
    ScrollRect* scroll = Scroll();
    if (!initialised || !content || !scroll) return;
    RectTransform* view = scroll->viewRect();
    float viewHeight = view ? view->rect().height : 0.0f;
    float scrollY = content->anchoredPosition().y;
    lastScroll = scrollY;
    float rowStep = itemSize.y + spacing.y;
    int cols = std::max(1, columnCount);
    int firstItem = 0;
    int lastItem = -1;
    if (totalCount > 0 && rowStep > 0) {
        int rows = RowCount();
        // With rows of 100, no spacing or padding, a view of 250 and a scroll of 120, rows 1 to 3
        // are in view; 9 items in 2 columns then give indexes 2 to 7. The clamp keeps the range
        // valid when the content is pulled past either end.
        int firstRow = std::clamp(static_cast<int>(std::floor((scrollY - padding.y) / rowStep)), 0, rows - 1);
        int lastRow = std::clamp(static_cast<int>(std::floor((scrollY + viewHeight - padding.y) / rowStep)), 0, rows - 1);
        firstItem = firstRow * cols;
        lastItem = std::min(totalCount - 1, (lastRow + 1) * cols - 1);
    }
    // Recycling goes first so that the fill loop below can reuse the objects just freed. With no
    // items the range is 0 to -1, and everything is recycled.
    for (auto it = shown.begin(); it != shown.end();) {
        LoopGridViewItem* item = it->second.Get();
        if (!item || refreshAll || it->first < firstItem || it->first > lastItem) {
            if (item) Recycle(*item);
            it = shown.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = firstItem; i <= lastItem; ++i) {
        if (shown.count(i)) continue;
        if (!callback) break;
        LoopGridViewItem* item = callback(*this, i, i / cols, i % cols);
        // The index stays out of `shown`, so the next update asks for it again.
        if (!item) continue;
        // An item already placed is refused too; otherwise one object would stand under two
        // indexes.
        if (item->grid() != this || !item->claimed) {
            Debug::LogError("LoopGridView '" + gameObject().name() + "': the fill callback for item " + std::to_string(i) +
                            " returned an item not made by NewListViewItem");
            continue;
        }
        Place(*item, i);
        shown[i] = item;
    }
}

void LoopGridView::RefreshAllShownItem() { UpdateShownItems(true); }

void LoopGridView::RefreshItemByItemIndex(int itemIndex) {
    auto it = shown.find(itemIndex);
    if (it == shown.end()) return;
    if (LoopGridViewItem* item = it->second.Get()) Recycle(*item);
    // With the index gone from `shown`, the update asks the callback for it again if it is still
    // in view.
    shown.erase(it);
    UpdateShownItems(false);
}

LoopGridViewItem* LoopGridView::GetShownItemByItemIndex(int itemIndex) const {
    auto it = shown.find(itemIndex);
    return it == shown.end() ? nullptr : it->second.Get();
}

void LoopGridView::MovePanelToItemByIndex(int itemIndex) {
    RectTransform* content = Content();
    ScrollRect* scroll = Scroll();
    if (!content || !scroll || totalCount == 0) return;
    int cols = std::max(1, columnCount);
    int row = std::clamp(itemIndex, 0, totalCount - 1) / cols;
    RectTransform* view = scroll->viewRect();
    float viewHeight = view ? view->rect().height : 0.0f;
    // The last rows may not reach the top: with content of 1000 and a view of 300, a row at 900
    // stops at 700.
    float maxScroll = std::max(0.0f, content->rect().height - viewHeight);
    float y = std::clamp(padding.y + static_cast<float>(row) * (itemSize.y + spacing.y), 0.0f, maxScroll);
    scroll->StopMovement();
    content->SetAnchoredPosition(Vec2(content->anchoredPosition().x, y));
    UpdateShownItems(false);
}

void LoopGridView::LateUpdate() {
    RectTransform* content = Content();
    if (!initialised || !content) return;
    // lastScroll is a plain copy of this value, so the exact comparison holds until the content
    // moves.
    if (content->anchoredPosition().y != lastScroll) UpdateShownItems(false);
}

void LoopGridView::ApplyFields(const FieldReader& f) {
    columnCount = std::max(1, f.Int("columnCount", columnCount));
    itemSize = f.Vector2("itemSize", itemSize);
    spacing = f.Vector2("spacing", spacing);
    padding = f.Vector2("padding", padding);
    // Replaces the whole list; names given after FindTemplates has run are not looked up.
    templateNames = f.Strings("templates");
}

}  // namespace engine
