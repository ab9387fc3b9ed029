#pragma once
// A list row inside a window: its scene object and its view component T. Rows override Init,
// call the base first and then wire their own buttons.

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace lobby {

template <class T>
class BaseSubWndItem {
public:
    virtual ~BaseSubWndItem() = default;

    engine::Ref<engine::GameObject> baseWnd;  // the row's scene object
    engine::Ref<T> mono;                      // its view; gone when the object has none

    virtual void Init(engine::GameObject* obj) {
        baseWnd = obj;
        mono = obj ? obj->GetComponent<T>() : nullptr;
    }
    virtual void Show() {
        if (baseWnd) baseWnd->SetActive(true);
    }
    virtual void Hide() {
        if (baseWnd) baseWnd->SetActive(false);
    }
    virtual void Discard() {
        if (baseWnd) engine::Destroy(baseWnd.Get());
    }
};

}  // namespace lobby
