#pragma once
// A recycling grid for long lists: of `itemTotalCount` items laid out in rows of
// `columnCount` from the top of a vertical scroll view's content, only the rows inside the
// view have item objects. When an item comes into view the fill callback is asked for it
// with its index, row and column; the callback takes an item from a named template with
// NewListViewItem and fills it. Items that leave the view go back to their template's pool.
// Templates are inactive children of the grid's object named in "templates" (copied with
// their description) or factories given in code.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {

class LoopGridView;
class RectTransform;
class ScrollRect;

class LoopGridViewItem : public Component {
public:
    int itemIndex() const { return index; }
    int row() const { return rowIndex; }
    int column() const { return columnIndex; }
    const std::string& templateName() const { return templateKey; }
    LoopGridView* grid() const { return owner.Get(); }
    // Whatever the fill callback attaches (a row controller); kept while the item lives.
    std::shared_ptr<void> userData;

    std::string_view TypeName() const override { return "LoopGridViewItem"; }

private:
    friend class LoopGridView;
    int index = -1;
    int rowIndex = -1;
    int columnIndex = -1;
    std::string templateKey;
    Ref<LoopGridView> owner;
    bool claimed = false;  // handed out by NewListViewItem and not yet placed
};

class LoopGridView : public Component {
public:
    using ItemCallback = std::function<LoopGridViewItem*(LoopGridView& grid, int itemIndex, int row, int column)>;
    using TemplateFactory = std::function<GameObject*(Transform& parent)>;

    int columnCount = 1;
    Vec2 itemSize{100.0f, 100.0f};  // canvas units
    Vec2 spacing{0.0f, 0.0f};       // between columns, between rows
    Vec2 padding{0.0f, 0.0f};       // left and top margins

    void InitGridView(int itemTotalCount, ItemCallback onGetItemByRowColumn);
    void SetListItemCount(int itemTotalCount, bool resetPosition = true);
    int ItemTotalCount() const { return totalCount; }
    int RowCount() const;

    // An item object from the named template, for the fill callback; null (logged) when the
    // template is unknown.
    LoopGridViewItem* NewListViewItem(std::string_view templateName);
    void SetItemTemplate(std::string name, TemplateFactory factory);

    // Asks the callback again for every item in view.
    void RefreshAllShownItem();
    void RefreshItemByItemIndex(int itemIndex);
    LoopGridViewItem* GetShownItemByItemIndex(int itemIndex) const;
    int ShownItemCount() const { return static_cast<int>(shown.size()); }
    // Scrolls so that the item's row is at the top of the view.
    void MovePanelToItemByIndex(int itemIndex);

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "LoopGridView"; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Template {
        TemplateFactory factory;
        Ref<GameObject> prototype;
        std::vector<Ref<LoopGridViewItem>> pool;  // inactive, ready for reuse
    };

    ScrollRect* Scroll() const;
    RectTransform* Content() const;
    void FindTemplates();
    void LayoutContent();
    void UpdateShownItems(bool refreshAll);
    void Recycle(LoopGridViewItem& item);
    void Place(LoopGridViewItem& item, int itemIndex);

    std::vector<std::string> templateNames;  // from the description
    std::map<std::string, Template, std::less<>> templates;
    std::map<int, Ref<LoopGridViewItem>> shown;  // by item index
    ItemCallback callback;
    int totalCount = 0;
    float lastScroll = 0.0f;
    bool initialised = false;
    bool templatesFound = false;
};

}  // namespace engine
