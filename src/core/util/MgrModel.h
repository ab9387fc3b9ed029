#pragma once
// The model cache: object templates of the preview models the lobby windows show, loaded by
// name on first use and kept for the run. Three kinds are kept apart, each with its own map
// and folder: hero preview models (the name is the whole resource path), expressions
// ("Motion/" + name) and weapons ("Hero_Weapon/" + name). Loading is synchronous and the
// answer comes through the callback, at once; a missing template calls nothing back and is
// tried again on the next call. Items live as long as anyone holds them, so InitLogout never
// pulls a model from under a window that still shows it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/util/BaseMgrSingleton.h"
#include "lobby/UiModelItem.h"

namespace core {

class MgrModel : public BaseMgrSingleton<MgrModel> {
public:
    using Item = std::shared_ptr<const lobby::UiModelItem>;
    using ItemCallback = std::function<void(const Item&)>;
    using ItemMap = std::map<std::string, Item, std::less<>>;

    void GetModelObj(std::string_view Name, const ItemCallback& callback);
    void GetExpressionModelObj(std::string_view Name, const ItemCallback& callback);
    void GetArmsModelObj(std::string_view name, const ItemCallback& callback);
    // The loading steps alone, without looking at the cache first; a name already cached
    // keeps its item, which is what the callback gets once the template still loads.
    void StartLoadObj(std::string_view name, const ItemCallback& callback);
    void StartExpressionLoadObj(std::string_view name, const ItemCallback& callback);
    void StartArmsLoadObj(std::string_view name, const ItemCallback& callback);
    void InitLogout();

    ItemMap list;            // hero preview models by the name they were asked for
    ItemMap expressionList;  // expression models by name
    ItemMap armsList;        // weapon models by name

private:
    friend class BaseMgrSingleton<MgrModel>;
    MgrModel() = default;

    struct Kind {
        ItemMap& map;
        const char* folder;      // prefixed to the name to make the resource path
        const char* shownAs;     // the folder the warning names
    };
    static void Lookup(const Kind& kind, std::string_view name, const ItemCallback& callback);
    static void Load(const Kind& kind, std::string_view name, const ItemCallback& callback);
    Kind Preview() { return {list, "", "ModelUi/"}; }
    Kind Expression() { return {expressionList, "Motion/", "Motion/"}; }
    Kind Arms() { return {armsList, "Hero_Weapon/", "Hero_Weapon/"}; }
};

}  // namespace core
