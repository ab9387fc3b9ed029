/*
 * Hands out shared model items by name from separate caches for preview, expression and arms
 * models. The Get calls search the cache and load only on a miss, while the Start calls go
 * straight to loading. Both ways end in Load, which runs the callback before it returns.
 */
#include "core/util/MgrModel.h"

#include "core/util/DebugGame.h"
#include "engine/SceneBuilder.h"

namespace core {

void MgrModel::GetModelObj(std::string_view Name, const ItemCallback& callback) {
    Lookup(Preview(), Name, callback);
}

void MgrModel::GetExpressionModelObj(std::string_view Name, const ItemCallback& callback) {
    Lookup(Expression(), Name, callback);
}

void MgrModel::GetArmsModelObj(std::string_view name, const ItemCallback& callback) {
    Lookup(Arms(), name, callback);
}

void MgrModel::StartLoadObj(std::string_view name, const ItemCallback& callback) {
    Load(Preview(), name, callback);
}

void MgrModel::StartExpressionLoadObj(std::string_view name, const ItemCallback& callback) {
    Load(Expression(), name, callback);
}

void MgrModel::StartArmsLoadObj(std::string_view name, const ItemCallback& callback) {
    Load(Arms(), name, callback);
}

// Only the caches let go of their items; an item still held elsewhere lives on through its shared
// pointer.
void MgrModel::InitLogout() {
    list.clear();
    expressionList.clear();
    armsList.clear();
}

void MgrModel::Lookup(const Kind& kind, std::string_view name, const ItemCallback& callback) {
    if (auto it = kind.map.find(name); it != kind.map.end()) {
        // A copy: the callback may clear the cache while it holds the item.
        const Item item = it->second;
        if (callback) callback(item);
        return;
    }
    Load(kind, name, callback);
}

void MgrModel::Load(const Kind& kind, std::string_view name, const ItemCallback& callback) {
    std::string path = kind.folder + std::string(name);
    std::shared_ptr<const engine::Json> tpl = engine::SceneBuilder::LoadTemplate(path);
    // A missing template is not cached and the callback is not called, so a later request tries
    // again.
    if (!tpl) {
        DebugGame::LogWarning(kind.shownAs + std::string(name) + " 没有obj预制  ");
        return;
    }
    // A Start call for a cached name also gets this far; its new item is then discarded in favour
    // of the stored one.
    auto made = std::make_shared<lobby::UiModelItem>();
    made->obj = std::move(tpl);
    made->path = std::move(path);
    // An entry is never replaced: every caller of one name keeps sharing the first item.
    const Item item = kind.map.try_emplace(std::string(name), std::move(made)).first->second;
    if (callback) callback(item);
}

}  // namespace core
