#pragma once
// Base classes shared by the lobby views and the managers:
//   BaseMono      base of the windows' view components (they only hold references to the
//                 controls); isALLWnd marks a full-screen window for the window framework.
//   BaseMgr       a manager with Init and Clear.
//   PlayerAbs     a scene component with an id and a placement (no game class builds on it).
//   MyGamePlayer  a hero id with its object template (unused record).

#include <string>

#include "engine/Component.h"
#include "engine/Serialization.h"

namespace engine {
class Transform;
}

namespace core {

class BaseMono : public engine::Component {
public:
    // Read by the window framework when the window opens and closes: a full-screen window
    // goes onto the window manager's stack. True unless the view's scene data says false.
    bool isALLWnd = true;

    void ApplyFields(const engine::FieldReader& fields) override { isALLWnd = fields.Bool("isALLWnd", true); }

protected:
    void OnEnable() override {}
    void OnDisable() override {}
};

class BaseMgr {
public:
    virtual ~BaseMgr() = default;
    virtual void Init() = 0;
    virtual void Clear() = 0;
};

class PlayerAbs : public engine::Component {
public:
    virtual int Id() const;                        // the base has none: raises a not-implemented error
    virtual engine::Transform& Placement() const;  // the component's own placement in the scene
};

struct MyGamePlayer {
    int HeroId = 0;
    std::string heroTemplate;  // resource path of the hero's object template
};

}  // namespace core
