// CommonFunction: null-tolerant helpers for scene objects, buttons, layers and icons.

#include "core/util/CommonFunction.h"

#include "core/util/MgrSprite.h"
#include "core/util/ObjectSeams.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Transform.h"

namespace core {

namespace {

PointerHandlerTarget* PointerListenerOf(engine::GameObject& obj) {
    // An existing listener is reused, so the click and press-down handlers of one object share a
    // single component.
    if (auto* listener = obj.GetComponent<PointerHandlerTarget>()) return listener;
    // The component is created through the registry by its type key, and only the
    // PointerHandlerTarget interface is used here. The cast gives null if nothing was added or the
    // component lacks that interface, which is why callers test the result.
    engine::Component* added = engine::ComponentRegistry::Add(obj, PointerHandlerTarget::kComponentType);
    return dynamic_cast<PointerHandlerTarget*>(added);
}

void PlaceUnder(engine::GameObject& item, engine::GameObject& parent) {
    engine::Transform& t = item.transform();
    // Reparenting comes first because the local position read below must be relative to the new
    // parent. A local position of (3, 4, 7) after the move becomes (3, 4, 0).
    t.SetParent(&parent.transform(), true);
    t.SetLocalScale(engine::Vec3(1.0f));
    engine::Vec3 p = t.localPosition();
    p.z = 0.0f;
    t.SetLocalPosition(p);
}

void SetLayerOfActive(engine::GameObject& go, int layer) {
    // The starting object gets the layer even when it is inactive; only its descendants are
    // tested. A hidden child ends the descent, so active objects below it are skipped too.
    go.SetLayer(layer);
    for (engine::GameObject* child : go.ChildObjects())
        if (child->activeSelf()) SetLayerOfActive(*child, layer);
}

}  // namespace

void CommonFunction::SetObjActive(engine::GameObject* _obj, bool _active) {
    if (_obj) _obj->SetActive(_active);
}

void CommonFunction::SetObjRe_Active(engine::GameObject* _obj) {
    if (!_obj) return;
    _obj->SetActive(false);
    // The object ends up active even if it was hidden before the call.
    _obj->SetActive(true);
}

void CommonFunction::SetButtonClick(engine::GameObject* _obj, ObjectHandler _callback) {
    if (!_obj) return;
    if (PointerHandlerTarget* listener = PointerListenerOf(*_obj))
        listener->SetClickHandler(std::move(_callback));
}

void CommonFunction::SetButtonOnTouch(engine::GameObject* _obj, ObjectHandler _callback) {
    if (!_obj) return;
    if (PointerHandlerTarget* listener = PointerListenerOf(*_obj))
        listener->SetDownHandler(std::move(_callback));
}

engine::GameObject* CommonFunction::GetItemWnd(engine::GameObject* _parents,
                                               const engine::GameObject* _itemPrefabs) {
    if (!_parents || !_itemPrefabs) return nullptr;
    engine::GameObject* item = engine::Instantiate(*_itemPrefabs);
    // Callers must be ready for null, both from a missing argument and from a copy that could not
    // be made.
    if (!item) return nullptr;
    PlaceUnder(*item, *_parents);
    return item;
}

engine::GameObject* CommonFunction::ResetItemWnd(engine::GameObject* _parents,
                                                 engine::GameObject* _itemPrefabs) {
    if (!_parents || !_itemPrefabs) return nullptr;
    // Detaching first means PlaceUnder starts from an object without a parent, even when _parents
    // already held it.
    _itemPrefabs->transform().SetParent(nullptr, true);
    PlaceUnder(*_itemPrefabs, *_parents);
    return _itemPrefabs;
}

void CommonFunction::SetObjLayer(engine::GameObject* go, int tarLayer) {
    if (go) SetLayerOfActive(*go, tarLayer);
}

void CommonFunction::SetObjCustomDepth(engine::GameObject* go, int sort) {
    if (!go) return;
    // Only a component on this object is looked up, not on its children; without one the call
    // changes nothing.
    if (auto* depth = go->GetComponent<SortingOrderTarget>()) depth->SetSortingOrderAndApply(sort);
}

std::shared_ptr<const engine::Sprite> CommonFunction::loadSprite(std::string_view spriteName) {
    // An empty name never reaches the sprite cache. The null returned here is what SetIcon assigns
    // to clear a control.
    if (spriteName.empty()) return nullptr;
    return MgrSprite::Instance().GetSprite(spriteName);
}

}  // namespace core
